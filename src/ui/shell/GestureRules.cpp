/*
 * Implements the gesture rules the header declares. GestureOptionsFrom copies the mouse fields of
 * the live options, and the free functions decide the corner, the held button and whether the
 * pointer moved too far. GestureTracker keeps the options given to SetOptions and the position of
 * the last press. OnMouseEvent only starts and stops the two timers through the hooks. The timer
 * callbacks, which the hooks' owner calls when a timer fires, make the final checks and open the
 * window.
 */
#include "ui/shell/GestureRules.h"

#include "core/LiveOptions.h"
#include "core/input/Keystrokes.h"

#include <cstdlib>

namespace qm::shell {

namespace {
// A corner reaches this far (exclusive) from the screen's edges on both axes.
constexpr int kCornerReach = 5;
// After the simulated release, the application gets a moment before our window takes the front.
constexpr int kAfterReleaseMs = 32;
} // namespace

GestureOptions GestureOptionsFrom(const LiveOptions& live) {
    GestureOptions options;
    options.mouseMode = live.MouseMode;
    options.mouseDelay = live.MouseDelay;
    options.moveDelta = live.MouseMoveDelta;
    options.sendKeyUp = live.MouseSendKeyUp;
    options.cornerDelay = live.MouseCornerDelay;
    options.corners[0] = live.MouseCorner1;
    options.corners[1] = live.MouseCorner2;
    options.corners[2] = live.MouseCorner3;
    options.corners[3] = live.MouseCorner4;
    return options;
}

bool WantsMouseObserver(const GestureOptions& options) {
    return options.mouseMode != 0 || options.corners[0] || options.corners[1] || options.corners[2] ||
           options.corners[3];
}

// Each edge test is a strict distance below kCornerReach, so 0 to 4 pixels count. On a 1920x1080
// screen, (1917, 3) is right (|-3| < 5) and top (3 < 5), giving 2. At (10, 3) neither left nor
// right holds, so the result is 0.
int CornerAt(platform::Point p, platform::ScreenSize screen) {
    const bool left = std::abs(p.x) < kCornerReach;
    const bool right = std::abs(p.x - screen.width) < kCornerReach;
    const bool top = std::abs(p.y) < kCornerReach;
    const bool bottom = std::abs(p.y - screen.height) < kCornerReach;
    if (left && top)
        return 1;
    if (right && top)
        return 2;
    if (left && bottom)
        return 3;
    if (right && bottom)
        return 4;
    return 0;
}

std::optional<platform::MouseButton> HoldButtonOfMode(long mouseMode) {
    switch (mouseMode) {
    case 1:
        return platform::MouseButton::Middle;
    case 2:
        return platform::MouseButton::Right;
    case 3:
        return platform::MouseButton::Left;
    case 4:
        return platform::MouseButton::X1;
    case 5:
        return platform::MouseButton::X2;
    default:
        return std::nullopt;
    }
}

// The limit is strictly more than delta on either axis. With delta 15, a drift of exactly 15
// pixels still counts as a hold and 16 ends it.
bool HoldMovedTooFar(platform::Point start, platform::Point now, long delta) {
    return std::abs(now.x - start.x) > delta || std::abs(now.y - start.y) > delta;
}

void GestureTracker::OnMouseEvent(const platform::MouseEvent& event) {
    using Kind = platform::MouseEvent::Kind;
    if (event.kind == Kind::Move) {
        // With no corner enabled, moves are ignored outright and the corner timer is not stopped
        // either.
        if (!options.corners[0] && !options.corners[1] && !options.corners[2] && !options.corners[3])
            return;
        const int corner = CornerAt(event.position, hooks.screen());
        // Every move inside the corner restarts the delay: it ends only once the pointer rests there.
        if (corner != 0 && options.corners[corner - 1])
            hooks.startCornerTimer(static_cast<int>(options.cornerDelay));
        else
            hooks.stopCornerTimer();
        return;
    }
    const std::optional<platform::MouseButton> held = HoldButtonOfMode(options.mouseMode);
    // Events of other buttons leave the hold timer alone, and so does every button event when the
    // mode holds no button.
    if (!held || event.button != *held)
        return;
    if (event.kind == Kind::ButtonDown) {
        holdStart = event.position;
        hooks.startHoldTimer(static_cast<int>(options.mouseDelay));
    } else {
        hooks.stopHoldTimer();
    }
}

bool GestureTracker::OnHoldTimer() {
    // Movement is judged only here, against the pointer at the moment the timer fires, not on each
    // move event.
    if (HoldMovedTooFar(holdStart, hooks.pointer(), options.moveDelta))
        return false;
    if (hooks.mainWindowInFront() || hooks.foregroundExcluded())
        return false;
    // The button is still down in the application when the delay passes, so with sendKeyUp its
    // release is sent there first. Modes with no matching flag send nothing.
    if (options.sendKeyUp) {
        int flags = 0;
        int xButton = 0;
        switch (options.mouseMode) {
        case 1:
            flags = MOUSEEVENTF_MIDDLEUP;
            break;
        case 2:
            flags = MOUSEEVENTF_RIGHTUP;
            break;
        case 3:
            flags = MOUSEEVENTF_LEFTUP;
            break;
        case 4:
            flags = MOUSEEVENTF_XUP;
            xButton = XBUTTON1;
            break;
        case 5:
            flags = MOUSEEVENTF_XUP;
            xButton = XBUTTON2;
            break;
        default:
            break;
        }
        if (flags) {
            hooks.releaseButton(flags, xButton);
            hooks.pause(kAfterReleaseMs);
        }
    }
    // Only mode 2, the right-button hold, is reported as byRightHold.
    hooks.showAtMouse(options.mouseMode == 2);
    return true;
}

bool GestureTracker::OnCornerTimer() {
    // Unlike the hold, the pointer's position is not checked again here: OnMouseEvent already
    // stops this timer once a move leaves the enabled corner.
    if (hooks.foregroundExcluded())
        return false;
    hooks.showAtMouse(false);
    return true;
}

} // namespace qm::shell
