// Start with the session through an XDG autostart entry ($XDG_CONFIG_HOME/autostart/<name>.desktop).
#pragma once

#include "platform/api/Autostart.h"

namespace qm::platform::x11 {

class XdgAutostart : public Autostart {
public:
    // `fileName` is the entry's file name in the autostart folder, e.g. "quillmere.desktop".
    explicit XdgAutostart(std::string fileName);

    bool IsEnabled() override;
    std::vector<std::string> GetCommand() override;
    bool Enable(const std::string& appName, const std::vector<std::string>& argv) override;
    bool Disable() override;

    // The entry's full path, read from the environment at each call.
    std::string GetEntryPath() const;

private:
    std::string m_fileName;
};

} // namespace qm::platform::x11
