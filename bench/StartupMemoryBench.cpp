// Resident memory of the program at start: the built program is started on $DISPLAY with a fresh data folder (a
// configuration that is not a first start's),
// and its VmRSS is read once its main window is mapped and the memory has settled. The time until the window is
// mapped is the benchmark's time. Needs a display with a window manager, xdotool and xprop. The argument is the
// number of clips in the history at start (under the stored limit, so nothing is trimmed; the file is warm in the
// page cache). history_ready_ms is the time until the history is loaded: the program then captures what was on the
// clipboard at its start. QM_BENCH_PROGRAM=<path> starts another build of the program.
//
// GTK keeps what it learnt about the display's OpenGL visuals in the root window's GDK_VISUALS property, and a
// later GTK program that finds it loads no GL driver. Each start here removes it first, so the figure is that of
// a program that starts first on the display, as one started with the session may.
#include "common/BenchSupport.h"
#include "core/history/MyDataProvider.h"

#include <benchmark/benchmark.h>
#include <wx/wxsqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool quiet) {
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit code of a command run to its end, or -1.
int Run(const std::vector<std::string>& argv) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    const pid_t pid = Spawn(argv, env, true);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WindowMapped(pid_t pid) {
    return Run({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(pid), "--name",
                "^Quillmere( |$)"}) == 0;
}

// A line of /proc/PID/status ("VmRSS", "VmHWM") in kB; nullopt when the process is gone.
std::optional<long> StatusKb(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return std::nullopt;
}

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A history of `clips` clips, made once per size and copied into each start's data folder.
const std::filesystem::path& HistoryOf(long clips) {
    static std::map<long, std::unique_ptr<qm::bench::TempFolder>> made;
    auto& folder = made[clips];
    if (!folder) {
        folder = std::make_unique<qm::bench::TempFolder>();
        MyDataProvider provider;
        if (!provider.Open(wxString::FromUTF8((folder->Path() / "vorbel.db").string()), ""))
            std::abort();
        std::mt19937 random(42);
        qm::bench::FillHistoryInBulk(provider, static_cast<int>(clips), random);
        provider.CloseDatabase();
    }
    static std::filesystem::path file;
    file = folder->Path() / "vorbel.db";
    return file;
}

// True once the newest clip of the history at `file` is this text.
bool HistoryHolds(const std::filesystem::path& file, const std::string& text) {
    try {
        wxSQLite3Database db;
        db.Open(wxString::FromUTF8(file.string()), wxString(), WXSQLITE_OPEN_READONLY);
        db.SetBusyTimeout(1000);
        wxSQLite3ResultSet newest = db.ExecuteQuery("SELECT description FROM log ORDER BY id DESC LIMIT 1");
        return newest.NextRow() && newest.GetAsString(0) == wxString::FromUTF8(text);
    } catch (const wxSQLite3Exception&) {
        return false;
    }
}

std::string ProgramPath() {
    const char* other = std::getenv("QM_BENCH_PROGRAM");
    return other && *other ? other : QM_PROGRAM_PATH;
}

void ResidentMemoryAtStart(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || Run({"xdotool", "version"}) != 0 || Run({"xprop", "-root", "-len", "0"}) != 0) {
        state.SkipWithError("needs $DISPLAY with a window manager, xdotool and xprop");
        return;
    }
    double rssMb = 0;
    double peakMb = 0;
    double readyMs = 0;
    static int starts = 0;
    for (auto _ : state) {
        qm::bench::TempFolder home;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_", 0) != 0)
                env.push_back(entry);
        }
        const std::string folder = home.Path().string();
        env.push_back("HOME=" + folder);
        env.push_back("XDG_DATA_HOME=" + folder + "/data");
        env.push_back("XDG_CONFIG_HOME=" + folder + "/config");
        env.push_back("XDG_CACHE_HOME=" + folder + "/cache");
        // Not a first start: the setup wizard would come instead of the main window.
        const std::filesystem::path data = home.Path() / "data" / "Quillmere";
        std::filesystem::create_directories(data);
        for (const auto& private_ : {data.parent_path(), data})
            std::filesystem::permissions(private_, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace);
        const long clips = state.range(0);
        std::ofstream(data / "quillmere.cfg")
            << "[Options]\nConfigOK=1\nMinimizeOnRun=0\nCountStoredItems=" << std::max(50000L, 2 * clips)
            << "\n[Options/Localization]\nLanguageStr=en\n[Stat]\nWizard=1\n";
        if (clips > 0) {
            std::filesystem::copy_file(HistoryOf(clips), data / "vorbel.db");
            // Warm, as on a second start: read once so the page cache holds it.
            std::ifstream warm(data / "vorbel.db", std::ios::binary);
            std::vector<char> buffer(1 << 20);
            while (warm.read(buffer.data(), static_cast<std::streamsize>(buffer.size())))
                ;
        }

        // On the clipboard at start: the program captures it once its history is loaded (after the size limit is
        // enforced), so its row tells when the history is ready.
        const std::string marker = "start-up marker " + std::to_string(++starts);
        const pid_t owner =
            Spawn({"sh", "-c", "printf %s '" + marker + "' | exec xclip -quiet -selection clipboard"}, env, true);
        for (int i = 0; i < 250 && Run({"sh", "-c", "xclip -o -selection clipboard | grep -q '" + marker + "'"}) != 0;
             ++i)
            Sleep(20);

        Run({"xprop", "-root", "-remove", "GDK_VISUALS"});
        const Clock::time_point start = Clock::now();
        const pid_t pid = Spawn({ProgramPath()}, env, true);
        if (pid < 0) {
            state.SkipWithError("the program could not be started");
            return;
        }
        bool mapped = false;
        while (!mapped && Clock::now() - start < std::chrono::seconds(30)) {
            mapped = WindowMapped(pid);
            if (!mapped)
                Sleep(20);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        bool captured = false;
        while (mapped && !captured && Clock::now() - start < std::chrono::seconds(60)) {
            captured = HistoryHolds(data / "vorbel.db", marker);
            if (!captured)
                Sleep(10);
        }
        readyMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        kill(owner, SIGTERM);
        waitpid(owner, nullptr, 0);
        // The first paint and GTK's idle work follow the mapping: wait until the figure stays put for half a
        // second (at most five).
        std::optional<long> rss = StatusKb(pid, "VmRSS");
        const Clock::time_point settleEnd = Clock::now() + std::chrono::seconds(5);
        for (int stable = 0; mapped && rss && stable < 5 && Clock::now() < settleEnd;) {
            Sleep(100);
            const std::optional<long> now = StatusKb(pid, "VmRSS");
            stable = now && *now == *rss ? stable + 1 : 0;
            rss = now;
        }
        const std::optional<long> peak = StatusKb(pid, "VmHWM");
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!mapped || !rss || !peak) {
            state.SkipWithError("the main window did not appear");
            return;
        }
        if (!captured) {
            state.SkipWithError("the clipboard at start was not captured");
            return;
        }
        rssMb += *rss / 1024.0;
        peakMb += *peak / 1024.0;
    }
    state.counters["history_ready_ms"] = benchmark::Counter(readyMs, benchmark::Counter::kAvgIterations);
    state.counters["VmRSS_MB"] = benchmark::Counter(rssMb, benchmark::Counter::kAvgIterations);
    state.counters["VmHWM_MB"] = benchmark::Counter(peakMb, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(ResidentMemoryAtStart)
    ->Arg(0)
    ->Arg(1000000)
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return qm::bench::RunBenchmarksWithWx(argc, argv);
}
