// What a long type-in costs the window manager: the real program types a 12-line text of 240 distinct CJK
// characters (no key of the layout carries them) into `xterm` reading raw into a file, and openbox's CPU time
// (utime + stime of its process) is taken from Ctrl+Z until the text is complete ("wm_cpu_s") and until the
// program's hotkey Ctrl+D, pressed right after the last character, has brought the main window back
// ("wm_cpu_until_shown_s"). Also reported: how long the typing took, how long Ctrl+D took to show the window, and
// whether the file holds the text exactly ("exact" 1). Arg "busy" 1 runs a busy loop per core meanwhile.
// Needs $DISPLAY with openbox (tests/tools/with-display), xterm, xdotool and xclip. The program runs with a
// private HOME, as in the end-to-end tests, whose helpers start and drive it.
#include "common/ProgramUnderTest.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"

#include <wx/wxsqlite3.h>

// After every wx header: X11's macros would clash with them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <benchmark/benchmark.h>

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
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace qm::test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// "L01 一丁丂… ü€" and eleven more lines: twenty new characters a line, from U+4E00 on.
std::string TypedText() {
    std::u32string text;
    for (int line = 0; line < 12; ++line) {
        const int number = line + 1;
        text += U"L";
        text += static_cast<char32_t>(U'0' + number / 10);
        text += static_cast<char32_t>(U'0' + number % 10);
        text += U' ';
        for (int i = 0; i < 20; ++i)
            text += static_cast<char32_t>(0x4E00 + line * 20 + i);
        text += U" \u00FC\u20AC";
        if (line < 11)
            text += U'\n';
    }
    return wxString(reinterpret_cast<const wchar_t*>(text.c_str())).utf8_string();
}

// The process of the window manager: the client that made the root's supporting-window-manager check window.
pid_t WindowManagerPid() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return 0;
    pid_t pid = 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                           False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && count == 1) {
        XResClientIdSpec spec{static_cast<XID>(*reinterpret_cast<unsigned long*>(data)), XRES_CLIENT_ID_PID_MASK};
        long n = 0;
        XResClientIdValue* ids = nullptr;
        if (XResQueryClientIds(dpy, 1, &spec, &n, &ids) == Success) {
            for (long i = 0; i < n && pid <= 0; ++i)
                if (ids[i].spec.mask & XRES_CLIENT_ID_PID_MASK)
                    pid = XResGetClientPid(&ids[i]);
            XResClientIdsDestroy(n, ids);
        }
    }
    if (data)
        XFree(data);
    XCloseDisplay(dpy);
    return pid;
}

// Seconds of CPU (user and system) the process has used.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        else if (i == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int Rows(const fs::path& history) {
    try {
        wxSQLite3Database db;
        db.Open(wxString::FromUTF8(history.string()), wxString(), WXSQLITE_OPEN_READONLY);
        db.SetBusyTimeout(2000);
        return db.ExecuteScalar("SELECT count(*) FROM log");
    } catch (const wxSQLite3Exception&) {
        return -1;
    }
}

std::string ActivePid() {
    return FirstLineOf({"xdotool", "getactivewindow", "getwindowpid"});
}

void TypeIn(benchmark::State& state) {
    const bool busy = state.range(0) != 0;
    const pid_t wm = WindowManagerPid();
    if (wm <= 0) {
        state.SkipWithError("no window manager found (run under tests/tools/with-display)");
        return;
    }
    const std::string text = TypedText();
    for (auto _ : state) {
        const fs::path data = fs::path(std::getenv("XDG_DATA_HOME")) / "Quillmere";
        fs::remove_all(data);
        fs::create_directories(data);
        std::ofstream(data / "quillmere.cfg") << "[Options]\nConfigOK=1\nMinimizeOnRun=0\nShowTooltipInMainWindow=0\n"
                                              << "[Options/Localization]\nLanguageStr=en\n[Stat]\nWizard=1\n";
        Subprocess program({QM_PROGRAM_PATH});
        const std::string programPid = std::to_string(program.GetPid());
        if (!WaitUntil([&] { return FindWindow("^Quillmere \\(", program.GetPid()).has_value(); }, 30s) ||
            !WaitUntil([&] { return Rows(data / "vorbel.db") >= 0; }, 15s)) {
            state.SkipWithError("the program did not start");
            return;
        }
        const fs::path file = MakeTempDir("clip") / "text";
        std::ofstream(file, std::ios::binary) << text;
        Subprocess owner({"xclip", "-quiet", "-selection", "clipboard", file.string()}, true);
        if (!WaitUntil([&] { return Rows(data / "vorbel.db") == 1; }, 10s)) {
            state.SkipWithError("the text was not captured");
            return;
        }
        const fs::path out = MakeTempDir("xterm") / "typed";
        Subprocess xterm({"xterm", "-T", "QmTypeInTarget", "-e", "sh", "-c", "stty raw -echo; cat > " + out.string()},
                         true);
        std::optional<std::string> window;
        if (!WaitUntil([&] { return (window = FindWindow("^QmTypeInTarget$")).has_value(); }, 20s) ||
            !WaitUntil(
                [&] {
                    RunCommand({"xdotool", "windowactivate", *window});
                    return FirstLineOf({"xdotool", "getwindowfocus"}) == *window;
                },
                10s)) {
            state.SkipWithError("xterm did not come in front");
            return;
        }
        // The hotkey brings the main window over xterm, the newest clip selected.
        bool shown = false;
        for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
            RunCommand({"xdotool", "key", "--clearmodifiers", "ctrl+d"});
            shown = WaitUntil([&] { return ActivePid() == programPid; }, 4s);
        }
        if (!shown) {
            state.SkipWithError("the main window did not come in front");
            return;
        }
        SleepMs(300); // the list takes the focus
        RunCommand({"xdotool", "key", "--clearmodifiers", "End"});

        std::vector<std::unique_ptr<Subprocess>> loops;
        if (busy)
            for (unsigned i = 0; i < std::thread::hardware_concurrency(); ++i)
                loops.push_back(std::make_unique<Subprocess>(std::vector<std::string>{"sh", "-c", "while :; do :; done"}));
        const double cpuBefore = CpuSeconds(wm);
        const auto start = Clock::now();
        RunCommand({"xdotool", "key", "--clearmodifiers", "ctrl+z"});
        const auto complete = [&] {
            std::string got = ReadFileBytes(out);
            for (char& c : got)
                if (c == '\r')
                    c = '\n';
            return got;
        };
        // Done once as many bytes arrived as the text has (or nothing more came for a while).
        size_t lastSize = 0;
        auto lastGrowth = Clock::now();
        while (Clock::now() - start < 180s) {
            const size_t size = ReadFileBytes(out).size();
            if (size >= text.size())
                break;
            if (size != lastSize) {
                lastSize = size;
                lastGrowth = Clock::now();
            } else if (size > 0 && Clock::now() - lastGrowth > 20s) {
                break;
            }
            SleepMs(20);
        }
        const auto typed = Clock::now();
        const double cpuTyped = CpuSeconds(wm);
        RunCommand({"xdotool", "key", "--clearmodifiers", "ctrl+d"});
        const bool back = WaitUntil([&] { return ActivePid() == programPid; }, 120s);
        const auto shownAt = Clock::now();
        const double cpuShown = CpuSeconds(wm);
        loops.clear();
        state.counters["exact"] = complete() == text ? 1 : 0;
        state.counters["typing_s"] = std::chrono::duration<double>(typed - start).count();
        state.counters["ctrl_d_s"] = back ? std::chrono::duration<double>(shownAt - typed).count() : -1;
        state.counters["wm_cpu_s"] = cpuTyped - cpuBefore;
        state.counters["wm_cpu_until_shown_s"] = cpuShown - cpuBefore;
        state.SetIterationTime(std::chrono::duration<double>(typed - start).count());
        program.Signal(SIGTERM);
        program.Wait(10s);
    }
}

} // namespace

BENCHMARK(TypeIn)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!std::getenv("DISPLAY")) {
        std::fputs("This benchmark needs an X display with a window manager (tests/tools/with-display)\n", stderr);
        return 1;
    }
    SetUpTemporaryHome();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveTemporaryHome();
    return 0;
}
