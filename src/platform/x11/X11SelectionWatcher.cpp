#include "platform/x11/X11SelectionWatcher.h"

#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11EventDrain.h"

#include <X11/extensions/Xfixes.h>
#include <glib-unix.h>
#include <glib.h>

#include <vector>

namespace qm::platform::x11 {

X11SelectionWatcher::X11SelectionWatcher(const std::string& selection, std::function<void(Window)> onChange)
    : m_onChange(std::move(onChange)) {
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return;
    int errorBase = 0;
    if (!XFixesQueryExtension(m_display, &m_eventBase, &errorBase)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
        return;
    }
    {
        X11ErrorTrap trap(m_display);
        m_selection = XInternAtom(m_display, selection.c_str(), False);
        XFixesSelectSelectionInput(m_display, DefaultRootWindow(m_display), m_selection,
                                   XFixesSetSelectionOwnerNotifyMask);
    }
    m_source = g_unix_fd_add(ConnectionNumber(m_display), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                             reinterpret_cast<GUnixFDSourceFunc>(&X11SelectionWatcher::OnReadable), this);
    // The sync above may already have read an event into Xlib's queue, where the socket no longer shows it.
    if (XEventsQueued(m_display, QueuedAlready) > 0)
        Drain();
}

X11SelectionWatcher::~X11SelectionWatcher() {
    if (m_source)
        g_source_remove(m_source);
    if (m_display)
        XCloseDisplay(m_display);
}

void X11SelectionWatcher::Drain() {
    if (!m_display)
        return;
    std::vector<Window> owners;
    DrainEvents(m_display, [&](const XEvent& ev) {
        if (ev.type != m_eventBase + XFixesSelectionNotify)
            return;
        const auto& sel = reinterpret_cast<const XFixesSelectionNotifyEvent&>(ev);
        if (sel.selection == m_selection && sel.subtype == XFixesSetSelectionOwnerNotify)
            owners.push_back(sel.owner);
    });
    for (Window owner : owners)
        if (m_onChange)
            m_onChange(owner);
}

int X11SelectionWatcher::OnReadable(int, unsigned condition, void* self) {
    auto* watcher = static_cast<X11SelectionWatcher*>(self);
    if (condition & (G_IO_HUP | G_IO_ERR)) {
        watcher->m_source = 0;
        return G_SOURCE_REMOVE;
    }
    watcher->Drain();
    return G_SOURCE_CONTINUE;
}

} // namespace qm::platform::x11
