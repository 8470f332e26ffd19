// Global mouse observation for gestures; events are watched, never swallowed.
#pragma once

#include "platform/api/PlatformTypes.h"

#include <functional>

namespace qm::platform {

struct MouseEvent {
    enum class Kind { ButtonDown, ButtonUp, Move } kind = Kind::Move;
    MouseButton button = MouseButton::Left;
    Point position;
};

class MouseEvents {
public:
    virtual ~MouseEvents() = default;

    virtual bool Start(std::function<void(const MouseEvent&)> handler) = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    virtual Point GetPointerPosition() = 0;
};

} // namespace qm::platform
