// The mouse gestures on the fake platform with a clock of the test's own: screen corners, holding a button, what
// ends a hold, and the simulated release before the window opens.
#include "ui/shell/GestureRules.h"
#include "core/input/Keystrokes.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace qm::shell;
using qm::platform::InputAction;
using qm::platform::MouseButton;
using qm::platform::MouseEvent;
using qm::platform::Point;
using Kind = MouseEvent::Kind;

namespace {

// The main window's side: two one-shot timers on the test's clock, the fake desktop's pointer and keys.
struct Rig {
    // The screen size is set before anything reads it, and the tracker is built before the fake
    // mouse starts, because Start routes every emitted event straight to tracker->OnMouseEvent.
    Rig() {
        fake.mouse.SetScreenSize({1280, 800});
        GestureHooks hooks;
        // Each timer is only a due time on the rig's clock: starting it again overwrites that
        // time, which is how a move inside a corner restarts its delay, and stopping it clears the
        // time so Advance never fires it.
        hooks.startHoldTimer = [this](int ms) { holdDue = now + ms; };
        hooks.stopHoldTimer = [this] { holdDue.reset(); };
        hooks.startCornerTimer = [this](int ms) { cornerDue = now + ms; };
        hooks.stopCornerTimer = [this] { cornerDue.reset(); };
        hooks.pointer = [this] { return fake.mouse.GetPointerPosition(); };
        hooks.screen = [this] { return fake.mouse.GetScreenSize(); };
        hooks.mainWindowInFront = [this] { return ourWindowInFront; };
        hooks.foregroundExcluded = [this] { return excluded; };
        // The release goes through qm::SendMouseInput into fake.keys, so the tests read it back
        // from GetActions in order with the entries of the pause hook.
        hooks.releaseButton = [this](int flags, int xButton) { qm::SendMouseInput(fake.keys, flags, xButton); };
        hooks.pause = [this](int ms) { fake.keys.Pause(ms); };
        hooks.showAtMouse = [this](bool byRightHold) { opened.push_back(byRightHold ? "right hold" : "at mouse"); };
        tracker.emplace(hooks);
        fake.mouse.Start([this](const MouseEvent& e) { tracker->OnMouseEvent(e); });
    }

    // Slot 0 enables corner 1 (top-left, as CornerAt numbers it) and slot 3 enables corner 4
    // (bottom-right); the slots of corners 2 and 3 keep their defaults.
    void Options(long mode, bool corner1 = false, bool corner4 = false) {
        GestureOptions options;
        options.mouseMode = mode;
        options.corners[0] = corner1;
        options.corners[3] = corner4;
        tracker->SetOptions(options);
    }

    void Move(int x, int y) { fake.mouse.Emit({Kind::Move, MouseButton::Left, {x, y}}); }
    // Button events carry the current pointer position, so a hold starts wherever the last Move or
    // SetPointerPosition left the pointer.
    void Button(Kind kind, MouseButton button) { fake.mouse.Emit({kind, button, fake.mouse.GetPointerPosition()}); }
    // Moves the clock on, firing the timers that come due.
    void Advance(int ms) {
        now += ms;
        if (holdDue && *holdDue <= now) {
            holdDue.reset();
            tracker->OnHoldTimer();
        }
        if (cornerDue && *cornerDue <= now) {
            cornerDue.reset();
            tracker->OnCornerTimer();
        }
    }

    qm::platform::FakePlatform fake;
    std::optional<GestureTracker> tracker;
    int now = 0;
    std::optional<int> holdDue, cornerDue;
    bool ourWindowInFront = false, excluded = false;
    std::vector<std::string> opened;
};

// Corner numbers run 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right, and 0 for none. On
// 1280x800 a corner needs x in 0..4 or 1276..1279 and y in 0..4 or 796..799 at once; (5, 0) is
// outside, while negative coordinates still count as top-left.
TEST(GestureRulesTest, CornersAreFourPixelsDeepOnBothAxes) {
    const qm::platform::ScreenSize screen{1280, 800};
    const struct {
        Point p;
        int corner;
    } cases[] = {
        {{4, 4}, 1},      {{0, 0}, 1},      {{5, 0}, 0},     {{0, 5}, 0},   {{-4, -4}, 1},
        {{1276, 0}, 2},   {{1279, 4}, 2},   {{1275, 0}, 0},  {{0, 799}, 3}, {{4, 796}, 3},
        {{1279, 799}, 4}, {{1276, 796}, 4}, {{640, 400}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CornerAt(c.p, screen), c.corner) << c.p.x << "," << c.p.y;
}

TEST(GestureRulesTest, RestingInAnEnabledCornerOpensTheWindowAfterItsDelay) {
    Rig rig;
    rig.Options(0, true);
    rig.Move(5, 0);
    rig.Advance(1000);
    EXPECT_TRUE(rig.opened.empty()) << "(5, 0) is no corner";
    rig.Move(4, 4);
    rig.Advance(200);
    rig.Move(3, 3); // a move inside the corner starts the delay again
    // After the restart, 200 ms leave the window closed and 300 ms open it, so the delay counts
    // from the last move and ends after more than 200 and at most 300 ms.
    rig.Advance(200);
    EXPECT_TRUE(rig.opened.empty());
    rig.Advance(100);
    EXPECT_EQ(rig.opened, (std::vector<std::string>{"at mouse"}));

    rig.opened.clear();
    rig.Move(1279, 799); // bottom-right, not enabled
    rig.Advance(1000);
    rig.Move(2, 2);
    rig.Advance(100);
    rig.Move(300, 300); // left before the delay
    rig.Advance(1000);
    EXPECT_TRUE(rig.opened.empty());

    rig.excluded = true;
    // Corner 1 is enabled and the pointer rests 300 ms, long enough otherwise, so only the
    // excluded foreground keeps the window closed.
    rig.Move(0, 0);
    rig.Advance(300);
    EXPECT_TRUE(rig.opened.empty()) << "an excluded application in front";
}

TEST(GestureRulesTest, AHeldButtonOpensTheWindowUnlessItMovedTooFar) {
    // The pointer moves by (moved, -moved/2) from where the button went down: 15 gives (15, -7)
    // and still opens, while 16 and -16 give (16, -8) and (-16, 8) and cancel the hold.
    for (int moved : {0, 15, 16, -16}) {
        Rig rig;
        // Mode 2 makes the right button the hold button, which reaches showAtMouse as a right
        // hold.
        rig.Options(2);
        rig.fake.mouse.SetPointerPosition({500, 400});
        rig.Button(Kind::ButtonDown, MouseButton::Right);
        rig.Move(500 + moved, 400 - moved / 2);
        rig.Advance(1000);
        if (std::abs(moved) <= 15) {
            EXPECT_EQ(rig.opened, (std::vector<std::string>{"right hold"})) << moved;
            // The held button is released in the application first, then a short pause.
            EXPECT_EQ(rig.fake.keys.GetActions(),
                      (std::vector<InputAction>{{InputAction::Kind::Mouse, static_cast<int>(MouseButton::Right), false},
                                                {InputAction::Kind::Pause, 32, false}}));
        } else {
            EXPECT_TRUE(rig.opened.empty()) << moved;
        }
    }
}

TEST(GestureRulesTest, WhatEndsOrStopsAHold) {
    Rig rig;
    // Mode 3 holds the left button.
    rig.Options(3);
    rig.Button(Kind::ButtonDown, MouseButton::Left);
    // A release after 999 ms comes before the hold opens anything, while the 1000 ms hold further
    // down does open the window.
    rig.Advance(999);
    rig.Button(Kind::ButtonUp, MouseButton::Left);
    rig.Advance(10);
    rig.Button(Kind::ButtonDown, MouseButton::Right); // not the chosen button
    rig.Advance(2000);
    EXPECT_TRUE(rig.opened.empty());

    rig.ourWindowInFront = true;
    rig.Button(Kind::ButtonDown, MouseButton::Left);
    rig.Advance(1000);
    EXPECT_TRUE(rig.opened.empty()) << "held over our own window";

    rig.ourWindowInFront = false;
    rig.Button(Kind::ButtonDown, MouseButton::Left);
    rig.Advance(1000);
    EXPECT_EQ(rig.opened, (std::vector<std::string>{"at mouse"}));
    // Only the first action is checked: the release of the held left button.
    EXPECT_EQ(rig.fake.keys.GetActions().front(),
              (InputAction{InputAction::Kind::Mouse, static_cast<int>(MouseButton::Left), false}));

    Rig quiet;
    GestureOptions options;
    // Mode 4 holds the first extra button, X1; with sendKeyUp off the hold opens the window
    // without releasing the button.
    options.mouseMode = 4;
    options.sendKeyUp = false;
    quiet.tracker->SetOptions(options);
    quiet.Button(Kind::ButtonDown, MouseButton::X2);
    quiet.Advance(1000);
    EXPECT_TRUE(quiet.opened.empty()) << "the second extra button is not the first";
    quiet.Button(Kind::ButtonDown, MouseButton::X1);
    quiet.Advance(1000);
    EXPECT_EQ(quiet.opened, (std::vector<std::string>{"at mouse"}));
    EXPECT_TRUE(quiet.fake.keys.GetActions().empty()) << "no release without MouseSendKeyUp";
}

TEST(GestureRulesTest, TheObserverRunsOnlyForAGesture) {
    GestureOptions options;
    // Default options have mode 0 and no corner enabled, so nothing needs the observer.
    EXPECT_FALSE(WantsMouseObserver(options)) << "mode 0 without corners";
    options.corners[2] = true;
    EXPECT_TRUE(WantsMouseObserver(options));
    options.corners[2] = false;
    // Any non-zero mode wants the observer, even one that maps to no hold button: HoldButtonOfMode
    // gives nothing for 0 and for 6.
    options.mouseMode = 5;
    EXPECT_TRUE(WantsMouseObserver(options));
    EXPECT_FALSE(HoldButtonOfMode(0));
    EXPECT_FALSE(HoldButtonOfMode(6));
    EXPECT_EQ(HoldButtonOfMode(1), MouseButton::Middle);

    Rig rig;
    rig.Options(7); // out of range: the observer runs, but nothing holds
    rig.Button(Kind::ButtonDown, MouseButton::Left);
    rig.Advance(5000);
    EXPECT_TRUE(rig.opened.empty());
}

} // namespace
