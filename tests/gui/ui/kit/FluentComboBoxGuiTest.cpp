/*
 * Exercises FluentComboBox in a real frame through the BoxesGuiSupport helpers. The fixture places
 * an "Elsewhere" button and then each combo from AddCombo in one vertical sizer, and counts every
 * wxEVT_COMBOBOX. Show sizes and activates the frame, then gives focus to the button so that no
 * combo starts focused. The tests drive the box with xdotool clicks and keys, read its face back
 * from the X server and compare exact pixels with the current ThemePalette. LayoutFluentComboFace
 * gives the text and arrow areas that the painting must keep to. SettledEvents pumps for 300 ms
 * before reading the count, so a late duplicate event would still be counted.
 */
#include <wx/app.h>

#include "gui/ui/kit/BoxesGuiSupport.h"
#include "platform/api/Platform.h"
#include "ui/kit/FluentBoxLayout.h"
#include "ui/kit/FluentComboBox.h"
#include "ui/kit/ThemePalette.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/vlbox.h>

using namespace boxes_test;
using namespace std::chrono_literals;

namespace {

// Used where the list width must fit a long choice and where the face has to cut a choice short.
const char kLongChoice[] = "Rich Text Format and HTML Format and every other format";

class FluentComboBoxTest : public testing::Test {
protected:
    void SetUp() override {
        UseBuildResources();
        frame = new wxFrame(nullptr, wxID_ANY, "Combo test");
        panel = new wxPanel(frame);
        panel->SetBackgroundColour(GetThemePalette().windowBackground);
        sizer = new wxBoxSizer(wxVERTICAL);
        other = new wxButton(panel, wxID_ANY, "Elsewhere");
        sizer->Add(other, 0, wxALL, 8);
        panel->SetSizer(sizer);
    }
    void TearDown() override {
        // The pump lets the frame's pending deletion run before the next test builds its own.
        frame->Destroy();
        PumpFor(50ms);
    }

    FluentComboBox* AddCombo(const wxArrayString& choices) {
        auto* combo = new FluentComboBox(panel, wxID_ANY, choices);
        // Skip lets the combo's own handlers still see the event.
        combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
            ++events;
            event.Skip();
        });
        sizer->Add(combo, 0, wxALL, 8);
        return combo;
    }
    void Show() {
        frame->SetClientSize(frame->FromDIP(wxSize(320, 240)));
        panel->Layout();
        ASSERT_TRUE(ShowAndActivate(frame));
        // Focus goes to the button so that the combos show their resting look, with no accent
        // underline.
        other->SetFocus();
        PumpFor(100ms);
    }
    // Takes fractions of the client size. For example, (0.3, 0.5) on a 160 × 32 face gives client
    // point (48, 16), which is then turned into screen coordinates.
    wxPoint ScreenPointOf(wxWindow* window, double fx, double fy) {
        const wxSize size = window->GetClientSize();
        return window->ClientToScreen(wxPoint(int(size.x * fx), int(size.y * fy)));
    }
    wxVListBox* ListOf(FluentComboBox* combo) {
        // Null when the combo has no popup control yet.
        return combo->GetPopupControl() ? wxDynamicCast(combo->GetPopupControl()->GetControl(), wxVListBox) : nullptr;
    }
    // Waits until no further event arrives for a while, then gives the count.
    int SettledEvents() {
        PumpFor(300ms);
        return events;
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxBoxSizer* sizer = nullptr;
    wxButton* other = nullptr;
    int events = 0;
};

wxArrayString Choices() {
    wxArrayString choices;
    for (const char* c : {"All formats", "Text", kLongChoice, "Pictures"})
        choices.Add(c);
    return choices;
}

TEST_F(FluentComboBoxTest, EmptyOrFirstChoiceAndBestSize) {
    FluentComboBox* empty = AddCombo({});
    FluentComboBox* combo = AddCombo(Choices());
    Show();
    EXPECT_EQ(empty->GetValue(), "");
    EXPECT_EQ(empty->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(combo->GetValue(), "All formats");
    EXPECT_EQ(combo->GetSelection(), 0);
    EXPECT_EQ(combo->GetName(), "comboBox");
    // The width is 160 DIP. The height is the larger of the text height plus 12 DIP and 32 DIP; at
    // scale 1 with a 17 px character height, that is max(29, 32) = 32.
    EXPECT_EQ(combo->GetBestSize(),
              wxSize(combo->FromDIP(160), std::max(combo->FromDIP(12) + combo->GetCharHeight(), combo->FromDIP(32))));
    EXPECT_EQ(events, 0);

    // The empty face shows nothing but box, underline and chevron: no text pixels where the value would be.
    const wxImage face = GrabClientArea(empty);
    // Exact matches are required: any anti-aliased text pixel between 10 and 60 DIP, away from the
    // 4 px edges, fails.
    const wxColour background = GetThemePalette().controlBackground;
    for (int x = empty->FromDIP(10); x < empty->FromDIP(60); ++x)
        for (int y = 4; y < face.GetHeight() - 4; ++y)
            ASSERT_EQ(PixelAt(face, x, y), background) << x << "," << y;
}

TEST_F(FluentComboBoxTest, MouseChoiceSendsOneEvent) {
    FluentComboBox* combo = AddCombo(Choices());
    Show();
    const wxPoint face = ScreenPointOf(combo, 0.3, 0.5);
    ClickAt(face.x, face.y);
    ASSERT_TRUE(PumpUntil([&] { return combo->IsPopupShown(); }));
    wxVListBox* list = ListOf(combo);
    ASSERT_TRUE(list);
    // The popup counting as shown does not yet mean the list is mapped, so this is a second wait.
    ASSERT_TRUE(PumpUntil([&] { return list->IsShownOnScreen(); }));

    // Rows 32 DIP; the list at least as wide as the longest choice plus 20 DIP.
    EXPECT_EQ(list->GetItemRect(0).height, combo->FromDIP(32));
    // Item 2 is kLongChoice.
    EXPECT_GE(list->GetItemRect(2).width, combo->GetTextExtent(kLongChoice).x + combo->FromDIP(20));

    // Open: normal fill although the pointer is over the face, and the accent underline.
    const ThemePalette& palette = GetThemePalette();
    const wxImage open = GrabClientArea(combo);
    // Fill is sampled 5 DIP in, at mid height. Both of the last two rows being the accent colour
    // means an underline 2 px thick.
    EXPECT_EQ(PixelAt(open, combo->FromDIP(5), open.GetHeight() / 2), palette.controlBackground);
    EXPECT_EQ(PixelAt(open, open.GetWidth() / 2, open.GetHeight() - 1), palette.accentColour);
    EXPECT_EQ(PixelAt(open, open.GetWidth() / 2, open.GetHeight() - 2), palette.accentColour);
    SaveScreenshot("FluentComboBox-open");

    const wxRect third = list->GetItemRect(3);
    const wxPoint row = list->ClientToScreen(wxPoint(third.x + third.width / 2, third.y + third.height / 2));
    MovePointer(row.x, row.y);
    ClickAt(row.x, row.y);
    ASSERT_TRUE(PumpUntil([&] { return !combo->IsPopupShown(); }));
    // Row 3 is "Pictures".
    EXPECT_EQ(combo->GetSelection(), 3);
    EXPECT_EQ(combo->GetValue(), "Pictures");
    EXPECT_EQ(SettledEvents(), 1);
}

TEST_F(FluentComboBoxTest, KeyboardChoiceSendsOneEvent) {
    FluentComboBox* combo = AddCombo(Choices());
    Show();
    combo->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return combo->HasFocus(); }));
    // alt+Down opens the list, Down moves from choice 0 to 1, and Return commits it, which gives
    // selection 1 and one event.
    TypeKeys("alt+Down");
    ASSERT_TRUE(PumpUntil([&] { return combo->IsPopupShown(); }));
    TypeKeys("Down");
    TypeKeys("Return");
    ASSERT_TRUE(PumpUntil([&] { return !combo->IsPopupShown(); }));
    EXPECT_EQ(combo->GetSelection(), 1);
    EXPECT_EQ(SettledEvents(), 1);

    // Down on the closed box moves to the next choice at once: one more event.
    TypeKeys("Down");
    EXPECT_TRUE(PumpUntil([&] { return combo->GetSelection() == 2; }));
    EXPECT_EQ(SettledEvents(), 2);
}

TEST_F(FluentComboBoxTest, HoverFocusAndDisabledLooks) {
    FluentComboBox* combo = AddCombo(Choices());
    FluentComboBox* disabled = AddCombo(Choices());
    disabled->Enable(false);
    Show();
    const ThemePalette& palette = GetThemePalette();
    auto fillOf = [&](const wxImage& image) { return PixelAt(image, combo->FromDIP(5), image.GetHeight() / 2); };
    auto underlineOf = [&](const wxImage& image) {
        return PixelAt(image, image.GetWidth() / 2, image.GetHeight() - 1);
    };

    wxImage rest = GrabClientArea(combo);
    EXPECT_EQ(fillOf(rest), palette.controlBackground);
    EXPECT_EQ(underlineOf(rest), palette.underlineColour);
    // The second-last row is plain fill, so the resting underline is a single row.
    EXPECT_EQ(PixelAt(rest, rest.GetWidth() / 2, rest.GetHeight() - 2), palette.controlBackground); // 1 DIP thin
    SaveScreenshot("FluentComboBox-resting");

    const wxPoint onCombo = ScreenPointOf(combo, 0.5, 0.5);
    MovePointer(onCombo.x, onCombo.y);
    // Grabs again on each poll because the hover repaint arrives asynchronously.
    EXPECT_TRUE(PumpUntil([&] { return fillOf(GrabClientArea(combo)) == palette.hoverBackground; }, 3s));
    SaveScreenshot("FluentComboBox-hovered");

    // Disabled: never the hover fill, grey text and chevron.
    const wxPoint onDisabled = ScreenPointOf(disabled, 0.5, 0.5);
    MovePointer(onDisabled.x, onDisabled.y);
    // Moving onto the disabled box takes the pointer off the first one, whose fill must first drop
    // back to normal.
    EXPECT_TRUE(PumpUntil([&] { return fillOf(GrabClientArea(combo)) == palette.controlBackground; }, 3s));
    PumpFor(200ms);
    const wxImage grey = GrabClientArea(disabled);
    EXPECT_EQ(fillOf(grey), palette.controlBackground);
    EXPECT_EQ(underlineOf(grey), palette.underlineColour);
    // Looks at the red channel alone and gives the smallest value in the area, comparing it with
    // the palette's red values.
    auto darkest = [](const wxImage& image, const wxRect& area) {
        int best = 255;
        for (int x = area.x; x < area.GetRight(); ++x)
            for (int y = area.y; y < area.GetBottom(); ++y)
                best = std::min(best, int(image.GetRed(x, y)));
        return best;
    };
    const FluentComboFace layout =
        LayoutFluentComboFace(grey.GetSize(), false, false, false, false, [&](int v) { return disabled->FromDIP(v); });
    // Leaves 4 px off the top and bottom, as the other scans do.
    const wxRect textArea(layout.textX, 4, layout.textWidth, grey.GetHeight() - 8);
    EXPECT_EQ(darkest(grey, textArea), palette.disabledTextColour.Red());
    // Deflate(0, 4) trims 4 px from the top and from the bottom of the arrow area.
    const int chevron = darkest(grey, wxRect(layout.arrowArea).Deflate(0, 4));
    // Grey, not the enabled chevron's (95,95,95); edge pixels of the rendered icon may be a little off.
    EXPECT_LT(chevron, palette.controlBackground.Red());
    EXPECT_NEAR(chevron, palette.disabledTextColour.Red(), 8);

    // Focused: the accent underline, 2 DIP.
    combo->SetFocus();
    // The focus repaint is asynchronous, so this polls fresh grabs.
    EXPECT_TRUE(PumpUntil([&] { return underlineOf(GrabClientArea(combo)) == palette.accentColour; }, 3s));
    const wxImage focused = GrabClientArea(combo);
    // The second-last row also being the accent colour means the underline is 2 px thick.
    EXPECT_EQ(PixelAt(focused, focused.GetWidth() / 2, focused.GetHeight() - 2), palette.accentColour);
    SaveScreenshot("FluentComboBox-focused");
}

TEST_F(FluentComboBoxTest, LongChoiceEndsBeforeTheArrowArea) {
    FluentComboBox* combo = AddCombo(Choices());
    Show();
    // Selects kLongChoice and forces a repaint before the grab.
    combo->SetSelection(2);
    combo->Refresh();
    PumpFor(200ms);
    EXPECT_EQ(combo->GetValue(), kLongChoice);
    const wxImage image = GrabClientArea(combo);
    const FluentComboFace layout =
        LayoutFluentComboFace(image.GetSize(), true, false, false, false, [&](int v) { return combo->FromDIP(v); });
    // Text right up to the end of its room (the ellipsis), nothing between there and the chevron.
    bool textNearEnd = false;
    // The last 12 DIP of the text room must hold some non-background pixel, which shows that the
    // text runs right up to its end.
    for (int x = layout.textX + layout.textWidth - combo->FromDIP(12); x < layout.textX + layout.textWidth; ++x)
        for (int y = 4; y < image.GetHeight() - 4; ++y)
            textNearEnd |= PixelAt(image, x, y) != GetThemePalette().controlBackground;
    EXPECT_TRUE(textNearEnd);
    // Centres a 16 DIP icon in the arrow area. For example, x = 128 and width = 32 give 128 + 8 =
    // 136.
    const int chevronStart = layout.arrowArea.x + (layout.arrowArea.width - combo->FromDIP(16)) / 2;
    // Every pixel between the end of the text room and the chevron must be plain fill.
    for (int x = layout.textX + layout.textWidth; x < chevronStart; ++x)
        for (int y = 4; y < image.GetHeight() - 4; ++y)
            ASSERT_EQ(PixelAt(image, x, y), GetThemePalette().controlBackground) << x << "," << y;
}

TEST_F(FluentComboBoxTest, AccessibleNameReadsBackAndClears) {
    FluentComboBox* combo = AddCombo(Choices());
    Show();
    auto* toolkit = qm::platform::GetPlatform().GetUiToolkit();
    ASSERT_TRUE(toolkit);
    combo->SetName("Format filter");
    EXPECT_EQ(combo->GetName(), "Format filter");
    // Reads the name back through the platform toolkit, using the native handle.
    EXPECT_EQ(toolkit->GetAccessibleName(combo->GetHandle()), "Format filter");
    combo->SetName("");
    // Setting an empty name leaves the accessible name empty as well.
    EXPECT_EQ(toolkit->GetAccessibleName(combo->GetHandle()), "");
}

} // namespace
