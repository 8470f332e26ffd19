/*
 * Gives wxAuiNotebook the flat Fluent look by installing a tab art that the AUI strip consults for
 * every size and every part it draws. The art measures each caption in both the normal and the
 * bold font and turns the wider width into a tab width and a strip height through the
 * FluentTabLayout rules. It then paints the tabs, the tab-list chevron and the scroll arrows in
 * the current palette's colours. The notebook installs the art, drops the AUI pane borders and
 * makes the selected font bold. After each resize it posts a scroll that brings the selected tab
 * back into view, and SetFont clones the art so that every tab is measured again.
 */
#include "ui/kit/FluentNotebook.h"

#include "ui/kit/FluentPaint.h"
#include "ui/kit/FluentTabLayout.h"
#include "ui/kit/FluentToolTip.h"
#include "ui/kit/ThemePalette.h"

#include <wx/aui/dockart.h>
#include <wx/aui/tabart.h>
#include <wx/control.h>
#include <wx/dcclient.h>

#include <algorithm>

wxIMPLEMENT_ABSTRACT_CLASS(FluentNotebook, wxAuiNotebook);

namespace {

// Wraps FromDIP of the window being drawn; with a null window a size passes through unchanged, so
// 16 stays 16.
DipToPixels DipFor(const wxWindow* window) {
    return [window](int v) { return window ? window->FromDIP(v) : v; };
}

// Flat tabs in the palette's colours. The AUI strip asks the art for every size and draws every part through it.
class FluentTabArt : public wxAuiGenericTabArt {
public:
    // Starts from the palette's colours, so a freshly built art matches the current theme before
    // AUI asks it to update.
    FluentTabArt() { UpdateColoursFromSystem(); }

    // Copy-constructs, so a clone keeps the fonts and colours already set; FluentNotebook::SetFont
    // relies on that when it swaps in a clone to force remeasuring.
    wxAuiTabArt* Clone() override { return new FluentTabArt(*this); }

    // Read by GetFluentTabFont, so the tab tooltip measures captions in the same fonts the art
    // draws them in.
    const wxFont& GetNormalFont() const { return m_normalFont; }
    const wxFont& GetSelectedFont() const { return m_selectedFont; }

    // Refreshes the generic art's colour members together with their pen and brush, so any part
    // left to the generic art also follows the palette.
    void UpdateColoursFromSystem() override {
        const ThemePalette& palette = GetThemePalette();
        m_baseColour = palette.windowBackground;
        m_activeColour = palette.surfaceBackground;
        m_baseColourPen = wxPen(m_baseColour);
        m_baseColourBrush = wxBrush(m_baseColour);
        m_borderPen = wxPen(palette.borderColour);
    }

    // Empty: the flat look draws no frame around the strip.
    void DrawBorder(wxDC&, wxWindow*, const wxRect&) override {}

    // Fills the whole strip with the window background, then draws a 1-pixel border line along its
    // bottom row, under every tab.
    void DrawBackground(wxDC& dc, wxWindow*, const wxRect& rect) override {
        const ThemePalette& palette = GetThemePalette();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(palette.windowBackground));
        dc.DrawRectangle(rect);
        dc.SetPen(wxPen(palette.borderColour, 1));
        dc.DrawLine(rect.x, rect.y + rect.height - 1, rect.x + rect.width, rect.y + rect.height - 1);
    }

    // Zero indent and zero borders put the first tab flush with the strip's left edge.
    int GetIndentSize() override { return 0; }
    int GetBorderWidth(wxWindow*) override { return 0; }
    int GetAdditionalBorderSpace(wxWindow*) override { return 0; }

    // The strip height depends only on the window's character height, never on the pages: at 100 %
    // scaling a 16-pixel font gives max(24 + 16, 44) = 44.
    int GetBestTabCtrlSize(wxWindow* wnd, const wxAuiNotebookPageArray&, const wxSize&) override {
        return FluentTabStripHeight(wnd->GetCharHeight(), DipFor(wnd));
    }

    // Ignores the bitmap, the active state and the close button: the width comes from the caption
    // alone and the height is the strip height, so every tab is as tall as the strip.
    wxSize GetTabSize(wxDC& dc, wxWindow* wnd, const wxString& caption, const wxBitmapBundle&, bool, int,
                      int* xExtent) override {
        // Measured in both fonts so that a tab keeps its width when it becomes active.
        wxCoord normalWidth = 0, selectedWidth = 0, h = 0;
        dc.GetTextExtent(caption, &normalWidth, &h, nullptr, nullptr, &m_normalFont);
        dc.GetTextExtent(caption, &selectedWidth, &h, nullptr, nullptr, &m_selectedFont);
        // Worked at 100 % in a 600-pixel window: the available width is max(64, min(240, 520)) =
        // 240, so a 100-pixel caption gives min(240, 32 + 100) = 132.
        const int width = FluentTabWidth(std::max(normalWidth, selectedWidth), wnd->GetClientSize().x, DipFor(wnd));
        if (xExtent)
            *xExtent = width;
        // An empty page array and a default size are enough here because GetBestTabCtrlSize
        // ignores both.
        return wxSize(width, GetBestTabCtrlSize(wnd, wxAuiNotebookPageArray(), wxDefaultSize));
    }

    void DrawTab(wxDC& dc, wxWindow* wnd, const wxAuiNotebookPage& page, const wxRect& inRect, int closeButtonState,
                 wxRect* outTabRect, wxRect* outButtonRect, int* xExtent) override {
        const DipToPixels dip = DipFor(wnd);
        // Measures again, so that the drawn width matches what GetTabSize reported when the strip
        // laid the tabs out.
        const wxSize size = GetTabSize(dc, wnd, page.caption, page.bitmap, page.active, closeButtonState, xExtent);
        // Clamped to inRect, so a tab cut off at the strip's end is drawn no wider than the space
        // it was given.
        const wxRect pageRect(inRect.x, inRect.y, std::min(size.x, inRect.width), inRect.height);
        if (outTabRect)
            *outTabRect = pageRect;
        if (outButtonRect)
            *outButtonRect = wxRect(); // tabs have no close button

        // Clipping to inRect keeps the drawing out of the neighbouring tab and the buttons.
        wxDCClipper clip(dc, inRect);
        const FluentTabShape tab = LayoutFluentTab(pageRect, dip);
        // A page rectangle 6 DIP wide or less, or 12 DIP tall or less, leaves an empty shape after
        // the deflate, and nothing is drawn.
        if (!tab.visible)
            return;
        const ThemePalette& palette = GetThemePalette();
        // The focus outline goes only on the active tab, and only while the strip itself has the
        // keyboard focus.
        const bool focused = page.active && wnd->HasFocus();
        // The active tab takes the surface colour and a hovered one the hover colour; the rest
        // blend into the strip background.
        const wxColour fill = page.active  ? palette.surfaceBackground
                              : page.hover ? palette.hoverBackground
                                           : palette.windowBackground;
        DrawFluentRoundedRect(dc, tab.shape, dip(4), fill, focused ? palette.accentColour : wxNullColour);
        // A radius of half the bar's height makes both ends of the accent bar fully round.
        if (page.active)
            DrawFluentRoundedRect(dc, tab.indicator, tab.indicator.height / 2.0, palette.accentColour, wxNullColour);

        // A tab too narrow for any caption area keeps its shape but shows no text.
        if (tab.caption.width <= 0)
            return;
        dc.SetFont(page.active ? m_selectedFont : m_normalFont);
        dc.SetTextForeground(page.active ? palette.textColour : palette.secondaryTextColour);
        // Shortened with an ellipsis at the end to the caption area's width, so a long title stays
        // inside the rounded shape.
        const wxString text = wxControl::Ellipsize(page.caption, dc, wxELLIPSIZE_END, tab.caption.width, 0);
        const wxSize extent = dc.GetTextExtent(text);
        // Centred in the caption area, then raised by 1 DIP.
        dc.DrawText(text, tab.caption.x + (tab.caption.width - extent.x) / 2,
                    tab.caption.y + (tab.caption.height - extent.y) / 2 - dip(1));
    }

    // Draws the tab-list button and the scroll buttons itself; any other button id falls back to
    // the generic art.
    void DrawButton(wxDC& dc, wxWindow* wnd, const wxRect& inRect, int bitmapId, int buttonState, int orientation,
                    wxRect* outRect) override {
        if (bitmapId == wxAUI_BUTTON_WINDOWLIST)
            DrawWindowListButton(dc, wnd, inRect, buttonState, orientation, outRect);
        else if (bitmapId == wxAUI_BUTTON_LEFT || bitmapId == wxAUI_BUTTON_RIGHT)
            DrawScrollButton(dc, wnd, inRect, bitmapId == wxAUI_BUTTON_LEFT, buttonState, orientation, outRect);
        else
            wxAuiGenericTabArt::DrawButton(dc, wnd, inRect, bitmapId, buttonState, orientation, outRect);
    }

private:
    // Disabled buttons get the disabled text colour and all others the secondary text colour; the
    // hover and press states change only the background.
    static wxColour GetButtonColour(int buttonState) {
        const ThemePalette& palette = GetThemePalette();
        return (buttonState & wxAUI_BUTTON_STATE_DISABLED) ? palette.disabledTextColour : palette.secondaryTextColour;
    }

    // A hidden button reports an empty rectangle through outRect and draws nothing.
    void DrawWindowListButton(wxDC& dc, wxWindow* wnd, const wxRect& inRect, int buttonState, int orientation,
                              wxRect* outRect) {
        const DipToPixels dip = DipFor(wnd);
        const wxRect rect = FluentWindowListButtonRect(inRect, orientation == wxLEFT,
                                                       (buttonState & wxAUI_BUTTON_STATE_HIDDEN) != 0, dip);
        if (outRect)
            *outRect = rect;
        if (rect.IsEmpty())
            return;
        const ThemePalette& palette = GetThemePalette();
        const bool pressed = (buttonState & wxAUI_BUTTON_STATE_PRESSED) != 0;
        // The rounded highlight appears only on hover or press, inset 2 DIP from the 28 DIP
        // square.
        if (pressed || (buttonState & wxAUI_BUTTON_STATE_HOVER))
            DrawFluentRoundedRect(dc, wxRect(rect).Deflate(dip(2)), dip(4),
                                  pressed ? palette.pressedBackground : palette.hoverBackground, wxNullColour);
        const FluentChevron chevron = FluentWindowListChevron(rect, dip);
        const wxPoint points[] = {chevron.left, chevron.bottom, chevron.right};
        // The three points form a downward V: the arms end 5 DIP either side of the centre and 2
        // DIP above it, and meet 2 DIP below it.
        DrawFluentPolyline(dc, points, 3, GetButtonColour(buttonState), dip(2));
    }

    // The scroll arrows keep the generic art's 16 DIP place; the glyph is ours, in the palette's colours.
    void DrawScrollButton(wxDC& dc, wxWindow* wnd, const wxRect& inRect, bool left, int buttonState, int orientation,
                          wxRect* outRect) {
        const DipToPixels dip = DipFor(wnd);
        const int s = dip(16);
        const int y = (inRect.y + inRect.height) / 2 - s / 2;
        // The arrow sits at the left end of inRect when the button is placed at the left, and at
        // its right end otherwise.
        const wxRect rect(orientation == wxLEFT ? inRect.x : inRect.x + inRect.width - s, y, s, s);
        if (outRect)
            *outRect = rect;
        const ThemePalette& palette = GetThemePalette();
        const bool pressed = (buttonState & wxAUI_BUTTON_STATE_PRESSED) != 0;
        if (pressed || (buttonState & wxAUI_BUTTON_STATE_HOVER))
            DrawFluentRoundedRect(dc, rect, 3, pressed ? palette.pressedBackground : palette.hoverBackground,
                                  wxNullColour);
        const int cx = rect.x + rect.width / 2;
        const int cy = rect.y + rect.height / 2;
        // dx flips the glyph: for the left arrow the tip (cx - dx) lies 2 DIP left of centre and
        // the arms 2 DIP right of it, so it points left; the right arrow mirrors this.
        const int dx = left ? dip(2) : -dip(2);
        const wxPoint points[] = {{cx + dx, cy - dip(5)}, {cx - dx, cy}, {cx + dx, cy + dip(5)}};
        DrawFluentPolyline(dc, points, 3, GetButtonColour(buttonState), dip(2));
    }
};

} // namespace

FluentNotebook::FluentNotebook(wxWindow* parent, int id)
    : wxAuiNotebook(parent, id, wxDefaultPosition, wxDefaultSize,
                    wxAUI_NB_TOP | wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON | wxBORDER_NONE) {
    SetBackgroundColour(GetThemePalette().windowBackground);
    // The notebook takes ownership of the art.
    SetArtProvider(new FluentTabArt);
    // The strips and pages are panes of an AUI manager whose dock art frames each pane with a 1-pixel line in the
    // system colour; the flat look has no border around the strip or the page.
    if (wxAuiManager* manager = wxAuiManager::GetManager(this)) {
        manager->GetArtProvider()->SetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE, 0);
        // Update applies the changed border metric to the panes that are already laid out.
        manager->Update();
    }
    // Captions are drawn in the window font, and the active one in its bold form.
    const wxFont font = GetFont();
    SetNormalFont(font);
    SetSelectedFont(font.Bold());
    SetMeasuringFont(font.Bold());
    EnableFluentToolTipsForNotebook(this);
    // Skip lets AUI handle the resize first; CallAfter posts the scroll, so it runs only after the
    // strip has laid out its tabs at the new size.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter(&FluentNotebook::KeepSelectionVisible);
    });
}

// Re-fonts the notebook and every tab strip, then returns true whatever the base call returned.
bool FluentNotebook::SetFont(const wxFont& font) {
    wxAuiNotebook::SetFont(font);
    // Only wxAuiTabCtrl children get the font; the page windows keep their own.
    for (wxWindow* child : GetChildren())
        if (auto* tabs = dynamic_cast<wxAuiTabCtrl*>(child))
            tabs->SetFont(font);
    // A fresh copy of the art makes every strip measure its tabs again.
    if (wxAuiTabArt* art = GetArtProvider())
        SetArtProvider(art->Clone());
    Refresh();
    return true;
}

// Does nothing without a selection. Otherwise it finds which strip holds the selected page and its
// index there, because a strip's tab index need not equal the notebook's page index.
void FluentNotebook::KeepSelectionVisible() {
    const int selection = GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    wxAuiTabCtrl* tabs = nullptr;
    int index = -1;
    // Passes the strip itself as the window that MakeTabVisible scrolls.
    if (FindTab(GetPage(static_cast<size_t>(selection)), &tabs, &index) && tabs)
        tabs->MakeTabVisible(index, tabs);
}

// A null notebook gives a default wxFont.
wxFont GetFluentTabFont(wxAuiNotebook* notebook, bool active) {
    if (!notebook)
        return wxFont();
    // The art's own fonts are the ones the captions are drawn in, so a tooltip that measures with
    // them agrees with the painted text.
    if (const auto* art = dynamic_cast<const FluentTabArt*>(notebook->GetArtProvider()))
        return active ? art->GetSelectedFont() : art->GetNormalFont();
    return active ? notebook->GetFont().Bold() : notebook->GetFont();
}
