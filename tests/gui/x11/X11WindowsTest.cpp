// gtest first: Xlib's macros (None, Bool, Status) would break its templates.
#include <gtest/gtest.h>

#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "platform/x11/X11Platform.h"
#include "platform/x11/X11Processes.h"
#include "platform/x11/X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

using namespace qm::test;
using qm::platform::x11::X11Platform;
using qm::platform::x11::X11Processes;
using qm::platform::x11::X11Windows;

namespace {

// Each test builds its own X11Platform. If there is no display, SetUp fails with a fatal assertion
// and gtest skips the test body, so the tests can use dpy, windows and processes without checking
// them.
class X11WindowsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(platform.GetDisplay(), nullptr) << "no X display";
        // GetNativeDisplay gives an untyped pointer. Casting it lets the Xlib calls below use the
        // same connection the platform holds.
        dpy = static_cast<Display*>(platform.GetDisplay()->GetNativeDisplay());
        windows = platform.GetWindows();
        processes = platform.GetProcesses();
        ASSERT_NE(windows, nullptr);
        ASSERT_NE(processes, nullptr);
        // With False as the only-if-exists flag, the atom is created if the server does not have
        // it yet, so the result is never None.
        clipboardAtom = XInternAtom(dpy, "CLIPBOARD", False);
    }

    // A file holding `text`, for xclip to offer.
    std::string TextFile(const std::string& text) {
        // The temporary ofstream is destroyed at the end of the statement, which flushes and
        // closes the file before its path reaches xclip.
        auto path = MakeTempDir("clip") / "text.txt";
        std::ofstream(path) << text;
        return path.string();
    }

    // This asks the server on every call and returns None while nobody owns CLIPBOARD.
    Window ClipboardOwner() { return XGetSelectionOwner(dpy, clipboardAtom); }

    // Comparing against the previous owner keeps a leftover owner from an earlier test from
    // passing as the new program's window. The result is false if no other non-None owner appears
    // within 5 s.
    bool WaitForOwnerOtherThan(Window previous) {
        return WaitUntil([&] { return ClipboardOwner() != None && ClipboardOwner() != previous; },
                         std::chrono::seconds(5));
    }

    // Takes the clipboard with a window of this process, so a forked xclip ends.
    void TakeClipboard() {
        // The window is never mapped, because ownership of a selection does not need a visible
        // window.
        Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(dpy, clipboardAtom, w, CurrentTime);
        // The sync makes the server handle the ownership change before the window is destroyed.
        XSync(dpy, False);
        // When the owner window is destroyed, the X server resets the selection owner to None, so
        // the next test starts with no owner.
        XDestroyWindow(dpy, w);
        XSync(dpy, False);
    }

    // A managed top-level window of this process with `title` and one child window; returns the child.
    Window MakeWindowWithChild(const std::string& title, bool utf8Name, Window* topOut) {
        // This is a plain top-level window, not override-redirect, so the window manager will
        // manage it.
        Window top = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 10, 10, 200, 100, 0, 0, 0);
        // The title bytes are stored as given: UTF-8 in _NET_WM_NAME, or in the older WM_NAME as
        // STRING (Latin-1) otherwise. Invalid bytes therefore reach the code under test unchanged.
        if (utf8Name) {
            XChangeProperty(dpy, top, XInternAtom(dpy, "_NET_WM_NAME", False), XInternAtom(dpy, "UTF8_STRING", False),
                            8, PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                            static_cast<int>(title.size()));
        } else {
            XChangeProperty(dpy, top, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
        }
        // The child lies inside top, so a title or process id asked of the child has to be found
        // through its top-level window.
        Window child = XCreateSimpleWindow(dpy, top, 0, 0, 50, 50, 0, 0, 0);
        // The child is mapped first so that it becomes visible together with top.
        XMapWindow(dpy, child);
        XMapWindow(dpy, top);
        XSync(dpy, False);
        // The window manager reparents a new window some time after the map: ask only once it manages it
        // (WM_STATE set), as the program does with real windows.
        const Atom wmState = XInternAtom(dpy, "WM_STATE", False);
        // The result of WaitUntil is ignored. Without a window manager that sets WM_STATE within 3
        // s, the test goes on and queries the unmanaged window.
        WaitUntil(
            [&] {
                Atom type = None;
                int format = 0;
                unsigned long count = 0, after = 0;
                unsigned char* data = nullptr;
                // This reads at most two longs of any type. The type stays None only when WM_STATE
                // is absent, which is what the loop checks.
                XGetWindowProperty(dpy, top, wmState, 0, 2, False, AnyPropertyType, &type, &format, &count, &after,
                                   &data);
                // XGetWindowProperty returns allocated data only when the property exists, so data
                // is freed only then.
                if (data)
                    XFree(data);
                return type != None;
            },
            std::chrono::seconds(3));
        *topOut = top;
        return child;
    }

    // Constructed with the fixture, before SetUp. The window and process interfaces are taken from
    // it and used only while it lives.
    X11Platform platform;
    Display* dpy = nullptr;
    qm::platform::Windows* windows = nullptr;
    qm::platform::Processes* processes = nullptr;
    Atom clipboardAtom = None;
};

} // namespace

// With -quiet, xclip stays in the foreground, so the clipboard window belongs to the very process
// Subprocess started.
TEST_F(X11WindowsTest, ClipboardOwnerOfXclipIsFoundByProcess) {
    // The owner before the start is recorded so that a stale owner cannot satisfy the wait.
    Window before = ClipboardOwner();
    Subprocess xclip({"xclip", "-quiet", "-selection", "clipboard", TextFile("hello")});
    ASSERT_TRUE(xclip.IsStarted());
    ASSERT_TRUE(WaitForOwnerOtherThan(before));
    Window owner = ClipboardOwner();
    int pid = windows->GetWindowProcessId(owner);
    EXPECT_EQ(pid, xclip.GetPid());
    EXPECT_EQ(processes->GetExecutableName(pid), "xclip");
    // This assumes xclip is installed in /usr/bin.
    EXPECT_EQ(processes->GetExecutablePath(pid), "/usr/bin/xclip");
    // xclip's window is an unmanaged helper without a name.
    EXPECT_EQ(windows->GetWindowTitle(owner), "");

    auto apps = processes->ListRunningApplications();
    EXPECT_TRUE(std::any_of(apps.begin(), apps.end(), [](const auto& a) { return a.exeName == "xclip"; }));
    // Only one xclip is started, and the listing must show it exactly once by path.
    EXPECT_EQ(std::count_if(apps.begin(), apps.end(), [](const auto& a) { return a.exePath == "/usr/bin/xclip"; }), 1);
    // Taking the clipboard makes xclip lose it, which ends xclip before the test finishes.
    TakeClipboard();
}

// The process the test starts exits before anyone reads the clipboard. The owner window must
// therefore be traced to the forked child, which holds the X connection.
TEST_F(X11WindowsTest, OwnerThatForkedAwayIsFoundInTheProcessHoldingItsConnection) {
    // Without -quiet (xclip) or --nodetach (xsel) they fork after connecting: the server knows only the parent,
    // which exits at once, and the child serves the clipboard.
    const std::vector<std::vector<std::string>> commands = {
        {"xclip", "-selection", "clipboard", TextFile("forked")},
        {"sh", "-c", "exec xsel --clipboard --input < '" + TextFile("forked") + "'"},
    };
    for (const auto& command : commands) {
        // The xsel command runs through sh only for the input redirection; exec replaces the shell
        // with xsel, so "xsel" is the expected name.
        const std::string program = command.front() == "sh" ? "xsel" : command.front();
        SCOPED_TRACE(program);
        Window before = ClipboardOwner();
        Subprocess owner(command);
        ASSERT_TRUE(owner.IsStarted());
        // An exit status of 0 means the started parent is gone. From then on only its forked child
        // can hold the clipboard.
        ASSERT_EQ(owner.Wait(std::chrono::seconds(5)), 0);
        ASSERT_TRUE(WaitForOwnerOtherThan(before));
        int pid = windows->GetWindowProcessId(ClipboardOwner());
        // The pid found must differ from the started pid, because that process has already exited.
        EXPECT_NE(pid, owner.GetPid());
        EXPECT_EQ(processes->GetExecutableName(pid), program);
        EXPECT_FALSE(windows->IsWindowShown(ClipboardOwner())) << "a hidden helper window";
        // This ends the forked child, which no Subprocess here waits for.
        TakeClipboard();
    }
}

// The title mixes an en dash and an umlaut to check that UTF-8 comes back unchanged through the
// foreground window.
TEST_F(X11WindowsTest, ForegroundWindowOfAnotherProgram) {
    const std::string title = "Quillmere test – Fenster ü";
    Subprocess zenity({"zenity", "--entry", "--title", title});
    ASSERT_TRUE(zenity.IsStarted());
    // This polls for up to 10 s while zenity opens and the window manager focuses it.
    bool found = WaitUntil([&] { return windows->GetWindowTitle(windows->GetForegroundWindow()) == title; },
                           std::chrono::seconds(10));
    // On failure, the message shows which title held the foreground instead.
    ASSERT_TRUE(found) << "foreground title: " << windows->GetWindowTitle(windows->GetForegroundWindow());
    int pid = windows->GetWindowProcessId(windows->GetForegroundWindow());
    EXPECT_EQ(pid, zenity.GetPid());
    EXPECT_EQ(processes->GetExecutableName(pid), "zenity");
}

TEST_F(X11WindowsTest, ActivatesAWindowAndConfirmsIt) {
    Subprocess first({"zenity", "--entry", "--title", "first window"});
    ASSERT_TRUE(WaitUntil([&] { return windows->GetWindowTitle(windows->GetForegroundWindow()) == "first window"; },
                          std::chrono::seconds(10)));
    qm::platform::WindowId firstWindow = windows->GetForegroundWindow();
    Subprocess second({"zenity", "--entry", "--title", "second window"});
    ASSERT_TRUE(WaitUntil([&] { return windows->GetWindowTitle(windows->GetForegroundWindow()) == "second window"; },
                          std::chrono::seconds(10)));
    // The second dialog opened later and took the foreground, so firstWindow is in the background
    // before it is activated.
    const qm::platform::WindowId secondWindow = windows->GetForegroundWindow();
    EXPECT_TRUE(windows->ActivateWindow(firstWindow));
    // The check comes at once, with no wait, so a true result from ActivateWindow must mean the
    // switch has already happened.
    EXPECT_EQ(windows->GetForegroundWindow(), firstWindow);
    // Keys sent now reach it: the keyboard has followed, not only the window manager's foreground.
    EXPECT_TRUE(windows->HasKeyboardFocus(firstWindow));
    EXPECT_FALSE(windows->HasKeyboardFocus(secondWindow));
    // Window id 0 names no window: it never has the focus and cannot be activated.
    EXPECT_FALSE(windows->HasKeyboardFocus(0));
    EXPECT_FALSE(windows->ActivateWindow(0));
}

TEST_F(X11WindowsTest, TitleComesFromTheTopLevelWindow) {
    // Each case gives the title bytes, which property holds them (UTF-8 or STRING), and the text
    // expected back.
    struct Case {
        std::string title;
        bool utf8;
        std::string expected;
    } cases[] = {
        {"Grüße – UTF-8", true, "Grüße – UTF-8"},
        {"caf\xE9 latin-1", false, "café latin-1"},
        {"bad \xC3( bytes", true, "bad \xEF\xBF\xBD( bytes"},
    };
    for (const auto& c : cases) {
        Window top = 0;
        Window child = MakeWindowWithChild(c.title, c.utf8, &top);
        // The child has no title of its own, so the expected text can only come from its top-level
        // window.
        EXPECT_EQ(windows->GetWindowTitle(child), c.expected) << c.expected;
        EXPECT_EQ(windows->GetWindowTitle(top), c.expected) << c.expected;
        // The windows were created by this test process, so both lookups must report its own pid.
        EXPECT_EQ(windows->GetWindowProcessId(child), getpid());
        // Destroying top also destroys its child. The sync finishes that before the next case
        // creates new windows.
        XDestroyWindow(dpy, top);
        XSync(dpy, False);
    }
}

TEST_F(X11WindowsTest, VanishedWindowsAndProcessesGiveEmptyAnswers) {
    // The window is created and destroyed, with a sync after each step, so its id refers to
    // nothing when it is queried.
    Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    XSync(dpy, False);
    XDestroyWindow(dpy, w);
    XSync(dpy, False);
    // The ids tried are one that just vanished, the id 0, and a large id taken to be unused. Each
    // must give an empty title, pid 0 and a failed activation.
    for (qm::platform::WindowId id :
         {qm::platform::WindowId(w), qm::platform::WindowId(0), qm::platform::WindowId(0x1FFFFFFF)}) {
        EXPECT_EQ(windows->GetWindowTitle(id), "");
        EXPECT_EQ(windows->GetWindowProcessId(id), 0);
        EXPECT_FALSE(windows->ActivateWindow(id));
    }
    // 0, -1 and the largest int are all ids with no process behind them.
    for (int pid : {0, -1, 0x7FFFFFFF}) {
        EXPECT_EQ(processes->GetExecutableName(pid), "");
        EXPECT_EQ(processes->GetExecutablePath(pid), "");
    }
    // A caret position is still expected to have a value here.
    EXPECT_TRUE(windows->GetCaretPosition().has_value());
}

TEST(X11Processes, NamesThisProcessAndListsIt) {
    X11Processes processes;
    // The test executable must be named qm_x11_tests for this and the tests below to pass.
    EXPECT_EQ(processes.GetExecutableName(getpid()), "qm_x11_tests");
    auto apps = processes.ListRunningApplications();
    auto self = std::find_if(apps.begin(), apps.end(), [](const auto& a) { return a.exeName == "qm_x11_tests"; });
    ASSERT_NE(self, apps.end());
    EXPECT_EQ(self->exePath, processes.GetExecutablePath(getpid()));
    // The listing must be ordered by exeName.
    EXPECT_TRUE(
        std::is_sorted(apps.begin(), apps.end(), [](const auto& a, const auto& b) { return a.exeName < b.exeName; }));
}

// Ended but not yet reaped by its parent (here: this test), a process still has its entry in /proc: it is no
// running process all the same.
TEST(X11Processes, AnEndedProcessIsNotRunningBeforeItIsReaped) {
    X11Processes processes;
    EXPECT_TRUE(processes.IsRunning(getpid()));
    // 0x7FFFFFFF is taken to be a pid that no process has.
    EXPECT_FALSE(processes.IsRunning(0x7FFFFFFF));
    Subprocess child({"sleep", "30"});
    ASSERT_TRUE(child.IsStarted());
    EXPECT_TRUE(processes.IsRunning(child.GetPid()));
    child.Signal(SIGKILL);
    // The test has not called Wait yet, so the killed child stays unreaped while this must already
    // turn false.
    EXPECT_TRUE(WaitUntil([&] { return !processes.IsRunning(child.GetPid()); }, std::chrono::seconds(5)));
    EXPECT_TRUE(std::filesystem::exists("/proc/" + std::to_string(child.GetPid()))) << "reaped already";
    // Wait reaps the child, and death by SIGKILL (9) is reported as 128 + 9 = 137.
    EXPECT_EQ(child.Wait(std::chrono::seconds(5)), 128 + SIGKILL);
}

// What tells a key injection that its target has handled the keys: a target asleep twice with the same count of
// switches slept all along, one that ran in between did not; and the X server is named from our own connection.
TEST(X11Processes, ActivityTellsASleeperFromOneThatRanAndTheServerIsNamed) {
    using qm::platform::x11::PeerProcessId;
    using qm::platform::x11::ReadProcessActivity;
    // This process is on a CPU while it reads its own state, so 'R' is expected. A pid without a
    // process gives '\0'.
    EXPECT_EQ(ReadProcessActivity(getpid()).state, 'R');
    EXPECT_EQ(ReadProcessActivity(0x7FFFFFFF).state, '\0');

    Subprocess sleeper({"sleep", "30"});
    ASSERT_TRUE(sleeper.IsStarted());
    qm::platform::x11::ProcessActivity before;
    // This waits until sleep is asleep ('S') and keeps that reading, including its count of
    // switches.
    ASSERT_TRUE(WaitUntil([&] { return (before = ReadProcessActivity(sleeper.GetPid())).state == 'S'; },
                          std::chrono::seconds(5)));
    // A process that only sleeps between two readings shows the same count both times.
    EXPECT_EQ(ReadProcessActivity(sleeper.GetPid()).switches, before.switches);
    // Stopped and let go, it has run on its way back to sleep.
    sleeper.Signal(SIGSTOP);
    // The process has to show 'T' (stopped) before SIGCONT, so that the stop really took place.
    ASSERT_TRUE(WaitUntil([&] { return ReadProcessActivity(sleeper.GetPid()).state == 'T'; }, std::chrono::seconds(5)));
    sleeper.Signal(SIGCONT);
    ASSERT_TRUE(WaitUntil([&] { return ReadProcessActivity(sleeper.GetPid()).state == 'S'; }, std::chrono::seconds(5)));
    // Waking up and going back to sleep made it run, so the count has grown.
    EXPECT_GT(ReadProcessActivity(sleeper.GetPid()).switches, before.switches);

    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    // PeerProcessId takes the socket of this process's own X connection and must return the
    // server's pid. Only then is the display closed.
    const int server = PeerProcessId(ConnectionNumber(dpy));
    XCloseDisplay(dpy);
    EXPECT_GT(server, 0);
    EXPECT_NE(server, getpid());
    EXPECT_NE(ReadProcessActivity(server).state, '\0');
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // A pipe has no peer process, so the result is 0.
    EXPECT_EQ(PeerProcessId(pipeEnds[0]), 0);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

TEST(X11Processes, IconComesFromTheDesktopEntry) {
    // The test HOME is private, so the entry below is the only one in the user's folder.
    auto dir = GetTemporaryHome() / ".local/share/applications";
    std::filesystem::create_directories(dir);
    // Exec wraps the program in env with an assignment and quotes. The icon must come from the
    // [Desktop Entry] group, not from the action group's Icon=other.
    std::ofstream(dir / "tests.desktop") << "[Desktop Entry]\nName=Tests\nExec=env A=1 \"qm_x11_tests\" %U\n"
                                            "Icon=qm-test-icon\n[Desktop Action x]\nIcon=other\n";
    X11Processes processes;
    auto apps = processes.ListRunningApplications();
    auto self = std::find_if(apps.begin(), apps.end(), [](const auto& a) { return a.exeName == "qm_x11_tests"; });
    ASSERT_NE(self, apps.end());
    EXPECT_EQ(self->iconName, "qm-test-icon");
}

TEST(X11Processes, ListsOnlyProgramFilesOfThisUserAndDisplay) {
    // Copies of sleep under names of their own, in a folder every user may read.
    const auto folder = std::filesystem::temp_directory_path() / ("qm-apps-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The folder is kept without group and others write permission.
    std::filesystem::permissions(folder, std::filesystem::perms::all & ~std::filesystem::perms::others_write &
                                             ~std::filesystem::perms::group_write);
    auto copy = [&](const std::string& name) {
        const auto path = folder / name;
        std::filesystem::copy_file("/usr/bin/sleep", path, std::filesystem::copy_options::overwrite_existing);
        // The copies get mode 0755, so every user can run them.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                               std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
        return path.string();
    };
    X11Processes processes;
    std::vector<std::unique_ptr<Subprocess>> running;
    // Each start waits up to 10 s until the process is known by the expected name, so the listing
    // afterwards sees it running.
    auto start = [&](std::vector<std::string> argv, const std::string& name) {
        running.push_back(std::make_unique<Subprocess>(argv));
        const pid_t pid = running.back()->GetPid();
        EXPECT_TRUE(WaitUntil([&] { return processes.GetExecutableName(pid) == name; }, std::chrono::seconds(10)))
            << name;
    };
    start({copy("qm-listed"), "30"}, "qm-listed");
    // env -u DISPLAY starts the copy without DISPLAY, which must keep it out of the listing.
    start({"env", "-u", "DISPLAY", copy("qm-no-display"), "30"}, "qm-no-display");
    // Only root can run setpriv with another user and group id, so the other-user case runs only
    // as root.
    const bool root = getuid() == 0;
    if (root)
        start({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", copy("qm-other-user"), "30"},
              "qm-other-user");
    // A program run from memory: its executable is a pseudo path ("/memfd:qm-memory (deleted)").
    start({"python3", "-c",
           "import os\nfd = os.memfd_create('qm-memory', 0)\nos.write(fd, open('/usr/bin/sleep', 'rb').read())\n"
           "os.execv('/proc/self/fd/%d' % fd, ['qm-memory', '30'])"},
          "memfd:qm-memory");

    const auto apps = processes.ListRunningApplications();
    auto listed = [&](const std::string& name) {
        return std::any_of(apps.begin(), apps.end(), [&](const auto& a) { return a.exeName == name; });
    };
    EXPECT_TRUE(listed("qm-listed"));
    EXPECT_FALSE(listed("qm-no-display")) << "another session's program";
    if (root) {
        EXPECT_FALSE(listed("qm-other-user"));
    }
    for (const auto& app : apps) {
        // rfind with start 0 is a starts-with test: every listed path must begin with '/'.
        EXPECT_EQ(app.exePath.rfind('/', 0), 0u) << app.exePath;
        EXPECT_EQ(app.exePath.find("memfd:"), std::string::npos) << app.exePath;
    }
    // The Subprocess objects are destroyed before the folder holding their program copies is
    // removed.
    running.clear();
    std::filesystem::remove_all(folder);
}
