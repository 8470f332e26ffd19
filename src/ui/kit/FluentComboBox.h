// The read-only drop-down list of the program's look: a rounded face with the current choice, a chevron and an
// underline that turns into an accent line while the box has the focus or is open; list rows 32 DIP high.
#pragma once

#include <wx/bmpbndl.h>
#include <wx/odcombo.h>

class FluentComboBox : public wxOwnerDrawnComboBox {
public:
    // Selects the first choice when there is one.
    FluentComboBox(wxWindow* parent, wxWindowID id, const wxArrayString& choices);

    // Restyles the box: font, colours, the chevron in the foreground colour, the width of the open list.
    void ApplyAppearance(const wxFont& font, const wxColour& background, const wxColour& foreground);

    // The window name is also the accessible name screen readers announce; an empty name clears it.
    void SetName(const wxString& name) override;

    // What the closed face shows at this moment (tests).
    bool IsHovered() const { return hover; }

protected:
    wxSize DoGetBestSize() const override;

    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnEnterLeave(wxMouseEvent& event);
    void OnDpiChanged(wxDPIChangedEvent& event);
    void RefreshAndSkip(wxEvent& event);
    // The open list's colours and width (at least the widest choice plus 20 DIP).
    void UpdatePopupList();

    bool hover = false;
    wxBitmapBundle arrowBitmap;
    wxBitmapBundle disabledArrowBitmap;

    wxDECLARE_ABSTRACT_CLASS(FluentComboBox);
};
