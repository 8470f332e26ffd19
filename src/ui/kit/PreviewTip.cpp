/*
 * Shows a preview of clip data in a borderless popup cut to a rounded outline. SetContent turns
 * the data into texts and a source bitmap. RecalcLayout measures those texts through the
 * textExtent function, asks LayoutPreview for positions and a size, and resizes and reshapes the
 * window. OnPaint then draws from that stored layout and measures nothing. The DPI factor,
 * metrics, fonts and the work-area height cap are cached, and the layout is redone only when one
 * of them changes. Show goes through ShowPopupWithoutActivating, and the showing flag sends the
 * nested Show call it makes straight to the base class.
 */
#include "ui/kit/PreviewTip.h"

#include "ui/kit/PopupHelpers.h"
#include "ui/kit/ThemePalette.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/settings.h>

#include <memory>

namespace {
constexpr int kMarginDip = 10; // between the popup and the edges of the work area
constexpr int kCornerDip = 8;  // the corner radius of the desktop's popups

// The result depends on the fonts of the display the window is on. The constructor installs this
// as the default measurer.
wxSize MeasureWithDC(wxWindow* window, const wxString& text, const wxFont& font) {
    wxClientDC dc(window);
    dc.SetFont(font);
    return dc.GetTextExtent(text);
}
} // namespace

// wxFRAME_SHAPED is needed for SetRoundedShape in RecalcLayout to cut the window to its rounded
// outline.
PreviewTip::PreviewTip(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_NONE | wxFRAME_SHAPED) {
    // OnPaint fills the whole client area itself through a buffered DC, so no background is erased
    // first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &PreviewTip::OnPaint, this);
    Bind(wxEVT_DPI_CHANGED, &PreviewTip::OnDPIChanged, this);
    SetTitleBarColours(this);
    // Set before any layout, since RecalcLayout calls textExtent every time. Tests swap it through
    // SetTextExtentFunction.
    textExtent = [this](const wxString& text, const wxFont& font) { return MeasureWithDC(this, text, font); };
    // Only metrics and fonts are prepared here. No layout exists until SetContent or
    // SetTextExtentFunction runs.
    UpdateMetrics();
    UpdateFonts();
}

void PreviewTip::SetTextExtentFunction(TextExtentFunction function) {
    textExtent = std::move(function);
    // Relayout right away, so widths from the new measurer apply without new content.
    RecalcLayout();
}

void PreviewTip::UpdateMetrics() {
    // Remembered so that CheckDPI can tell when the metrics were scaled for another factor.
    scaleFactor = GetDPIScaleFactor();
    // Metrics are turned from DIPs into pixels; for example, 10 DIP at a factor of 1.5 becomes 15
    // pixels.
    metrics = PreviewMetrics::Scaled([this](int dip) { return FromDIP(dip); });
}

void PreviewTip::UpdateFonts() {
    // The default GUI face stands in for the design's face, which Linux desktops do not have.
    const wxString face = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName();
    // 8-point and 11-point faces, each passed through ScaleFontByInterfaceScale.
    smallFont =
        ScaleFontByInterfaceScale(wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, face));
    largeFont =
        ScaleFontByInterfaceScale(wxFont(11, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, face));
}

void PreviewTip::CheckDPI() {
    // Only metrics are rescaled on a factor change; fonts are rebuilt solely by RefreshAppearance.
    if (GetDPIScaleFactor() != scaleFactor) {
        UpdateMetrics();
        RecalcLayout();
    }
}

void PreviewTip::SetContent(const ClipPreviewData& data) {
    // An image is taken only when the data both flags one and holds a pointer; otherwise
    // RecalcLayout sees a 0x0 source.
    sourceBitmap = data.hasImage && data.image ? *data.image : wxNullBitmap;
    thumbnail = wxNullBitmap;
    // Resetting both the bitmap and its laid-out size forces a rescale, even when a new picture
    // gets the old thumbnail size.
    layout.thumbnail = wxSize(0, 0);
    texts = MakePreviewTexts(data);
    CheckDPI();
    RecalcLayout();
    Refresh();
}

void PreviewTip::RecalcLayout() {
    PreviewFonts fonts;
    fonts.small = [this](const wxString& text) { return textExtent(text, smallFont).x; };
    fonts.large = [this](const wxString& text) { return textExtent(text, largeFont).x; };
    // Line heights come from the extent of "X" in each font.
    fonts.smallCharHeight = textExtent("X", smallFont).y;
    fonts.largeCharHeight = textExtent("X", largeFont).y;
    const wxSize source = sourceBitmap.IsOk() ? sourceBitmap.GetSize() : wxSize(0, 0);
    // Kept to decide whether the thumbnail must be rebuilt after the new layout.
    const wxSize oldThumbnail = layout.thumbnail;
    layout = LayoutPreview(texts, source, metrics, fonts, maxPopupHeight);
    // Rebuilt when the size changed, or when a size is laid out but no bitmap exists yet.
    if (layout.thumbnail != oldThumbnail || (layout.thumbnail.x > 0 && !thumbnail.IsOk()))
        UpdateThumbnail(layout.thumbnail);
    SetClientSize(layout.width, layout.height);
    // The outline matches the new client size with the corner radius in pixels.
    SetRoundedShape(this, wxSize(layout.width, layout.height), FromDIP(kCornerDip));
}

void PreviewTip::UpdateThumbnail(const wxSize& size) {
    // A zero size or a missing source gives no thumbnail. An equal size reuses the source
    // unscaled.
    if (size.x <= 0 || size.y <= 0 || !sourceBitmap.IsOk()) {
        thumbnail = wxNullBitmap;
        return;
    }
    if (size == sourceBitmap.GetSize()) {
        thumbnail = sourceBitmap;
        return;
    }
    wxImage image = sourceBitmap.ConvertToImage();
    image.Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
    thumbnail = wxBitmap(image);
}

// Fonts are rebuilt and text remeasured. Colours need no step here, because OnPaint reads the
// palette each time.
void PreviewTip::RefreshAppearance() {
    UpdateFonts();
    RecalcLayout();
    Refresh();
}

void PreviewTip::ShowAt(int x, int y, int altX) {
    // Moved first so that CheckDPI sees the scale of the display at the requested point before the
    // size is used.
    Move(x, y);
    CheckDPI();
    const wxRect work = GetWorkAreaNearest(wxPoint(x, y));
    const int margin = FromDIP(kMarginDip);
    // With no work area, the popup stays at (x, y) and the height cap is left unchanged.
    if (!work.IsEmpty()) {
        const int maxHeight = PreviewMaxPopupHeight(work, margin);
        // The cap feeds LayoutPreview, so a new cap needs a relayout before GetSize is read for
        // placement.
        if (maxHeight != maxPopupHeight) {
            maxPopupHeight = maxHeight;
            RecalcLayout();
        }
        const wxPoint place = PlacePreview(x, y, altX, GetSize(), work, margin);
        x = place.x;
        y = place.y;
    }
    Move(x, y);
    // An already visible popup is repainted in place rather than shown again.
    if (IsShown())
        Refresh();
    else
        Show(true);
}

bool PreviewTip::Show(bool show) {
    // Hiding, or the nested call made from inside ShowPopupWithoutActivating, goes to the base
    // class.
    if (!show || showing)
        return wxPopupWindow::Show(show);
    showing = true;
    const bool changed = ShowPopupWithoutActivating(this);
    showing = false;
    return changed;
}

void PreviewTip::OnDPIChanged(wxDPIChangedEvent& event) {
    wxLogTrace("preview", "PreviewTip::OnDPIChanged: old=%d,%d new=%d,%d", event.GetOldDPI().x, event.GetOldDPI().y,
               event.GetNewDPI().x, event.GetNewDPI().y);
    // Skipped so default DPI handling still runs; CheckDPI then rescales only if the factor really
    // moved.
    event.Skip();
    CheckDPI();
    Refresh();
}

void PreviewTip::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const ThemePalette& palette = GetThemePalette();
    const wxSize client = GetClientSize();
    const int w = client.x;
    const int h = client.y;
    const int inset = metrics.inset;

    dc.SetBackground(wxBrush(palette.surfaceBackground));
    dc.Clear();

    // The bands and the border follow the rounded outline the window is cut to.
    {
        const double radius = FromDIP(kCornerDip);
        const std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        // Fills a horizontal strip in the section colour. With a graphics context it clips the
        // full rounded rectangle to the strip, so the strip's corners follow the outline. Without
        // one it fills a plain rectangle inside the 1-pixel border.
        const auto band = [&](int y, int height) {
            if (!gc) {
                dc.DrawRectangle(1, y, w - 2, height);
                return;
            }
            gc->Clip(0, y, w, height);
            gc->DrawRoundedRectangle(0, 0, w, h, radius);
            gc->ResetClip();
        };
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(palette.sectionBackground));
        if (gc) {
            gc->SetPen(*wxTRANSPARENT_PEN);
            gc->SetBrush(wxBrush(palette.sectionBackground));
        }
        if (layout.hasTitle)
            band(1, layout.titleSeparatorY - 1);
        if (layout.hasDetails)
            band(layout.detailsSeparatorY, h - layout.detailsSeparatorY - 1);

        dc.SetPen(wxPen(palette.borderColour, 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        if (gc) {
            gc->SetPen(wxPen(palette.borderColour, 1));
            gc->SetBrush(*wxTRANSPARENT_BRUSH);
            gc->DrawRoundedRectangle(0, 0, w - 1, h - 1, radius); // a 1-pixel pen is put on the pixel centres
        } else {
            // The fallback draws the border with the full width and height.
            dc.DrawRoundedRectangle(0, 0, w, h, radius);
        }
    }

    if (layout.hasTitle) {
        dc.SetFont(smallFont);
        dc.SetTextForeground(palette.secondaryTextColour);
        dc.DrawText(layout.fittedTitle, inset, layout.titleY);
        dc.DrawLine(inset, layout.titleSeparatorY, w - inset, layout.titleSeparatorY);
    }

    if (thumbnail.IsOk())
        dc.DrawBitmap(thumbnail, inset + (w - 2 * inset - thumbnail.GetWidth()) / 2, layout.imageY, true);

    dc.SetFont(largeFont);
    dc.SetTextForeground(palette.textColour);
    int y = layout.firstBodyY;
    for (const wxString& line : layout.bodyLines) {
        // Empty lines draw nothing but still advance y by one line height.
        if (!line.empty())
            dc.DrawText(line, inset, y);
        y += layout.largeLineHeight;
    }

    if (layout.hasDetails) {
        dc.DrawLine(inset, layout.detailsSeparatorY, w - inset, layout.detailsSeparatorY);
        dc.SetFont(smallFont);
        dc.SetTextForeground(palette.secondaryTextColour);
        y = layout.firstDetailY;
        for (const PreviewDetailLine& line : layout.details) {
            // Right-aligned, with the text ending one inset from the right edge.
            dc.DrawText(line.text, w - line.width - inset, y);
            y += layout.smallLineHeight;
        }
    }
}
