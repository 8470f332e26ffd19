// Global hotkeys and mouse gestures of the real program, used from programs we did not write: zenity's entry in
// front when xdotool presses a hotkey, xev under a held mouse button and the pointer in a screen corner, openbox
// holding Alt+F4. Results are read where a user would see them: the active window, what zenity prints, the
// history database, what xev reports.
#include <gtest/gtest.h>

#include "common/HistoryTexts.h"
#include "common/ProgramUnderTest.h"
#include "common/Screenshot.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "common/XdoTool.h"

#include <wx/wxsqlite3.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace qm::test;
using namespace std::chrono_literals;

namespace {

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r'))
        s.pop_back();
    return s;
}

std::string FirstLine(const std::optional<std::string>& text) {
    return text && !text->empty() ? Trimmed(text->substr(0, text->find('\n'))) : std::string();
}

std::string ActiveWindow() {
    return FirstLine(RunCommand({"xdotool", "getactivewindow"}));
}

// A window of the process that it tells the window manager is a popup menu is on the screen.
bool PopupMenuShown(pid_t pid) {
    const std::vector<std::string> windows = VisibleWindowsOf(pid);
    return std::any_of(windows.begin(), windows.end(),
                       [](const std::string& window) { return HasWindowType(window, "POPUP_MENU"); });
}

pid_t WindowPid(const std::string& window) {
    const std::string pid = FirstLine(RunCommand({"xdotool", "getwindowpid", window}));
    return pid.empty() ? 0 : static_cast<pid_t>(std::stol(pid));
}

// True while another client holds a passive grab of the key with exactly these modifiers (our own grab attempt is
// refused then). The attempt runs with the server grabbed: a grab of ours that succeeded must never be what the
// program meets when it registers its hotkey meanwhile, or its registration would be refused.
bool KeyIsGrabbed(KeySym keysym, unsigned modifiers) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    static int error = 0;
    error = 0;
    auto previous = XSetErrorHandler([](Display*, XErrorEvent* e) {
        error = e->error_code;
        return 0;
    });
    const int keycode = XKeysymToKeycode(display, keysym);
    XGrabServer(display);
    XGrabKey(display, keycode, modifiers, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    const bool grabbed = error != 0;
    XUngrabKey(display, keycode, modifiers, DefaultRootWindow(display));
    XUngrabServer(display);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return grabbed;
}

// Counts the clipboard's owner changes (every write, by any program) from the moment it is made.
class ClipboardWrites {
public:
    ClipboardWrites() : display(XOpenDisplay(nullptr)) {
        int errorBase = 0;
        if (!display || !XFixesQueryExtension(display, &eventBase, &errorBase))
            return;
        XFixesSelectSelectionInput(display, DefaultRootWindow(display), XInternAtom(display, "CLIPBOARD", False),
                                   XFixesSetSelectionOwnerNotifyMask);
        XSync(display, False);
    }
    ~ClipboardWrites() {
        if (display)
            XCloseDisplay(display);
    }
    ClipboardWrites(const ClipboardWrites&) = delete;
    ClipboardWrites& operator=(const ClipboardWrites&) = delete;

    int Count() {
        while (display && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == eventBase + XFixesSelectionNotify)
                ++count;
        }
        return count;
    }

private:
    Display* display;
    int eventBase = 0;
    int count = 0;
};

bool LockIsOn(const std::string& name) {
    const std::string out = RunCommand({"xset", "q"}).value_or("");
    const auto at = out.find(name + ":");
    return at != std::string::npos && out.compare(out.find_first_not_of(' ', at + name.size() + 1), 2, "on") == 0;
}

class HotkeysE2ETest : public testing::Test {
protected:
    void SetUp() override {
        // A history of this test's own, also when the tests share a process.
        fs::remove_all(ProgramDataFolder());
        fs::create_directories(ProgramDataFolder());
        // Not a first run; the window starts hidden, so only a hotkey or a gesture brings it up.
        options = "ConfigOK=1\nMinimizeOnRun=1\nShowTooltipInMainWindow=0\n";
        // The accessibility bus is no part of these tests (its registry may grab keys of its own).
        setenv("NO_AT_BRIDGE", "1", 1);
    }

    void TearDown() override {
        XDo({"keyup", "ctrl", "shift", "alt", "d", "v", "Up"});
        XDo({"mouseup", "3"});
        for (const char* lock : {"Num Lock", "Caps Lock"})
            if (LockIsOn(lock))
                XDo({"key", std::string(lock) == "Num Lock" ? "Num_Lock" : "Caps_Lock"});
        targets.clear();
        owners.clear();
        if (program && program->IsStarted()) {
            program->Signal(SIGTERM);
            program->Wait(10s);
        }
        if (relaunched > 0) {
            kill(relaunched, SIGTERM);
            const fs::path proc = "/proc/" + std::to_string(relaunched);
            EXPECT_TRUE(WaitUntil([&] { return !fs::exists(proc); }, 15s)) << "the relaunched program did not end";
        }
    }

    void WriteConfig() { WriteProgramConfig(options, groups); }

    // Starts the program and waits until it holds Ctrl+D (its hotkeys are registered).
    void StartProgram(std::vector<std::string> env = {}) {
        WriteConfig();
        std::vector<std::string> argv{"env"};
        argv.insert(argv.end(), env.begin(), env.end());
        argv.push_back(QM_PROGRAM_PATH);
        program = std::make_unique<Subprocess>(argv);
        ASSERT_TRUE(program->IsStarted());
    }

    void WaitForHotkeys(KeySym keysym = XK_d, unsigned modifiers = ControlMask) {
        ASSERT_TRUE(WaitUntil([&] { return KeyIsGrabbed(keysym, modifiers); }, 20s)) << "no hotkey registered";
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(ProgramDataFolder() / "vorbel.db"); }, 15s));
    }

    // A zenity entry in front; its window.
    std::string StartZenity(const std::string& title) {
        targets.push_back(std::make_unique<Subprocess>(
            std::vector<std::string>{"zenity", "--entry", "--title=" + title, "--text=Type here"}, true));
        std::string window;
        EXPECT_TRUE(WaitUntil(
            [&] {
                auto ids = RunCommand({"xdotool", "search", "--all", "--onlyvisible", "--name", "^" + title + "$"});
                window = FirstLine(ids);
                return !window.empty();
            },
            15s))
            << title;
        Activate(window);
        return window;
    }

    static bool Activate(const std::string& window) {
        return WaitUntil(
            [&] {
                XDo({"windowactivate", window});
                return ActiveWindow() == window;
            },
            10s);
    }

    // What zenity printed after Return in its entry.
    std::string Finish(const std::string& window, size_t index = 0) {
        Activate(window);
        XDo({"key", "Return"});
        targets[index]->Wait(10s);
        return targets[index]->ReadOutput();
    }

    bool OurWindowIsActive(pid_t pid = 0) {
        const std::string active = ActiveWindow();
        return !active.empty() && WindowPid(active) == (pid ? pid : program->GetPid());
    }

    // Another program owns the clipboard with `text`; waits until xclip answers with it.
    void OfferText(const std::string& text) {
        const fs::path file = MakeTempDir("clip") / "text";
        std::ofstream(file, std::ios::binary) << text;
        owners.push_back(std::make_unique<Subprocess>(std::vector<std::string>{
            "xclip", "-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", file.string()}));
        ASSERT_TRUE(WaitUntil([&] { return RunCommand({"xclip", "-o", "-selection", "clipboard"}, 2s) == text; }, 10s));
    }

    std::string options;
    std::string groups; // further configuration groups
    std::unique_ptr<Subprocess> program;
    std::vector<std::unique_ptr<Subprocess>> owners;
    std::vector<std::unique_ptr<Subprocess>> targets;
    pid_t relaunched = 0;
};

TEST_F(HotkeysE2ETest, CtrlDShowsTheWindowFromAnotherProgramInEveryLockStateAndActsOnceWhenHeld) {
    // With the old switch a second action would hide the window again: a held key must act once.
    options += "OldSwichShow=1\n";
    StartProgram();
    WaitForHotkeys();
    const std::string zenity = StartZenity("QmHotkeyTarget");
    XDo({"key", "ctrl+d"});
    EXPECT_TRUE(WaitUntil([&] { return OurWindowIsActive(); }, 10s)) << "not shown by Ctrl+D";
    TakeScreenshot("e2e_hotkey_ctrl_d");

    for (const char* lock : {"Num_Lock", "Caps_Lock", "Num_Lock"}) {
        ASSERT_TRUE(Activate(zenity));
        XDo({"key", lock});
        XDo({"key", "ctrl+d"});
        EXPECT_TRUE(WaitUntil([&] { return OurWindowIsActive(); }, 10s))
            << "after " << lock << ": Num Lock " << LockIsOn("Num Lock") << ", Caps Lock " << LockIsOn("Caps Lock");
    }
    XDo({"key", "Caps_Lock"});

    ASSERT_TRUE(Activate(zenity));
    ASSERT_TRUE(RunCommand({"xset", "r", "on"})) << "the server repeats a held key, as on a desktop";
    XDo({"keydown", "ctrl+d"});
    SleepMs(1000); // the user holds the keys; the key repeats meanwhile
    XDo({"keyup", "d", "ctrl"});
    EXPECT_TRUE(WaitUntil([&] { return OurWindowIsActive(); }, 10s));
    SleepMs(500); // a second action (a repeat taken for a press) would hide the window now
    EXPECT_TRUE(OurWindowIsActive()) << "held, Ctrl+D acted more than once";
    EXPECT_FALSE(VisibleWindowsOf(program->GetPid(), "^Quillmere \\(").empty());
    EXPECT_EQ(Finish(zenity), "\n") << "no key reached zenity's field";
}

TEST_F(HotkeysE2ETest, ACombinationHeldByTheWindowManagerIsNamedAndTheOtherHotkeysStillWork) {
    options += "HotKeysList=1,1,115;4,6,86;\n"; // Alt+F4, which openbox holds, and Ctrl+Shift+V
    StartProgram();
    ASSERT_TRUE(WaitUntil([&] { return !VisibleWindowsOf(program->GetPid(), "Error$").empty(); }, 20s)) << "no message";
    const std::string message = VisibleWindowsOf(program->GetPid(), "Error$").front();
    SleepMs(300); // the message paints
    TakeScreenshot("e2e_hotkey_refused_at_start");
    ASSERT_TRUE(Activate(message));
    XDo({"key", "Escape"});
    ASSERT_TRUE(WaitUntil([&] { return VisibleWindowsOf(program->GetPid(), "Error$").empty(); }, 10s));
    WaitForHotkeys(XK_v, ControlMask | ShiftMask);

    OfferText("pasted once");
    const std::string zenity = StartZenity("QmPlainPaste");
    ASSERT_TRUE(RunCommand({"xset", "r", "on"})) << "the server repeats a held key, as on a desktop";
    XDo({"keydown", "ctrl+shift+v"});
    SleepMs(500); // held half a second
    XDo({"keyup", "v", "shift", "ctrl"});
    // The paste ends once the clipboard has its text back (the program restores it).
    SleepMs(1500);
    EXPECT_EQ(Finish(zenity), "pasted once\n");
}

class HotkeysWithHistoryE2ETest : public HotkeysE2ETest {
protected:
    // 10 Ctrl+Alt+M opens the paste menu, 5 Ctrl+Alt+S captures the selection.
    void StartWithClips(bool monitor = true) {
        options += "HotKeysList=1,2,68;2,6,38;3,6,40;4,6,86;5,3,83;10,3,77;\nNumberOfDuplicateCheck=0\n";
        if (!monitor)
            options += "MonitorClipBoard=0\n";
        StartProgram();
        WaitForHotkeys();
        if (!monitor)
            return;
        for (const char* text : {"clip 1", "clip 2", "clip 3", "clip 4", "clip 5"}) {
            OfferText(text);
            ASSERT_TRUE(WaitUntil([&] { return !HistoryTexts().empty() && HistoryTexts().back() == text; }, 10s));
        }
    }
};

TEST_F(HotkeysWithHistoryE2ETest, CtrlShiftUpThreeTimesPastesTheFourthNewestClip) {
    StartWithClips();
    const std::string zenity = StartZenity("QmQuickCopy");
    XDo({"keydown", "ctrl+shift"});
    XDo({"key", "--delay", "150", "Up", "Up", "Up"});
    TakeScreenshot("e2e_hotkey_quick_copy");
    XDo({"keyup", "shift", "ctrl"});
    SleepMs(2000); // the walk ends with the keys and the paste follows
    EXPECT_EQ(Finish(zenity), "clip 2\n");
}

TEST_F(HotkeysWithHistoryE2ETest, ThePasteMenuHotkeyThenThreePastesTheThirdClip) {
    StartWithClips();
    const std::string zenity = StartZenity("QmPasteMenu");
    XDo({"key", "ctrl+alt+m"});
    // The toolkit takes the keyboard for the menu as it maps it, with no return to its event loop in between.
    ASSERT_TRUE(WaitUntil([&] { return PopupMenuShown(program->GetPid()); }, 10s)) << "no paste menu came up";
    TakeScreenshot("e2e_hotkey_paste_menu");
    ClipboardWrites writes;
    XDo({"key", "3"});
    // The paste writes the clip, and puts "clip 5" back once zenity has fetched it.
    EXPECT_TRUE(WaitUntil([&] { return writes.Count() >= 2; }, 15s)) << writes.Count() << " clipboard writes";
    // The menu lists the history newest first: a row more or less than the five copies shifts what "3" picks.
    EXPECT_EQ(Finish(zenity), "clip 3\n") << "history, oldest first: " << testing::PrintToString(HistoryTexts());
}

TEST_F(HotkeysWithHistoryE2ETest, SmartCaptureStoresTheSelectedTextWithMonitoringOff) {
    StartWithClips(false);
    const std::string zenity = StartZenity("QmSmartCapture");
    XDo({"type", "--delay", "20", "smart words"});
    XDo({"key", "ctrl+a"});
    OfferText("not stored"); // monitoring is off
    ASSERT_TRUE(Activate(zenity));
    XDo({"key", "ctrl+a"});
    XDo({"key", "ctrl+alt+s"});
    EXPECT_TRUE(WaitUntil([&] { return !HistoryTexts().empty(); }, 10s));
    EXPECT_EQ(HistoryTexts(), std::vector<std::string>{"smart words"});
    // The Smart Capture menu of the new clip comes up; it goes with Escape.
    SleepMs(500);
    TakeScreenshot("e2e_hotkey_smart_capture");
    XDo({"key", "Escape"});
    EXPECT_EQ(Finish(zenity), "smart words\n");
}

class GesturesE2ETest : public HotkeysE2ETest {
protected:
    void SetUp() override {
        HotkeysE2ETest::SetUp();
        // A window small enough to open at the pointer without being pushed inside the screen.
        options += "MouseMode=2\nMouseDelay=500\nMouseCorner1=1\nMouseCornerDelay=300\n";
        groups = "[Layout/SelDlg]\nSizeW=400\nSizeH=450\n";
    }
    // xev in front, its output line-buffered so it can be read while it runs.
    std::string StartXev() {
        xev = std::make_unique<Subprocess>(
            std::vector<std::string>{"stdbuf", "-oL", "xev", "-geometry", "700x560+80+60", "-name", "QmXev"}, true);
        std::string window;
        EXPECT_TRUE(WaitUntil(
            [&] {
                window = FirstLine(RunCommand({"xdotool", "search", "--all", "--onlyvisible", "--name", "^QmXev$"}));
                return !window.empty();
            },
            15s));
        Activate(window);
        return window;
    }
    // Where a device (not a warp) moves the pointer: a warp next to the point, then one pixel of motion.
    static void PointerTo(int x, int y) {
        XDo({"mousemove", "--sync", std::to_string(x + 1), std::to_string(y + 1)});
        XDo({"mousemove_relative", "--", "-1", "-1"});
    }
    std::unique_ptr<Subprocess> xev;
};

TEST_F(GesturesE2ETest, HoldingTheRightButtonOverAnotherProgramOpensTheWindowAtThePointer) {
    StartProgram();
    WaitForHotkeys();
    for (int i = 1; i <= 4; ++i) {
        OfferText("row " + std::to_string(i));
        ASSERT_TRUE(WaitUntil([&] { return HistoryTexts().size() == static_cast<size_t>(i); }, 10s));
    }
    const std::string xevWindow = StartXev();
    PointerTo(430, 500);
    XDo({"mousedown", "3"});
    ASSERT_TRUE(WaitUntil([&] { return OurWindowIsActive(); }, 10s)) << "the hold opened nothing";
    XDo({"mouseup", "3"});
    const std::string ours = ActiveWindow();
    const WindowGeometry g = ReadWindowGeometry(ours);
    // Centred on the pointer: the frame's left edge at 230, the client area inside the window manager's frame. (The
    // pointer at two thirds of the height asks for the top at 200; where openbox puts a window it maps for the first
    // time is not always where it was asked to, so the height is only recorded.)
    EXPECT_GE(g.x, 230);
    EXPECT_LE(g.x, 240);
    RecordProperty("client_y", g.y);
    TakeScreenshot("e2e_gesture_right_hold");

    // xev saw the release before the focus went: the button was let go in the program the user held it in.
    SleepMs(300);
    const std::string seen = xev->ReadOutput();
    const auto press = seen.rfind("ButtonPress");
    ASSERT_NE(press, std::string::npos);
    const auto release = seen.find("ButtonRelease", press);
    const auto focusOut = seen.find("FocusOut", press);
    ASSERT_NE(release, std::string::npos);
    EXPECT_LT(release, focusOut) << "the release came after our window took the focus";

    // A later genuine right click on the list opens its menu: the hold's flag does not swallow it.
    SleepMs(800);
    const size_t windows = VisibleWindowsOf(program->GetPid()).size();
    // The list's rows begin below the menu bar, the toolbar and the tab strip.
    XDo({"mousemove", "--sync", std::to_string(g.x + 120), std::to_string(g.y + 160)});
    XDo({"click", "3"});
    EXPECT_TRUE(WaitUntil([&] { return VisibleWindowsOf(program->GetPid()).size() > windows; }, 5s)) << "no item menu";
    SleepMs(300);
    TakeScreenshot("e2e_gesture_menu_after_hold");
    XDo({"key", "Escape"});

    // Hidden with Esc on an otherwise empty desktop (the window manager may still name our window as the active
    // one), a hold elsewhere opens it again, at the new place.
    xev.reset();
    SleepMs(300);
    XDo({"key", "Escape"});
    ASSERT_TRUE(WaitUntil([&] { return VisibleWindowsOf(program->GetPid()).empty(); }, 5s)) << "Esc did not hide it";
    PointerTo(700, 400);
    XDo({"mousedown", "3"});
    ASSERT_TRUE(WaitUntil([&] { return !VisibleWindowsOf(program->GetPid()).empty() && OurWindowIsActive(); }, 10s))
        << "the second hold opened nothing";
    XDo({"mouseup", "3"});
    EXPECT_TRUE(WaitUntil(
        [&] {
            const WindowGeometry again = ReadWindowGeometry(ActiveWindow());
            return again.x >= 500 && again.x <= 510;
        },
        5s))
        << ReadWindowGeometry(ActiveWindow()).x;
}

TEST_F(GesturesE2ETest, ThePointerRestingInAnEnabledCornerOpensTheWindow) {
    StartProgram();
    WaitForHotkeys();
    const std::string xevWindow = StartXev();
    PointerTo(5, 0);
    SleepMs(900); // three times the corner's delay
    EXPECT_FALSE(OurWindowIsActive()) << "(5, 0) is outside the corner";
    PointerTo(4, 4);
    EXPECT_TRUE(WaitUntil([&] { return OurWindowIsActive(); }, 10s)) << "the corner opened nothing";
    TakeScreenshot("e2e_gesture_corner");
}

TEST_F(HotkeysE2ETest, AfterARelaunchCtrlDStillWorks) {
#ifndef QM_TEST_HOOKS
    GTEST_SKIP() << "needs a build with QM_TEST_HOOKS";
#endif
    StartProgram({"QM_TEST_HOOK=restart"});
    // The first instance gives its hotkeys back, starts the new one and ends.
    ASSERT_TRUE(program->Wait(20s).has_value()) << "the first instance did not end";
    WaitForHotkeys();
    const std::string zenity = StartZenity("QmAfterRelaunch");
    XDo({"key", "ctrl+d"});
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::string active = ActiveWindow();
            const pid_t pid = active.empty() ? 0 : WindowPid(active);
            if (pid > 0 && pid != program->GetPid() &&
                fs::read_symlink("/proc/" + std::to_string(pid) + "/exe").filename() == "quillmere")
                relaunched = pid;
            return relaunched > 0;
        },
        10s))
        << "the relaunched program did not come up";
    EXPECT_TRUE(VisibleWindowsOf(relaunched, "Error$").empty()) << "the new instance could not register its hotkeys";
}

} // namespace
