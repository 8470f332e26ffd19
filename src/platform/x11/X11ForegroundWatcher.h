// Tells when another window comes to the front: PropertyNotify of the window manager's _NET_ACTIVE_WINDOW on the
// root window, read on a connection of its own whose socket the GLib main loop watches (so it runs on the GUI
// thread between other events).
#pragma once

#include <X11/Xlib.h>

#include <functional>

namespace qm::platform::x11 {

class X11ForegroundWatcher {
public:
    // `onChange` gets each new active window; None (no window between two switches) is left out.
    explicit X11ForegroundWatcher(std::function<void(Window active)> onChange);
    ~X11ForegroundWatcher();
    X11ForegroundWatcher(const X11ForegroundWatcher&) = delete;
    X11ForegroundWatcher& operator=(const X11ForegroundWatcher&) = delete;

    bool IsRunning() const { return m_source != 0; }
    // Handles every event that has arrived (also those already read into Xlib's queue).
    void Drain();

private:
    static int OnReadable(int fd, unsigned condition, void* self);
    Window ReadActiveWindow();

    Display* m_display = nullptr;
    std::function<void(Window)> m_onChange;
    Atom m_netActiveWindow = None;
    Window m_last = None;
    unsigned m_source = 0;
};

} // namespace qm::platform::x11
