/*
 * Starts child processes with posix_spawnp, with stdin on /dev/null and, on request, stdout into a
 * pipe. Wait polls waitpid without blocking and drains that pipe between polls. The first status
 * it reaps is kept in m_status, so later Wait, Signal and destructor calls know the pid is no
 * longer this child's. RunCommand runs a command to its end and returns its output, and FindWindow
 * and FirstLineOf keep only the first line of it.
 */
#include "common/Subprocess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qm::test {

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

Subprocess::Subprocess(const std::vector<std::string>& argv, bool captureOutput) {
    // The pointers borrow the caller's strings, which outlive the spawn; the trailing null ends
    // the list as posix_spawnp requires.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    // O_CLOEXEC keeps both ends out of other children; the dup2 action gives the child a stdout
    // without that flag.
    if (captureOutput && pipe2(pipeFds, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        m_outFd = pipeFds[0];
    }
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // With -1 the object counts as not started, so Signal, Wait and the destructor leave it alone.
    if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end so that, once the child exits, read returns 0 and draining
    // stops.
    if (pipeFds[1] >= 0)
        close(pipeFds[1]);
}

Subprocess::~Subprocess() {
    // A reaped pid may already belong to another process, so only an unreaped child is killed and
    // then reaped.
    if (m_pid > 0 && !m_status) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_outFd >= 0)
        close(m_outFd);
}

void Subprocess::Signal(int sig) {
    if (m_pid > 0 && !m_status)
        kill(m_pid, sig);
}

std::optional<int> Subprocess::Wait(std::chrono::milliseconds timeout) {
    if (m_status || m_pid <= 0)
        return m_status;
    auto end = std::chrono::steady_clock::now() + ScaledWait(timeout);
    // do-while checks at least once, so even a zero time-out notices a child that has already
    // ended.
    do {
        int status = 0;
        pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            // A child killed by SIGSEGV (11) reports 128 + 11 = 139.
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return m_status;
        }
        ReadOutput(); // keeps a chatty child from blocking on a full pipe
        SleepMs(10);
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}

// poll with a zero time-out reads only bytes already there and never blocks; the bytes build up in
// m_output, so each call returns all output so far.
std::string Subprocess::ReadOutput() {
    if (m_outFd < 0)
        return m_output;
    char buf[4096];
    for (;;) {
        pollfd p{m_outFd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0)
            break;
        ssize_t n = read(m_outFd, buf, sizeof buf);
        if (n <= 0)
            break;
        m_output.append(buf, static_cast<size_t>(n));
    }
    return m_output;
}

std::optional<std::string> FindWindow(const std::string& titleRegex, pid_t pid) {
    // --all: without it xdotool takes a window that meets any one condition, such as a window of another process
    // with that title, or one of this process made before its title (and before it handles signals).
    std::vector<std::string> argv{"xdotool", "search", "--all", "--onlyvisible"};
    if (pid > 0) {
        argv.push_back("--pid");
        argv.push_back(std::to_string(pid));
    }
    argv.push_back("--name");
    argv.push_back(titleRegex);
    auto out = RunCommand(argv, std::chrono::seconds(2));
    if (!out || out->empty())
        return std::nullopt;
    // xdotool prints one id per line; the first is taken.
    return out->substr(0, out->find('\n'));
}

bool IsWindowShown(const std::string& titleRegex, pid_t pid) {
    return FindWindow(titleRegex, pid).has_value();
}

std::optional<std::string> RunCommand(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    Subprocess p(argv, true);
    if (!p.IsStarted())
        return std::nullopt;
    auto rc = p.Wait(timeout);
    if (!rc || *rc != 0)
        return std::nullopt;
    return p.ReadOutput();
}

std::string FirstLineOf(const std::vector<std::string>& argv) {
    // On failure the text is empty; with no newline, find gives npos and substr keeps the whole
    // text.
    const std::string out = RunCommand(argv).value_or("");
    return out.substr(0, out.find('\n'));
}

} // namespace qm::test
