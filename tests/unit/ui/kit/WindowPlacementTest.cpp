/*
 * Checks where PlaceBesideWindow puts a window of a given size next to an anchor window, with an
 * 8-pixel gap. It goes right of the anchor when it fits (100 + 450 + 8 = 558) and otherwise left
 * of it (700 − 8 − 500 = 192). When neither side fits, it goes on the side with more room, pushed
 * against that edge of the work area (1280 − 500 = 780). Its vertical position is kept inside the
 * work area.
 */
#include "ui/kit/WindowPlacement.h"

#include <gtest/gtest.h>

TEST(PlaceBesideWindow, RightThenLeftThenTheRoomierSideInsideTheWorkArea) {
    const wxRect work(0, 0, 1280, 1000);
    const wxSize wizard(500, 400);
    struct Case {
        const char* what;
        wxRect anchor;
        wxSize size;
        wxPoint expected;
    } cases[] = {
        {"room on the right", {100, 50, 450, 730}, wizard, {558, 50}},
        {"room on the left only", {700, 50, 450, 730}, wizard, {192, 50}},
        {"neither side: the roomier right, as little over the anchor as fits", {400, 50, 450, 730}, wizard, {780, 50}},
        {"neither side: the roomier left", {430, 50, 450, 730}, wizard, {0, 50}},
        {"anchor low on the screen: the bottom stays inside", {100, 800, 450, 200}, wizard, {558, 600}},
        {"anchor above the work area", {100, -40, 450, 200}, wizard, {558, 0}},
        {"wider than the work area", {100, 50, 450, 730}, {1400, 400}, {0, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceBesideWindow(c.anchor, c.size, work, 8), c.expected) << c.what;

    // A second monitor's work area to the right of the first.
    const wxRect second(1280, 0, 1920, 1080);
    EXPECT_EQ(PlaceBesideWindow({1300, 100, 450, 730}, wizard, second, 8), wxPoint(1758, 100));
    EXPECT_EQ(PlaceBesideWindow({2700, 100, 450, 730}, wizard, second, 8), wxPoint(2192, 100));
}
