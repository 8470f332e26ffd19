// Running programs, read from /proc; icons from the desktop entries of installed applications.
#pragma once

#include "platform/api/Processes.h"

#include <map>

namespace qm::platform::x11 {

class X11Processes : public Processes {
public:
    std::string GetExecutableName(int pid) override;
    std::string GetExecutablePath(int pid) override;
    std::vector<RunningApplication> ListRunningApplications() override;
    std::string FindIconName(const std::string& exeName) override;

private:
    // Executable name -> icon of its desktop entry, built on first use.
    std::map<std::string, std::string> m_icons;
    bool m_iconsLoaded = false;
};

} // namespace qm::platform::x11
