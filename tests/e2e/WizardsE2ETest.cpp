// The first-run wizard in the real program: it opens on a first start and "/Stat/Wizard" reads 1 at once; Next and
// Back walk the pages by keyboard; an unchanged theme writes nothing; the samples reach the clipboard in order and
// stand in the history in that order; the cancel question keeps the wizard on No and closes it on Yes, leaving
// "quillmere.cfg.bak" equal to "quillmere.cfg". A theme changed on the first page relaunches the program, which
// shows the wizard again.
#include "common/AtspiDriver.h"
#include "common/Screenshot.h"
#include "common/SessionBus.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "common/XdoTool.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/gdicmn.h>
#include <wx/wfstream.h>
#include <wx/wxsqlite3.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace qm::test;
using namespace std::chrono_literals;

namespace {

constexpr const char* kWizardWindow = "Configuration Wizard for Quillmere";
const std::string kWizardTitle = std::string("^") + kWizardWindow + "$"; // as xdotool matches it
// The pages by their titles.
constexpr const char* kWelcome =
    "Welcome to the Quillmere setup wizard! Let's set up Quillmere and learn how to use it.";
constexpr const char* kHotkeys = "Choose the main hotkey";
constexpr const char* kHowItWorks = "How It Works";
constexpr const char* kPractice = "Practice page";
constexpr const char* kQuickCopy = "Choose hotkeys for Quick Copy";
constexpr const char* kPractice2 = "Practice page #2";
constexpr const char* kGoodLuck = "Good Luck!";

fs::path DataFolder() {
    return fs::path(std::getenv("XDG_DATA_HOME")) / "Quillmere";
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A first start: the language answered, no "/Stat/Wizard", no tray icon.
void WriteConfig(int theme) {
    const fs::path folder = DataFolder();
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(folder / "quillmere.cfg") << "[Options]\nConfigOK=1\nShowIconInSystray=0\nTheme=" << theme
                                            << "\n[Options/Localization]\nLanguageStr=en\n";
    fs::permissions(folder / "quillmere.cfg", fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
}

long ReadConfigLong(const char* key, long fallback = -1) {
    wxFileInputStream in(wxString::FromUTF8((DataFolder() / "quillmere.cfg").string()));
    if (!in.IsOk())
        return fallback;
    wxFileConfig config(in);
    return config.ReadLong(key, fallback);
}

std::string Window(pid_t pid, const std::string& title) {
    std::vector<std::string> argv{"xdotool", "search", "--all", "--onlyvisible"};
    if (pid > 0) {
        argv.push_back("--pid");
        argv.push_back(std::to_string(pid));
    }
    argv.push_back("--name");
    argv.push_back(title);
    const auto ids = RunCommand(argv);
    return ids && !ids->empty() ? ids->substr(0, ids->find('\n')) : std::string();
}

pid_t WindowPid(const std::string& window) {
    const auto pid = RunCommand({"xdotool", "getwindowpid", window});
    return pid && !pid->empty() ? std::stoi(*pid) : 0;
}

void Keys(const std::string& window, const std::vector<std::string>& keys) {
    RunCommand({"xdotool", "windowactivate", "--sync", window});
    for (const std::string& key : keys) {
        RunCommand({"xdotool", "key", "--clearmodifiers", key});
        // A page change lays the wizard out anew: the next key waits for it.
        SleepMs(400);
    }
}

// The wizard shows the page of that title (its texts on screen, through the accessibility bus): the program answers
// from its event loop, so it is done showing the page, and the page's first focus is set.
bool ShowsPage(pid_t pid, const std::string& title) {
    return WaitUntil(
        [&] {
            std::istringstream lines(AtspiLabels(pid, kWizardWindow));
            for (std::string line; std::getline(lines, line);)
                if (line == title)
                    return true;
            return false;
        },
        10s);
}

// Walks the wizard a page per key (Alt+N, Alt+B), each key once the page before it is up: the toolkit's button holds
// the keyboard for a moment after the key that pressed it, and drops a key that comes meanwhile.
bool Walk(pid_t pid, const std::string& wizard, const std::string& key, const std::vector<std::string>& titles) {
    for (const std::string& title : titles) {
        RunCommand({"xdotool", "windowactivate", "--sync", wizard});
        RunCommand({"xdotool", "key", "--clearmodifiers", key});
        if (!ShowsPage(pid, title)) {
            ADD_FAILURE() << key << " did not reach \"" << title << "\"";
            return false;
        }
    }
    return true;
}

std::string ActiveWindow() {
    const auto id = RunCommand({"xdotool", "getactivewindow"});
    return id && !id->empty() ? id->substr(0, id->find('\n')) : std::string();
}

// The first start is up: the main window is on screen, so a late mapping of it can no longer take the keyboard,
// and the wizard holds the keyboard.
bool WizardReadyForKeys(pid_t pid, const std::string& wizard) {
    return WaitUntil([&] { return !Window(pid, "^Quillmere \\(").empty() && HoldsKeyboard(wizard); }, 20s);
}

std::string ClipboardText() {
    return RunCommand({"xclip", "-o", "-selection", "clipboard"}, 3s).value_or(std::string());
}

// History titles, oldest first.
std::vector<std::string> HistoryTitles() {
    std::vector<std::string> titles;
    try {
        wxSQLite3Database db;
        db.Open(wxString::FromUTF8((DataFolder() / "vorbel.db").string()), wxString(), WXSQLITE_OPEN_READONLY);
        db.SetBusyTimeout(2000);
        wxSQLite3ResultSet rows = db.ExecuteQuery("SELECT title FROM log ORDER BY id");
        while (rows.NextRow())
            titles.push_back(rows.GetAsString(0).utf8_string());
    } catch (const wxSQLite3Exception&) {
        titles.clear();
    }
    return titles;
}

// True when `wanted` appear in `seen` in this order (others may stand between them).
bool InOrder(const std::vector<std::string>& seen, const std::vector<std::string>& wanted) {
    size_t next = 0;
    for (const std::string& s : seen)
        if (next < wanted.size() && s.rfind(wanted[next], 0) == 0)
            ++next;
    return next == wanted.size();
}

const std::vector<std::string> kSamplePrefixes = {
    "Example of clip #1",   "Second clip",      "This is a very", "One more sample text for practice",
    "You've seen how easy", "Last copied clip",
};

class WizardsE2E : public testing::Test {
protected:
    // The program's pages are read through the accessibility bus: a bus of the test's own, the bridge on.
    void SetUp() override {
        if (!HasAtspiDriver())
            GTEST_SKIP() << "python3-gi is missing";
        bus = std::make_unique<PrivateSessionBus>();
        ASSERT_TRUE(bus->IsStarted()) << "dbus-daemon did not start";
    }

    void TearDown() override {
        if (program && !program->Wait(1ms)) {
            program->Signal(SIGTERM);
            program->Wait(10s);
        }
        if (relaunched > 0)
            kill(relaunched, SIGKILL);
    }

    std::unique_ptr<PrivateSessionBus> bus;
    std::unique_ptr<Subprocess> program;
    pid_t relaunched = 0;
};

} // namespace

TEST_F(WizardsE2E, FirstStartWizardWalksCopiesSamplesAndAsksBeforeClosing) {
    WriteConfig(1);
    program = std::make_unique<Subprocess>(std::vector<std::string>{QM_PROGRAM_PATH});
    std::string wizard;
    ASSERT_TRUE(WaitUntil([&] { return !(wizard = Window(program->GetPid(), kWizardTitle)).empty(); }, 20s));
    EXPECT_TRUE(WaitUntil([] { return ReadConfigLong("/Stat/Wizard") == 1; }, 5s)) << "written as it opens";
    ASSERT_TRUE(WizardReadyForKeys(program->GetPid(), wizard));
    const pid_t pid = program->GetPid();
    ASSERT_TRUE(ShowsPage(pid, kWelcome));
    SleepMs(300);
    SaveScreenshot("e2e_setup_wizard_first_start");

    // Light stays Light: Next writes nothing and the program keeps running.
    ASSERT_TRUE(Walk(pid, wizard, "alt+n", {kHotkeys}));
    SleepMs(1000);
    EXPECT_FALSE(program->Wait(1ms).has_value());
    EXPECT_EQ(ReadConfigLong("/Options/Theme"), 1);
    EXPECT_EQ(ReadConfigLong("/Stat/Wizard"), 1);

    // Hotkeys, how it works, the practice page: the focus starts on the sample button.
    ASSERT_TRUE(Walk(pid, wizard, "alt+n", {kHowItWorks, kPractice}));
    SleepMs(300);
    SaveScreenshot("e2e_setup_wizard_practice");
    Keys(wizard, {"space"});
    std::vector<std::string> seen;
    std::string message;
    const bool shown = WaitUntil(
        [&] {
            const std::string now = ClipboardText();
            if (!now.empty() && (seen.empty() || seen.back() != now))
                seen.push_back(now);
            // The message box, titled "Message", in front.
            message = ActiveWindow();
            return seen.size() > 0 && seen.back() == "Last copied clip" && !message.empty() &&
                   Window(program->GetPid(), "^Message$") == message;
        },
        20s);
    if (!shown)
        SaveScreenshot("e2e_setup_wizard_samples_failed");
    ASSERT_TRUE(shown) << seen.size() << " clipboard texts seen, the last: " << (seen.empty() ? "" : seen.back());
    EXPECT_EQ(ClipboardText(), "Last copied clip");
    // The samples seen on the clipboard came in their order. (Which of them a look caught depends on the machine's
    // speed: one may stand there for less than a look takes; the history below holds them all.)
    std::vector<std::string> samplesSeen;
    for (const std::string& text : seen)
        for (const std::string& prefix : kSamplePrefixes)
            if (text.rfind(prefix, 0) == 0 && (samplesSeen.empty() || samplesSeen.back() != prefix))
                samplesSeen.push_back(prefix);
    EXPECT_TRUE(InOrder(kSamplePrefixes, samplesSeen)) << testing::PrintToString(samplesSeen);
    EXPECT_TRUE(WaitUntil([] { return InOrder(HistoryTitles(), kSamplePrefixes); }, 10s))
        << "the history holds the samples in order";
    SaveScreenshot("e2e_setup_wizard_samples_copied");
    Keys(message, {"Return"});
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == wizard; }, 5s));

    // The box ticked (Tab from the practice field), then on to the last page and all the way back.
    Keys(wizard, {"Tab", "space"});
    ASSERT_TRUE(WaitUntil([&] { return AtspiEnabled(pid, kWizardWindow, "Next >"); }, 5s)) << "the box ticked";
    ASSERT_TRUE(Walk(pid, wizard, "alt+n", {kQuickCopy, kPractice2, kGoodLuck}));
    SleepMs(300);
    SaveScreenshot("e2e_setup_wizard_last_page");
    ASSERT_TRUE(Walk(pid, wizard, "alt+b", {kPractice2, kQuickCopy, kPractice, kHowItWorks, kHotkeys, kWelcome}));
    SleepMs(300);
    SaveScreenshot("e2e_setup_wizard_back_to_first");
    EXPECT_EQ(ReadConfigLong("/Options/Theme"), 1);

    // Escape asks; No (the default) keeps the wizard, Yes closes it.
    Keys(wizard, {"Escape"});
    std::string question;
    ASSERT_TRUE(WaitUntil(
        [&] { return !(question = VisibleDialog(program->GetPid())).empty() && question != wizard; }, 5s));
    Keys(question, {"Return"});
    ASSERT_TRUE(WaitUntil([&] { return HasGone(question); }, 5s));
    EXPECT_FALSE(Window(program->GetPid(), kWizardTitle).empty());
    Keys(wizard, {"Escape"});
    ASSERT_TRUE(WaitUntil([&] { return !(question = VisibleDialog(program->GetPid())).empty(); }, 5s));
    Keys(question, {"alt+y"});
    EXPECT_TRUE(WaitUntil([&] { return HasGone(wizard); }, 5s));
    EXPECT_TRUE(WaitUntil(
        [] { return ReadFile(DataFolder() / "quillmere.cfg.bak") == ReadFile(DataFolder() / "quillmere.cfg"); }, 5s));
    EXPECT_FALSE(program->Wait(1ms).has_value()) << "the program keeps running";
}

TEST_F(WizardsE2E, APasteIntoThePracticeFieldGetsTheChosenClipAndPutsThePreviousBack) {
    WriteConfig(1);
    program = std::make_unique<Subprocess>(std::vector<std::string>{QM_PROGRAM_PATH});
    std::string wizard;
    ASSERT_TRUE(WaitUntil([&] { return !(wizard = Window(program->GetPid(), kWizardTitle)).empty(); }, 20s));
    ASSERT_TRUE(WizardReadyForKeys(program->GetPid(), wizard));
    // The clip to choose, then what stays on the clipboard, with a target of its own: seen (through TARGETS, which
    // is no fetch of the pasted clip) once it is back.
    std::vector<std::unique_ptr<Subprocess>> owners;
    const std::vector<std::vector<std::string>> copies = {
        {"sh", "-c", "printf 'the chosen clip' | xclip -quiet -selection clipboard"},
        {QM_CLIP_OWNER_PATH, "UTF8_STRING=what was there before", "x-qm-before=1"}};
    for (const auto& argv : copies) {
        const size_t before = HistoryTitles().size();
        owners.push_back(std::make_unique<Subprocess>(argv));
        ASSERT_TRUE(WaitUntil([&] { return HistoryTitles().size() == before + 1; }, 10s)) << argv.back();
    }
    const auto targets = [] {
        return RunCommand({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"}, 3s).value_or("");
    };
    // The practice page, the cursor in its field (after the sample button).
    ASSERT_TRUE(Walk(program->GetPid(), wizard, "alt+n", {kHotkeys, kHowItWorks, kPractice}));
    Keys(wizard, {"Tab"});
    Keys(wizard, {"ctrl+d"});
    std::string main;
    ASSERT_TRUE(WaitUntil([&] { return !(main = Window(program->GetPid(), "^Quillmere \\(")).empty(); }, 10s));
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == main; }, 5s));
    // The wizard stays above the main window: it stands beside it, leaving the clips in view.
    const WindowGeometry shownMain = ReadWindowGeometry(main);
    const WindowGeometry shownWizard = ReadWindowGeometry(wizard);
    const wxRect mainRect(shownMain.x, shownMain.y, shownMain.width, shownMain.height);
    const wxRect wizardRect(shownWizard.x, shownWizard.y, shownWizard.width, shownWizard.height);
    EXPECT_FALSE(mainRect.IsEmpty());
    EXPECT_FALSE(mainRect.Intersects(wizardRect))
        << "main window at " << mainRect.x << "," << mainRect.y << " " << mainRect.width << "x" << mainRect.height
        << ", wizard at " << wizardRect.x << "," << wizardRect.y << " " << wizardRect.width << "x" << wizardRect.height;
    SaveScreenshot("e2e_setup_wizard_practice_beside_main_window");
    // The list has the focus in the window as it comes forward: the keys go there once the window holds them.
    ASSERT_TRUE(WaitUntil([&] { return HoldsKeyboard(main); }, 5s));
    RunCommand({"xdotool", "key", "--clearmodifiers", "Up"});
    RunCommand({"xdotool", "key", "--clearmodifiers", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return Window(program->GetPid(), "^Quillmere \\(").empty(); }, 10s));
    EXPECT_TRUE(WaitUntil([&] { return targets().find("x-qm-before") != std::string::npos; }, 10s)) << "put back";
    EXPECT_EQ(ClipboardText(), "what was there before");
    SaveScreenshot("e2e_setup_wizard_practice_pasted");
    // What the field holds, through the clipboard.
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == wizard; }, 5s));
    Keys(wizard, {"ctrl+a", "ctrl+c"});
    EXPECT_TRUE(WaitUntil([] { return ClipboardText() == "the chosen clip"; }, 5s)) << ClipboardText();
}

TEST_F(WizardsE2E, AChangedThemeRelaunchesIntoTheWizardAgain) {
    WriteConfig(7);
    program = std::make_unique<Subprocess>(std::vector<std::string>{QM_PROGRAM_PATH});
    std::string wizard;
    ASSERT_TRUE(WaitUntil([&] { return !(wizard = Window(program->GetPid(), kWizardTitle)).empty(); }, 20s));
    const pid_t first = program->GetPid();
    ASSERT_TRUE(WizardReadyForKeys(first, wizard));
    // "System" is shown for 7; Next stores 0 and relaunches.
    Keys(wizard, {"alt+n"});
    EXPECT_EQ(program->Wait(20s), 0) << "the old instance goes once the new one started";
    std::string again;
    ASSERT_TRUE(WaitUntil(
        [&] {
            again = Window(0, kWizardTitle);
            return !again.empty() && WindowPid(again) != first;
        },
        30s));
    relaunched = WindowPid(again);
    EXPECT_EQ(ReadConfigLong("/Options/Theme"), 0);
    EXPECT_EQ(ReadConfigLong("/Stat/Wizard"), 1) << "the new instance opened it and wrote 1";
    SaveScreenshot("e2e_setup_wizard_after_relaunch");
}
