// Empties the event queue of a private connection that a main-loop fd source watches.
#pragma once

#include <X11/Xlib.h>

#include <functional>

namespace qm::platform::x11 {

// Hands every pending event to `onEvent` under an error trap. The trap's closing sync may read what arrived
// meanwhile into Xlib's queue, where the socket no longer shows it: left there, an event would wait for some other
// wake-up of the loop, so this goes on until that queue is empty too.
void DrainEvents(Display* display, const std::function<void(const XEvent&)>& onEvent);

} // namespace qm::platform::x11
