// System-wide hotkeys.
#pragma once

#include "platform/api/PlatformTypes.h"

#include <functional>

namespace qm::platform {

class Hotkeys {
public:
    virtual ~Hotkeys() = default;

    // Registers a hotkey under an id (a new combination under an id already registered replaces the old one); false
    // when the key is taken by another program, when another id has the same combination, or when no key of the
    // keyboard carries the virtual key.
    virtual bool Register(int id, int virtualKey, int modifiers) = 0;
    virtual bool Unregister(int id) = 0;

    // Called on the GUI thread with the id of a pressed hotkey (key repeats are dropped).
    virtual void SetHandler(std::function<void(int id)> handler) = 0;

    // While the key of a hotkey just pressed is still down, the desktop may hand every key and pointer event to us
    // (X11: our grab owns the keyboard), so a simulated keystroke or a popup menu would fail. Waits until that key is
    // released, keeping the program's events flowing; past `timeoutMs` gives the keyboard back and returns. Returns
    // at once when no hotkey key is down.
    virtual void WaitForKeyRelease(int timeoutMs) = 0;
};

} // namespace qm::platform
