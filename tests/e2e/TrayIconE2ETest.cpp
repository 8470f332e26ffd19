// The program's tray icon in a real tray host (trayer).
#include "common/ProgramConfig.h"
#include "common/Screenshot.h"
#include "common/Subprocess.h"
#include "common/Trayer.h"
#include "common/XdoTool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace qm::test;

namespace {

// The config file the program reads at start; the test reads it back to see what a menu entry
// stored.
fs::path ConfigPath() {
    return fs::path(std::getenv("XDG_DATA_HOME")) / "Quillmere" / "quillmere.cfg";
}

// The whole config as text, empty when nothing can be read, so a search in it then simply finds
// nothing.
std::string ReadConfig() {
    std::ifstream in(ConfigPath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The main window's title names the current tab after the program.
const std::string kMainWindowTitle = "^Quillmere \\(.*\\)$";

class TrayIconE2E : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(ConfigPath().parent_path());
        // Each test starts past the first-start questions (language and setup wizard), with
        // MinimizeOnRun=0 so the main window is shown at start and can be waited for by its title.
        std::ofstream(ConfigPath()) << "[Options]\nConfigOK=1\nMinimizeOnRun=0\n[Stat]\nWizard=1\n"
                                    << kLanguageAnswered;
    }

    // Clicks the program's icon with a mouse button.
    void ClickIcon(int button) {
        // The icon's rectangle in tray coordinates; it stays empty until the tray has embedded the
        // icon.
        const wxRect r = trayer.EmbeddedIcon("quillmere");
        ASSERT_FALSE(r.IsEmpty());
        // The pointer goes to the icon's middle before the click, e.g. a 24 × 24 icon at 10,4 is
        // clicked at 22,16.
        std::vector<std::string> argv{"xdotool",
                                      "mousemove",
                                      std::to_string(r.x + r.width / 2),
                                      std::to_string(r.y + r.height / 2),
                                      "sleep",
                                      "0.1",
                                      "click",
                                      std::to_string(button)};
        ASSERT_TRUE(RunCommand(argv));
    }

    // Keys go to whichever window holds the keyboard, with no activation first, here the open tray
    // menu; a failed run is not reported.
    void Keys(const std::vector<std::string>& keys) {
        std::vector<std::string> argv{"xdotool", "key"};
        argv.insert(argv.end(), keys.begin(), keys.end());
        RunCommand(argv);
    }

    Trayer trayer;
};

} // namespace

TEST_F(TrayIconE2E, TheIconOpensHidesSwitchesMonitoringAndExits) {
    // The tray panel is waited for before the program starts, so the icon has a host to embed
    // into.
    ASSERT_TRUE(WaitUntil([&] { return !trayer.Panel().empty(); }, std::chrono::seconds(10)));
    Subprocess program({QM_PROGRAM_PATH});
    const pid_t pid = program.GetPid();
    ASSERT_TRUE(WaitUntil([&] { return !VisibleWindow(pid, kMainWindowTitle).empty(); }, std::chrono::seconds(15)));
    ASSERT_TRUE(WaitUntil([&] { return !trayer.EmbeddedIcon("quillmere").IsEmpty(); }, std::chrono::seconds(10)))
        << "no icon in the tray";

    // The window in front: a click hides it, another shows it.
    const std::string window = VisibleWindow(pid, kMainWindowTitle);
    RunCommand({"xdotool", "windowactivate", "--sync", window});
    ClickIcon(1);
    EXPECT_TRUE(WaitUntil([&] { return VisibleWindow(pid, kMainWindowTitle).empty(); }, std::chrono::seconds(5)));
    ClickIcon(1);
    EXPECT_TRUE(WaitUntil([&] { return !VisibleWindow(pid, kMainWindowTitle).empty(); }, std::chrono::seconds(5)));

    // "&Monitor Clipboard", the second entry, switches monitoring off and stores it.
    ClickIcon(3);
    // The menu gets time to open before the screenshot and the keys that walk it.
    SleepMs(700);
    TakeScreenshot("TrayIcon-ProgramMenu");
    Keys({"Down", "Down", "Return"});
    EXPECT_TRUE(WaitUntil([&] { return ReadConfig().find("MonitorClipBoard=0") != std::string::npos; },
                          std::chrono::seconds(5)))
        << ReadConfig();
    // Next time the entry shows it unticked.
    ClickIcon(3);
    SleepMs(700);
    TakeScreenshot("TrayIcon-ProgramMenuNotMonitoring");
    Keys({"Escape"});

    // "E&xit", the last entry, asks first; OK ends the program.
    ClickIcon(3);
    SleepMs(500);
    Keys({"Up", "Return"});
    std::string question;
    ASSERT_TRUE(
        WaitUntil([&] { return !(question = VisibleDialog(pid)).empty(); }, std::chrono::seconds(5)))
        << "no question before quitting";
    SleepMs(300);
    TakeScreenshot("TrayIcon-QuitQuestion");
    // The question takes the keyboard first, so Return answers it and not the main window.
    RunCommand({"xdotool", "windowactivate", "--sync", question});
    Keys({"Return"});
    // Exit code 0 shows the program ended through the confirmed Exit.
    EXPECT_EQ(program.Wait(std::chrono::seconds(10)), 0);
}
