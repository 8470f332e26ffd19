// The real program's global hotkey and mouse observer, measured from outside as a user meets them: how long from
// xdotool pressing Ctrl+D in another window until our window is the active one (median of the repetitions), and how
// much CPU time our process spends on 1,000 pointer moves with a screen corner and a hold button on. Needs a display
// with a window manager (Xvfb and openbox will do) and the program built beside this one.
#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

fs::path ProgramPath() {
    // build/bench/qm_bench_HotkeysBench -> build/src/quillmere
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "src" / "quillmere";
}

// The program under a home of its own, started hidden with the given options; ended on destruction.
class Program {
public:
    explicit Program(const std::string& options) {
        home = fs::temp_directory_path() / ("qm-bench-hotkeys-" + std::to_string(getpid()));
        fs::remove_all(home);
        fs::create_directories(home / "data" / "Quillmere");
        std::ofstream(home / "data" / "Quillmere" / "quillmere.cfg")
            << "[Options]\nConfigOK=1\nMinimizeOnRun=1\nShowTooltipInMainWindow=0\n"
            << options << "[Stat]\nWizard=1\n[Options/Localization]\nLanguageStr=en\n";
        pid = fork();
        if (pid == 0) {
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
            // The single-instance lock lives here: another copy running elsewhere must not answer for this one.
            setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
            setenv("NO_AT_BRIDGE", "1", 1);
            const std::string path = ProgramPath().string();
            execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Program() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        fs::remove_all(home);
    }
    // User plus system CPU time so far, in milliseconds.
    double CpuMs() const {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        // Fields after the command name in parentheses; utime and stime are the 14th and 15th.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14)
                utime = std::stoull(field);
            if (i == 15)
                stime = std::stoull(field);
        }
        return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    fs::path home;
    pid_t pid = -1;
};

// A plain window of this process standing for "another application".
class OtherWindow {
public:
    explicit OtherWindow(Display* display) : display(display) {
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 300, 200, 0, 0, 0xffffff);
        XStoreName(display, window, "qm bench other");
        XMapWindow(display, window);
        XSync(display, False);
    }
    ~OtherWindow() { XDestroyWindow(display, window); }
    Display* display;
    Window window;
};

Window ActiveWindow(Display* display) {
    static const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window result = None;
    if (XGetWindowProperty(display, DefaultRootWindow(display), active, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1)
        result = *reinterpret_cast<Window*>(data);
    if (data)
        XFree(data);
    return result;
}

pid_t WindowPid(Display* display, Window window) {
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (window != None &&
        XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "failed: %s\n", command.c_str());
}

template <typename F> bool WaitFor(F condition, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return condition();
}

// True once the program holds Ctrl+D (another client's grab of it is refused).
bool HotkeyRegistered(Display* display) {
    static int error = 0;
    error = 0;
    auto previous = XSetErrorHandler([](Display*, XErrorEvent* e) {
        error = e->error_code;
        return 0;
    });
    const int keycode = XKeysymToKeycode(display, XK_d);
    XGrabKey(display, keycode, ControlMask, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    const bool taken = error != 0;
    XUngrabKey(display, keycode, ControlMask, DefaultRootWindow(display));
    XSync(display, False);
    XSetErrorHandler(previous);
    return taken;
}

// One program for all repetitions of a benchmark (started on the first).
Program& ProgramFor(const std::string& options) {
    static std::unique_ptr<Program> program;
    static std::string started;
    if (!program || started != options) {
        program.reset();
        program = std::make_unique<Program>(options);
        started = options;
    }
    return *program;
}

void BM_HotkeyToActiveWindow(benchmark::State& state) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no display");
        return;
    }
    {
        Program& program = ProgramFor("");
        OtherWindow other(display);
        if (!WaitFor([&] { return HotkeyRegistered(display); }, std::chrono::seconds(20))) {
            state.SkipWithError("the program registered no hotkey");
        } else {
            const std::string activate = "xdotool windowactivate --sync " + std::to_string(other.window);
            for (auto _ : state) {
                // The last showing ends first (it waits for the window manager): a hotkey meanwhile is dropped.
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                Run(activate);
                const auto start = Clock::now();
                Run("xdotool key ctrl+d");
                const bool shown = WaitFor([&] { return WindowPid(display, ActiveWindow(display)) == program.pid; },
                                           std::chrono::seconds(10));
                state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
                if (!shown) {
                    state.SkipWithError("our window did not come up");
                    break;
                }
            }
        }
    }
    XCloseDisplay(display);
}
BENCHMARK(BM_HotkeyToActiveWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void BM_CpuPerThousandPointerMoves(benchmark::State& state) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no display");
        return;
    }
    {
        Program& program = ProgramFor("MouseMode=2\nMouseCorner1=1\n");
        if (!WaitFor([&] { return HotkeyRegistered(display); }, std::chrono::seconds(20))) {
            state.SkipWithError("the program did not start");
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(500)); // start-up work ends
            double cpu = 0;
            for (auto _ : state) {
                const double before = program.CpuMs();
                // A device's moves, one a millisecond, back and forth in the middle of the screen.
                for (int i = 0; i < 1000; ++i) {
                    XTestFakeRelativeMotionEvent(display, (i / 10) % 2 ? 2 : -2, 0, CurrentTime);
                    XFlush(display);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                XSync(display, False);
                std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the last report
                cpu = program.CpuMs() - before;
                state.SetIterationTime(cpu / 1000.0);
            }
            state.counters["cpu_ms_per_1000_moves"] = cpu;
        }
    }
    XCloseDisplay(display);
}
BENCHMARK(BM_CpuPerThousandPointerMoves)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
