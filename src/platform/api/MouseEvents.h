// Global mouse observation for gestures; events are watched, never swallowed.
#pragma once

#include "platform/api/PlatformTypes.h"

#include <functional>

namespace qm::platform {

struct MouseEvent {
    enum class Kind { ButtonDown, ButtonUp, Move } kind = Kind::Move;
    MouseButton button = MouseButton::Left;
    // The pointer in screen coordinates (for button events: where it was when the event was seen).
    Point position;
};

// The size of the whole screen area the pointer moves in (all monitors together).
struct ScreenSize {
    int width = 0;
    int height = 0;
};

class MouseEvents {
public:
    virtual ~MouseEvents() = default;

    // Starts watching the desktop's pointer: buttons (left, middle, right and the two extra ones; the wheel is left
    // out) and moves, delivered on the GUI thread. A pointer that comes to rest is reported once more where it
    // stopped. False when the desktop offers no way to watch (then nothing is delivered).
    virtual bool Start(std::function<void(const MouseEvent&)> handler) = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    virtual Point GetPointerPosition() = 0;
    virtual ScreenSize GetScreenSize() = 0;
};

} // namespace qm::platform
