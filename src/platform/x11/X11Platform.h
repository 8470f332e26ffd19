// The real desktop backend on X11.
#pragma once

#include "platform/api/Platform.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11KeyInjector.h"
#include "platform/x11/X11UiToolkit.h"
#include "platform/x11/XdgAutostart.h"

#include <memory>

namespace qm::platform::x11 {

// Builds the display and process services eagerly and the window service only when the display
// opened; in the source file, the key injector, hotkeys, mouse events and clipboards are created
// on their first get. Getters return null for a service that is not available.
class X11Platform : public Platform {
public:
    X11Platform();
    ~X11Platform() override;

    const char* GetName() const override { return "x11"; }
    Clipboard* GetClipboard() override;
    Clipboard* GetPrimarySelection() override;
    KeyInjector* GetKeyInjector() override;
    Hotkeys* GetHotkeys() override;
    MouseEvents* GetMouseEvents() override;
    Windows* GetWindows() override { return m_windows.get(); }
    Processes* GetProcesses() override { return m_processes.get(); }
    Autostart* GetAutostart() override { return &m_autostart; }
    UiToolkit* GetUiToolkit() override { return &m_uiToolkit; }

    // Null when no display could be opened.
    X11Display* GetDisplay() { return m_display && m_display->IsOpen() ? m_display.get() : nullptr; }

private:
    // Declared first, so it is destroyed last, after m_windows, which was built with a reference
    // to it.
    std::unique_ptr<X11Display> m_display;
    std::unique_ptr<Windows> m_windows;
    std::unique_ptr<Processes> m_processes;
    // Declared before m_hotkeys, so it outlives the hotkeys that its before-input hook calls; the
    // destructor clears that hook first.
    std::unique_ptr<X11KeyInjector> m_keyInjector;
    XdgAutostart m_autostart{"quillmere.desktop"};
    X11UiToolkit m_uiToolkit;
    std::unique_ptr<class X11Clipboard> m_clipboard;
    std::unique_ptr<class X11Clipboard> m_primary;
    std::unique_ptr<class X11Hotkeys> m_hotkeys;
    std::unique_ptr<class X11MouseEvents> m_mouse;
};

} // namespace qm::platform::x11
