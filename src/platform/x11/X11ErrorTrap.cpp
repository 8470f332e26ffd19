#include "platform/x11/X11ErrorTrap.h"

namespace qm::platform::x11 {

namespace {
// Innermost trap; traps nest like a stack (GUI thread only).
X11ErrorTrap* g_top = nullptr;
} // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : m_display(display), m_outer(g_top) {
    m_previous = XSetErrorHandler(&X11ErrorTrap::Handler);
    g_top = this;
}

X11ErrorTrap::~X11ErrorTrap() {
    XSync(m_display, False);
    g_top = m_outer;
    XSetErrorHandler(m_previous);
}

bool X11ErrorTrap::HasError() {
    XSync(m_display, False);
    return m_error != 0;
}

int X11ErrorTrap::Handler(Display* display, XErrorEvent* event) {
    for (X11ErrorTrap* t = g_top; t; t = t->m_outer) {
        if (t->m_display == display) {
            if (!t->m_error)
                t->m_error = event->error_code;
            return 0;
        }
    }
    // Not one of ours: whoever was there before us decides.
    X11ErrorTrap* bottom = g_top;
    while (bottom && bottom->m_outer)
        bottom = bottom->m_outer;
    if (bottom && bottom->m_previous)
        return bottom->m_previous(display, event);
    return 0;
}

} // namespace qm::platform::x11
