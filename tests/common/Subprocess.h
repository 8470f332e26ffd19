// Running other programs from tests: the program under test, xclip, xdotool, zenity.
#pragma once

#include "common/WaitScale.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace qm::test {

// A child process; killed (SIGKILL) and reaped on destruction if still running.
class Subprocess {
public:
    // Starts argv[0] (looked up in PATH) with stdout captured when `captureOutput`.
    explicit Subprocess(const std::vector<std::string>& argv, bool captureOutput = false);
    ~Subprocess();
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;

    bool IsStarted() const { return m_pid > 0; }
    pid_t GetPid() const { return m_pid; }
    void Signal(int sig);
    // Waits for the exit; the exit code, 128+signal when killed, nullopt on time-out (scaled: common/WaitScale.h).
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // Everything written to stdout so far (reads until EOF once the process has ended).
    std::string ReadOutput();

private:
    pid_t m_pid = -1;
    int m_outFd = -1;
    std::string m_output;
    std::optional<int> m_status;
};

// Runs a command to its end; its stdout, or nullopt when it fails or outlasts the (scaled) time-out.
std::optional<std::string> RunCommand(const std::vector<std::string>& argv,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(10));

void SleepMs(int ms);

// The first line of a command's output, without its line end ("" when it failed).
std::string FirstLineOf(const std::vector<std::string>& argv);

// The id of a mapped window whose title matches `titleRegex`; with `pid` only a window of that process counts,
// so a window another test left closing is not taken for the one awaited.
std::optional<std::string> FindWindow(const std::string& titleRegex, pid_t pid = 0);
bool IsWindowShown(const std::string& titleRegex, pid_t pid = 0);

// Polls `condition` every 50 ms until it holds or the (scaled) time-out passes.
template <typename F> bool WaitUntil(F condition, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + ScaledWait(timeout);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        SleepMs(50);
    }
    return condition();
}

} // namespace qm::test
