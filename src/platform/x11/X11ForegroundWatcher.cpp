#include "platform/x11/X11ForegroundWatcher.h"

#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11EventDrain.h"
#include "platform/x11/X11Property.h"

#include <X11/Xatom.h>
#include <glib-unix.h>
#include <glib.h>

namespace qm::platform::x11 {

X11ForegroundWatcher::X11ForegroundWatcher(std::function<void(Window)> onChange) : m_onChange(std::move(onChange)) {
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return;
    m_netActiveWindow = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
    {
        X11ErrorTrap trap(m_display);
        // Other clients select on the root too; adding our mask to theirs is allowed.
        XSelectInput(m_display, DefaultRootWindow(m_display), PropertyChangeMask);
    }
    m_last = ReadActiveWindow();
    m_source = g_unix_fd_add(ConnectionNumber(m_display), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                             reinterpret_cast<GUnixFDSourceFunc>(&X11ForegroundWatcher::OnReadable), this);
    // A round trip above may already have read events into Xlib's queue, where the socket no longer shows them.
    if (XEventsQueued(m_display, QueuedAlready) > 0)
        Drain();
}

X11ForegroundWatcher::~X11ForegroundWatcher() {
    if (m_source)
        g_source_remove(m_source);
    if (m_display)
        XCloseDisplay(m_display);
}

Window X11ForegroundWatcher::ReadActiveWindow() {
    X11ErrorTrap trap(m_display);
    X11Property active(m_display, DefaultRootWindow(m_display), m_netActiveWindow, 1);
    if (trap.HasError() || !active.IsValid() || active.GetType() != XA_WINDOW || !active.GetLongs())
        return None;
    return static_cast<Window>(static_cast<unsigned long>(active.GetLongs()[0]));
}

void X11ForegroundWatcher::Drain() {
    if (!m_display)
        return;
    bool changed = false;
    DrainEvents(m_display, [&](const XEvent& ev) {
        if (ev.type == PropertyNotify && ev.xproperty.atom == m_netActiveWindow)
            changed = true;
    });
    if (!changed)
        return;
    // Several notifications in one batch: only where the focus ended up matters.
    const Window active = ReadActiveWindow();
    if (active == None || active == m_last)
        return;
    m_last = active;
    if (m_onChange)
        m_onChange(active);
}

int X11ForegroundWatcher::OnReadable(int, unsigned condition, void* self) {
    auto* watcher = static_cast<X11ForegroundWatcher*>(self);
    if (condition & (G_IO_HUP | G_IO_ERR)) {
        watcher->m_source = 0;
        return G_SOURCE_REMOVE;
    }
    watcher->Drain();
    return G_SOURCE_CONTINUE;
}

} // namespace qm::platform::x11
