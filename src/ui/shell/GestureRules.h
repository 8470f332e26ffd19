// The two mouse gestures that open the main window from any application, as a plain class: holding a chosen button
// without moving, and resting the pointer in an enabled screen corner. It reads the desktop's mouse observer's
// events and drives two one-shot timers through hooks, so tests run it on the fake platform with a clock of their own.
#pragma once

#include "platform/api/MouseEvents.h"

#include <functional>
#include <optional>

namespace qm {
struct LiveOptions;
}

namespace qm::shell {

struct GestureOptions {
    long mouseMode = 0; // 0 none, 1 middle, 2 right, 3 left, 4 first extra button, 5 second extra button
    long mouseDelay = 1000;
    long moveDelta = 15;
    bool sendKeyUp = true;
    long cornerDelay = 300;
    bool corners[4] = {false, false, false, false}; // top-left, top-right, bottom-left, bottom-right
};

GestureOptions GestureOptionsFrom(const LiveOptions& live);

// The observer runs only when a gesture is on: a held button or any corner.
bool WantsMouseObserver(const GestureOptions& options);

// The corner (1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right) within 4 pixels of `p` on both axes, counted
// from (0, 0) and the screen's width and height; 0 for none.
int CornerAt(platform::Point p, platform::ScreenSize screen);

// The button a mouse mode holds; none for 0 and values out of range.
std::optional<platform::MouseButton> HoldButtonOfMode(long mouseMode);

// The pointer left the hold: more than `delta` pixels horizontally or vertically.
bool HoldMovedTooFar(platform::Point start, platform::Point now, long delta);

// What a hold needs of the window and the desktop.
struct GestureHooks {
    std::function<void(int ms)> startHoldTimer;
    std::function<void()> stopHoldTimer;
    std::function<void(int ms)> startCornerTimer;
    std::function<void()> stopCornerTimer;
    std::function<platform::Point()> pointer;
    std::function<platform::ScreenSize()> screen;
    // The foreground window is the main window.
    std::function<bool()> mainWindowInFront;
    std::function<bool()> foregroundExcluded;
    // Releases the held button in the application (Windows-style mouse flags and X button), then pauses.
    std::function<void(int flags, int xButton)> releaseButton;
    std::function<void(int ms)> pause;
    // The window opens centred on the pointer; `byRightHold` when the right button's hold opened it.
    std::function<void(bool byRightHold)> showAtMouse;
};

class GestureTracker {
public:
    GestureTracker(GestureHooks hooks) : hooks(std::move(hooks)) {}

    void SetOptions(const GestureOptions& value) { options = value; }
    const GestureOptions& GetOptions() const { return options; }

    // One event of the observer: a move restarts the corner's delay in an enabled corner and stops it elsewhere;
    // the chosen button's press starts the hold's delay, its release stops it.
    void OnMouseEvent(const platform::MouseEvent& event);
    // The hold's delay passed with the button down. True when the window was opened.
    bool OnHoldTimer();
    // The corner's delay passed with the pointer at rest there. True when the window was opened.
    bool OnCornerTimer();

    platform::Point GetHoldStart() const { return holdStart; }

private:
    GestureHooks hooks;
    GestureOptions options;
    platform::Point holdStart;
};

} // namespace qm::shell
