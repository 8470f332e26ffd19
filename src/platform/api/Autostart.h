// Starting the program with the user's desktop session.
#pragma once

#include <string>

namespace qm::platform {

class Autostart {
public:
    virtual ~Autostart() = default;

    virtual bool IsEnabled() = 0;
    // Starts `command` (an executable path followed by its arguments) with the session.
    virtual bool Enable(const std::string& appName, const std::string& command) = 0;
    virtual bool Disable() = 0;
};

} // namespace qm::platform
