/*
 * Builds a single-line text box from a panel that paints the rounded frame and the underline, a
 * borderless editor, and two optional icon buttons in a left and a right slot. The panel owns the
 * layout: each change of size, DPI, font, slot icon or slot visibility goes through
 * LayoutControls, which places the children from LayoutFluentTextCtrl, and the panel then
 * repaints. Focus and text events from the children come back to the panel, so the underline
 * follows focus within the box. Button clicks bubble up as wxEVT_BUTTON and are routed to the
 * stored action of the slot they came from.
 */
#include "ui/kit/FluentTextCtrl.h"

#include "platform/api/Platform.h"
#include "ui/kit/FluentBoxLayout.h"
#include "ui/kit/FluentIconButton.h"
#include "ui/kit/FluentPaint.h"
#include "ui/kit/FluentToolTip.h"
#include "ui/kit/ThemePalette.h"

#include <wx/dcbuffer.h>

wxIMPLEMENT_ABSTRACT_CLASS(FluentTextCtrl, wxPanel);

wxBEGIN_EVENT_TABLE(FluentTextCtrl, wxPanel) EVT_PAINT(FluentTextCtrl::OnPaint) EVT_SIZE(FluentTextCtrl::OnSize)
    EVT_DPI_CHANGED(FluentTextCtrl::OnDpiChanged) EVT_LEFT_DOWN(FluentTextCtrl::OnLeftDown)
        EVT_TEXT(wxID_ANY, FluentTextCtrl::OnText) EVT_BUTTON(wxID_ANY, FluentTextCtrl::OnButton) wxEND_EVENT_TABLE()

            namespace {
    // Assumes a non-null window; it is only called with this.
    DipToPixels DipFor(const wxWindow* window) {
        return [window](int v) { return window->FromDIP(v); };
    }
} // namespace

FluentTextEditor::FluentTextEditor(FluentTextCtrl* owner, wxWindowID id, long style)
    : wxTextCtrl(owner, id, wxString(), wxDefaultPosition, wxDefaultSize, style | wxBORDER_NONE, wxDefaultValidator,
                 "text"),
      owner(owner) {}

// Tells the owner about programmatic changes too, because ChangeValue sends no text event.
void FluentTextEditor::ChangeValue(const wxString& value) {
    wxTextCtrl::ChangeValue(value);
    if (owner)
        owner->OnTextChanged();
}

FluentTextCtrl::FluentTextCtrl(wxWindow* parent, wxWindowID id, const wxString& hint, long style)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel") {
    // Multi-line styles are rejected in debug builds.
    wxASSERT_MSG(!(style & wxTE_MULTILINE), "FluentTextCtrl supports single-line editors");
    // wxBG_STYLE_PAINT lets OnPaint clear and draw everything itself, with no separate erase.
    SetBackgroundStyle(wxBG_STYLE_PAINT);

    // The editor takes the caller's id, so its text events carry it; the panel itself uses
    // wxID_ANY.
    editor = new FluentTextEditor(this, id, style);
    editor->SetHint(hint);
    editor->SetName(hint);
    if (auto* toolkit = qm::platform::GetPlatform().GetUiToolkit())
        toolkit->MakeEntryFrameless(editor->GetHandle());

    // Both buttons exist from the start, hidden and without icons, and SetButton fills them later.
    // Their focus events, like the editor's, are bound so the frame repaints whenever focus moves
    // between the parts.
    for (ButtonSlot* slot : {&leftSlot, &rightSlot}) {
        slot->button = new FluentIconButton(this, wxID_ANY, wxBitmapBundle(), wxString());
        slot->button->Hide();
        slot->button->Bind(wxEVT_SET_FOCUS, &FluentTextCtrl::OnChildFocus, this);
        slot->button->Bind(wxEVT_KILL_FOCUS, &FluentTextCtrl::OnChildFocus, this);
    }
    editor->Bind(wxEVT_SET_FOCUS, &FluentTextCtrl::OnChildFocus, this);
    editor->Bind(wxEVT_KILL_FOCUS, &FluentTextCtrl::OnChildFocus, this);

    const ThemePalette& palette = GetThemePalette();
    ApplyColoursAndFont(GetFont(), palette.controlBackground, palette.textColour);
    InvalidateBestSize();
    LayoutControls();
    Refresh();
}

// OnAppearanceChanged runs after the new colours are set, so a subclass can draw its icons from
// the new foreground, as FluentSearchBox does.
void FluentTextCtrl::ApplyAppearance(const wxFont& font, const wxColour& background, const wxColour& foreground) {
    ApplyColoursAndFont(font, background, foreground);
    OnAppearanceChanged();
    InvalidateBestSize();
    LayoutControls();
    Refresh();
}

void FluentTextCtrl::ApplyColoursAndFont(const wxFont& font, const wxColour& background, const wxColour& foreground) {
    SetFont(font);
    leftSlot.button->SetFont(font);
    rightSlot.button->SetFont(font);
    SetBackgroundColour(background);
    editor->SetFont(font);
    editor->SetBackgroundColour(background);
    editor->SetForegroundColour(foreground);
    SetBackgroundAndRefresh(leftSlot.button, background);
    SetBackgroundAndRefresh(rightSlot.button, background);
}

void FluentTextCtrl::SetLeftButton(const wxBitmapBundle& icon, const wxString& tooltip, std::function<void()> onClick) {
    SetButton(leftSlot, icon, tooltip, std::move(onClick));
}

void FluentTextCtrl::SetRightButton(const wxBitmapBundle& icon, const wxString& tooltip,
                                    std::function<void()> onClick) {
    SetButton(rightSlot, icon, tooltip, std::move(onClick));
}

// The name, label, accessible name and tooltip all take the tooltip text. An invalid icon leaves
// the button's previous bitmap in place, although the slot's stored icon is replaced.
void FluentTextCtrl::SetButton(ButtonSlot& slot, const wxBitmapBundle& icon, const wxString& tooltip,
                               std::function<void()> onClick) {
    slot.icon = icon;
    slot.onClick = std::move(onClick);
    slot.button->SetName(tooltip);
    slot.button->SetLabel(tooltip);
    if (auto* toolkit = qm::platform::GetPlatform().GetUiToolkit())
        toolkit->SetAccessibleName(slot.button->GetHandle(), tooltip.utf8_string());
    SetFluentToolTip(slot.button, tooltip);
    if (icon.IsOk())
        slot.button->SetBitmap(icon);
    UpdateSlotButton(slot);
}

void FluentTextCtrl::SetRightButtonVisible(bool visible) {
    rightSlot.visible = visible;
    UpdateSlotButton(rightSlot);
}

// Runs after every change of icon or visibility, and lays out again because a hidden right slot
// frees room.
void FluentTextCtrl::UpdateSlotButton(ButtonSlot& slot) {
    const bool show = slot.ShowsButton();
    // A button that goes away must not take the keyboard focus with it.
    if (!show && slot.button->HasFocus())
        editor->SetFocus();
    slot.button->Show(show);
    LayoutControls();
    Refresh();
}

void FluentTextCtrl::LayoutControls() {
    if (!editor)
        return;
    // A hidden right slot (a search box's clear button while the box is empty) lends its room to the hint; the text
    // starts at the left, so it does not move when the button comes.
    const FluentTextLayout layout = LayoutFluentTextCtrl(GetClientSize(), editor->GetBestSize().y, leftSlot.icon.IsOk(),
                                                         RightSlotTakesRoom(), DipFor(this));
    editor->SetSize(layout.editor);
    leftSlot.button->SetSize(layout.leftButton);
    rightSlot.button->SetSize(layout.rightButton);
}

// An icon that is set but hidden, like the clear button of an empty search box, takes no room.
bool FluentTextCtrl::RightSlotTakesRoom() const {
    return rightSlot.icon.IsOk() && rightSlot.visible;
}

// The width at which the whole hint shows: the insets of a layout made with an empty size, plus
// the hint's text width.
int FluentTextCtrl::GetHintFitWidth() const {
    if (!editor)
        return 0;
    const FluentTextLayout layout =
        LayoutFluentTextCtrl(wxSize(), 0, leftSlot.icon.IsOk(), RightSlotTakesRoom(), DipFor(this));
    // A little more for the caret at the end of the text.
    return layout.leftInset + editor->GetTextExtent(editor->GetHint()).x + layout.rightInset + FromDIP(4);
}

// Focus always goes to the editor, never to the panel.
void FluentTextCtrl::SetFocus() {
    if (editor)
        editor->SetFocus();
}

// True while the editor or either button holds the keyboard focus; OnPaint uses this to choose the
// underline.
bool FluentTextCtrl::IsFocusWithin() const {
    const wxWindow* focus = wxWindow::FindFocus();
    return focus && (focus == editor || focus == leftSlot.button || focus == rightSlot.button);
}

// The base only repaints; FluentSearchBox also toggles its clear button here.
void FluentTextCtrl::OnTextChanged() {
    Refresh();
}

wxSize FluentTextCtrl::DoGetBestClientSize() const {
    return FluentTextCtrlBestClientSize(editor ? editor->GetBestSize().y : 0, DipFor(this));
}

// Paints through a buffered DC: first a background fill, then a rounded frame in the border
// colour, the underline from LayoutFluentUnderline, and each slot's icon over its button.
void FluentTextCtrl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxColour background = GetBackgroundColour();
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    const wxSize client = GetClientSize();
    // Below 2 × 2 pixels only the background is drawn.
    if (client.x < 2 || client.y < 2)
        return;

    const DipToPixels dip = DipFor(this);
    const ThemePalette& palette = GetThemePalette();
    DrawFluentRoundedRect(dc, wxRect(client), dip(4), background, palette.borderColour);

    // Passing IsFocusWithin lets the layout choose the accent colour and its line width while any
    // part has focus.
    const FluentUnderline line = LayoutFluentUnderline(client, IsFocusWithin(), true, dip);
    dc.SetPen(wxPen(line.accent ? palette.accentColour : palette.underlineColour, line.width));
    dc.DrawLine(line.from, line.to);

    for (const ButtonSlot* slot : {&leftSlot, &rightSlot}) {
        if (!slot->PaintsIcon())
            continue;
        const wxBitmap bitmap = slot->icon.GetBitmapFor(this);
        const wxSize size = bitmap.GetLogicalSize();
        const wxRect place = slot->button->GetRect();
        // Each icon is centred horizontally in its button's rectangle and vertically in the whole
        // client area, and drawn with its mask.
        dc.DrawBitmap(bitmap, place.x + (place.width - size.x) / 2, (client.y - size.y) / 2, true);
    }
}

// Skip lets the panel's default size handling run too.
void FluentTextCtrl::OnSize(wxSizeEvent& event) {
    LayoutControls();
    Refresh();
    event.Skip();
}

// The best size depends on the DIP scale and on the editor's best height, so it is invalidated
// before the layout.
void FluentTextCtrl::OnDpiChanged(wxDPIChangedEvent& event) {
    InvalidateBestSize();
    LayoutControls();
    Refresh();
    event.Skip();
}

// A click on the frame outside the children puts the caret in the editor.
void FluentTextCtrl::OnLeftDown(wxMouseEvent&) {
    SetFocus();
}

// Only the editor's own text events count; Skip lets the event keep propagating to the parent.
void FluentTextCtrl::OnText(wxCommandEvent& event) {
    if (event.GetEventObject() == editor)
        OnTextChanged();
    event.Skip();
}

// Runs a button's action only while that button is shown; any other button event propagates on.
void FluentTextCtrl::OnButton(wxCommandEvent& event) {
    for (ButtonSlot* slot : {&leftSlot, &rightSlot}) {
        if (event.GetEventObject() == slot->button && slot->ShowsButton()) {
            // Copied: the action may replace the slot's action.
            const std::function<void()> action = slot->onClick;
            action();
            return;
        }
    }
    event.Skip();
}

// Repaints so that the underline follows focus as it moves between the editor and the buttons.
void FluentTextCtrl::OnChildFocus(wxFocusEvent& event) {
    Refresh();
    event.Skip();
}
