// Everything the program needs of the desktop, behind one object. The backend linked into the executable
// (x11 in the program, fake in unit tests) defines CreatePlatform.
#pragma once

#include "platform/api/Autostart.h"
#include "platform/api/Clipboard.h"
#include "platform/api/Hotkeys.h"
#include "platform/api/KeyInjector.h"
#include "platform/api/MouseEvents.h"
#include "platform/api/Processes.h"
#include "platform/api/UiToolkit.h"
#include "platform/api/Windows.h"

#include <memory>

namespace qm::platform {

class Platform {
public:
    virtual ~Platform() = default;

    virtual const char* GetName() const = 0;

    // Each service may be null where the backend cannot provide it (no display, missing extension).
    virtual Clipboard* GetClipboard() = 0;
    // The primary selection (what Shift+Insert pastes in terminals); null where the desktop has none.
    virtual Clipboard* GetPrimarySelection() { return nullptr; }
    virtual KeyInjector* GetKeyInjector() = 0;
    virtual Hotkeys* GetHotkeys() = 0;
    virtual MouseEvents* GetMouseEvents() = 0;
    virtual Windows* GetWindows() = 0;
    virtual Processes* GetProcesses() = 0;
    virtual Autostart* GetAutostart() = 0;
    // The GUI toolkit beneath wx; null where there is none to reach.
    virtual UiToolkit* GetUiToolkit() { return nullptr; }
};

// Creates the backend this executable was linked with (defined by each backend).
std::unique_ptr<Platform> CreatePlatform();

// The process-wide instance, created with CreatePlatform on first use (defined by each backend, so the
// interface library does not depend on a backend).
Platform& GetPlatform();

// The process-wide instance if one exists; replacing it is for tests and start-up.
Platform* PeekPlatform();
void SetPlatform(std::unique_ptr<Platform> platform);

} // namespace qm::platform
