// The real program capturing what xclip puts on the clipboard, on the X display of $DISPLAY (Xvfb will do):
//  - latency from the X server's report of xclip's ownership (seen by a clipboard watcher of this process) to the
//    row being readable in the history file (checked when inotify says the folder changed, no lock held between
//    checks), median and p95, with "/Options/CatchSleep" 0 and at its default of 20 ms;
//  - the share of copies kept, in order, at 150 ms and 300 ms spacing, and how many of 200 copies 200 ms apart;
//  - the share of bursts (five copies 30 ms apart) whose last content ends up as the newest row;
//  - the program's CPU time per captured clip.
// The second argument of the latency and rate cases is 1 to run them with a busy loop on every core.
// Each figure is a counter of one benchmark run; the data folder's file system (tmpfs or not) is printed first.
// QM_BENCH_PROGRAM=<build>/src/quillmere measures another build of the program (a Release one).
#include "platform/x11/X11Platform.h"

#include "gui/GuiBenchMain.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/wxsqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr long kTmpfsMagic = 0x01021994;

// A child process with its output sent nowhere; killed on destruction.
class Child {
public:
    explicit Child(const std::vector<std::string>& argv) {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid > 0 && !done) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid; }
    // The exit code once it has ended within `timeout`.
    std::optional<int> Wait(std::chrono::milliseconds timeout) {
        const auto end = Clock::now() + timeout;
        do {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                done = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(5ms);
        } while (Clock::now() < end);
        return std::nullopt;
    }
    void Signal(int sig) { kill(pid, sig); }

private:
    pid_t pid = -1;
    bool done = false;
};

// The program under test: this build's, or another build's (a Release one) named by $QM_BENCH_PROGRAM.
std::string ProgramPath() {
    const char* other = std::getenv("QM_BENCH_PROGRAM");
    return other && *other ? other : QM_PROGRAM_PATH;
}

// The program with a private HOME and configuration, its history in the data folder.
class Program {
public:
    explicit Program(long catchSleep) {
        char pattern[] = "/tmp/qm-capture-bench-XXXXXX";
        home = mkdtemp(pattern);
        for (const char* sub : {"data/Quillmere", "config", "cache", "runtime"}) {
            fs::create_directories(home / sub);
            fs::permissions(home / sub, fs::perms::owner_all, fs::perm_options::replace);
        }
        std::ofstream(DataFolder() / "quillmere.cfg")
            << "[Options]\nConfigOK=1\nMinimizeOnRun=0\nShowIconInSystray=0\nShowTooltipInMainWindow=0\n"
            << "CatchSleep=" << catchSleep << "\n[Options/Localization]\nLanguageStr=en\n[Stat]\nWizard=1\n";
        const std::string h = home.string();
        child = std::make_unique<Child>(std::vector<std::string>{
            "env", "HOME=" + h, "XDG_DATA_HOME=" + h + "/data", "XDG_CONFIG_HOME=" + h + "/config",
            "XDG_CACHE_HOME=" + h + "/cache", "XDG_RUNTIME_DIR=" + h + "/runtime", ProgramPath()});
    }
    ~Program() {
        child->Signal(SIGTERM);
        child->Wait(10s);
        child.reset();
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    fs::path DataFolder() const { return home / "data" / "Quillmere"; }
    fs::path History() const { return DataFolder() / "vorbel.db"; }
    // The program's own process (env replaced itself by it).
    pid_t Pid() const { return child->Pid(); }

    // Titles of the history's rows, oldest first (empty while the file cannot be read).
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        if (!fs::exists(History()))
            return titles;
        try {
            wxSQLite3Database db;
            db.Open(wxString::FromUTF8(History().string()), wxString(), WXSQLITE_OPEN_READONLY);
            db.SetBusyTimeout(1000);
            wxSQLite3ResultSet rows = db.ExecuteQuery("SELECT title FROM log ORDER BY id");
            while (rows.NextRow())
                titles.push_back(rows.GetAsString(0).utf8_string());
        } catch (const wxSQLite3Exception&) {
            titles.clear();
        }
        return titles;
    }

    bool HasRow(const std::string& title) const {
        try {
            wxSQLite3Database db;
            db.Open(wxString::FromUTF8(History().string()), wxString(), WXSQLITE_OPEN_READONLY);
            db.SetBusyTimeout(1000);
            wxSQLite3Statement query = db.PrepareStatement("SELECT count(*) FROM log WHERE title = ?");
            query.Bind(1, wxString::FromUTF8(title));
            return query.ExecuteScalar() > 0;
        } catch (const wxSQLite3Exception&) {
            return false;
        }
    }

    // CPU time the program has used, in ms.
    double CpuMs() const {
        std::ifstream in("/proc/" + std::to_string(Pid()) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            return 0;
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        long ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i)
            if (i == 14 || i == 15)
                ticks += std::stol(field);
        return 1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    // The history file exists once the program has opened it; a moment more for its first capture.
    bool Ready() {
        const auto end = Clock::now() + 30s;
        while (Clock::now() < end) {
            if (fs::exists(History())) {
                std::this_thread::sleep_for(500ms);
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

private:
    fs::path home;
    std::unique_ptr<Child> child;
};

// A shell spinning on every core while it lives (none when `on` is false).
class CpuLoad {
public:
    explicit CpuLoad(bool on) {
        for (unsigned i = 0; on && i < std::max(1u, std::thread::hardware_concurrency()); ++i)
            spinners.push_back(std::make_unique<Child>(std::vector<std::string>{"sh", "-c", "while :; do :; done"}));
    }

private:
    std::vector<std::unique_ptr<Child>> spinners;
};

// Runs the GUI loop (the clipboard watcher is served from it) for a moment.
void Pump() {
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
}

// This process's view of the clipboard: when the X server said the owner changed.
class OwnerWatch {
public:
    OwnerWatch() {
        qm::platform::SetPlatform(std::make_unique<qm::platform::x11::X11Platform>());
        clipboard = qm::platform::GetPlatform().GetClipboard();
        if (clipboard)
            clipboard->SetChangeListener([this](const qm::platform::ClipboardChange&) { last = Clock::now(); });
    }
    ~OwnerWatch() {
        if (clipboard)
            clipboard->SetChangeListener(nullptr);
    }
    std::optional<Clock::time_point> last;

private:
    qm::platform::Clipboard* clipboard = nullptr;
};

// xclip owning the clipboard with `text` (without daemonizing, so it can be ended).
// xclip serving `text` in the foreground; `forking` leaves it in its default mode, where the process that connected
// to the X server exits and a forked child serves the clipboard (the program then searches for the child).
std::unique_ptr<Child> Copy(const std::string& text, bool forking = false) {
    return std::make_unique<Child>(std::vector<std::string>{
        "sh", "-c",
        "printf %s '" + text + "' | exec xclip " + (forking ? "" : "-quiet ") + "-selection clipboard"});
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5));
    return values[index];
}

void BM_CaptureLatency(benchmark::State& state) {
    Program program(state.range(0));
    if (!program.Ready()) {
        state.SkipWithError("the program did not start");
        return;
    }
    OwnerWatch watch;
    const CpuLoad load(state.range(1) != 0);
    const double cpuBefore = program.CpuMs();
    const int notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(notify, program.DataFolder().c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE);
    std::vector<double> latencies;
    std::vector<std::unique_ptr<Child>> owners;
    int sample = 0;
    for (auto _ : state) {
        for (int i = 0; i < 40; ++i, ++sample) {
            const std::string text = "latency " + std::to_string(sample);
            watch.last.reset();
            owners.push_back(Copy(text));
            const auto deadline = Clock::now() + 5s;
            std::optional<Clock::time_point> seen;
            bool changed = false;
            while (Clock::now() < deadline && !seen) {
                Pump();
                pollfd fd{notify, POLLIN, 0};
                if (poll(&fd, 1, 1) > 0) {
                    char buffer[4096];
                    while (read(notify, buffer, sizeof buffer) > 0) {
                    }
                    changed = true;
                }
                // Our own watcher may hear of the new owner after the program has already stored the clip.
                if (changed && watch.last) {
                    changed = false;
                    if (program.HasRow(text))
                        seen = Clock::now();
                }
            }
            if (seen && watch.last)
                latencies.push_back(std::chrono::duration<double, std::milli>(*seen - *watch.last).count());
            if (owners.size() > 2)
                owners.erase(owners.begin());
            // Well outside the program's 150 ms window.
            const auto pause = Clock::now() + 300ms;
            while (Clock::now() < pause)
                Pump();
        }
        state.SetIterationTime(1);
    }
    close(notify);
    state.counters["cpu_ms_per_clip"] = (program.CpuMs() - cpuBefore) / std::max<double>(1, sample);
    state.counters["median_ms"] = Percentile(latencies, 0.5);
    state.counters["p95_ms"] = Percentile(latencies, 0.95);
    state.counters["samples"] = static_cast<double>(latencies.size());
}

// Copies `count` texts `spacingMs` apart (arguments: spacing, load, count, forking xclip); the share and number kept
// in order, and the program's CPU ms per kept clip.
void BM_CaptureRate(benchmark::State& state) {
    Program program(20);
    if (!program.Ready()) {
        state.SkipWithError("the program did not start");
        return;
    }
    const CpuLoad load(state.range(1) != 0);
    const int count = static_cast<int>(state.range(2));
    const auto spacing = std::chrono::milliseconds(state.range(0));
    double kept = 0;
    double cpuPerClip = 0;
    for (auto _ : state) {
        const size_t before = program.Titles().size();
        const double cpuBefore = program.CpuMs();
        std::vector<std::string> expected;
        std::vector<std::unique_ptr<Child>> owners;
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i) {
            std::this_thread::sleep_until(start + spacing * i);
            expected.push_back("rate " + std::to_string(state.range(0)) + " " + std::to_string(i));
            owners.push_back(Copy(expected.back(), state.range(3) != 0));
            // Each copy owns the clipboard until the next one; the older xclips have ended.
            if (owners.size() > 3)
                owners.erase(owners.begin());
        }
        std::this_thread::sleep_for(1500ms);
        std::vector<std::string> titles = program.Titles();
        titles.erase(titles.begin(), titles.begin() + static_cast<std::ptrdiff_t>(std::min(before, titles.size())));
        // Kept in order: the longest run of the expected texts found in order among the new rows.
        size_t matched = 0;
        for (const std::string& title : titles)
            if (matched < expected.size() && std::find(expected.begin() + static_cast<std::ptrdiff_t>(matched),
                                                       expected.end(), title) != expected.end()) {
                matched = static_cast<size_t>(std::find(expected.begin() + static_cast<std::ptrdiff_t>(matched),
                                                        expected.end(), title) -
                                              expected.begin()) +
                          1;
                ++kept;
            }
        cpuPerClip = titles.empty() ? 0 : (program.CpuMs() - cpuBefore) / static_cast<double>(titles.size());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["kept"] = kept;
    state.counters["kept_pct"] = 100.0 * kept / count;
    state.counters["cpu_ms_per_clip"] = cpuPerClip;
}

// Ten bursts of five copies 30 ms apart, a second between bursts: the share whose last copy is the newest row.
void BM_BurstFinalContent(benchmark::State& state) {
    Program program(20);
    if (!program.Ready()) {
        state.SkipWithError("the program did not start");
        return;
    }
    int right = 0;
    const int bursts = 10;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int b = 0; b < bursts; ++b) {
            std::vector<std::unique_ptr<Child>> owners;
            const auto t0 = Clock::now();
            std::string last;
            for (int i = 0; i < 5; ++i) {
                std::this_thread::sleep_until(t0 + 30ms * i);
                last = "burst " + std::to_string(b) + " copy " + std::to_string(i);
                owners.push_back(Copy(last));
            }
            std::this_thread::sleep_for(1000ms);
            const std::vector<std::string> titles = program.Titles();
            right += !titles.empty() && titles.back() == last;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["final_content_pct"] = 100.0 * right / bursts;
}

BENCHMARK(BM_CaptureLatency)
    ->Args({0, 0})
    ->Args({20, 0})
    ->Args({0, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureRate)
    ->Args({150, 0, 30, 0})
    ->Args({300, 0, 30, 0})
    ->Args({200, 0, 200, 0})
    ->Args({200, 1, 200, 0})
    ->Args({200, 0, 200, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BurstFinalContent)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qm::bench::RunGuiBenchmarks(argc, argv, [] {
        struct statfs info {};
        const bool tmpfs = statfs("/tmp", &info) == 0 && static_cast<long>(info.f_type) == kTmpfsMagic;
        std::printf("Data folder under /tmp: %s\n", tmpfs ? "tmpfs" : "not tmpfs");
    });
}
