/*
 * Runs GUI tests on FluentTextCtrl and FluentSearchBox: where their parts are placed, the
 * multi-line assertion, focus on a margin click, the clear button, and each theme's look. Each
 * test calls MakeFrame, then Add for each box, then Show. Show sizes and lays out the panel,
 * activates the frame and moves the focus to the "Elsewhere" button, so every box starts
 * unfocused. Add also counts the editor's wxEVT_TEXT events in textEvents. ExpectedEditorRect
 * recomputes the editor rectangle with LayoutFluentTextCtrl from the box's current state, so
 * placement checks follow that rule rather than fixed numbers. FluentTextCtrlLooks runs the look
 * checks once with the light palette and once with the dark one.
 */
#include <wx/app.h>

#include "gui/ui/kit/BoxesGuiSupport.h"
#include "ui/kit/FluentBoxLayout.h"
#include "ui/kit/FluentIconButton.h"
#include "ui/kit/FluentSearchBox.h"
#include "ui/kit/FluentTextCtrl.h"
#include "ui/kit/ThemePalette.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

using namespace boxes_test;
using namespace std::chrono_literals;

namespace {

class FluentTextCtrlTest : public testing::Test {
protected:
    void SetUp() override { UseBuildResources(); }
    void TearDown() override {
        // frame is null when a test stopped before MakeFrame.
        if (frame)
            frame->Destroy();
        PumpFor(50ms);
    }

    void MakeFrame() {
        frame = new wxFrame(nullptr, wxID_ANY, "Text box test");
        panel = new wxPanel(frame);
        panel->SetBackgroundColour(GetThemePalette().windowBackground);
        sizer = new wxBoxSizer(wxVERTICAL);
        // A plain focusable button ahead of the boxes, used by Show to take the focus away from
        // them.
        other = new wxButton(panel, wxID_ANY, "Elsewhere");
        sizer->Add(other, 0, wxALL, 8);
        panel->SetSizer(sizer);
    }
    // A template so each call returns the box's own type, for example FluentSearchBox. The handler
    // calls Skip so the editor's other wxEVT_TEXT handlers still run.
    template <typename T> T* Add(T* box) {
        sizer->Add(box, 0, wxALL | wxEXPAND, 8);
        box->editor->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
            ++textEvents;
            event.Skip();
        });
        return box;
    }
    void Show() {
        // Must follow the Add calls, since the panel layout here places the boxes that were added.
        frame->SetClientSize(frame->FromDIP(wxSize(320, 260)));
        panel->Layout();
        ASSERT_TRUE(ShowAndActivate(frame));
        other->SetFocus();
        PumpFor(100ms);
    }
    static wxPoint CentreOnScreen(wxWindow* window) {
        const wxSize size = window->GetClientSize();
        return window->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
    }
    // The right slot only counts when it has an icon and is visible. This is how the hidden clear
    // button's room goes back to the editor.
    static wxRect ExpectedEditorRect(FluentTextCtrl* box) {
        return LayoutFluentTextCtrl(box->GetClientSize(), box->editor->GetBestSize().y, box->GetLeftSlot().icon.IsOk(),
                                    box->GetRightSlot().icon.IsOk() && box->GetRightSlot().visible,
                                    [box](int v) { return box->FromDIP(v); })
            .editor;
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxBoxSizer* sizer = nullptr;
    wxButton* other = nullptr;
    int textEvents = 0;
};

TEST_F(FluentTextCtrlTest, PartsWhereTheLayoutRulePutsThem) {
    MakeFrame();
    auto* plain = Add(new FluentTextCtrl(panel, wxID_ANY, "Title"));
    auto* search = Add(new FluentSearchBox(panel, wxID_ANY, "Search", true));
    auto* noIcon = Add(new FluentSearchBox(panel, wxID_ANY, "Search in snippets", false));
    Show();

    // The outer window keeps the name "panel", while the caption becomes both the editor's name
    // and its hint.
    EXPECT_EQ(plain->GetName(), "panel");
    EXPECT_EQ(plain->editor->GetName(), "Title");
    EXPECT_EQ(plain->editor->GetHint(), "Title");
    // The best height is the editor's height plus 12 DIP, but at least 32 DIP. An editor of 25
    // pixels at scale 1 gives 37, and one of 18 gives 32.
    EXPECT_EQ(plain->GetBestSize().y,
              std::max(plain->editor->GetBestSize().y + plain->FromDIP(12), plain->FromDIP(32)));
    for (FluentTextCtrl* box : {plain, static_cast<FluentTextCtrl*>(search), static_cast<FluentTextCtrl*>(noIcon)})
        EXPECT_EQ(box->editor->GetRect(), ExpectedEditorRect(box)) << box->editor->GetName();

    const int cw = search->GetClientSize().x;
    // The magnifier is painted, not a button; the clear button is hidden while empty, its room lent to the hint.
    EXPECT_FALSE(search->GetLeftSlot().button->IsShown());
    EXPECT_FALSE(search->GetRightSlot().button->IsShown());
    // With the clear button hidden, the search editor spans from 36 DIP, after the magnifier, to
    // 10 DIP short of the right edge. A box without an icon starts at 10 DIP.
    EXPECT_EQ(search->editor->GetRect().x, search->FromDIP(36));
    EXPECT_EQ(search->editor->GetRect().GetRight() + 1, cw - search->FromDIP(10));
    EXPECT_EQ(noIcon->editor->GetRect().x, noIcon->FromDIP(10));
    EXPECT_EQ(plain->editor->GetRect().GetRight() + 1, plain->GetClientSize().x - plain->FromDIP(10));
    // The clear button's slot starts 32 DIP from the right and the magnifier's slot 4 DIP from the
    // left, even while both buttons are hidden.
    EXPECT_EQ(search->GetRightSlot().button->GetRect().x, cw - search->FromDIP(32));
    EXPECT_EQ(search->GetLeftSlot().button->GetRect().x, search->FromDIP(4));
    EXPECT_EQ(search->GetRightSlot().button->GetName(), "Clear text");

    // The text does not move when the clear button comes.
    search->editor->ChangeValue("x");
    EXPECT_TRUE(search->GetRightSlot().button->IsShown());
    EXPECT_EQ(search->editor->GetRect(), ExpectedEditorRect(search));
    EXPECT_EQ(search->editor->GetRect().x, search->FromDIP(36));
    EXPECT_EQ(search->editor->GetRect().GetRight() + 1, cw - search->FromDIP(36));
    SaveScreenshot("FluentTextCtrl-resting");
}

TEST_F(FluentTextCtrlTest, MultiLineStyleAssertsAndTheBoxStillWorks) {
    MakeFrame();
    wxString message;
    // wxAssertHandler_t is a plain function pointer, so the lambda cannot capture. The message
    // reaches the test through the application's client data instead.
    wxAssertHandler_t previous =
        wxSetAssertHandler([](const wxString&, int, const wxString&, const wxString&, const wxString& msg) {
            *static_cast<wxString*>(wxTheApp->GetClientData()) = msg;
        });
    wxTheApp->SetClientData(&message);
    auto* box = Add(new FluentTextCtrl(panel, wxID_ANY, "Notes", wxTE_MULTILINE));
    // The previous handler and the client data are restored right after construction, so later
    // assertions are handled as usual.
    wxSetAssertHandler(previous);
    wxTheApp->SetClientData(nullptr);
    EXPECT_EQ(message, "FluentTextCtrl supports single-line editors");

    Show();
    box->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return box->editor->HasFocus(); }));
    // The box is still usable after the assertion: it takes typing, and its editor sits where the
    // layout rule puts it.
    TypeText("ok");
    EXPECT_TRUE(PumpUntil([&] { return box->editor->GetValue() == "ok"; }));
    EXPECT_EQ(box->editor->GetRect(), ExpectedEditorRect(box));
}

TEST_F(FluentTextCtrlTest, ClickOnTheMarginFocusesTheEditor) {
    MakeFrame();
    auto* box = Add(new FluentTextCtrl(panel, wxID_ANY, "Title"));
    Show();
    ASSERT_FALSE(box->editor->HasFocus());
    // A point 4 DIP in from the box's left edge at half height, in screen coordinates for ClickAt.
    const wxPoint margin = box->ClientToScreen(wxPoint(box->FromDIP(4), box->GetClientSize().y / 2));
    ClickAt(margin.x, margin.y);
    EXPECT_TRUE(PumpUntil([&] { return box->editor->HasFocus(); }));
}

TEST_F(FluentTextCtrlTest, ClearButtonFollowsTheText) {
    MakeFrame();
    auto* search = Add(new FluentSearchBox(panel, wxID_ANY, "Search", true));
    Show();
    FluentIconButton* clear = search->GetRightSlot().button;
    search->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return search->editor->HasFocus(); }));

    TypeText("a");
    EXPECT_TRUE(PumpUntil([&] { return clear->IsShown(); }));
    TypeKeys("BackSpace");
    EXPECT_TRUE(PumpUntil([&] { return !clear->IsShown() && search->editor->IsEmpty(); }));
    // Changes made from code show and hide the button straight away, with no event pumping in
    // between.
    search->editor->ChangeValue("from code");
    EXPECT_TRUE(clear->IsShown());
    search->editor->ChangeValue("");
    EXPECT_FALSE(clear->IsShown());
}

TEST_F(FluentTextCtrlTest, ClearEmptiesKeepsTheFocusAndSendsOneEvent) {
    MakeFrame();
    auto* search = Add(new FluentSearchBox(panel, wxID_ANY, "Search", true));
    Show();
    FluentIconButton* clear = search->GetRightSlot().button;
    search->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return search->editor->HasFocus(); }));
    TypeText("abc");
    ASSERT_TRUE(PumpUntil([&] { return search->editor->GetValue() == "abc" && clear->IsShown(); }));
    SaveScreenshot("FluentSearchBox-text");

    // Reset here so that only events caused by the click are counted. The 300 ms pump after the
    // value empties gives a second event time to arrive before the count is checked.
    textEvents = 0;
    const wxPoint onClear = CentreOnScreen(clear);
    ClickAt(onClear.x, onClear.y);
    ASSERT_TRUE(PumpUntil([&] { return search->editor->IsEmpty(); }));
    PumpFor(300ms);
    EXPECT_EQ(textEvents, 1);
    EXPECT_TRUE(search->editor->HasFocus());
    EXPECT_FALSE(clear->IsShown());

    // A hidden button hands its keyboard focus to the editor.
    search->editor->ChangeValue("again");
    clear->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return clear->HasFocus(); }));
    search->editor->ChangeValue("");
    EXPECT_TRUE(PumpUntil([&] { return search->editor->HasFocus(); }));
}

// The looks in one theme: underline and its accent, the icon colour, and no frame, focus line or background of
// GTK's own inside the box.

class FluentTextCtrlLooks : public FluentTextCtrlTest, public testing::WithParamInterface<bool> {
public:
    void Run() {
        // Sets the theme before any window is built, so GetThemePalette below and every box use
        // the palette under test.
        UseDarkTheme(GetParam());
        MakeFrame();
        auto* search = Add(new FluentSearchBox(panel, wxID_ANY, "Search", true));
        auto* plain = Add(new FluentTextCtrl(panel, wxID_ANY, "Title"));
        auto* noIcon = Add(new FluentSearchBox(panel, wxID_ANY, "Search in snippets", false));
        (void)noIcon;
        Show();
        const ThemePalette& palette = GetThemePalette();
        const std::string theme = GetParam() ? "dark" : "light";
        // The box interior is painted in controlBackground, the colour that every edge sample is
        // compared with.
        const wxColour background = palette.controlBackground;

        // The editor's rectangle shows only the box's background along its edges (no frame, no focus line).
        auto editorEdgesClean = [&](FluentTextCtrl* box) {
            // Grabs the box's client area and requires the editor's top and bottom rows and its
            // right column to be exactly the background. The rows start 3 DIP in from the editor's
            // left edge.
            const wxImage image = GrabClientArea(box);
            const wxRect e = box->editor->GetRect();
            // From a little right of the start, where the caret of an empty entry stands.
            for (int x = e.x + box->FromDIP(3); x <= e.GetRight(); ++x)
                for (int y : {e.y, e.GetBottom()})
                    if (PixelAt(image, x, y) != background)
                        return false;
            for (int y = e.y; y <= e.GetBottom(); ++y)
                if (PixelAt(image, e.GetRight(), y) != background)
                    return false;
            return true;
        };
        // Reads the pixel at the box's horizontal middle, fromBottom rows up from the bottom, so 1
        // is the last row.
        auto underline = [&](FluentTextCtrl* box, int fromBottom) {
            const wxImage image = GrabClientArea(box);
            return PixelAt(image, image.GetWidth() / 2, image.GetHeight() - fromBottom);
        };

        // At rest the underline is one row deep: the last row has the underline colour and the row
        // above it shows the background.
        EXPECT_EQ(underline(plain, 1), palette.underlineColour);
        EXPECT_EQ(underline(plain, 2), background);
        EXPECT_TRUE(editorEdgesClean(plain));
        EXPECT_TRUE(editorEdgesClean(search));

        // The magnifier in the icon colour: (95,95,95) light, (191,191,191) dark. A 16-pixel render has no fully
        // covered pixel, so its strongest pixel only comes near the colour here (exact at scale 2, in the gallery
        // test), and none goes beyond it.
        const wxColour icon = search->GetIconColour();
        EXPECT_EQ(icon, GetParam() ? wxColour(191, 191, 191) : wxColour(95, 95, 95));
        const wxImage image = GrabClientArea(search);
        const wxRect slot = search->GetLeftSlot().button->GetRect();
        // Starts at the far end of the range, so that dark looks for the brightest pixel and light
        // for the darkest, each being the strongest ink against its background.
        int strongest = GetParam() ? 0 : 255;
        for (int x = std::max(0, slot.x); x < slot.GetRight(); ++x)
            for (int y = std::max(0, slot.y); y < std::min(slot.GetBottom(), image.GetHeight()); ++y) {
                const wxColour c = PixelAt(image, x, y);
                // Every pixel in the slot must be grey, so no pixel has a colour tint.
                EXPECT_TRUE(c.Red() == c.Green() && c.Green() == c.Blue()) << x << "," << y;
                strongest = GetParam() ? std::max(strongest, int(c.Red())) : std::min(strongest, int(c.Red()));
            }
        // The strongest pixel must come within 8 of the icon colour's red channel.
        EXPECT_NEAR(strongest, icon.Red(), 8);
        SaveScreenshot("FluentTextCtrl-" + theme);

        plain->SetFocus();
        // With the focus the underline turns to the accent colour and grows to two rows, while the
        // editor's edges stay plain.
        EXPECT_TRUE(PumpUntil([&] { return underline(plain, 1) == palette.accentColour; }, 3s));
        EXPECT_EQ(underline(plain, 2), palette.accentColour);
        EXPECT_TRUE(editorEdgesClean(plain));
        SaveScreenshot("FluentTextCtrl-focused-" + theme);

        // A focused slot button keeps the accent too.
        search->editor->ChangeValue("clip");
        // The clear button is shown by the non-empty value, so it can take the focus. The search
        // box keeps its accent underline, and the plain box, which lost the focus, returns to the
        // resting colour.
        search->GetRightSlot().button->SetFocus();
        EXPECT_TRUE(PumpUntil([&] { return underline(search, 1) == palette.accentColour; }, 3s));
        EXPECT_EQ(underline(plain, 1), palette.underlineColour);
        SaveScreenshot("FluentSearchBox-text-" + theme);
    }
};

TEST_P(FluentTextCtrlLooks, InTheme) {
    Run();
}
// The parameter selects the dark palette, and the suffixes name the cases Light and Dark.
INSTANTIATE_TEST_SUITE_P(Themes, FluentTextCtrlLooks, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

} // namespace
