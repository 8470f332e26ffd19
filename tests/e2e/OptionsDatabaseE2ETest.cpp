// The database pages of the options dialog in the real program under Xvfb and openbox: the dialog opened with F4 on
// the history tab's page, its toolbar tools and Actions menu pressed through the accessibility bus as a screen reader
// would (toolbar tools are outside the keyboard's focus chain). Empty database after xclip's copies keeps only the
// starred clip, Open folder hands a folder with spaces to xdg-open (a recording one first in PATH) as one argument,
// and on the snippets page Back up now writes a backup and Set Password leaves a file that is no plain SQLite file.
// On the Problem applications page the running xclip is added from the Add button's menu: after OK its copies are no
// longer captured while xsel's still are. New tab takes a path typed into GTK's file chooser; the tab it adds, Move up
// and Delete tab show in the main window's notebook, read there by walking the tabs with Ctrl+Page Down.
#include "common/AtspiDriver.h"
#include "common/ProgramUnderTest.h"
#include "common/Screenshot.h"
#include "common/SessionBus.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "common/XdoTool.h"
#include "core/clip/MCContentData.h"
#include "core/history/DuplicateCheckList.h"
#include "core/history/MyDataProvider.h"

#include <gtest/gtest.h>
#include <wx/wxsqlite3.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;
using namespace qm::test;
using namespace std::chrono_literals;

namespace {

// "<starred> <text>" for each clip of the history, oldest first; "?" when the file cannot be read.
std::string Clips(const fs::path& file) {
    try {
        wxSQLite3Database db;
        db.Open(wxString::FromUTF8(file.string()), wxEmptyString, WXSQLITE_OPEN_READONLY);
        db.SetBusyTimeout(2000);
        wxSQLite3ResultSet r = db.ExecuteQuery("SELECT starred, description FROM log ORDER BY id");
        std::string out;
        while (r.NextRow())
            out += std::to_string(r.GetInt(0)) + " " + r.GetAsString(1).utf8_string() + "\n";
        return out;
    } catch (const wxSQLite3Exception&) {
        return "?";
    }
}

// The value of a key in a group of the configuration's text; "" when either is missing.
std::string ConfigValue(const std::string& text, const std::string& group, const std::string& key) {
    std::istringstream in(text);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[')
            inside = line == "[" + group + "]";
        else if (inside && line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return "";
}

size_t CountLines(const std::string& text) {
    size_t n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

class OptionsDatabaseE2ETest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(ProgramDataFolder());
        bus = std::make_unique<PrivateSessionBus>();
        ASSERT_TRUE(bus->IsStarted()) << "dbus-daemon did not start";
        // xdg-open that only writes down its arguments, one a line, after their count.
        const fs::path bin = MakeTempDir("bin");
        record = MakeTempDir("record") / "xdg-open.txt";
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" << record.string() << "'\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        setenv("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str(), 1);
        store = fs::path(std::getenv("HOME")) / "Clip Store";
        fs::create_directories(store / "Backups Here");
    }

    void TearDown() override {
        for (auto& owner : owners)
            owner.reset();
        if (program && program->IsStarted()) {
            program->Signal(SIGTERM);
            program->Wait(10s);
        }
        bus.reset();
    }

    fs::path History() const { return store / "history.db"; }

    // One old starred clip, as an earlier session left it.
    void SeedStarredClip() {
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(wxString::FromUTF8(History().string()), ""));
        DuplicateCheckList none(0, nullptr);
        MCContentData clip;
        clip.AddTextFormat("kept because starred", 13);
        clip.DetectContentType();
        clip.MakeDescription();
        clip.title = "kept because starred";
        clip.appname = "editor";
        ASSERT_GT(provider.AddNewLogEntry(clip, &none, false), 0);
        provider.GetDatabase()->ExecuteUpdate("UPDATE log SET starred = 1");
    }

    // A history tab and a snippets tab, both in the folder with spaces; the dialog opens on `page`.
    void StartProgram(const std::string& page = "Clipboard history") {
        WriteProgramConfig("ConfigOK=1\nMinimizeOnRun=0\nShowTooltipInMainWindow=0\nOptionsPage=" + page + "\n",
                           "[Tab/1]\ntype=1\nDBPath=" + History().string() +
                               "\n[Tab/2]\ntype=2\nTabName=Work\nDBPath=" + (store / "work.sdb").string() +
                               "\nBackupPath=" + (store / "Backups Here").string() + "\n");
        program = std::make_unique<Subprocess>(std::vector<std::string>{QM_PROGRAM_PATH});
        ASSERT_TRUE(program->IsStarted());
        ASSERT_TRUE(
            WaitUntil([&] { return !(mainWindow = VisibleWindow(Pid(), "^Quillmere \\(.*\\)$")).empty(); }, 20s))
            << "no main window";
    }

    pid_t Pid() const { return program->GetPid(); }

    // xclip owns the clipboard with the text until another program takes it (-quiet: it does not fork).
    void Copy(const std::string& text) {
        const fs::path file = MakeTempDir("clip") / "text.txt";
        std::ofstream(file, std::ios::binary) << text;
        owners.push_back(std::make_unique<Subprocess>(std::vector<std::string>{
            "xclip", "-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", file.string()}));
        ASSERT_TRUE(owners.back()->IsStarted());
    }

    bool Activate(const std::string& window) {
        return WaitUntil(
            [&] {
                XDo({"windowactivate", window});
                return RunCommand({"xdotool", "getactivewindow"}).value_or("") == window + "\n";
            },
            10s);
    }

    // F4 in the main window; the dialog's window once it shows.
    std::string OpenOptions() {
        EXPECT_TRUE(Activate(mainWindow));
        XDo({"key", "F4"});
        std::string dialog;
        EXPECT_TRUE(WaitUntil([&] { return !(dialog = VisibleWindow(Pid(), "^Options$")).empty(); }, 10s))
            << "no options dialog";
        return dialog;
    }

    bool Press(const std::string& name, const std::string& window, const std::string& role = "push button") {
        return AtspiPress(Pid(), window, name, role);
    }

    // The Actions tool drops its menu; the item is chosen from it.
    bool ChooseAction(const std::string& item) { return Press("Actions", "Options") && Press(item, "", "menu item"); }

    // Puts the text into the window's field of that index (password fields count too).
    bool SetText(const std::string& window, int index, const std::string& text) {
        return AtspiSetText(Pid(), window, index, text);
    }

    // The main window's tab captions in notebook order, read from its title while walking the tabs with Ctrl+Tab
    // (it goes round) from the history tab, which stays first here. A press can go to moving the focus first.
    std::vector<std::string> NotebookTabs() {
        std::vector<std::string> titles;
        if (!Activate(mainWindow))
            return titles;
        const std::string history = "Quillmere (Clipboard history : All clips)";
        auto current = [&] {
            const std::string t = RunCommand({"xdotool", "getwindowname", mainWindow}).value_or("");
            return t.empty() ? t : t.substr(0, t.size() - 1);
        };
        auto next = [&] {
            const std::string before = current();
            for (int attempt = 0; attempt < 3; ++attempt) {
                XDo({"key", "ctrl+Tab"});
                if (WaitUntil([&] { return current() != before; }, 1500ms))
                    return true;
            }
            return false;
        };
        for (int i = 0; i < 10 && current() != history; ++i)
            if (!next())
                break;
        if (current() != history) {
            ADD_FAILURE() << "walking the tabs stopped at \"" << current() << "\"";
            TakeScreenshot("e2e_options_database_tab_walk_stuck");
            return titles;
        }
        titles.push_back(history);
        while (titles.size() < 10 && next() && current() != history)
            titles.push_back(current());
        return titles;
    }

    std::string Labels(const std::string& window) { return AtspiLabels(Pid(), window); }

    std::unique_ptr<Subprocess> program;
    std::vector<std::unique_ptr<Subprocess>> owners;
    std::string mainWindow;
    fs::path record, store;
    std::unique_ptr<PrivateSessionBus> bus;
};

} // namespace

TEST_F(OptionsDatabaseE2ETest, EmptyDatabaseKeepsTheStarredClipOpenFolderBackUpNowAndSetPassword) {
    if (!HasAtspiDriver()) {
        GTEST_SKIP() << "python3-gi is missing";
    }
    SeedStarredClip();
    StartProgram();
    Copy("first copy from xclip");
    ASSERT_TRUE(WaitUntil([&] { return CountLines(Clips(History())) == 2; }, 15s)) << Clips(History());
    Copy("second copy from xclip");
    ASSERT_TRUE(WaitUntil([&] { return CountLines(Clips(History())) == 3; }, 15s)) << Clips(History());

    // The clipboard left without an owner: the program re-reads the clipboard after emptying and would store xclip's
    // text again.
    owners.clear();
    ASSERT_TRUE(WaitUntil([] { return !RunCommand({"xclip", "-o", "-selection", "clipboard"}, 2s); }, 10s));

    // Empty database: the question's default is Cancel, so OK is pressed by name.
    OpenOptions();
    ASSERT_TRUE(WaitUntil([&] { return Labels("Options").find("Clipboard history") != std::string::npos; }, 10s))
        << Labels("Options");
    TakeScreenshot("e2e_options_database_history");
    ASSERT_TRUE(ChooseAction("Empty database"));
    std::string box;
    ASSERT_TRUE(WaitUntil([&] { return !(box = VisibleDialog(Pid())).empty(); }, 10s)) << "no question";
    TakeScreenshot("e2e_options_database_empty_question");
    ASSERT_TRUE(Press("OK", "Quillmere"));
    EXPECT_TRUE(WaitUntil([&] { return Clips(History()) == "1 kept because starred\n"; }, 10s)) << Clips(History());
    EXPECT_TRUE(WaitUntil([&] { return HasGone(box); }, 10s)) << "the question stayed";
    SleepMs(300); // for the screenshot only: Information repainted
    TakeScreenshot("e2e_options_database_emptied");
    EXPECT_EQ(Clips(History()), "1 kept because starred\n");

    // Open folder: the history's folder, spaces and all, as one argument.
    ASSERT_TRUE(ChooseAction("Open folder"));
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(record); }, 10s)) << "xdg-open not started";
    EXPECT_TRUE(WaitUntil([&] { return CountLines(ReadFileBytes(record)) == 2; }, 5s)) << ReadFileBytes(record);
    EXPECT_EQ(ReadFileBytes(record), "1\n" + store.string() + "\n");

    // Back up now on the snippets page (the next one in the tree): a backup file in the backup folder.
    const std::string dialog = VisibleWindow(Pid(), "^Options$");
    ASSERT_TRUE(Activate(dialog));
    XDo({"key", "Down"});
    ASSERT_TRUE(WaitUntil([&] { return Labels("Options").find("Work (Snippets)") != std::string::npos; }, 10s))
        << Labels("Options");
    ASSERT_TRUE(ChooseAction("Back up now"));
    ASSERT_TRUE(WaitUntil([&] { return !(box = VisibleDialog(Pid())).empty(); }, 10s)) << "no message";
    TakeScreenshot("e2e_options_database_backup_done");
    ASSERT_TRUE(Press("Cancel", "Quillmere"));
    std::vector<fs::path> backups;
    for (const auto& entry : fs::directory_iterator(store / "Backups Here"))
        backups.push_back(entry.path());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(ReadFileBytes(backups[0]).substr(0, 15), "SQLite format 3") << backups[0];
    EXPECT_TRUE(WaitUntil([&] { return HasGone(box); }, 10s));

    // Set Password on the same page: the snippets file is encrypted, no longer a plain SQLite file.
    ASSERT_TRUE(ChooseAction("Set Password"));
    ASSERT_TRUE(WaitUntil([&] { return !(box = VisibleDialog(Pid())).empty(); }, 10s)) << "no password dialog";
    ASSERT_TRUE(SetText("Quillmere", 1, "new secret"));
    ASSERT_TRUE(SetText("Quillmere", 2, "new secret"));
    SleepMs(300); // for the screenshot only: the fields and OK repainted
    TakeScreenshot("e2e_options_database_set_password");
    ASSERT_TRUE(Press("OK", "Quillmere"));
    EXPECT_TRUE(WaitUntil([&] { return HasGone(box); }, 10s)) << "dialog stayed";
    EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(store / "work.sdb").substr(0, 15) != "SQLite format 3"; }, 10s))
        << "still a plain SQLite file";
    EXPECT_GT(fs::file_size(store / "work.sdb"), 0u);
    XDo({"key", "Escape"});
    EXPECT_TRUE(WaitUntil([&] { return VisibleWindow(Pid(), "^Options$").empty(); }, 10s));
}

TEST_F(OptionsDatabaseE2ETest, AfterOkTheAddedXclipIsIgnoredWhileXselIsCaptured) {
    if (!HasAtspiDriver()) {
        GTEST_SKIP() << "python3-gi is missing";
    }
    StartProgram("Problem applications");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(History()); }, 15s));
    // xclip running and captured: it is in the Add menu's list of running programs.
    Copy("xclip before");
    ASSERT_TRUE(WaitUntil([&] { return Clips(History()) == "0 xclip before\n"; }, 15s)) << Clips(History());

    OpenOptions();
    ASSERT_TRUE(Press("Add", "Options"));
    ASSERT_TRUE(Press("xclip - /usr/bin/xclip", "", "menu item"));
    TakeScreenshot("e2e_options_problem_applications_xclip");
    ASSERT_TRUE(Press("OK", "Options"));
    ASSERT_TRUE(WaitUntil([&] { return VisibleWindow(Pid(), "^Options$").empty(); }, 10s)) << "still open";
    const std::string config = ReadFileBytes(ProgramDataFolder() / "quillmere.cfg");
    ASSERT_NE(config.find("/usr/bin/xclip*"), std::string::npos) << config;

    // xclip's copy first, then xsel's: once xsel's clip is in, xclip's would have been before it.
    Copy("xclip after");
    ASSERT_TRUE(WaitUntil([] { return RunCommand({"xsel", "-b", "-o"}, 2s).value_or("") == "xclip after"; }, 10s));
    // Time to take xclip's copy, as it took the first one, before xsel takes the clipboard from it.
    SleepMs(1000);
    owners.push_back(std::make_unique<Subprocess>(
        std::vector<std::string>{"sh", "-c", "printf 'from xsel' | exec xsel --nodetach -b -i"}));
    ASSERT_TRUE(owners.back()->IsStarted());
    EXPECT_TRUE(WaitUntil([&] { return CountLines(Clips(History())) == 2; }, 15s)) << Clips(History());
    EXPECT_EQ(Clips(History()), "0 xclip before\n0 from xsel\n");
}

TEST_F(OptionsDatabaseE2ETest, NewTabFromATypedPathMoveUpAndDeleteTabShowInTheNotebook) {
    if (!HasAtspiDriver()) {
        GTEST_SKIP() << "python3-gi is missing";
    }
    StartProgram();
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(store / "work.sdb"); }, 15s));
    const std::vector<std::string> two = {"Quillmere (Clipboard history : All clips)", "Quillmere (Work)"};
    ASSERT_EQ(NotebookTabs(), two);

    // New tab: the path typed into the chooser's name field, which has the focus; the file does not exist yet.
    OpenOptions();
    ASSERT_TRUE(Press("New tab (Snippets)", "Options"));
    std::string chooser;
    ASSERT_TRUE(WaitUntil([&] { return !(chooser = VisibleWindow(Pid(), "^Choose a new database$")).empty(); }, 10s))
        << "no file chooser";
    ASSERT_TRUE(Activate(chooser));
    XDo({"key", "ctrl+a"});
    XDo({"type", "--delay", "20", (store / "Play.sdb").string()});
    TakeScreenshot("e2e_options_database_new_tab_chooser");
    // GTK takes no Return while it is still reading the folder it opened on: pressed again until the chooser goes.
    ASSERT_TRUE(WaitUntil(
        [&] {
            XDo({"key", "Return"});
            return WaitUntil([&] { return VisibleWindow(Pid(), "^Choose a new database$").empty(); }, 2s);
        },
        15s));
    const fs::path config = ProgramDataFolder() / "quillmere.cfg";
    ASSERT_TRUE(WaitUntil([&] { return ConfigValue(ReadFileBytes(config), "Tab/3", "TabName") == "Play"; }, 10s))
        << ReadFileBytes(config);
    EXPECT_EQ(ConfigValue(ReadFileBytes(config), "Tab/3", "DBPath"), (store / "Play.sdb").string());
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(store / "Play.sdb"); }, 10s)) << "the new tab made no database";

    // Move up on the new tab's page (the chooser's tab is selected): Play before Work; Cancel keeps tab changes.
    ASSERT_TRUE(WaitUntil([&] { return Labels("Options").find("Play (Snippets)") != std::string::npos; }, 10s))
        << Labels("Options");
    ASSERT_TRUE(Press("Move up", "Options"));
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::string text = ReadFileBytes(config);
            return ConfigValue(text, "Tab/2", "TabName") == "Play" && ConfigValue(text, "Tab/3", "TabName") == "Work";
        },
        10s))
        << ReadFileBytes(config);
    SleepMs(300); // for the screenshot only: the tree repainted
    TakeScreenshot("e2e_options_database_moved_up");
    XDo({"key", "Escape"});
    ASSERT_TRUE(WaitUntil([&] { return VisibleWindow(Pid(), "^Options$").empty(); }, 10s));
    const std::vector<std::string> three = {"Quillmere (Clipboard history : All clips)", "Quillmere (Play)",
                                            "Quillmere (Work)"};
    EXPECT_EQ(NotebookTabs(), three);
    TakeScreenshot("e2e_options_database_notebook_moved");

    // Delete tab on Play's page (the dialog opens on the page it closed on): both questions, the file stays.
    OpenOptions();
    ASSERT_TRUE(WaitUntil([&] { return Labels("Options").find("Play (Snippets)") != std::string::npos; }, 10s))
        << Labels("Options");
    ASSERT_TRUE(Press("Delete tab", "Options"));
    ASSERT_TRUE(Press("OK", "Quillmere"));
    ASSERT_TRUE(Press("No", "Quillmere"));
    // The whole file in one read: a read between two writes could see half of either.
    std::string text;
    ASSERT_TRUE(WaitUntil(
        [&] {
            text = ReadFileBytes(config);
            return ConfigValue(text, "Tab/2", "TabName") == "Work" && text.find("[Tab/3]") == std::string::npos;
        },
        10s))
        << text;
    EXPECT_EQ(text.find("TabName=Play"), std::string::npos) << text;
    XDo({"key", "Escape"});
    ASSERT_TRUE(WaitUntil([&] { return VisibleWindow(Pid(), "^Options$").empty(); }, 10s));
    EXPECT_EQ(NotebookTabs(), two);
    EXPECT_TRUE(fs::exists(store / "Play.sdb"));
}
