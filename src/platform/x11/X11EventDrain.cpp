#include "platform/x11/X11EventDrain.h"

#include "platform/x11/X11ErrorTrap.h"

namespace qm::platform::x11 {

void DrainEvents(Display* display, const std::function<void(const XEvent&)>& onEvent) {
    do {
        X11ErrorTrap trap(display);
        while (XPending(display) > 0) {
            XEvent ev;
            XNextEvent(display, &ev);
            onEvent(ev);
        }
    } while (XEventsQueued(display, QueuedAlready) > 0);
}

} // namespace qm::platform::x11
