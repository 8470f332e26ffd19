/*
 * A self-painted icon button that keeps its press state in two flags (mouse and Space) and works
 * out hover, press, focus and fill afresh from the live window state in GetLook. OnPaint draws
 * from that Look and stores it in m_painted. UpdatePointerLook compares a fresh Look with that
 * stored copy to decide whether to repaint, and polls with a timer while the pointer is over the
 * button. A click is sent through Click as a wxEVT_BUTTON command event on three inputs: a left
 * release inside the button, Enter going down, or Space coming up.
 */
#include "ui/kit/FluentIconButton.h"

#include "platform/api/Platform.h"
#include "ui/kit/FluentToolTip.h"
#include "ui/kit/ThemePalette.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>

wxIMPLEMENT_ABSTRACT_CLASS(FluentIconButton, wxControl);

// clang-format off
wxBEGIN_EVENT_TABLE(FluentIconButton, wxControl)
    EVT_PAINT(FluentIconButton::OnPaint)
    EVT_LEFT_DOWN(FluentIconButton::OnLeftDown)
    EVT_LEFT_DCLICK(FluentIconButton::OnLeftDown)
    EVT_LEFT_UP(FluentIconButton::OnLeftUp)
    EVT_MOTION(FluentIconButton::OnMouseMove)
    EVT_ENTER_WINDOW(FluentIconButton::OnEnterLeave)
    EVT_LEAVE_WINDOW(FluentIconButton::OnEnterLeave)
    EVT_KEY_DOWN(FluentIconButton::OnKeyDown)
    EVT_KEY_UP(FluentIconButton::OnKeyUp)
    EVT_SET_FOCUS(FluentIconButton::OnFocus)
    EVT_KILL_FOCUS(FluentIconButton::OnFocus)
wxEND_EVENT_TABLE();
// clang-format on

FluentIconButton::FluentIconButton(wxWindow* parent, wxWindowID id, const wxBitmapBundle& bitmap,
                                   const wxString& tooltip, const wxSize& size)
    : m_bitmap(bitmap), m_pointerTimer(this) {
    // The timer is owned by this window, so its ticks arrive here and re-run the pointer check
    // that UpdatePointerLook starts and stops.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { UpdatePointerLook(); });
    // wxBG_STYLE_PAINT is required by wxAutoBufferedPaintDC in OnPaint; OnPaint clears the whole
    // area itself, so no separate erase happens.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, wxDefaultPosition, size, wxBORDER_NONE, wxDefaultValidator, "button");
    SetName(tooltip);
    SetLabel(tooltip);
    // The accessible name is set only when the platform provides a UI toolkit; otherwise only the
    // window name and label carry the text.
    if (auto* toolkit = qm::platform::GetPlatform().GetUiToolkit())
        toolkit->SetAccessibleName(GetHandle(), tooltip.utf8_string());
    SetFluentToolTip(this, tooltip);
    SetInitialSize(size);
    // GetLook derives the hover and press fill from this background colour, so changing it later
    // also changes those shades.
    SetBackgroundAndRefresh(this, GetThemePalette().controlBackground);
}

void FluentIconButton::SetBitmap(const wxBitmapBundle& bitmap) {
    m_bitmap = bitmap;
    Refresh();
}

void FluentIconButton::SetBitmapDisabled(const wxBitmapBundle& bitmap) {
    m_bitmapDisabled = bitmap;
    Refresh();
}

wxBitmap FluentIconButton::GetBitmap() const {
    return m_bitmap.IsOk() ? m_bitmap.GetBitmapFor(this) : wxBitmap();
}

wxBitmap FluentIconButton::GetBitmapDisabled() const {
    return m_bitmapDisabled.IsOk() ? m_bitmapDisabled.GetBitmapFor(this) : wxBitmap();
}

bool FluentIconButton::Enable(bool enable) {
    // The base call returns false when the state does not change, and then nothing is repainted.
    if (!wxControl::Enable(enable))
        return false;
    // Clearing both press flags on disable means a later re-enable never starts pressed, and a
    // Space release after that does not click.
    if (!enable) {
        m_spaceDown = false;
        m_mouseDown = false;
    }
    Refresh();
    return true;
}

wxSize FluentIconButton::DoGetBestSize() const {
    // At 150% scaling this gives 54 × 48 pixels.
    return FromDIP(wxSize(36, 32));
}

bool FluentIconButton::IsPointerOver() const {
    // This reads the global pointer position rather than relying on mouse events, so it stays
    // correct when enter and leave events are lost.
    return IsShownOnScreen() && GetScreenRect().Contains(wxGetMousePosition());
}

FluentIconButton::Look FluentIconButton::GetLook() const {
    Look look;
    look.enabled = IsEnabled();
    // Dragging off the button while the mouse is held keeps hover but drops pressed. Hover stays
    // true for as long as the button is held, even outside.
    look.pressed = look.enabled && ((m_mouseDown && IsPointerOver()) || m_spaceDown);
    look.hover = look.enabled && (m_mouseDown || IsPointerOver());
    look.focused = look.enabled && HasFocus();
    const wxColour background = GetBackgroundColour();
    look.fill = look.pressed || look.hover ? ThemePalette::DeriveHoverColour(background, look.pressed) : background;
    return look;
}

void FluentIconButton::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const Look look = GetLook();
    // UpdatePointerLook compares against this copy of the last painted look.
    m_painted = look;
    const wxRect rect(GetClientSize());
    const wxColour background = GetBackgroundColour();
    dc.SetBackground(wxBrush(background));
    dc.Clear();

    wxBitmap bitmap;
    if (look.enabled) {
        bitmap = GetBitmap();
    } else if (m_bitmapDisabled.IsOk()) {
        bitmap = GetBitmapDisabled();
    } else if (m_bitmap.IsOk()) {
        // Luminance runs from 0 to 1. For example, 0.9 × 255 = 229.5 becomes a brightness of 229
        // for the generated grey icon.
        const double brightness = std::clamp(background.GetLuminance() * 255.0, 0.0, 255.0);
        bitmap = GetBitmap().ConvertToDisabled(static_cast<unsigned char>(brightness));
    }
    // The bitmap has the pixels of this window's scale; it covers its size divided by that scale.
    const double scale = std::max(1.0, GetContentScaleFactor());
    // For example, a 32-pixel bitmap at scale 2 covers 16 units; in a 36-wide button it starts at
    // (36 − 16) / 2 = 10.
    const double bitmapW = bitmap.IsOk() ? bitmap.GetWidth() / scale : 0;
    const double bitmapH = bitmap.IsOk() ? bitmap.GetHeight() / scale : 0;
    const int bitmapX = rect.x + static_cast<int>((rect.width - bitmapW) / 2);
    const int bitmapY = rect.y + static_cast<int>((rect.height - bitmapH) / 2);
    const int radius = FromDIP(4);
    const int d = FromDIP(2);

    if (std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc)); gc) {
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(wxBrush(look.fill));
        // The half-pixel offset and the size reduced by one keep the antialiased edge inside the
        // client area.
        gc->DrawRoundedRectangle(rect.x + 0.5, rect.y + 0.5, rect.width - 1, rect.height - 1, radius);
        if (look.focused) {
            gc->SetBrush(*wxTRANSPARENT_BRUSH);
            gc->SetPen(wxPen(GetThemePalette().accentColour, FromDIP(1)));
            // The focus ring is inset by 2 DIP on each side and uses the same corner radius.
            gc->DrawRoundedRectangle(rect.x + d + 0.5, rect.y + d + 0.5, rect.width - 2 * d - 1,
                                     rect.height - 2 * d - 1, radius);
        }
        if (bitmap.IsOk())
            gc->DrawBitmap(bitmap, bitmapX, bitmapY, bitmapW, bitmapH);
        // Returning here skips the fallback drawing below.
        return;
    }
    // Without a graphics context the fill and ring are drawn square.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(look.fill));
    dc.DrawRectangle(rect);
    if (look.focused) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(GetThemePalette().accentColour, FromDIP(1)));
        dc.DrawRectangle(wxRect(rect).Deflate(d));
    }
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, bitmapX, bitmapY, true);
}

void FluentIconButton::Click() {
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    // The event goes synchronously to this window's handlers and, being a command event, on to its
    // parents.
    ProcessWindowEvent(event);
}

void FluentIconButton::OnLeftDown(wxMouseEvent& event) {
    if (!IsEnabled()) {
        event.Skip();
        return;
    }
    // As a native button, a click takes the focus.
    if (!HasFocus())
        SetFocus();
    // The toolkit's implicit grab brings the release here wherever it happens; an explicit capture would leave
    // wxGTK without enter and leave events for other windows afterwards.
    m_mouseDown = true;
    Refresh();
}

void FluentIconButton::OnLeftUp(wxMouseEvent& event) {
    if (!m_mouseDown) {
        event.Skip();
        return;
    }
    m_mouseDown = false;
    // Clearing m_mouseDown first lets hover drop when the release happens outside, which also
    // stops the timer.
    UpdatePointerLook();
    Refresh();
    // Released outside: no click, as with a native button.
    if (IsEnabled() && wxRect(GetClientSize()).Contains(event.GetPosition()))
        Click();
}

void FluentIconButton::OnMouseMove(wxMouseEvent& event) {
    UpdatePointerLook();
    event.Skip();
}

void FluentIconButton::OnEnterLeave(wxMouseEvent& event) {
    UpdatePointerLook();
    event.Skip();
}

void FluentIconButton::UpdatePointerLook() {
    const Look look = GetLook();
    // Repaints only when hover or press changed, not on every mouse motion.
    if (look.hover != m_painted.hover || look.pressed != m_painted.pressed)
        Refresh();
    // wxGTK drops enter and leave events after a press (their crossing mode is not "normal"), and the pointer may
    // leave for another program: look again until the pointer is gone.
    if (look.hover && !m_pointerTimer.IsRunning())
        m_pointerTimer.Start(50);
    else if (!look.hover)
        m_pointerTimer.Stop();
}

void FluentIconButton::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (!IsEnabled()) {
        event.Skip();
        return;
    }
    // Enter clicks on key-down, unlike Space, so a held Enter clicks on each key repeat.
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        Click();
        return;
    }
    // Space combined with any modifier is passed on and does not press the button.
    if (key == WXK_SPACE && !event.HasAnyModifiers()) {
        // Held Space repeats its key-down: only the release clicks.
        if (!m_spaceDown) {
            m_spaceDown = true;
            Refresh();
        }
        return;
    }
    event.Skip();
}

void FluentIconButton::OnKeyUp(wxKeyEvent& event) {
    // A release is ignored unless the press was seen here. A disabled button clears the press
    // without clicking.
    if (event.GetKeyCode() == WXK_SPACE && m_spaceDown) {
        m_spaceDown = false;
        Refresh();
        if (IsEnabled())
            Click();
        return;
    }
    event.Skip();
}

void FluentIconButton::OnFocus(wxFocusEvent& event) {
    // Losing the focus while Space is held cancels the press, so its later release does not click.
    if (event.GetEventType() == wxEVT_KILL_FOCUS)
        m_spaceDown = false;
    Refresh();
    event.Skip();
}

void SetBackgroundAndRefresh(wxWindow* window, const wxColour& colour) {
    if (!window)
        return;
    window->SetBackgroundColour(colour);
    window->Refresh();
}
