/*
 * Drives FluentIconButton with real X input through xdotool and reads screen pixels back, checking
 * that each click or activation key sends exactly one wxEVT_BUTTON and that the rest, hover and
 * pressed fills match the palette. Open builds a frame of four buttons, binds each to its own
 * click counter and moves the pointer off before any check. TearDown destroys the frame, pumps
 * events and restores the light palette so the next test starts from it. The parametrised fill
 * test reuses the fixture for both palettes.
 */
#include "KitTestSupport.h"

#include "ui/kit/FluentIconButton.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/FluentToolTip.h"
#include "ui/kit/ThemePalette.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

using namespace qm::test::kit;

namespace {

class IconButtonTest : public ::testing::Test {
protected:
    void TearDown() override {
        // frame stays null when a test never reached Open.
        if (frame)
            frame->Destroy();
        // Top-level windows are deleted at idle time, so events are pumped before the palette is
        // reset underneath them.
        Pump(100);
        SetThemePalette(FillThemePalette(false));
    }

    // An enabled and a disabled button on the control background, and two on backgrounds of their own.
    void Open(bool dark) {
        UseBuiltResources();
        SetThemePalette(FillThemePalette(dark));
        frame = new wxFrame(nullptr, wxID_ANY, dark ? "Icon buttons, dark" : "Icon buttons, light");
        auto* panel = new wxPanel(frame);
        panel->SetBackgroundColour(GetThemePalette().windowBackground);
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        const wxBitmapBundle icon = FluentIcons::Get(FLUENT_DISMISS_16_REGULAR, GetThemePalette().textColour, {16, 16});
        auto add = [&](const wxString& tip) {
            auto* b = new FluentIconButton(panel, wxID_ANY, icon, tip);
            sizer->Add(b, 0, wxALL, 10);
            // Counts are keyed by the button pointer, so each button's events are told apart.
            b->Bind(wxEVT_BUTTON, [this, b](wxCommandEvent&) { ++clicks[b]; });
            return b;
        };
        button = add("Clear");
        disabled = add("Locate");
        disabled->Enable(false);
        onAccent = add("On accent");
        // The last two buttons sit on backgrounds of their own, so the fill test can check tints
        // computed from a colour other than the control background.
        SetBackgroundAndRefresh(onAccent, wxColour(0, 95, 184));
        onLight = add("On light grey");
        SetBackgroundAndRefresh(onLight, wxColour(243, 243, 243));
        panel->SetSizer(sizer);
        frame->SetClientSize(panel->GetBestSize());
        ASSERT_TRUE(ShowActive(frame));
        // --sync waits until the pointer has reached the point, so nothing starts in a hover state
        // it did not ask for.
        XDo({"mousemove", "--sync", "700", "700"});
        Pump(100);
    }

    static wxPoint Centre(wxWindow* w) {
        const wxRect r = w->GetScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Inside the fill, clear of the focus ring (2 DIP in) and of the centred 16-DIP icon.
    static wxPoint FillPoint(wxWindow* w) {
        const wxRect r = w->GetScreenRect();
        return {r.x + 6, r.y + r.height / 2};
    }

    // operator[] inserts 0 for a button that never fired, so the disabled button reads as 0
    // without a prior entry.
    int Clicks(wxWindow* b) { return clicks[b]; }

    wxFrame* frame = nullptr;
    FluentIconButton* button = nullptr;
    FluentIconButton* disabled = nullptr;
    FluentIconButton* onAccent = nullptr;
    FluentIconButton* onLight = nullptr;
    std::map<wxWindow*, int> clicks;
};

} // namespace

TEST_F(IconButtonTest, AClickSpaceEnterAndKeypadEnterEachSendExactlyOneEvent) {
    Open(false);
    // 36 × 32 DIP: at scale 2 this would be 72 × 64 pixels.
    EXPECT_EQ(button->GetBestSize(), button->FromDIP(wxSize(36, 32)));
    EXPECT_EQ(button->GetName(), "Clear");
    EXPECT_EQ(button->GetLabel(), "Clear");

    struct Step {
        const char* what;
        std::vector<std::string> xdotool;
    } steps[] = {
        {"click", {"click", "1"}},
        {"Space", {"key", "space"}},
        {"Enter", {"key", "Return"}},
        {"keypad Enter", {"key", "KP_Enter"}},
    };
    ASSERT_TRUE(MoveTo(Centre(button)));
    int expected = 0;
    for (const auto& step : steps) {
        ASSERT_TRUE(XDo(step.xdotool)) << step.what;
        ++expected;
        // Waiting for the count to reach `expected`, then pumping 200 ms more before the exact
        // check, catches a second event sent for one input.
        EXPECT_TRUE(PumpUntil([&] { return Clicks(button) >= expected; })) << step.what;
        Pump(200);
        EXPECT_EQ(Clicks(button), expected) << step.what;
        EXPECT_TRUE(button->HasFocus()) << step.what;
    }

    // Pressed on the button, released elsewhere: no click, as with a native button.
    const wxPoint outside = Centre(button) + wxPoint(0, 60);
    // Press at the centre, drag 60 px below the button, release there.
    XDo({"mousedown", "1"});
    XDo({"mousemove", "--sync", std::to_string(outside.x), std::to_string(outside.y)});
    XDo({"mouseup", "1"});
    Pump(300);
    EXPECT_EQ(Clicks(button), expected);

    // A disabled button sends nothing and shows neither hover, pressed nor focus.
    ASSERT_TRUE(MoveTo(Centre(disabled)));
    XDo({"click", "1"});
    XDo({"key", "space", "Return"});
    Pump(300);
    EXPECT_EQ(Clicks(disabled), 0);
    XDo({"mousedown", "1"});
    Pump(100);
    // Read while the mouse button is still held, so a pressed state would show.
    const FluentIconButton::Look look = disabled->GetLook();
    EXPECT_FALSE(look.hover || look.pressed || look.focused);
    EXPECT_EQ(Rgb(WaitForPixel(FillPoint(disabled), GetThemePalette().controlBackground)),
              Rgb(GetThemePalette().controlBackground));
    XDo({"mouseup", "1"});
}

class IconButtonFillTest : public IconButtonTest, public ::testing::WithParamInterface<bool> {};

TEST_P(IconButtonFillTest, RestHoverAndPressedFills) {
    const bool dark = GetParam();
    Open(dark);
    // Grey levels per palette: light 255 at rest, 239 on hover, 229 pressed; dark 31, 49, 58.
    const int rest = dark ? 31 : 255, hover = dark ? 49 : 239, pressed = dark ? 58 : 229;
    const wxPoint at = FillPoint(button);
    EXPECT_EQ(Rgb(WaitForPixel(at, wxColour(rest, rest, rest))), Rgb(wxColour(rest, rest, rest)));
    ASSERT_TRUE(MoveTo(Centre(button)));
    EXPECT_EQ(Rgb(WaitForPixel(at, wxColour(hover, hover, hover))), Rgb(wxColour(hover, hover, hover)));
    GrabScreen(dark ? "FluentIconButton-hover-dark" : "FluentIconButton-hover-light");
    XDo({"mousedown", "1"});
    EXPECT_EQ(Rgb(WaitForPixel(at, wxColour(pressed, pressed, pressed))), Rgb(wxColour(pressed, pressed, pressed)));
    XDo({"mouseup", "1"});

    // Elsewhere than on the control background: 8 % (hover) and 14 % (pressed) towards white or black.
    struct Case {
        FluentIconButton* b;
        wxColour hover, pressed;
    } cases[] = {{onAccent, {20, 107, 189}, {35, 117, 193}}, {onLight, {223, 223, 223}, {208, 208, 208}}};
    // Worked numbers, truncated: light grey 243 × 0.92 = 223.56 → 223 and 243 × 0.86 = 208.98 →
    // 208. Blue (0, 95, 184) towards white by 8 %: 95 + 160 × 0.08 = 107.8 → 107. By 14 %: 184 +
    // 71 × 0.14 = 193.94 → 193.
    for (const auto& c : cases) {
        ASSERT_TRUE(MoveTo(Centre(c.b)));
        EXPECT_EQ(Rgb(WaitForPixel(FillPoint(c.b), c.hover)), Rgb(c.hover)) << c.b->GetName();
        XDo({"mousedown", "1"});
        EXPECT_EQ(Rgb(WaitForPixel(FillPoint(c.b), c.pressed)), Rgb(c.pressed)) << c.b->GetName();
        XDo({"mouseup", "1"});
    }
    Pump(200);
    GrabScreen(dark ? "FluentIconButton-dark" : "FluentIconButton-light");
}

// The bool parameter is the dark flag, and it names each instance Light or Dark.
INSTANTIATE_TEST_SUITE_P(Palettes, IconButtonFillTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });
