#include "platform/x11/X11ErrorTrap.h"

namespace qm::platform::x11 {

namespace {
// Innermost live trap. Xlib has one process-wide error handler; the program touches X only from the GUI thread.
X11ErrorTrap* g_currentTrap = nullptr;
} // namespace

X11ErrorTrap::X11ErrorTrap(Display* display)
    : m_display(display), m_previousTrap(g_currentTrap), m_previousHandler(nullptr) {
    // Requests already queued belong to whoever was before us.
    XSync(m_display, False);
    m_previousHandler = XSetErrorHandler(&X11ErrorTrap::Handler);
    g_currentTrap = this;
}

X11ErrorTrap::~X11ErrorTrap() {
    XSync(m_display, False);
    g_currentTrap = m_previousTrap;
    XSetErrorHandler(m_previousHandler);
}

bool X11ErrorTrap::HasError() {
    XSync(m_display, False);
    return m_errorCode != Success;
}

int X11ErrorTrap::Handler(Display* display, XErrorEvent* event) {
    // Errors of another connection (the toolkit's) go to the handler that was there before.
    for (X11ErrorTrap* trap = g_currentTrap; trap; trap = trap->m_previousTrap) {
        if (trap->m_display == display) {
            if (trap->m_errorCode == Success)
                trap->m_errorCode = event->error_code;
            return 0;
        }
    }
    X11ErrorTrap* outermost = g_currentTrap;
    while (outermost && outermost->m_previousTrap)
        outermost = outermost->m_previousTrap;
    XErrorHandler previous = outermost ? outermost->m_previousHandler : nullptr;
    return previous ? previous(display, event) : 0;
}

} // namespace qm::platform::x11
