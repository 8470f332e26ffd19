// The small square button that shows only an icon: a rounded fill on hover and press, an accent ring while it has
// the keyboard focus. Painted by itself (a GTK button cannot be owner-drawn).
#pragma once

#include <wx/bmpbndl.h>
#include <wx/control.h>
#include <wx/timer.h>

class FluentIconButton : public wxControl {
public:
    // The tooltip text is also the button's name and label, for screen readers and tests.
    FluentIconButton(wxWindow* parent, wxWindowID id, const wxBitmapBundle& bitmap, const wxString& tooltip,
                     const wxSize& size = wxDefaultSize);

    void SetBitmap(const wxBitmapBundle& bitmap);
    void SetBitmapDisabled(const wxBitmapBundle& bitmap);
    // The icon as drawn now for this window's scale.
    wxBitmap GetBitmap() const;
    wxBitmap GetBitmapDisabled() const;

    bool Enable(bool enable = true) override;
    bool AcceptsFocus() const override { return IsEnabled() && wxControl::AcceptsFocus(); }

    // What the next paint shows, from the window state at this moment.
    struct Look {
        bool enabled = false;
        bool pressed = false;
        bool hover = false;
        bool focused = false;
        wxColour fill;
    };
    Look GetLook() const;

protected:
    wxSize DoGetBestSize() const override;

private:
    void Click();
    bool IsPointerOver() const;
    // Repaints when hover or press changed since the last paint; polls while the pointer is over the button.
    void UpdatePointerLook();

    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnEnterLeave(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);

    wxBitmapBundle m_bitmap;
    wxBitmapBundle m_bitmapDisabled;
    bool m_mouseDown = false; // the left button went down on us and is not released yet
    bool m_spaceDown = false; // Space went down while we had the focus; its release clicks
    Look m_painted;
    wxTimer m_pointerTimer;

    wxDECLARE_EVENT_TABLE();
    wxDECLARE_ABSTRACT_CLASS(FluentIconButton);
};

// Sets a window's background colour and repaints it.
void SetBackgroundAndRefresh(wxWindow* window, const wxColour& colour);
