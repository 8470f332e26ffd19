// A session bus of the test's own, with the accessibility bridge allowed: the program's toolkit finds the
// accessibility bus through it, and tests press its controls over that. Ended with the object.
#pragma once

#include "common/Subprocess.h"

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>

#include <sys/types.h>

namespace qm::test {

class PrivateSessionBus {
public:
    PrivateSessionBus() {
        const auto bus = RunCommand({"dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"});
        if (!bus)
            return;
        std::istringstream lines(*bus);
        std::string address, pid;
        std::getline(lines, address);
        std::getline(lines, pid);
        m_pid = std::atoi(pid.c_str());
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        unsetenv("NO_AT_BRIDGE");
    }
    ~PrivateSessionBus() {
        if (m_pid > 0)
            kill(m_pid, SIGTERM);
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool IsStarted() const { return m_pid > 0; }

private:
    pid_t m_pid = 0;
};

} // namespace qm::test
