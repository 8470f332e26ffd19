// Menus popped up at a point of the screen while no window of ours is shown (the Smart Capture menu, the paste menu).
#include "KitTestSupport.h"

#include "platform/x11/X11Platform.h"
#include "ui/kit/PopupMenuAnchor.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/time.h>
#include <wx/timer.h>

using namespace qm::test;
using kit::XDo;

namespace {

// Owns the commands: the first item is disabled through update-UI, the chosen command is recorded.
class CommandOwner : public wxEvtHandler {
public:
    CommandOwner() {
        Bind(
            wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(false); }, 101);
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); });
    }
    std::vector<int> commands;
};

class PopupMenuAnchorGuiTest : public testing::Test {
protected:
    void SetUp() override {
        qm::platform::SetPlatform(std::make_unique<qm::platform::x11::X11Platform>());
        menu.Append(101, "Disabled by its owner");
        menu.Append(102, "Second");
        menu.Append(103, "Third");
    }

    // Runs `keys` once the menu is up, after a look at where the anchor is (on the screen: the toolkit's cached
    // place can stay behind). The window manager may place the anchor first where it likes and honour the move
    // later, so the look waits for the anchor to stand at `at`, or for a deadline; the timer is armed again after
    // each look.
    void WhenShown(const std::vector<std::string>& keys, const wxPoint& at, const std::string& screenshot = {}) {
        menu.Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
            if (!timer.IsRunning() && !looked) {
                deadline = wxGetLocalTimeMillis() + qm::test::ScaledWaitMs(5000);
                timer.StartOnce(100);
            }
            e.Skip();
        });
        timer.Bind(wxEVT_TIMER, [this, keys, at, screenshot](wxTimerEvent&) {
            if (wxFrame* anchor = GetPopupMenuAnchor()) {
                anchorShown = anchor->IsShown();
                anchorAt = kit::XOriginOf(*anchor);
            }
            if (anchorAt != at && wxGetLocalTimeMillis() < deadline) {
                timer.StartOnce(50);
                return;
            }
            looked = true;
            if (!screenshot.empty())
                kit::GrabScreen(screenshot);
            std::vector<std::string> args{"key"};
            args.insert(args.end(), keys.begin(), keys.end());
            XDo(args);
        });
    }

    wxMenu menu;
    CommandOwner owner;
    wxTimer timer;
    bool anchorShown = false;
    bool looked = false;
    wxPoint anchorAt;
    wxLongLong deadline;
};

TEST_F(PopupMenuAnchorGuiTest, OpensAtThePointAndHandsTheChoiceToTheOwner) {
    const wxPoint point(420, 260);
    WhenShown({"Down", "Return"}, point, "popup_menu_anchor");
    EXPECT_EQ(PopupMenuAtScreenPoint(menu, point, &owner), 102) << "the disabled first item is skipped";
    EXPECT_EQ(owner.commands, std::vector<int>{102});
    EXPECT_TRUE(anchorShown);
    EXPECT_EQ(anchorAt, point) << "moved there after it was shown";
    EXPECT_FALSE(GetPopupMenuAnchor()->IsShown()) << "shown only for the popup";
}

TEST_F(PopupMenuAnchorGuiTest, EscapeChoosesNothing) {
    WhenShown({"Escape"}, wxPoint(100, 100));
    EXPECT_EQ(PopupMenuAtScreenPoint(menu, wxPoint(100, 100), &owner), wxID_NONE);
    EXPECT_TRUE(owner.commands.empty());
}

TEST_F(PopupMenuAnchorGuiTest, TheWindowInFrontGetsTheFocusBack) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "In front", wxPoint(60, 60), wxSize(300, 200));
    ASSERT_TRUE(kit::ShowActive(frame));
    WhenShown({"Down", "Return"}, wxPoint(500, 400));
    PopupMenuAtScreenPoint(menu, wxPoint(500, 400), &owner);
    EXPECT_TRUE(kit::PumpUntil([&] { return frame->IsActive(); }));
    frame->Destroy();
    kit::Pump(20);
}

} // namespace
