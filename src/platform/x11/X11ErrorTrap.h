// Catches X errors of one connection while alive, instead of Xlib's default of ending the process;
// errors of other connections go on to the handler that was installed before.
#pragma once

#include <X11/Xlib.h>

namespace qm::platform::x11 {

class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    // Syncs (so errors of requests sent meanwhile arrive) and restores the previous handler.
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Syncs and tells whether an error arrived since the trap was set (or since the last Reset).
    bool HasError();
    void Reset() { m_error = 0; }

private:
    static int Handler(Display* display, XErrorEvent* event);

    Display* m_display;
    X11ErrorTrap* m_outer;
    int (*m_previous)(Display*, XErrorEvent*) = nullptr;
    int m_error = 0;
};

} // namespace qm::platform::x11
