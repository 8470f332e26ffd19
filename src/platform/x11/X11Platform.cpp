#include "platform/x11/X11Platform.h"

#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Hotkeys.h"
#include "platform/x11/X11MouseEvents.h"
#include "platform/x11/X11Processes.h"
#include "platform/x11/X11Windows.h"

namespace qm::platform {

Platform& GetPlatform() {
    if (!PeekPlatform())
        SetPlatform(CreatePlatform());
    return *PeekPlatform();
}

std::unique_ptr<Platform> CreatePlatform() {
    return std::make_unique<x11::X11Platform>();
}

namespace x11 {

X11Platform::X11Platform() : m_display(std::make_unique<X11Display>()), m_processes(std::make_unique<X11Processes>()) {
    if (m_display->IsOpen())
        m_windows = std::make_unique<X11Windows>(*m_display);
}

namespace {
// How long a keystroke or a click waits for the key of a hotkey just pressed to be let go.
constexpr int kHotkeyReleaseWaitMs = 2000;
} // namespace

X11Platform::~X11Platform() {
    // The key injector's hook refers to the hotkeys.
    if (m_keyInjector)
        m_keyInjector->SetBeforeInput(nullptr);
}

KeyInjector* X11Platform::GetKeyInjector() {
    if (!m_keyInjector) {
        m_keyInjector = std::make_unique<X11KeyInjector>();
        // While a hotkey's key is down our grab takes every key: simulated input waits until it is let go.
        m_keyInjector->SetBeforeInput([this] {
            if (m_hotkeys)
                m_hotkeys->WaitForKeyRelease(kHotkeyReleaseWaitMs);
        });
    }
    return m_keyInjector->IsAvailable() ? m_keyInjector.get() : nullptr;
}

Hotkeys* X11Platform::GetHotkeys() {
    if (!m_hotkeys && GetDisplay())
        m_hotkeys = std::make_unique<X11Hotkeys>();
    return m_hotkeys && m_hotkeys->IsAvailable() ? m_hotkeys.get() : nullptr;
}

MouseEvents* X11Platform::GetMouseEvents() {
    if (!m_mouse && GetDisplay())
        m_mouse = std::make_unique<X11MouseEvents>();
    return m_mouse && m_mouse->IsAvailable() ? m_mouse.get() : nullptr;
}

Clipboard* X11Platform::GetClipboard() {
    if (!m_clipboard && GetDisplay())
        m_clipboard = std::make_unique<X11Clipboard>("CLIPBOARD");
    return m_clipboard && m_clipboard->IsUsable() ? m_clipboard.get() : nullptr;
}

Clipboard* X11Platform::GetPrimarySelection() {
    if (!m_primary && GetDisplay())
        m_primary = std::make_unique<X11Clipboard>("PRIMARY");
    return m_primary && m_primary->IsUsable() ? m_primary.get() : nullptr;
}

} // namespace x11
} // namespace qm::platform
