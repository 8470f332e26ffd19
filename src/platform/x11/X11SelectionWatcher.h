// Tells when a selection changes owner: XFixes notification on a connection of its own, whose socket the
// GLib main loop watches, so it runs on the GUI thread between other events.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>

namespace qm::platform::x11 {

class X11SelectionWatcher {
public:
    // `onChange` gets the new owner window (None when the selection was given up).
    X11SelectionWatcher(const std::string& selection, std::function<void(Window owner)> onChange);
    ~X11SelectionWatcher();
    X11SelectionWatcher(const X11SelectionWatcher&) = delete;
    X11SelectionWatcher& operator=(const X11SelectionWatcher&) = delete;

    bool IsRunning() const { return m_source != 0; }
    // Handles every event that has arrived (also those already read into Xlib's queue).
    void Drain();

private:
    static int OnReadable(int fd, unsigned condition, void* self);

    Display* m_display = nullptr;
    std::function<void(Window)> m_onChange;
    Atom m_selection = None;
    int m_eventBase = 0;
    unsigned m_source = 0;
};

} // namespace qm::platform::x11
