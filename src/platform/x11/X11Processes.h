// Running programs, read from /proc; icons from the desktop entries of installed applications.
#pragma once

#include "platform/api/Processes.h"

#include <functional>
#include <map>

namespace qm::platform::x11 {

// A process that holds a connection to the X server.
struct ConnectedProcess {
    int pid = 0;
    int processGroup = 0;
    int session = 0;
};

// Processes of this user holding a connection to the same X server as the connected socket `connectionFd` (our
// own connection): their sockets are paired with sockets the server accepted on the same address. Read from the
// kernel's socket list (sock_diag) and /proc/PID/fd; empty when either cannot be read. Only the processes that
// `consider` accepts (given pid, group and session) have their open files read, in /proc's order.
std::vector<ConnectedProcess> ListProcessesConnectedLike(
    int connectionFd, const std::function<bool(const ConnectedProcess&)>& consider = nullptr);

// True while the process exists and has not ended (an ended, unreaped one counts as gone).
bool IsProcessRunning(int pid);

// What the scheduler says of a process's main thread: its state ('S' asleep, 'R' running or ready to run, ...; '\0'
// when it cannot be read) and how often it has left the processor. A thread seen asleep twice with the same count
// has slept all the time between.
struct ProcessActivity {
    char state = '\0';
    unsigned long long switches = 0;
};
ProcessActivity ReadProcessActivity(int pid);

// The process at the other end of a local socket (the X server of a connection); 0 when the kernel cannot name it.
int PeerProcessId(int socketFd);

class X11Processes : public Processes {
public:
    std::string GetExecutableName(int pid) override;
    std::string GetExecutablePath(int pid) override;
    bool IsRunning(int pid) override { return IsProcessRunning(pid); }
    std::vector<RunningApplication> ListRunningApplications() override;
    std::string FindIconName(const std::string& exeName) override;

private:
    // Executable name -> icon of its desktop entry, built on first use.
    std::map<std::string, std::string> m_icons;
    bool m_iconsLoaded = false;
};

} // namespace qm::platform::x11
