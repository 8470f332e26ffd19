/*
 * Runs GUI tests on FluentNotebook in a real shown frame that holds three panels, with a long
 * caption in the middle. SetUp builds and activates the frame, and TearDown destroys it. The
 * helpers tie each check to the live strip. TabsOf finds the tab control and index that hold a
 * page. TabWidth asks that strip's art provider for a caption's width. SetWidth resizes the frame
 * and pumps events until the strip reports the new width. The tests cover the width limits, strip
 * height after a font change, the drawn colours, scrolling to the selection, the hidden
 * window-list button and the tip for a shortened caption.
 */
#include <wx/app.h>

#include "gui/ui/kit/BoxesGuiSupport.h"
#include "ui/kit/FluentNotebook.h"
#include "ui/kit/FluentTabLayout.h"
#include "ui/kit/FluentToolTip.h" // after wx/app.h: it needs wxEventFilter
#include "ui/kit/ThemePalette.h"

#include <gtest/gtest.h>
#include <wx/aui/tabart.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

using namespace boxes_test;
using namespace std::chrono_literals;

namespace {

// Long enough that its natural width is above every limit checked below, so its tab is clamped and
// its caption is shortened.
const char kLongCaption[] = "Clipboard history of the second database with a very long name";

class FluentNotebookTest : public testing::Test {
protected:
    void SetUp() override {
        UseBuildResources();
        frame = new wxFrame(nullptr, wxID_ANY, "Notebook test");
        notebook = new FluentNotebook(frame, 10001);
        // The third argument of AddPage is true only on the first pass, while pages is still
        // empty, so "History" starts selected.
        for (const char* caption : {"History", kLongCaption, "Snippets"}) {
            auto* page = new wxPanel(notebook);
            page->SetBackgroundColour(GetThemePalette().controlBackground);
            notebook->AddPage(page, caption, pages.empty());
            pages.push_back(page);
        }
        // Sizes are given in DIP and converted, so the expected numbers below hold at any display
        // scale.
        frame->SetClientSize(frame->FromDIP(wxSize(400, 200)));
        ASSERT_TRUE(ShowAndActivate(frame));
    }
    void TearDown() override {
        // Destroy only schedules deletion, so the pump lets it finish before the next test builds
        // its own frame.
        frame->Destroy();
        PumpFor(50ms);
    }

    // Returns the strip that holds page and, when index is given, writes the page's position in
    // that strip.
    wxAuiTabCtrl* TabsOf(wxWindow* page, int* index = nullptr) {
        wxAuiTabCtrl* tabs = nullptr;
        int i = -1;
        notebook->FindTab(page, &tabs, &i);
        if (index)
            *index = i;
        return tabs;
    }
    // The width the art gives a caption in the notebook as it is now.
    int TabWidth(const wxString& caption) {
        wxAuiTabCtrl* tabs = TabsOf(pages[0]);
        wxClientDC dc(tabs);
        int extent = 0;
        // Measures as an inactive tab with a hidden close button, and reads the advance through
        // the extent out-parameter rather than the returned size.
        tabs->GetArtProvider()->GetTabSize(dc, tabs, caption, wxBitmapBundle(), false, wxAUI_BUTTON_STATE_HIDDEN,
                                           &extent);
        return extent;
    }
    // Resizes the frame and waits until the tab strip has the new width.
    void SetWidth(int dip) {
        frame->SetClientSize(frame->FromDIP(wxSize(dip, 200)));
        // Compares the strip width with the requested width in pixels, so later checks read the
        // relaid strip; the extra 100 ms lets the repaint that follows settle.
        ASSERT_TRUE(PumpUntil([&] { return TabsOf(pages[0])->GetClientSize().x == frame->FromDIP(dip); }));
        PumpFor(100ms);
    }

    wxFrame* frame = nullptr;
    FluentNotebook* notebook = nullptr;
    std::vector<wxWindow*> pages;
};

TEST_F(FluentNotebookTest, TabWidthFollowsTheWindowWidth) {
    // Pairs of window width and expected tab width, both in DIP. 400 gives 240 and 200 gives 120,
    // each 60 percent, while 100 expects 64 rather than 60.
    for (auto [width, limit] : {std::pair{400, 240}, {200, 120}, {100, 64}}) {
        SetWidth(width);
        EXPECT_EQ(TabWidth(kLongCaption), frame->FromDIP(limit)) << "window " << width;
    }
    SetWidth(400);
    wxClientDC dc(notebook);
    dc.SetFont(notebook->GetFont().Bold());
    // A one-letter caption is not clamped: its width is 32 DIP of padding plus the text in bold,
    // even though TabWidth measures an inactive tab.
    EXPECT_EQ(TabWidth("A"), frame->FromDIP(32) + dc.GetTextExtent("A").x);
    // What is drawn matches what is measured.
    int index = -1;
    wxAuiTabCtrl* tabs = TabsOf(pages[1], &index);
    // The rectangle the strip laid out for the long tab has the same 240 DIP that the art
    // measured, so drawing and hit-testing use one width.
    EXPECT_EQ(tabs->GetPage(index).rect.width, frame->FromDIP(240));
}

TEST_F(FluentNotebookTest, StripHeightAndSetFontMeasureAgain) {
    // With the default font the strip is 44 DIP tall.
    EXPECT_EQ(notebook->GetTabCtrlHeight(), frame->FromDIP(44));
    const int before = TabWidth("A");

    wxFont big = notebook->GetFont();
    // A 30-pixel font, well above the default, so both the height and the width must visibly
    // change.
    big.SetPixelSize(wxSize(0, 30));
    EXPECT_TRUE(notebook->SetFont(big));
    PumpFor(100ms);
    // The height is recomputed as 24 DIP plus the new character height rather than kept at 44 DIP.
    EXPECT_EQ(notebook->GetTabCtrlHeight(), frame->FromDIP(24) + notebook->GetCharHeight());
    // Guards the previous check: it shows the notebook really took the larger font.
    EXPECT_GT(notebook->GetCharHeight(), frame->FromDIP(20));
    // Every strip took the font, and the tabs were measured again in it.
    wxAuiTabCtrl* tabs = TabsOf(pages[0]);
    EXPECT_EQ(tabs->GetFont().GetPixelSize().y, big.GetPixelSize().y);
    wxClientDC dc(notebook);
    dc.SetFont(big.Bold());
    EXPECT_EQ(TabWidth("A"), frame->FromDIP(32) + dc.GetTextExtent("A").x);
    EXPECT_GT(TabWidth("A"), before);
    // The active tab font is the bold form, and the inactive one keeps the new pixel size.
    EXPECT_EQ(GetFluentTabFont(notebook, true).GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(GetFluentTabFont(notebook, false).GetPixelSize().y, big.GetPixelSize().y);
}

TEST_F(FluentNotebookTest, BottomLineAccentBarAndFocusOutline) {
    const ThemePalette& palette = GetThemePalette();
    // A text control on the first page takes the focus, so the strip starts without it and shows
    // its resting look.
    auto* other = new wxTextCtrl(pages[0], wxID_ANY, "elsewhere", wxPoint(10, 10));
    other->SetFocus();
    PumpFor(100ms);
    wxAuiTabCtrl* tabs = TabsOf(pages[0]);
    struct Sample {
        // bar is read at the middle of the indicator's top row and top at the middle of the tab
        // shape's top row. lineUnder is read 4 pixels into the tab on the strip's last row, and
        // lineBeside at the strip's horizontal middle on that row.
        wxColour bar, top, lineUnder, lineBeside;
    };
    auto sample = [&](int page) {
        int index = -1;
        TabsOf(pages[page], &index);
        const FluentTabShape shape =
            LayoutFluentTab(tabs->GetPage(index).rect, [&](int v) { return tabs->FromDIP(v); });
        const wxImage image = GrabClientArea(tabs);
        const int bottom = image.GetHeight() - 1;
        return Sample{PixelAt(image, shape.indicator.x + shape.indicator.width / 2, shape.indicator.y),
                      PixelAt(image, shape.shape.x + shape.shape.width / 2, shape.shape.y),
                      PixelAt(image, shape.shape.x + 4, bottom), PixelAt(image, image.GetWidth() / 2, bottom)};
    };

    const Sample active = sample(0);
    // The accent bar is allowed a distance of 8 from the palette colour, while the other samples
    // must be within 2.
    EXPECT_LE(ColourDistance(active.bar, palette.accentColour), 8);
    EXPECT_LE(ColourDistance(active.top, palette.surfaceBackground), 2); // no outline without the focus
    EXPECT_LE(ColourDistance(active.lineUnder, palette.borderColour), 2);
    // The bottom border runs both under the active tab and past the tabs.
    EXPECT_LE(ColourDistance(active.lineBeside, palette.borderColour), 2);
    const Sample inactive = sample(1);
    EXPECT_LE(ColourDistance(inactive.bar, palette.windowBackground), 2);
    EXPECT_LE(ColourDistance(inactive.top, palette.windowBackground), 2);
    SaveScreenshot("FluentNotebook-resting");

    tabs->SetFocus();
    // Once the strip has the focus, the active tab's top edge turns to the accent colour, and the
    // inactive tab's top is unchanged.
    EXPECT_TRUE(PumpUntil([&] { return ColourDistance(sample(0).top, palette.accentColour) <= 8; }, 3s));
    EXPECT_LE(ColourDistance(sample(1).top, palette.windowBackground), 2);
    SaveScreenshot("FluentNotebook-focused");

    // Hovering an inactive tab fills it with the hover colour.
    int index = -1;
    TabsOf(pages[1], &index);
    const wxRect hovered = tabs->GetPage(index).rect;
    // MovePointer takes screen coordinates, so the tab's centre is converted from strip client
    // coordinates.
    const wxPoint onTab = tabs->ClientToScreen(hovered.GetPosition() + wxSize(hovered.width / 2, hovered.height / 2));
    MovePointer(onTab.x, onTab.y);
    EXPECT_TRUE(PumpUntil([&] { return ColourDistance(sample(1).top, palette.hoverBackground) <= 2; }, 3s));
    SaveScreenshot("FluentNotebook-hovered");
}

TEST_F(FluentNotebookTest, NarrowingKeepsTheSelectedTabVisible) {
    // Five more pages make eight tabs, too many to fit when the window is later narrowed to 300
    // DIP.
    for (int i = 0; i < 5; ++i) {
        auto* page = new wxPanel(notebook);
        notebook->AddPage(page, wxString::Format("Database %d", i + 4));
        pages.push_back(page);
    }
    notebook->SetSelection(pages.size() - 1);
    SetWidth(1200);
    int index = -1;
    wxAuiTabCtrl* tabs = TabsOf(pages.back(), &index);
    auto visible = [&] {
        wxClientDC dc(tabs);
        // Asks the strip whether the selected tab fits when drawing starts at the current scroll
        // offset.
        return tabs->IsTabVisible(index, static_cast<int>(tabs->GetTabOffset()), &dc, tabs);
    };
    ASSERT_TRUE(visible());
    SetWidth(300);
    EXPECT_TRUE(PumpUntil(visible, 2s));
    // A nonzero offset shows the strip scrolled past its first tabs to keep the selection in view.
    EXPECT_GT(tabs->GetTabOffset(), 0u);
}

TEST_F(FluentNotebookTest, WindowListButtonTakesNoRoomWhenHidden) {
    wxAuiTabCtrl* tabs = TabsOf(pages[0]);
    wxAuiTabArt* art = tabs->GetArtProvider();
    // A colour the art is not expected to paint, so any pixel that differs from it shows drawing
    // happened.
    const wxColour background(1, 2, 3);
    wxBitmap bitmap(200, 50, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    // out starts non-empty, so an empty result proves DrawButton cleared it.
    wxRect out(1, 1, 1, 1);
    art->DrawButton(dc, tabs, wxRect(0, 0, 200, 50), wxAUI_BUTTON_WINDOWLIST, wxAUI_BUTTON_STATE_HIDDEN, wxRIGHT, &out);
    EXPECT_TRUE(out.IsEmpty());
    dc.SelectObject(wxNullBitmap);
    const wxImage untouched = bitmap.ConvertToImage();
    // Checks a grid of every seventh pixel in each direction for the untouched background.
    for (int x = 0; x < 200; x += 7)
        for (int y = 0; y < 50; y += 7)
            ASSERT_EQ(PixelAt(untouched, x, y), background) << x << "," << y;

    dc.SelectObject(bitmap);
    art->DrawButton(dc, tabs, wxRect(0, 0, 200, 50), wxAUI_BUTTON_WINDOWLIST, wxAUI_BUTTON_STATE_HOVER, wxRIGHT, &out);
    // When shown, the button is a 28 DIP square at the right end, centred vertically. At scale 1
    // that is (172, 11, 28, 28).
    EXPECT_EQ(out, wxRect(200 - tabs->FromDIP(28), (50 - tabs->FromDIP(28)) / 2, tabs->FromDIP(28), tabs->FromDIP(28)));
    dc.SelectObject(wxNullBitmap);
    const wxImage hovered = bitmap.ConvertToImage();
    // A point 5 DIP inside the button's corner shows the hover fill.
    EXPECT_LE(ColourDistance(PixelAt(hovered, out.x + tabs->FromDIP(5), out.y + tabs->FromDIP(5)),
                             GetThemePalette().hoverBackground),
              2);
}

TEST_F(FluentNotebookTest, ShortenedCaptionShowsItsTextAsATip) {
    int index = -1;
    wxAuiTabCtrl* tabs = TabsOf(pages[1], &index);
    const wxRect longTab = tabs->GetPage(index).rect;
    const wxPoint onLong = tabs->ClientToScreen(longTab.GetPosition() + wxSize(longTab.width / 2, longTab.height / 2));
    MovePointer(onLong.x, onLong.y);
    ASSERT_TRUE(PumpUntil(
        [] {
            FluentToolTip* tip = ToolTipManager::Get().GetPopup();
            return tip && tip->IsShown();
        },
        4s));
    wxString shown;
    // The popup may break the caption into several lines, so they are joined with single spaces
    // before comparing with the full caption.
    for (const wxString& line : ToolTipManager::Get().GetPopup()->GetLines())
        shown += (shown.empty() ? "" : " ") + line;
    EXPECT_EQ(shown, kLongCaption);
    SaveScreenshot("FluentNotebook-tip");

    // A caption drawn whole has no tip.
    TabsOf(pages[0], &index);
    const wxRect shortTab = tabs->GetPage(index).rect;
    const wxPoint onShort =
        tabs->ClientToScreen(shortTab.GetPosition() + wxSize(shortTab.width / 2, shortTab.height / 2));
    MovePointer(onShort.x, onShort.y);
    // Moving onto a tab whose caption fits hides the tip. The following 1.5 s wait checks that no
    // new tip appears there.
    ASSERT_TRUE(PumpUntil([] { return !ToolTipManager::Get().GetPopup()->IsShown(); }, 2s));
    PumpFor(1500ms);
    EXPECT_FALSE(ToolTipManager::Get().GetPopup()->IsShown());
}

} // namespace
