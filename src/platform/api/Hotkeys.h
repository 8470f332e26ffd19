// System-wide hotkeys.
#pragma once

#include "platform/api/PlatformTypes.h"

#include <functional>

namespace qm::platform {

class Hotkeys {
public:
    virtual ~Hotkeys() = default;

    // Registers a hotkey under an id; false when the key is taken by another program.
    virtual bool Register(int id, int virtualKey, int modifiers) = 0;
    virtual bool Unregister(int id) = 0;

    // Called on the GUI thread with the id of a pressed hotkey (key repeats are dropped).
    virtual void SetHandler(std::function<void(int id)> handler) = 0;
};

} // namespace qm::platform
