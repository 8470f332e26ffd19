// Facts about running programs.
#pragma once

#include "platform/api/PlatformTypes.h"

namespace qm::platform {

struct RunningApplication {
    std::string exeName;  // file name of the executable ("firefox-esr")
    std::string exePath;  // full path of the executable
    std::string iconName; // name in the desktop icon theme, empty when unknown
};

class Processes {
public:
    virtual ~Processes() = default;

    // File name of the process's executable; empty when it has ended or cannot be read.
    virtual std::string GetExecutableName(int pid) = 0;
    virtual std::string GetExecutablePath(int pid) = 0;

    // True while the process exists and has not ended: one that has ended but was not yet reaped by its parent is
    // gone.
    virtual bool IsRunning(int pid) = 0;

    // Programs of the current user that are running now, one entry per executable.
    virtual std::vector<RunningApplication> ListRunningApplications() = 0;

    // The icon-theme name the installed desktop entries give a program's executable; empty when none does.
    virtual std::string FindIconName(const std::string& exeName) = 0;
};

} // namespace qm::platform
