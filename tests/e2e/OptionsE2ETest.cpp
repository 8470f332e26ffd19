// The options dialog in the real program under Xvfb and openbox, driven from the keyboard as a user would (F4, the
// page tree, the check boxes' mnemonics, Return for OK): the tray icon leaves and comes back at once under trayer,
// the autostart entry is written (valid for desktop-file-validate, quoted, letter case kept, "--portable" for a
// portable copy) and removed, a middle-button hold enabled on the
// Mouse page opens the main window and None stops the observer; a hotkey changed in the entry dialog works at once
// and Cancel of the options brings the old one back; a new language confirmed with Yes relaunches with "--restart",
// answered with No it does not; a new toolbar style shows at once, a new theme relaunches after OK and not after
// Cancel.
#include "common/ProgramConfig.h"
#include "common/Screenshot.h"
#include "common/Subprocess.h"
#include "common/Trayer.h"
#include "common/XdoTool.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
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

fs::path DataFolder() {
    return fs::path(std::getenv("XDG_DATA_HOME")) / "Quillmere";
}

fs::path AutostartFile() {
    return fs::path(std::getenv("XDG_CONFIG_HOME")) / "autostart" / "quillmere.desktop";
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string FirstLine(const std::optional<std::string>& text) {
    return text && !text->empty() ? text->substr(0, text->find('\n')) : std::string();
}

std::string ActiveWindow() {
    return FirstLine(RunCommand({"xdotool", "getactivewindow"}));
}

// The client window that holds the keyboard focus: it follows the active window a moment later, and keys sent in
// between go to the window that had it.
std::string FocusWindow() {
    return FirstLine(RunCommand({"xdotool", "getwindowfocus"}));
}

// Whether the process runs on this test's display: other tests run the same program at the same time.
bool OnOurDisplay(const fs::path& process) {
    std::ifstream in(process / "environ", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char* display = std::getenv("DISPLAY");
    const std::string ours = std::string("DISPLAY=") + (display ? display : "");
    for (size_t at = 0; at < all.size();) {
        const size_t end = std::min(all.find('\0', at), all.size());
        if (all.compare(at, end - at, ours) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

// The process on this display whose command line is exactly `argv` (a relaunched instance), 0 when none runs.
pid_t FindProcess(const std::vector<std::string>& argv) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> args;
        for (size_t at = 0; at < all.size();) {
            const size_t end = all.find('\0', at);
            args.push_back(all.substr(at, end - at));
            at = end == std::string::npos ? all.size() : end + 1;
        }
        if (args == argv && OnOurDisplay(entry.path()))
            return std::stoi(name);
    }
    return 0;
}

const std::string kMainWindowTitle = "^Quillmere \\(.*\\)$";

fs::path LanguagesFolder() {
    return fs::path(QM_PROGRAM_PATH).parent_path() / "Languages";
}

// The arrow key that moves a list of the languages beside the program from one of them to the next one towards the
// other (the list follows the folders' order).
const char* TowardsLanguage(const std::string& from, const std::string& to) {
    return LanguagePosition(LanguagesFolder(), to) > LanguagePosition(LanguagesFolder(), from) ? "Down" : "Up";
}

class OptionsE2E : public testing::Test {
protected:
    void SetUp() override {
        setenv("NO_AT_BRIDGE", "1", 1);
        fs::remove_all(DataFolder());
        fs::create_directories(DataFolder());
        fs::remove(AutostartFile());
    }

    void TearDown() override {
        XDo({"mouseup", "2"});
        for (pid_t pid : {program ? program->GetPid() : 0, relaunched})
            if (pid > 0)
                kill(pid, SIGTERM);
        if (program)
            program->Wait(10s);
        if (relaunched > 0)
            WaitUntil([&] { return !fs::exists("/proc/" + std::to_string(relaunched)); }, 15s);
    }

    void Start(const std::string& options) {
        std::ofstream(DataFolder() / "quillmere.cfg")
            << "[Options]\nConfigOK=1\nMinimizeOnRun=0\nShowTooltipInMainWindow=0\n"
            << options << "[Stat]\nWizard=1\n"
            << kLanguageAnswered;
        program = std::make_unique<Subprocess>(std::vector<std::string>{QM_PROGRAM_PATH});
        ASSERT_TRUE(WaitUntil([&] { return !(mainWindow = VisibleWindow(Pid(), kMainWindowTitle)).empty(); }, 20s));
    }

    // The instance running now: the relaunched one once there is one.
    pid_t Pid() const { return relaunched > 0 ? relaunched : program->GetPid(); }

    bool Activate(const std::string& window) {
        return WaitUntil(
            [&] {
                if (ActiveWindow() != window)
                    XDo({"windowactivate", window});
                return ActiveWindow() == window && WaitUntil([&] { return FocusWindow() == window; }, 1s);
            },
            10s);
    }

    // The main window in front, brought up with Ctrl+D when it is hidden; false when it does not come.
    bool ShowMain() {
        mainWindow = VisibleWindow(Pid(), kMainWindowTitle);
        if (mainWindow.empty()) {
            XDo({"key", "ctrl+d"});
            if (!WaitUntil([&] { return !(mainWindow = VisibleWindow(Pid(), kMainWindowTitle)).empty(); }, 10s))
                return false;
        }
        return Activate(mainWindow);
    }

    // F4 in the main window; the dialog's window once it is the active one and holds the keyboard.
    std::string OpenOptions(const std::string& title = "^Options$") {
        EXPECT_TRUE(ShowMain());
        XDo({"key", "F4"});
        std::string dialog;
        EXPECT_TRUE(WaitUntil(
            [&] {
                return !(dialog = VisibleWindow(Pid(), title)).empty() && ActiveWindow() == dialog &&
                       FocusWindow() == dialog;
            },
            10s))
            << "no options dialog";
        SleepMs(200);
        return dialog;
    }

    // Return presses the default button, OK; waits until the dialog has gone.
    void PressOk(const std::string& title = "^Options$") {
        XDo({"key", "Return"});
        EXPECT_TRUE(WaitUntil([&] { return VisibleWindow(Pid(), title).empty(); }, 10s)) << "still open";
    }

    // The relaunched instance once the running one has gone; false when none came.
    bool AwaitRelaunch() {
        const pid_t before = Pid();
        if (!WaitUntil(
                [&] {
                    const pid_t now = FindProcess({QM_PROGRAM_PATH, "--restart"});
                    if (now != 0 && now != before)
                        relaunched = now;
                    return relaunched != 0 && relaunched != before;
                },
                30s))
            return false;
        // The first instance is our child: gone once it is reaped.
        if (before == program->GetPid())
            return program->Wait(30s).has_value();
        return WaitUntil([&] { return !fs::exists("/proc/" + std::to_string(before)); }, 30s);
    }

    std::string Config() { return ReadText(DataFolder() / "quillmere.cfg"); }

    std::unique_ptr<Subprocess> program;
    std::string mainWindow;
    pid_t relaunched = 0;
};

} // namespace

TEST_F(OptionsE2E, TrayIconAutostartAndTheMouseGestureChangeAtOnce) {
    Trayer trayer;
    ASSERT_TRUE(WaitUntil([&] { return !trayer.Panel().empty(); }, 10s));
    Start("");
    ASSERT_TRUE(WaitUntil([&] { return !trayer.EmbeddedIcon("quillmere").IsEmpty(); }, 15s)) << "no tray icon";

    // "&Display icon in the system tray" off: the icon leaves at once; on again: it is back.
    OpenOptions();
    TakeScreenshot("e2e_options_general");
    XDo({"key", "alt+d"});
    PressOk();
    EXPECT_TRUE(WaitUntil([&] { return trayer.EmbeddedIcon("quillmere").IsEmpty(); }, 10s)) << "the icon stayed";
    EXPECT_NE(Config().find("ShowIconInSystray=0"), std::string::npos);
    OpenOptions();
    XDo({"key", "alt+d"});
    PressOk();
    EXPECT_TRUE(WaitUntil([&] { return !trayer.EmbeddedIcon("quillmere").IsEmpty(); }, 10s)) << "no icon again";

    // "&Run on startup": a valid autostart entry that starts this program, then none.
    OpenOptions();
    XDo({"key", "alt+r"});
    PressOk();
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(AutostartFile()); }, 5s)) << "no autostart entry";
    EXPECT_TRUE(RunCommand({"desktop-file-validate", AutostartFile().string()})) << ReadText(AutostartFile());
    EXPECT_NE(ReadText(AutostartFile()).find(QM_PROGRAM_PATH), std::string::npos) << ReadText(AutostartFile());
    OpenOptions();
    XDo({"key", "alt+r"});
    PressOk();
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(AutostartFile()); }, 5s)) << "the entry stayed";

    // Mouse page: the tree's Hot keys item opened, its Mouse child, Tab into the button choice, "Middle".
    OpenOptions();
    XDo({"key", "Home", "Down", "Right", "Down"});
    SleepMs(200);
    XDo({"key", "Tab", "Down"});
    SleepMs(300);
    TakeScreenshot("e2e_options_mouse_middle");
    PressOk();
    EXPECT_NE(Config().find("MouseMode=1"), std::string::npos) << Config();
    // The window hidden and xev in front: a middle-button hold over it brings the window back.
    ASSERT_TRUE(ShowMain());
    XDo({"key", "Escape"});
    ASSERT_TRUE(WaitUntil([&] { return VisibleWindow(Pid(), kMainWindowTitle).empty(); }, 5s)) << "not hidden";
    Subprocess xev({"xev", "-geometry", "600x500+60+60", "-name", "QmOptionsXev"}, true);
    std::string xevWindow;
    ASSERT_TRUE(WaitUntil(
        [&] {
            xevWindow =
                FirstLine(RunCommand({"xdotool", "search", "--all", "--onlyvisible", "--name", "^QmOptionsXev$"}));
            return !xevWindow.empty();
        },
        15s));
    Activate(xevWindow);
    // Where a device moves the pointer: a warp next to the point, then one pixel of motion.
    XDo({"mousemove", "--sync", "301", "401"});
    XDo({"mousemove_relative", "--", "-1", "-1"});
    SleepMs(200);
    XDo({"mousedown", "2"});
    EXPECT_TRUE(WaitUntil([&] { return !VisibleWindow(Pid(), kMainWindowTitle).empty(); }, 10s))
        << "the hold opened nothing";
    XDo({"mouseup", "2"});

    // "None" without corners: the observer stops, a hold does nothing.
    OpenOptions();
    XDo({"key", "Tab", "Up"});
    SleepMs(200);
    PressOk();
    EXPECT_NE(Config().find("MouseMode=0"), std::string::npos) << Config();
    ASSERT_TRUE(ShowMain());
    XDo({"key", "Escape"});
    ASSERT_TRUE(WaitUntil([&] { return VisibleWindow(Pid(), kMainWindowTitle).empty(); }, 5s));
    Activate(xevWindow);
    XDo({"mousemove", "--sync", "311", "411"});
    XDo({"mousemove_relative", "--", "-1", "-1"});
    SleepMs(200);
    XDo({"mousedown", "2"});
    SleepMs(2500);
    XDo({"mouseup", "2"});
    EXPECT_TRUE(VisibleWindow(Pid(), kMainWindowTitle).empty()) << "a hold still opened the window";
}

TEST_F(OptionsE2E, ANewToolbarStyleShowsAtOnceAndANewThemeOrLanguageRelaunchesOnlyWhenConfirmed) {
    Start("");
    // Each key once the dialog holds the keyboard: keys sent while a window of the program that came to the front
    // late holds it are lost to the dialog, and its focus ends on another control.
    auto sendKeys = [&](const std::string& dialog, std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            EXPECT_TRUE(Activate(dialog)) << "the dialog lost the keyboard";
            XDo({"key", key});
        }
    };
    // The main window's band with the toolbar, as the X server shows it.
    auto toolbarBand = [&] {
        const fs::path file = fs::path(std::getenv("HOME")) / "band.png";
        RunCommand({"import", "-window", VisibleWindow(Pid(), kMainWindowTitle), file.string()});
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxImage image(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG);
        // A window grabbed while it is still being mapped or laid out can be shorter than the band.
        const wxRect band(0, 40, image.IsOk() ? image.GetWidth() : 0, 60);
        return image.IsOk() && wxRect(image.GetSize()).Contains(band) ? image.GetSubImage(band) : wxImage();
    };
    auto same = [](const wxImage& a, const wxImage& b) {
        return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
               std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
    };
    // Interface page: its grid, the row, its choice, the next entry.
    auto nextChoiceOnInterfaceRow = [&](int row) {
        const std::string dialog = OpenOptions();
        sendKeys(dialog, {"Home", "Down", "Down", "Down", "Down", "Down", "Tab"});
        for (int i = 0; i < row; ++i)
            sendKeys(dialog, {"Down"});
        sendKeys(dialog, {"Tab", "Down"});
    };
    // Empty while the program runs on without a relaunch; else what happened.
    auto relaunchSeen = [&]() -> std::string {
        SleepMs(1500);
        if (FindProcess({QM_PROGRAM_PATH, "--restart"}) != 0)
            return "a relaunched instance runs";
        if (const auto status = program->Wait(1ms))
            return "the program ended with " + std::to_string(*status);
        return "";
    };

    // "Toolbar settings" from Fluent 16 to Fluent 24: the toolbar changes while the program runs on.
    wxImage before;
    ASSERT_TRUE(WaitUntil([&] { return (before = toolbarBand()).IsOk(); }, 10s)) << "no toolbar band to compare";
    nextChoiceOnInterfaceRow(3);
    TakeScreenshot("e2e_options_interface_toolbar");
    PressOk();
    EXPECT_NE(Config().find("ToolbarSettings2=6"), std::string::npos) << Config();
    EXPECT_TRUE(WaitUntil([&] { return !same(before, toolbarBand()); }, 5s)) << "the toolbar looks as before";
    TakeScreenshot("e2e_options_toolbar_24");
    EXPECT_EQ(relaunchSeen(), "");

    // A new theme, then Cancel: nothing stored, no relaunch.
    nextChoiceOnInterfaceRow(1);
    XDo({"key", "Escape"});
    if (!WaitUntil([&] { return VisibleWindow(Pid(), "^Options$").empty(); }, 1s))
        XDo({"key", "Escape"}); // the first one only ended the choice's edit
    ASSERT_TRUE(WaitUntil([&] { return VisibleWindow(Pid(), "^Options$").empty(); }, 5s));
    EXPECT_EQ(Config().find("Theme="), std::string::npos) << Config();
    EXPECT_EQ(relaunchSeen(), "") << "after Cancel";

    // General page: the language list is the eighth stop after the tree (the sound list and its button are off).
    auto pickNextLanguage = [&](const std::string& name, const std::vector<std::string>& answer) {
        const std::string dialog = OpenOptions();
        sendKeys(dialog, {"Home"});
        SleepMs(ScaledWaitMs(1000));
        sendKeys(dialog, {"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", TowardsLanguage("en", "de")});
        std::string question;
        EXPECT_TRUE(WaitUntil([&] { return !(question = VisibleDialog(Pid())).empty(); }, 10s)) << "no question";
        SleepMs(300);
        TakeScreenshot("e2e_options_language_question_" + name);
        Activate(question);
        std::vector<std::string> keys{"key"};
        keys.insert(keys.end(), answer.begin(), answer.end());
        XDo(keys);
        EXPECT_TRUE(WaitUntil([&] { return HasGone(question); }, 5s));
    };
    // Yes has the focus; No is one step back.
    pickNextLanguage("no", {"shift+Tab", "Return"});
    PressOk();
    EXPECT_EQ(relaunchSeen(), "") << "after No";
    EXPECT_NE(Config().find("LanguageStr=en"), std::string::npos);

    // A new theme with OK: stored, and the program starts again.
    nextChoiceOnInterfaceRow(1);
    PressOk();
    ASSERT_TRUE(WaitUntil(
        [&] {
            return (relaunched = FindProcess({QM_PROGRAM_PATH, "--restart"})) != 0;
        },
        30s))
        << "no relaunch after a new theme";
    EXPECT_TRUE(program->Wait(30s).has_value()) << "the old instance stayed";
    EXPECT_NE(Config().find("Theme=1"), std::string::npos) << Config();

    // In the new instance: a language confirmed with Yes relaunches once more.
    const pid_t first = relaunched;
    // The new instance starts once the old one has gone; under load that takes a while.
    if (!WaitUntil([&] { return !(mainWindow = VisibleWindow(Pid(), kMainWindowTitle)).empty(); }, 40s))
        TakeScreenshot("e2e_options_relaunched_without_window");
    ASSERT_TRUE(ShowMain()) << "the relaunched instance shows no window";
    pickNextLanguage("yes", {"Return"});
    PressOk();
    ASSERT_TRUE(WaitUntil(
        [&] {
            const pid_t now = FindProcess({QM_PROGRAM_PATH, "--restart"});
            if (now != 0 && now != first)
                relaunched = now;
            return relaunched != first;
        },
        30s))
        << "no relaunch after Yes";
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists("/proc/" + std::to_string(first)); }, 30s));
    EXPECT_NE(Config().find("LanguageStr=de"), std::string::npos) << Config();
}

TEST_F(OptionsE2E, AHotkeyChangedInTheEntryDialogWorksAtOnceAndCancelBringsBackTheOldOne) {
    Start("");
    auto hidden = [&] { return VisibleWindow(Pid(), kMainWindowTitle).empty(); };
    auto hide = [&] {
        ASSERT_TRUE(ShowMain());
        XDo({"key", "Escape"});
        ASSERT_TRUE(WaitUntil(hidden, 5s)) << "not hidden";
    };
    // Hot keys page, Tab into its grid, the "Quillmere" row, Tab into its field, Return: the entry dialog. There
    // the combination, then Tab past Delete and Cancel to OK (Shift would start a new combination), Return.
    auto changeFirstHotkey = [&](const std::string& combination, const std::string& screenshot) {
        OpenOptions();
        XDo({"key", "Home", "Down"});
        SleepMs(200);
        for (const char* key : {"Tab", "Down", "Down", "Tab", "Return"}) {
            XDo({"key", key});
            SleepMs(150);
        }
        std::string entry;
        ASSERT_TRUE(WaitUntil([&] { return !(entry = VisibleDialog(Pid())).empty(); }, 10s)) << "no entry dialog";
        ASSERT_TRUE(Activate(entry));
        XDo({"key", combination});
        SleepMs(300);
        TakeScreenshot(screenshot);
        XDo({"key", "Tab", "Tab", "Tab", "Return"});
        ASSERT_TRUE(WaitUntil([&] { return HasGone(entry); }, 10s)) << "entry stayed";
        SleepMs(200);
        // Out of the row's field, back to the grid.
        XDo({"key", "shift+Tab"});
        SleepMs(200);
    };

    changeFirstHotkey("ctrl+shift+F11", "e2e_options_hotkey_entry");
    PressOk();
    EXPECT_NE(Config().find("HotKeysList=1,6,122;"), std::string::npos) << Config();
    hide();
    XDo({"key", "ctrl+d"});
    SleepMs(1500);
    EXPECT_TRUE(hidden()) << "Ctrl+D still works";
    XDo({"key", "ctrl+shift+F11"});
    EXPECT_TRUE(WaitUntil([&] { return !hidden(); }, 10s)) << "the new hotkey does nothing";

    // Changed again, then the options cancelled: the combination of before is back, stored and working.
    changeFirstHotkey("ctrl+alt+F12", "e2e_options_hotkey_entry_again");
    XDo({"key", "Escape"});
    ASSERT_TRUE(WaitUntil([&] { return VisibleWindow(Pid(), "^Options$").empty(); }, 10s)) << "still open";
    EXPECT_NE(Config().find("HotKeysList=1,6,122;"), std::string::npos) << Config();
    hide();
    XDo({"key", "ctrl+alt+F12"});
    SleepMs(1500);
    EXPECT_TRUE(hidden()) << "the cancelled hotkey works";
    XDo({"key", "ctrl+shift+F11"});
    EXPECT_TRUE(WaitUntil([&] { return !hidden(); }, 10s)) << "the hotkey of before does nothing";
}

TEST_F(OptionsE2E, APortableCopyInAFolderWithSpacesAndCapitalsStartsWithTheSessionAsItIs) {
    // Installed by hand in "Quill Apps/Portable Q", data beside it.
    const fs::path folder = fs::path(std::getenv("HOME")) / "Quill Apps" / "Portable Q";
    fs::create_directories(folder);
    const fs::path copy = folder / "Quillmere";
    fs::copy_file(QM_PROGRAM_PATH, copy, fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(QM_PROGRAM_PATH).parent_path() / "resource.bin", folder / "resource.bin",
                  fs::copy_options::overwrite_existing);
    std::ofstream(folder / "quillmere.cfg")
        << "[Options]\nConfigOK=1\nMinimizeOnRun=0\nShowTooltipInMainWindow=0\n[Stat]\nWizard=1\n"
        << kLanguageAnswered;
    program = std::make_unique<Subprocess>(std::vector<std::string>{copy.string(), "--portable"});
    ASSERT_TRUE(WaitUntil([&] { return !(mainWindow = VisibleWindow(Pid(), kMainWindowTitle)).empty(); }, 20s));

    OpenOptions();
    XDo({"key", "alt+r"});
    PressOk();
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(AutostartFile()); }, 5s)) << "no autostart entry";
    const std::string entry = ReadText(AutostartFile());
    EXPECT_TRUE(RunCommand({"desktop-file-validate", AutostartFile().string()})) << entry;
    // The path keeps its letter case and is quoted, so the session starts this very program.
    EXPECT_NE(entry.find("Exec=\"" + copy.string() + "\" --portable\n"), std::string::npos) << entry;
    // A new dialog sees it as on; switched off, the entry goes.
    OpenOptions();
    TakeScreenshot("e2e_options_autostart_portable");
    XDo({"key", "alt+r"});
    PressOk();
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(AutostartFile()); }, 5s)) << "the entry stayed:\n" << entry;
}

TEST_F(OptionsE2E, TheFirstStartOffersEnglishAndGermanAndTheGeneralPageSwitchesBackToEnglish) {
    std::ofstream(DataFolder() / "quillmere.cfg")
        << "[Options]\nConfigOK=1\nMinimizeOnRun=0\nShowTooltipInMainWindow=0\n[Stat]\nWizard=1\n";
    program = std::make_unique<Subprocess>(std::vector<std::string>{QM_PROGRAM_PATH});
    std::string question;
    ASSERT_TRUE(WaitUntil([&] { return !(question = VisibleWindow(Pid(), "^Quillmere:  Language$")).empty(); }, 20s))
        << "no language question";
    ASSERT_TRUE(Activate(question));
    SleepMs(300);
    TakeScreenshot("e2e_language_question");
    std::vector<std::string> keys{"key", "--delay", "100"};
    for (const std::string& key : KeysToLanguage(LanguagesFolder(), "de"))
        keys.push_back(key);
    keys.push_back("Return");
    XDo(keys);

    // German: the main window's tab, the options dialog and its General page.
    ASSERT_TRUE(WaitUntil([&] { return !(mainWindow = VisibleWindow(Pid(), kMainWindowTitle)).empty(); }, 20s));
    EXPECT_EQ(
        FirstLine(RunCommand({"xdotool", "getwindowname", mainWindow})).rfind("Quillmere (Zwischenablage-Verlauf", 0),
        0u)
        << "the main window is not in German";
    EXPECT_NE(Config().find("LanguageStr=de"), std::string::npos) << Config();
    OpenOptions("^Optionen$");
    TakeScreenshot("e2e_language_general_de");
    // The language list is the eighth stop after the tree (the sound list and its button are off); Yes has the focus.
    for (const char* key :
         {"Home", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", TowardsLanguage("de", "en")}) {
        XDo({"key", key});
        SleepMs(150);
    }
    ASSERT_TRUE(WaitUntil([&] { return !(question = VisibleDialog(Pid())).empty(); }, 10s)) << "no question";
    SleepMs(300);
    TakeScreenshot("e2e_language_switch_question_de");
    Activate(question);
    XDo({"key", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return HasGone(question); }, 5s));
    PressOk("^Optionen$");
    ASSERT_TRUE(AwaitRelaunch()) << "no relaunch after the new language";
    EXPECT_NE(Config().find("LanguageStr=en"), std::string::npos) << Config();

    // English again, and the General page offers German still.
    ASSERT_TRUE(ShowMain()) << "the relaunched instance shows no window";
    EXPECT_EQ(FirstLine(RunCommand({"xdotool", "getwindowname", mainWindow})).rfind("Quillmere (Clipboard history", 0),
              0u)
        << "the relaunched instance is not in English";
    OpenOptions();
    TakeScreenshot("e2e_language_general_en");
    PressOk();
    EXPECT_NE(Config().find("LanguageStr=en"), std::string::npos) << Config();
}
