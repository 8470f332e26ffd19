// Starting the program with the user's desktop session.
#pragma once

#include <string>
#include <vector>

namespace qm::platform {

class Autostart {
public:
    virtual ~Autostart() = default;

    virtual bool IsEnabled() = 0;
    // The argument vector the session starts the program with; empty when it does not start it.
    virtual std::vector<std::string> GetCommand() = 0;
    // Starts `argv` (the executable path and its arguments) with the session, under the name `appName`.
    virtual bool Enable(const std::string& appName, const std::vector<std::string>& argv) = 0;
    virtual bool Disable() = 0;
};

} // namespace qm::platform
