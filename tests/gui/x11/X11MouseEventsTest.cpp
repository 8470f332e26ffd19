// Watching the desktop's pointer on a real X server, moved and clicked by xdotool: buttons with the pointer's place,
// the wheel left out, and the place where a moving pointer comes to rest.
#include <gtest/gtest.h>

#include "common/GuiPump.h"
#include "common/Subprocess.h"
#include "common/XdoTool.h"
#include "platform/x11/X11MouseEvents.h"

#include <wx/app.h>

#include <chrono>
#include <string>
#include <vector>

using namespace qm::test;
using qm::platform::MouseButton;
using qm::platform::MouseEvent;
using Kind = MouseEvent::Kind;

namespace {

std::string Describe(const MouseEvent& e) {
    const char* kinds[] = {"down", "up", "move"};
    const char* buttons[] = {"left", "right", "middle", "x1", "x2"};
    std::string text = kinds[static_cast<int>(e.kind)];
    if (e.kind != Kind::Move)
        text += std::string(" ") + buttons[static_cast<int>(e.button)];
    return text + " " + std::to_string(e.position.x) + "," + std::to_string(e.position.y);
}

class X11MouseEventsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mouse.IsAvailable()) << "no XInput 2.2";
        XDo({"mousemove", "--sync", "300", "300"});
        ASSERT_TRUE(mouse.Start([this](const MouseEvent& e) { events.push_back(Describe(e)); }));
        EXPECT_TRUE(mouse.IsRunning());
    }
    void TearDown() override { mouse.Stop(); }

    // The button events seen so far.
    std::vector<std::string> Buttons() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.rfind("move", 0) != 0)
                out.push_back(e);
        return out;
    }

    qm::platform::x11::X11MouseEvents mouse;
    std::vector<std::string> events;
};

TEST_F(X11MouseEventsTest, ButtonsArriveWithThePointersPlaceAndTheWheelIsLeftOut) {
    XDo({"mousemove", "--sync", "120", "80"});
    XDo({"mousedown", "3"});
    XDo({"mouseup", "3"});
    XDo({"click", "4"});
    XDo({"click", "5"});
    XDo({"click", "2"});
    XDo({"click", "8"});
    XDo({"click", "9"});
    XDo({"click", "1"});
    const std::vector<std::string> expected = {
        "down right 120,80", "up right 120,80", "down middle 120,80", "up middle 120,80", "down x1 120,80",
        "up x1 120,80",      "down x2 120,80",  "up x2 120,80",       "down left 120,80", "up left 120,80"};
    EXPECT_TRUE(PumpUntil([&] { return Buttons().size() >= expected.size(); }));
    Pump(100);
    EXPECT_EQ(Buttons(), expected);
}

TEST_F(X11MouseEventsTest, AMovingPointerIsReportedWhereItStops) {
    // Moves of the pointer device (xdotool's absolute moves are warps, which no device makes).
    for (int i = 0; i < 40; ++i)
        XDo({"mousemove_relative", "--", "-3", "-3"});
    XDo({"mousemove", "--sync", "5", "5"});
    XDo({"mousemove_relative", "--", "-1", "-1"});
    EXPECT_TRUE(PumpUntil([&] { return !events.empty() && events.back() == "move 4,4"; }))
        << (events.empty() ? "nothing" : events.back());
    EXPECT_LT(events.size(), 60u) << "moves are reported at most every 15 ms";
    EXPECT_EQ(mouse.GetPointerPosition().x, 4);
    EXPECT_GT(mouse.GetScreenSize().width, 0);

    mouse.Stop();
    events.clear();
    XDo({"mousemove", "--sync", "200", "200"});
    XDo({"click", "1"});
    Pump(200);
    EXPECT_TRUE(events.empty()) << "nothing after Stop";
}

} // namespace
