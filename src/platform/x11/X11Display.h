// The X11 connection of the backend and the extensions the program relies on.
#pragma once

#include <memory>
#include <string>

namespace qm::platform::x11 {

struct X11Extensions {
    bool xfixes = false;  // selection-owner change notification
    bool xtest = false;   // simulated keys and mouse buttons
    bool xinput2 = false; // raw mouse events for gestures
    bool xres = false;    // process id of a window's client
};

// Owns one Display connection; nothing outside src/platform/x11 sees Xlib types.
class X11Display {
public:
    // Opens the display named by `name` (or $DISPLAY when empty); IsOpen() tells whether it worked.
    explicit X11Display(const std::string& name = std::string());
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    const X11Extensions& GetExtensions() const { return m_extensions; }
    // The Xlib Display*, typed as void* to keep Xlib headers out of this header's users.
    void* GetNativeDisplay() const { return m_display; }

private:
    void* m_display = nullptr;
    X11Extensions m_extensions;
};

} // namespace qm::platform::x11
