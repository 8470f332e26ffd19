// The large tooltip that previews a clip or a snippet beside the main window: a title line, the text wrapped to at
// most 20 lines or a thumbnail of the picture, and up to three detail lines. It never takes the focus.
#pragma once

#include "core/history/ClipPreviewData.h"
#include "ui/kit/PreviewLayout.h"

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/popupwin.h>

#include <functional>

class wxDC;
class wxDPIChangedEvent;
class wxPaintEvent;

class PreviewTip : public wxPopupWindow {
public:
    explicit PreviewTip(wxWindow* parent);

    // Replaces what the popup shows, lays it out and repaints it.
    void SetContent(const ClipPreviewData& data);
    // Shows the popup with its top-left corner at (x, y) on screen, kept inside the work area; when it does not fit
    // right of x its right edge goes to altX (0: no alternative).
    void ShowAt(int x, int y, int altX);
    // Takes up changed fonts and theme colours.
    void RefreshAppearance();

    // Shows without activation and raises; hides as usual.
    bool Show(bool show = true) override;

    // How a text is measured in a font; tests give fixed widths instead of the display's fonts.
    using TextExtentFunction = std::function<wxSize(const wxString& text, const wxFont& font)>;
    void SetTextExtentFunction(TextExtentFunction function);

    const PreviewLayout& GetLayout() const { return layout; }
    const PreviewMetrics& GetMetrics() const { return metrics; }
    int GetMaxPopupHeight() const { return maxPopupHeight; }

private:
    void UpdateMetrics();
    void UpdateFonts();
    void RecalcLayout();
    void CheckDPI();
    void UpdateThumbnail(const wxSize& size);
    void OnPaint(wxPaintEvent& event);
    void OnDPIChanged(wxDPIChangedEvent& event);

    PreviewTexts texts; // title, body, URL, labels, date (list form)
    wxBitmap sourceBitmap;
    wxBitmap thumbnail;
    PreviewLayout layout;
    PreviewMetrics metrics;
    int maxPopupHeight = 0; // 0 until the first ShowAt: no limit
    double scaleFactor = 1.0;
    wxFont smallFont;
    wxFont largeFont;
    TextExtentFunction textExtent;
    bool showing = false;
};
