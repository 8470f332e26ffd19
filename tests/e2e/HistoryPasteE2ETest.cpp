// Pasting, copying and typing history clips with the real program into programs we did not write: zenity's entry,
// text box and form, xterm reading a line; the clipboard and the primary selection read back with xclip; labels
// read from the database; the browser replaced by a stub on PATH. Screenshots of the menus, the toolbar and the
// multiple-pasting dialog.
#include "common/ProgramUnderTest.h"
#include "common/Screenshot.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "common/XdoTool.h"

#include <gtest/gtest.h>
#include <wx/wxsqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace qm::test;
using namespace std::chrono_literals;

namespace {

bool ProgramHasPasteCommands() {
    static const bool has = ProgramFileHolds("Modifier keys stayed down");
    return has;
}

#define SKIP_WITHOUT_PASTE()                                                                                           \
    if (!ProgramHasPasteCommands())                                                                                    \
    GTEST_SKIP() << "the program has no paste commands yet"

fs::path HistoryFile() {
    return ProgramDataFolder() / "vorbel.db";
}

std::string StripCr(std::string s) {
    std::erase(s, '\r');
    return s;
}

std::string Clipboard(const std::string& selection = "clipboard", const std::string& target = {}) {
    std::vector<std::string> argv{"xclip", "-o", "-selection", selection};
    if (!target.empty()) {
        argv.push_back("-t");
        argv.push_back(target);
    }
    return RunCommand(argv, 3s).value_or("<none>");
}

void Key(const std::string& keys) {
    RunCommand({"xdotool", "key", "--clearmodifiers", keys});
}

class HistoryPasteE2ETest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(ProgramDataFolder());
        // Not a first run, shown at start, no duplicate check: a capture of our own writes would show as a row.
        options = "ConfigOK=1\nMinimizeOnRun=0\nNumberOfDuplicateCheck=0\nShowTooltipInMainWindow=0\n";
    }

    void TearDown() override {
        targets.clear();
        owners.clear();
        if (program && program->IsStarted()) {
            // The main window may still be finishing its showing after the last command; a quit handled during
            // its own wait there is the main window's to survive, not what these tests look at.
            SleepMs(500);
            program->Signal(SIGTERM);
            program->Wait(10s);
        }
    }

    void StartProgram() {
        WriteProgramConfig(options);
        program = std::make_unique<Subprocess>(std::vector<std::string>{QM_PROGRAM_PATH});
        ASSERT_TRUE(program->IsStarted());
        ASSERT_TRUE(WaitUntil([&] { return !MainWindow().empty(); }, 20s)) << "no main window";
        ASSERT_TRUE(WaitUntil([] { return fs::exists(HistoryFile()); }, 15s));
    }

    // The main window's title names the tab and the view: "Quillmere (Clipboard history : All clips)".
    std::string MainWindow() { return VisibleWindow(program->GetPid(), "^Quillmere \\("); }

    // Another program owns the clipboard with `text` until it is taken from it; waits until the history has it.
    void Copy(const std::string& text, const std::string& target = "UTF8_STRING") {
        const size_t before = Rows();
        const fs::path file = MakeTempDir("clip") / "text";
        std::ofstream(file, std::ios::binary) << text;
        owners.push_back(std::make_unique<Subprocess>(
            std::vector<std::string>{"xclip", "-quiet", "-selection", "clipboard", "-t", target, file.string()}));
        ASSERT_TRUE(WaitUntil([&] { return Rows() == before + 1; }, 10s)) << "not captured: " << text;
    }

    // What is on the clipboard before a paste; its owner (xclip) loses it when the paste writes the clipboard.
    void Previous(const std::string& text) {
        Copy(text);
        previous = text;
        previousOwner = owners.back().get();
    }

    // The paste wrote the clipboard (xclip lost it and ended) and put the previous text back.
    bool WaitPasteDone() {
        return WaitUntil([&] { return previousOwner->Wait(0ms).has_value() && Clipboard() == previous; }, 15s);
    }

    size_t Rows() { return Query("SELECT count(*) FROM log"); }

    int Query(const std::string& sql) {
        try {
            wxSQLite3Database db;
            db.Open(wxString::FromUTF8(HistoryFile().string()), wxEmptyString, WXSQLITE_OPEN_READONLY);
            db.SetBusyTimeout(2000);
            return db.ExecuteScalar(wxString::FromUTF8(sql));
        } catch (const wxSQLite3Exception&) {
            return -1;
        }
    }

    std::string QueryText(const std::string& sql) {
        try {
            wxSQLite3Database db;
            db.Open(wxString::FromUTF8(HistoryFile().string()), wxEmptyString, WXSQLITE_OPEN_READONLY);
            db.SetBusyTimeout(2000);
            wxSQLite3ResultSet r = db.ExecuteQuery(wxString::FromUTF8(sql));
            return r.NextRow() ? r.GetAsString(0).utf8_string() : std::string();
        } catch (const wxSQLite3Exception&) {
            return "<error>";
        }
    }

    // Starts a program that takes the paste; waits for its window and puts it in front.
    std::string StartTarget(const std::vector<std::string>& argv, const std::string& title) {
        targets.push_back(std::make_unique<Subprocess>(argv, true));
        std::string window;
        EXPECT_TRUE(WaitUntil([&] { return !(window = VisibleWindow(0, "^" + title + "$")).empty(); }, 15s)) << title;
        Activate(window);
        return window;
    }

    static void Activate(const std::string& window) { RunCommand({"xdotool", "windowactivate", "--sync", window}); }

    // The user comes to the program's window (its hotkey would do the same) with the target as the last window.
    void ShowMainWindow() {
        const std::string window = MainWindow();
        if (window.empty()) {
            // Hidden: the desktop's window list still knows it.
            const auto ids = RunCommand(
                {"xdotool", "search", "--all", "--pid", std::to_string(program->GetPid()), "--name", "^Quillmere \\("});
            ASSERT_TRUE(ids && !ids->empty());
            const std::string hidden = ids->substr(0, ids->find('\n'));
            RunCommand({"xdotool", "windowmap", hidden});
            // Keys sent before the keyboard has followed the activation go to the window before.
            ASSERT_TRUE(ActivateWithKeyboard(hidden));
        } else {
            ASSERT_TRUE(ActivateWithKeyboard(window));
        }
        SleepMs(300); // the list takes the focus
    }

    // The program's visible top-level windows.
    size_t CountWindows() {
        const auto ids = RunCommand(
            {"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(program->GetPid()), "--name", ""});
        return ids ? static_cast<size_t>(std::count(ids->begin(), ids->end(), '\n')) : 0;
    }

    // The window is back in front after a paste or type-in (HideWindowAfter off): the command has ended.
    bool WaitBack(std::chrono::milliseconds timeout = 20s) {
        return WaitUntil(
            [&] {
                const std::string window = MainWindow();
                return !window.empty() && RunCommand({"xdotool", "getactivewindow"}).value_or("") == window + "\n";
            },
            timeout);
    }

    bool WaitHidden() {
        return WaitUntil([&] { return MainWindow().empty(); }, 10s);
    }

    // Ends the target by Return and gives what it printed.
    std::string Finish(const std::string& window, size_t index = 0) {
        EXPECT_TRUE(ActivateWithKeyboard(window)) << window;
        Key("Return");
        targets[index]->Wait(10s);
        return targets[index]->ReadOutput();
    }

    // Starts qm_clip_owner with the targets; waits until the history has the clip.
    void Offer(const std::vector<std::string>& targetsAndValues) {
        const size_t before = Rows();
        std::vector<std::string> argv{QM_CLIP_OWNER_PATH};
        argv.insert(argv.end(), targetsAndValues.begin(), targetsAndValues.end());
        owners.push_back(std::make_unique<Subprocess>(argv));
        ASSERT_TRUE(WaitUntil([&] { return Rows() == before + 1; }, 10s));
    }

    std::string options;
    std::unique_ptr<Subprocess> program;
    std::vector<std::unique_ptr<Subprocess>> owners;
    std::vector<std::unique_ptr<Subprocess>> targets;
    std::string previous;
    Subprocess* previousOwner = nullptr;
};

TEST_F(HistoryPasteE2ETest, ReturnPastesIntoTheWindowBeforeAndPutsTheClipboardBack) {
    SKIP_WITHOUT_PASTE();
    StartProgram();
    Copy("alpha");
    Copy("beta");
    Previous("previous");
    const size_t rows = Rows();
    const std::string zenity = StartTarget({"zenity", "--entry", "--title=QmTarget", "--text=paste"}, "QmTarget");
    ShowMainWindow();
    Key("Up"); // from "previous" to "beta"
    Key("Return");
    ASSERT_TRUE(WaitHidden()) << "the window hides for the paste";
    ASSERT_TRUE(WaitPasteDone()) << Clipboard();
    SleepMs(500); // time for a capture of our own writes, which must not come
    EXPECT_EQ(Rows(), rows) << "the paste added no row";
    EXPECT_EQ(Finish(zenity), "beta\n");
    EXPECT_TRUE(MainWindow().empty());
}

TEST_F(HistoryPasteE2ETest, ACopyMadeJustAfterAPasteIsNotOverwrittenByTheRestore) {
    SKIP_WITHOUT_PASTE();
    options += "HideWindowAfter=0\n"; // the window coming back ends the paste
    StartProgram();
    // On busy cores the paste's steps stretch, and a copy falls between them rather than after them.
    std::vector<std::unique_ptr<Subprocess>> load;
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
        load.push_back(std::make_unique<Subprocess>(std::vector<std::string>{"sh", "-c", "while :; do :; done"}));
    int landed = 0;
    std::string seen;
    for (int offsetMs : {350, 500, 650, 850}) {
        SCOPED_TRACE(offsetMs);
        const std::string clip = "pasted " + std::to_string(offsetMs);
        const std::string newer = "newer " + std::to_string(offsetMs);
        Copy(clip);
        Previous("previous " + std::to_string(offsetMs));
        const std::string title = "QmTarget" + std::to_string(offsetMs);
        const std::string zenity = StartTarget({"zenity", "--entry", "--title=" + title, "--text=paste"}, title);
        ShowMainWindow();
        Key("End"); // the newest, whatever the last round left selected
        Key("Up");
        Key("Return");
        const auto returned = std::chrono::steady_clock::now();
        std::this_thread::sleep_until(returned + std::chrono::milliseconds(offsetMs));
        const fs::path file = MakeTempDir("newer") / "text";
        std::ofstream(file, std::ios::binary) << newer;
        owners.push_back(std::make_unique<Subprocess>(
            std::vector<std::string>{"xclip", "-quiet", "-selection", "clipboard", file.string()}));
        ASSERT_TRUE(WaitBack(15s)) << "back after the paste";
        const std::string got = Finish(zenity, targets.size() - 1);
        seen += "[" + got + "]";
        if (got != clip + "\n")
            continue; // the copy came before the target asked: it pasted that one, which is another matter
        ++landed;
        EXPECT_TRUE(WaitUntil([&] { return Clipboard() == newer; }, 5s)) << Clipboard();
        EXPECT_TRUE(
            WaitUntil([&] { return Query("SELECT count(*) FROM log WHERE description = '" + newer + "'") == 1; }, 5s))
            << "the newer copy is in the history";
    }
    load.clear();
    EXPECT_GT(landed, 0) << "no round pasted the chosen clip: " << seen;
}

TEST_F(HistoryPasteE2ETest, ACopyMadeWhileThePasteSavesTheClipboardEndsInTheHistory) {
    SKIP_WITHOUT_PASTE();
    options += "HideWindowAfter=0\n"; // the window coming back ends the paste
    StartProgram();
    Copy("pasted while saving");
    // What is on the clipboard before the paste answers each request 0.6 s late: another program copies while the
    // paste reads it to put it back afterwards.
    const size_t rows = Rows();
    owners.push_back(std::make_unique<Subprocess>(
        std::vector<std::string>{QM_CLIP_OWNER_PATH, "--slow=600", "UTF8_STRING=slow previous"}, true));
    Subprocess& slow = *owners.back();
    ASSERT_TRUE(WaitUntil([&] { return Rows() == rows + 1; }, 15s)) << "the slow owner's clip is not captured";
    const auto asked = [&] {
        const std::string out = slow.ReadOutput();
        size_t n = 0;
        for (size_t at = out.find("asked"); at != std::string::npos; at = out.find("asked", at + 1))
            ++n;
        return n;
    };
    const size_t askedBefore = asked();
    const std::string zenity = StartTarget({"zenity", "--entry", "--title=QmTarget", "--text=paste"}, "QmTarget");
    ShowMainWindow();
    Key("Up"); // from the slow owner's clip to "pasted while saving"
    Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return asked() > askedBefore; }, 15s)) << "the paste never read the clipboard";
    const std::string newer = "copied while the paste saved the clipboard";
    const fs::path file = MakeTempDir("newer") / "text";
    std::ofstream(file, std::ios::binary) << newer;
    owners.push_back(std::make_unique<Subprocess>(
        std::vector<std::string>{"xclip", "-quiet", "-selection", "clipboard", file.string()}));
    ASSERT_TRUE(WaitBack(20s)) << "back after the paste";
    EXPECT_EQ(Finish(zenity), "pasted while saving\n");
    EXPECT_TRUE(WaitUntil([&] { return Clipboard() == newer; }, 5s)) << Clipboard();
    EXPECT_TRUE(
        WaitUntil([&] { return Query("SELECT count(*) FROM log WHERE description = '" + newer + "'") == 1; }, 5s))
        << "the copy is in the history";
}

TEST_F(HistoryPasteE2ETest, AClipNamingItsOwnersProcessIsPutBackWithoutThatTarget) {
    SKIP_WITHOUT_PASTE();
    options += "HideWindowAfter=0\n";
    StartProgram();
    Copy("pasted");
    Offer({"UTF8_STRING=from the office", "application/x-libreoffice-internal-id-1234=1234"});
    Subprocess* office = owners.back().get();
    const std::string zenity = StartTarget({"zenity", "--entry", "--title=QmTarget", "--text=paste"}, "QmTarget");
    ShowMainWindow();
    Key("Up");
    Key("Return");
    // The window is in front before the paste too: the paste has ended once the clip took the clipboard from its
    // owner and the owner's text is back.
    EXPECT_TRUE(WaitUntil([&] { return office->Wait(0ms).has_value() && Clipboard() == "from the office"; }, 15s))
        << "put back: " << Clipboard();
    ASSERT_TRUE(WaitBack(15s)) << "back after the paste";
    EXPECT_EQ(Finish(zenity), "pasted\n");
    const std::string offered = Clipboard("clipboard", "TARGETS");
    EXPECT_NE(offered.find("UTF8_STRING"), std::string::npos) << offered;
    EXPECT_EQ(offered.find("libreoffice"), std::string::npos) << offered;
}

TEST_F(HistoryPasteE2ETest, ShiftReturnPastesAnHtmlClipAsPlainText) {
    SKIP_WITHOUT_PASTE();
    options += "RestoreClipboard=0\nHideWindowAfter=0\n"; // the pasted clip stays on the clipboard
    StartProgram();
    Offer({"text/html=<b>bold</b> words", "UTF8_STRING=bold words"});
    const std::string zenity = StartTarget({"zenity", "--entry", "--title=QmTarget", "--text=paste"}, "QmTarget");
    ShowMainWindow();
    Key("shift+Return");
    ASSERT_TRUE(WaitHidden());
    ASSERT_TRUE(WaitBack(15s)) << "back after the paste";
    EXPECT_EQ(Clipboard(), "bold words");
    EXPECT_EQ(Clipboard("clipboard", "TARGETS").find("text/html"), std::string::npos) << "no HTML on offer";
    EXPECT_EQ(Finish(zenity), "bold words\n");

    // Without Shift the HTML goes along.
    const std::string again = StartTarget({"zenity", "--entry", "--title=QmAgain", "--text=paste"}, "QmAgain");
    ShowMainWindow();
    Key("Return");
    ASSERT_TRUE(WaitHidden());
    ASSERT_TRUE(WaitBack(15s));
    EXPECT_NE(Clipboard("clipboard", "TARGETS").find("text/html"), std::string::npos);
    EXPECT_EQ(Finish(again, 1), "bold words\n");
}

TEST_F(HistoryPasteE2ETest, TwoSelectedClipsPasteAsOneTextOldestFirst) {
    SKIP_WITHOUT_PASTE();
    options += "HideWindowAfter=0\n";
    StartProgram();
    Copy("a");
    Copy("b");
    const std::string box = StartTarget({"zenity", "--text-info", "--editable", "--title=QmBox"}, "QmBox");
    ShowMainWindow();
    Key("shift+Up");
    Key("Return");
    ASSERT_TRUE(WaitHidden());
    ASSERT_TRUE(WaitBack(15s)) << "back after the paste";
    EXPECT_EQ(Clipboard(), "b") << "restored after the paste";
    // zenity's text box ends with its OK button (Return there would add a line).
    Activate(box);
    TakeScreenshot("history_two_clips_pasted");
    Key("ctrl+Tab"); // out of the text, to Cancel
    Key("Tab");
    Key("Return");
    targets[0]->Wait(10s);
    EXPECT_EQ(StripCr(targets[0]->ReadOutput()), "a\n\nb");
}

TEST_F(HistoryPasteE2ETest, ShiftInsertReachesAReadingTerminalAndThePrimarySelectionComesBack) {
    SKIP_WITHOUT_PASTE();
    options += "HideWindowAfter=0\n";
    StartProgram();
    Copy("into the terminal");
    Previous("the clipboard");
    owners.push_back(std::make_unique<Subprocess>(
        std::vector<std::string>{"sh", "-c", "printf 'old primary' | xclip -quiet -selection primary"}));
    ASSERT_TRUE(WaitUntil([] { return Clipboard("primary") == "old primary"; }, 10s));
    const fs::path out = MakeTempDir("xterm") / "line";
    const std::string xterm = StartTarget(
        {"xterm", "-T", "QmXterm", "-e", "sh", "-c", "read line; printf '%s' \"$line\" > " + out.string()}, "QmXterm");
    ShowMainWindow();
    Key("Up");
    Key("Return");
    ASSERT_TRUE(WaitHidden());
    ASSERT_TRUE(WaitBack(15s)) << "back after the paste";
    EXPECT_EQ(Clipboard("primary"), "old primary");
    EXPECT_EQ(Clipboard(), "the clipboard");
    Activate(xterm);
    Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(out) && !ReadFileBytes(out).empty(); }, 10s));
    EXPECT_EQ(ReadFileBytes(out), "into the terminal");
}

TEST_F(HistoryPasteE2ETest, CtrlZTypesTheClipWithoutTheClipboard) {
    SKIP_WITHOUT_PASTE();
    options += "HideWindowAfter=0\n";
    StartProgram();
    Copy("a\xc3\xbc\xe2\x82\xac x");
    Previous("stays");
    const std::string zenity = StartTarget({"zenity", "--entry", "--title=QmTarget", "--text=type"}, "QmTarget");
    ShowMainWindow();
    Key("Up");
    Key("ctrl+z");
    ASSERT_TRUE(WaitHidden());
    ASSERT_TRUE(WaitBack(15s)) << "back once typed";
    EXPECT_FALSE(previousOwner->Wait(0ms).has_value()) << "type-in leaves the clipboard alone";
    EXPECT_EQ(Finish(zenity), "a\xc3\xbc\xe2\x82\xac x\n");
}

// Twelve lines "L01 一丁丂… ü€": 240 distinct characters no key carries, far more than the layout has spare keys.
std::string ManyDistinctCharacters() {
    std::u32string text;
    for (int line = 0; line < 12; ++line) {
        text += U"L";
        text += static_cast<char32_t>(U'0' + (line + 1) / 10);
        text += static_cast<char32_t>(U'0' + (line + 1) % 10);
        text += U' ';
        for (int i = 0; i < 20; ++i)
            text += static_cast<char32_t>(0x4E00 + line * 20 + i);
        text += U" \u00FC\u20AC";
        if (line < 11)
            text += U'\n';
    }
    return wxString(reinterpret_cast<const wchar_t*>(text.c_str())).utf8_string();
}

// The borrowed keys change symbols in few steps, each only once the target has read the keys typed with them: the
// text arrives exact, in xterm (no window-manager ping) and in a GTK text box, and the window manager has not been
// kept busy by the changes (the hotkey shows the window at once after the text), also with every core busy.
TEST_F(HistoryPasteE2ETest, CtrlZTypesManyDistinctCharactersExactAndTheHotkeyAnswersAfterwards) {
    SKIP_WITHOUT_PASTE();
    StartProgram();
    const std::string text = ManyDistinctCharacters();
    Copy(text);
    const std::string mapping = RunCommand({"xmodmap", "-pke"}).value_or("");
    ASSERT_FALSE(mapping.empty());
    const auto ourWindowActive = [&] {
        return FirstLineOf({"xdotool", "getactivewindow", "getwindowpid"}) == std::to_string(program->GetPid());
    };
    for (const bool busy : {false, true}) {
        for (const bool xterm : {true, false}) {
            SCOPED_TRACE(std::string(xterm ? "xterm" : "GTK text box") + (busy ? ", every core busy" : ""));
            const size_t index = targets.size();
            const fs::path out = MakeTempDir("typed") / "text";
            const std::string title = std::string(xterm ? "QmXterm" : "QmBox") + (busy ? "Busy" : "");
            const std::string target =
                xterm ? StartTarget({"xterm", "-T", title, "-e", "sh", "-c", "stty raw -echo; cat > " + out.string()},
                                    title)
                      : StartTarget({"zenity", "--text-info", "--editable", "--title=" + title}, title);
            ASSERT_FALSE(target.empty());
            ShowMainWindow();
            Key("End"); // the text is the newest clip
            std::vector<std::unique_ptr<Subprocess>> loops;
            if (busy)
                for (unsigned i = 0; i < std::thread::hardware_concurrency(); ++i)
                    loops.push_back(
                        std::make_unique<Subprocess>(std::vector<std::string>{"sh", "-c", "while :; do :; done"}));
            Key("ctrl+z");
            ASSERT_TRUE(WaitHidden());
            // The last character has arrived: in xterm's file; for the text box, the borrowed keys are given back
            // once the box has answered that it read every key.
            const bool typed = xterm ? WaitUntil([&] { return ReadFileBytes(out).size() >= text.size(); }, 120s)
                                     : WaitUntil([&] { return RunCommand({"xmodmap", "-pke"}) == mapping; }, 120s);
            EXPECT_TRUE(typed);
            Key("ctrl+d");
            // The window manager answers again soon after the typing (it froze for 20 s and more while every key
            // changed the mapping on its own); how soon is the benchmark's to measure, on a machine of any speed.
            EXPECT_TRUE(WaitUntil(ourWindowActive, 10s))
                << "the hotkey did not show the window within 10 s of the last character";
            loops.clear();
            EXPECT_TRUE(WaitUntil([&] { return RunCommand({"xmodmap", "-pke"}) == mapping; }, 10s))
                << "the keyboard mapping was given back";
            if (xterm) {
                std::string got = ReadFileBytes(out);
                std::replace(got.begin(), got.end(), '\r', '\n'); // Return in a raw terminal
                EXPECT_EQ(got, text);
                continue;
            }
            // zenity's text box ends with its OK button (Return there would add a line).
            ASSERT_TRUE(WaitUntil(ourWindowActive, 20s));
            ASSERT_TRUE(ActivateWithKeyboard(target));
            Key("ctrl+Tab");
            Key("Tab");
            Key("Return");
            targets[index]->Wait(10s);
            EXPECT_EQ(StripCr(targets[index]->ReadOutput()), text);
        }
    }
}

TEST_F(HistoryPasteE2ETest, OneByOneWithTabFillsTwoFieldsOfAForm) {
    SKIP_WITHOUT_PASTE();
    options += "HideWindowAfter=0\n";
    StartProgram();
    Copy("first field");
    Copy("second field");
    const std::string form =
        StartTarget({"zenity", "--forms", "--title=QmForm", "--add-entry=One", "--add-entry=Two"}, "QmForm");
    ShowMainWindow();
    Key("shift+Up");
    Key("F6");
    std::string dialog;
    ASSERT_TRUE(
        WaitUntil([&] { return !(dialog = VisibleWindow(program->GetPid(), "^Multiple Pasting$")).empty(); }, 10s));
    ASSERT_TRUE(ActivateWithKeyboard(dialog));
    SleepMs(300);
    TakeScreenshot("history_multiple_pasting");
    Key("alt+s"); // one by one
    Key("alt+t"); // separated by TAB ("&Text clips" shares the letter: the first press only moves the focus)
    Key("space");
    SleepMs(200);
    TakeScreenshot("history_multiple_pasting_tab");
    Key("Return"); // on a radio button: paste
    ASSERT_TRUE(WaitHidden());
    ASSERT_TRUE(WaitBack(20s)) << "back after the paste";
    ASSERT_TRUE(ActivateWithKeyboard(form));
    TakeScreenshot("history_one_by_one_pasted");
    Key("Tab"); // Return in a field of the form does not end it: its OK button does
    Key("Tab");
    EXPECT_EQ(Finish(form), "first field|second field\n");
    // The choices are kept.
    program->Signal(SIGTERM);
    program->Wait(10s);
    const std::string config = ReadFileBytes(ProgramDataFolder() / "quillmere.cfg");
    EXPECT_NE(config.find("SeparatorType=2"), std::string::npos) << config;
    EXPECT_NE(config.find("AsPlainText=0"), std::string::npos);
}

TEST_F(HistoryPasteE2ETest, AltFourLabelsAndCtrlDeleteRefusesAStarredClip) {
    SKIP_WITHOUT_PASTE();
    StartProgram();
    Copy("keep me");
    ShowMainWindow();
    Key("alt+4");
    ASSERT_TRUE(WaitUntil([&] { return Query("SELECT starred FROM log WHERE description = 'keep me'") == 1; }, 10s))
        << QueryText("SELECT group_concat(description || ':' || starred) FROM log");
    EXPECT_EQ(QueryText("SELECT tags FROM log WHERE description = 'keep me'"), ",Important,");
    const size_t windows = CountWindows();
    Key("ctrl+Delete");
    ASSERT_TRUE(WaitUntil([&] { return CountWindows() == windows + 1; }, 10s)) << "no message";
    SleepMs(300);
    TakeScreenshot("history_delete_starred_message");
    Key("Return");
    EXPECT_TRUE(WaitUntil([&] { return CountWindows() == windows; }, 10s));
    EXPECT_EQ(Rows(), 1u) << "the starred clip stays";
}

TEST_F(HistoryPasteE2ETest, TheBrowserOpensWebAddressesOnly) {
    SKIP_WITHOUT_PASTE();
    const fs::path stubs = MakeTempDir("stubs");
    const fs::path log = stubs / "opened";
    {
        std::ofstream stub(stubs / "xdg-open");
        stub << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log.string() << "'\n";
    }
    fs::permissions(stubs / "xdg-open", fs::perms::owner_all);
    const std::string path = stubs.string() + ":" + std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);
    // The program hands addresses to xdg-open, whatever the machine has installed as its browser.
    StartProgram();

    Copy("read https://example.com/page now");
    ShowMainWindow();
    Key("alt+g");
    ASSERT_TRUE(WaitUntil([&] { return HoldsWholeLines(log); }, 30s));
    EXPECT_EQ(ReadFileBytes(log), "https://example.com/page\n");

    // A source URL another program's clipboard data named: only a web address is opened. The commands run in
    // order, so once the second has opened its address the first has had its turn.
    fs::remove(log);
    Offer({"text/html=<p>local</p>", "UTF8_STRING=local", "text/x-moz-url-priv=file:///etc/passwd"});
    Offer({"text/html=<p>web</p>", "UTF8_STRING=web", "text/x-moz-url-priv=https://example.org/src"});
    ShowMainWindow();
    Key("Up"); // the file: address
    Key("ctrl+shift+g");
    Key("Down"); // the web address
    Key("ctrl+shift+g");
    ASSERT_TRUE(WaitUntil([&] { return HoldsWholeLines(log); }, 30s));
    EXPECT_EQ(ReadFileBytes(log), "https://example.org/src\n");
}

// ---- Screenshots ----

class HistoryMenusE2ETest : public HistoryPasteE2ETest {
protected:
    // Opens a menu by its mnemonic (and submenus by theirs), shoots the screen, and closes the open levels one
    // Escape at a time (one Escape more, with no menu open, would hide the window).
    void Shoot(const std::string& name, const std::vector<std::string>& keys) {
        ShowMainWindow();
        const std::string window = MainWindow();
        std::string active;
        ASSERT_TRUE(WaitUntil(
            [&] {
                return (active = RunCommand({"xdotool", "getactivewindow"}).value_or("")) == window + "\n";
            },
            5s))
            << window << " vs " << active;
        const size_t base = CountWindows();
        // Each key opens one level more. The count is a floor, not a step: a menu opened by its mnemonic selects its
        // first item, and when that item has a submenu GTK opens it after its pop-up delay on its own, so on a busy
        // machine the next level can be open before its key is sent.
        for (size_t level = 1; level <= keys.size(); ++level) {
            const std::string& key = keys[level - 1];
            Key(key);
            EXPECT_TRUE(WaitUntil([&] { return CountWindows() >= base + level; }, 5s)) << name << ": " << key;
        }
        SleepMs(300); // the last menu paints
        TakeScreenshot(name);
        for (int i = 0; i < 5 && CountWindows() > base; ++i) {
            RunCommand({"xdotool", "key", "Escape"});
            const size_t open = CountWindows();
            WaitUntil([&] { return CountWindows() < open; }, 2s);
        }
        ASSERT_FALSE(MainWindow().empty());
    }
};

TEST_F(HistoryMenusE2ETest, EveryMenuAndTheToolbar) {
    SKIP_WITHOUT_PASTE();
    options += "ToolbarSettings2=5\n";
    StartProgram();
    Copy("first");
    Copy("second https://example.com");
    Copy("third");
    ShowMainWindow();
    Key("alt+5"); // the newest gets Work, and a star
    ASSERT_TRUE(WaitUntil([&] { return Query("SELECT count(*) FROM log WHERE starred = 1") == 1; }, 10s));
    TakeScreenshot("history_toolbar_5");
    Shoot("history_menu_file", {"alt+f"});
    Shoot("history_menu_quick_options", {"alt+f", "q"});
    Shoot("history_menu_clip", {"alt+c"});
    Shoot("history_menu_advanced", {"alt+c", "a"});
    Shoot("history_menu_create_snippet", {"alt+c", "a", "r"});
    Shoot("history_menu_view", {"alt+v"});
    Shoot("history_menu_number_of_clips", {"alt+v", "n"});
    Shoot("history_menu_labels", {"alt+l"});
    Shoot("history_menu_remove_label", {"alt+l", "l"});
    Shoot("history_menu_help", {"alt+h"});
    Shoot("history_menu_item", {"Menu"});
}

TEST_F(HistoryMenusE2ETest, DarkMenusAndDialog) {
    SKIP_WITHOUT_PASTE();
    options += "Theme=2\n";
    StartProgram();
    Copy("first");
    Copy("second");
    Shoot("history_menu_clip_dark", {"alt+c"});
    Shoot("history_menu_labels_dark", {"alt+l"});
    Shoot("history_menu_item_dark", {"Menu"});
    ShowMainWindow();
    Key("shift+Up");
    Key("F6");
    std::string dialog;
    ASSERT_TRUE(
        WaitUntil([&] { return !(dialog = VisibleWindow(program->GetPid(), "^Multiple Pasting$")).empty(); }, 10s));
    SleepMs(300); // painted
    TakeScreenshot("history_multiple_pasting_dark");
    Key("Escape");
    EXPECT_TRUE(WaitUntil([&] { return VisibleWindow(program->GetPid(), "^Multiple Pasting$").empty(); }, 10s));
    EXPECT_FALSE(MainWindow().empty()) << "Cancel pastes nothing and keeps the window";
}

} // namespace
