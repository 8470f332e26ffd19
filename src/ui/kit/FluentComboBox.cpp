/*
 * A read-only owner-drawn combo box that paints its closed face and its list rows in theme
 * colours. The face geometry comes from LayoutFluentComboFace. Painting reads the hover flag set
 * by enter and leave events, plus the focus and popup state, so each of those events triggers a
 * refresh. ApplyAppearance sets the colours, rebuilds the chevron bitmaps and recomputes the popup
 * width. It runs at construction and again after a DPI change, which also resets the button area.
 */
#include "ui/kit/FluentComboBox.h"

#include "platform/api/Platform.h"
#include "ui/kit/FluentBoxLayout.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/FluentPaint.h"
#include "ui/kit/ThemePalette.h"

#include <wx/dcbuffer.h>

#include <algorithm>

wxIMPLEMENT_ABSTRACT_CLASS(FluentComboBox, wxOwnerDrawnComboBox);

namespace {
// The lambda holds the raw window pointer, so it is only used during calls on that window.
DipToPixels DipFor(const wxWindow* window) {
    return [window](int v) { return window->FromDIP(v); };
}
} // namespace

FluentComboBox::FluentComboBox(wxWindow* parent, wxWindowID id, const wxArrayString& choices) {
    // Set before Create, since the face is painted entirely by OnPaint through a buffered DC.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, choices, wxCB_READONLY | wxBORDER_NONE,
           wxDefaultValidator, "comboBox");
    // The whole face is ours; the button area only decides where a click opens the list.
    SetButtonPosition(FromDIP(36), -1, wxRIGHT, 0);
    // With no choices there is no selection, and the face shows an empty value.
    if (!choices.empty())
        SetSelection(0);

    // Bound on the control itself, so these run before the generic combo's own table and replace its painting.
    Bind(wxEVT_PAINT, &FluentComboBox::OnPaint, this);
    Bind(wxEVT_ENTER_WINDOW, &FluentComboBox::OnEnterLeave, this);
    Bind(wxEVT_LEAVE_WINDOW, &FluentComboBox::OnEnterLeave, this);
    Bind(wxEVT_DPI_CHANGED, &FluentComboBox::OnDpiChanged, this);
    for (const auto& type : {wxEVT_SET_FOCUS, wxEVT_KILL_FOCUS})
        Bind(type, [this](wxFocusEvent& event) { RefreshAndSkip(event); });
    Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
        // The width is recomputed at every opening, so choices added after construction are
        // counted.
        UpdatePopupList();
        RefreshAndSkip(event);
    });
    for (const auto& type : {wxEVT_COMBOBOX_CLOSEUP, wxEVT_COMBOBOX})
        Bind(type, [this](wxCommandEvent& event) { RefreshAndSkip(event); });

    ApplyAppearance(GetFont(), GetThemePalette().controlBackground, GetThemePalette().textColour);
}

void FluentComboBox::ApplyAppearance(const wxFont& font, const wxColour& background, const wxColour& foreground) {
    SetFont(font);
    SetBackgroundColour(background);
    SetForegroundColour(foreground);

    const ThemePalette& palette = GetThemePalette();
    const wxSize iconSize(16, 16);
    // ChangeLightness 75 dims light text on dark themes, and 130 lightens dark text on light ones,
    // so the chevron is softer than the text in both.
    arrowBitmap = FluentIcons::Get(FLUENT_CHEVRON_DOWN_16_REGULAR,
                                   foreground.ChangeLightness(palette.isDark ? 75 : 130), iconSize);
    disabledArrowBitmap = FluentIcons::Get(FLUENT_CHEVRON_DOWN_16_REGULAR, palette.disabledTextColour, iconSize);

    // The best size depends on the font's character height, which may just have changed.
    InvalidateBestSize();
    UpdatePopupList();
    Refresh();
}

void FluentComboBox::UpdatePopupList() {
    int widest = 0;
    for (unsigned int i = 0; i < GetCount(); ++i)
        widest = std::max(widest, GetTextExtent(GetString(i)).x);
    // The list draws its rows inside its own simple border (a pixel on each side): count it, so the widest choice
    // keeps its 10 DIP paddings. The list is made when it first opens, after its width is fixed.
    wxWindow* list = GetPopupControl() ? GetPopupControl()->GetControl() : nullptr;
    const bool created = list && list->GetHandle();
    if (created)
        list->SetBackgroundColour(GetBackgroundColour());
    // At 1:1, a widest choice of 120 px gives 140, plus the assumed 2 px border before the list
    // exists: 142.
    const int border = created ? list->GetWindowBorderSize().x : 2;
    SetPopupMinWidth(FluentComboPopupMinWidth(widest, DipFor(this)) + border);
}

void FluentComboBox::SetName(const wxString& name) {
    wxOwnerDrawnComboBox::SetName(name);
    // Before Create there is no native widget, so only the wx name is stored.
    if (!GetHandle())
        return;
    if (auto* toolkit = qm::platform::GetPlatform().GetUiToolkit())
        toolkit->SetAccessibleName(GetHandle(), name.utf8_string());
}

wxSize FluentComboBox::DoGetBestSize() const {
    return FluentComboBestSize(GetCharHeight(), DipFor(this));
}

// Every list row has the same 32 DIP height, whatever its text.
wxCoord FluentComboBox::OnMeasureItem(size_t) const {
    return FromDIP(32);
}

void FluentComboBox::OnDrawBackground(wxDC& dc, const wxRect& rect, int, int flags) const {
    const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(selected ? GetThemePalette().selectionBackground : GetBackgroundColour()));
    dc.DrawRectangle(rect);
}

void FluentComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
    // The closed face is painted by OnPaint, so this draws only list rows and skips indexes out of
    // range.
    if ((flags & wxODCB_PAINTING_CONTROL) || item < 0 || static_cast<unsigned int>(item) >= GetCount())
        return;
    dc.SetFont(GetFont());
    dc.SetTextForeground(IsEnabled() ? GetForegroundColour() : GetThemePalette().disabledTextColour);
    const int pad = FromDIP(10);
    // Both 10 DIP paddings come off the row width before ellipsizing; a row narrower than 20 DIP
    // gets width 0.
    const wxString text = wxControl::Ellipsize(GetString(item), dc, wxELLIPSIZE_END, std::max(0, rect.width - 2 * pad));
    dc.DrawText(text, rect.x + pad, rect.y + (rect.height - dc.GetCharHeight()) / 2);
}

void FluentComboBox::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxColour background = GetBackgroundColour();
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    const wxSize client = GetClientSize();
    // A client area under 2 pixels shows only the cleared background.
    if (client.x < 2 || client.y < 2)
        return;

    const DipToPixels dip = DipFor(this);
    const bool enabled = IsEnabled();
    const FluentComboFace face = LayoutFluentComboFace(client, enabled, hover, HasFocus(), IsPopupShown(), dip);
    const ThemePalette& palette = GetThemePalette();
    const wxColour fill = face.hoverFill ? ThemePalette::DeriveHoverColour(background, false) : background;

    DrawFluentRoundedRect(dc, wxRect(client), dip(4), fill, palette.borderColour);

    dc.SetPen(wxPen(face.underline.accent ? palette.accentColour : palette.underlineColour, face.underline.width));
    dc.DrawLine(face.underline.from, face.underline.to);

    dc.SetFont(GetFont());
    dc.SetTextForeground(enabled ? GetForegroundColour() : palette.disabledTextColour);
    // The shown value is the control's text, cut with an ellipsis to the room left of the arrow
    // area.
    const wxString text = wxControl::Ellipsize(GetValue(), dc, wxELLIPSIZE_END, face.textWidth);
    dc.DrawText(text, face.textX, (client.y - dc.GetCharHeight()) / 2);

    const wxBitmapBundle& arrow = enabled ? arrowBitmap : disabledArrowBitmap;
    if (arrow.IsOk()) {
        const wxBitmap bitmap = arrow.GetBitmapFor(this);
        const wxSize size = bitmap.GetLogicalSize();
        // The chevron is centred horizontally in the arrow area and vertically in the whole client
        // height.
        dc.DrawBitmap(bitmap, face.arrowArea.x + (face.arrowArea.width - size.x) / 2, (client.y - size.y) / 2, true);
    }
}

void FluentComboBox::OnEnterLeave(wxMouseEvent& event) {
    // Entering sets the flag and leaving clears it; the next paint picks it up.
    hover = event.GetEventType() == wxEVT_ENTER_WINDOW;
    RefreshAndSkip(event);
}

void FluentComboBox::OnDpiChanged(wxDPIChangedEvent& event) {
    // The button width was set in pixels at the old DPI, so it is set again before the appearance
    // is rebuilt.
    SetButtonPosition(FromDIP(36), -1, wxRIGHT, 0);
    ApplyAppearance(GetFont(), GetBackgroundColour(), GetForegroundColour());
    RefreshAndSkip(event);
}

void FluentComboBox::RefreshAndSkip(wxEvent& event) {
    Refresh();
    // Skip lets the generic combo's own handlers run as well after the repaint request.
    event.Skip();
}
