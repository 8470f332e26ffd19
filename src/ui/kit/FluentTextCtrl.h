// The single-line text box of the program's look: a panel that paints a rounded box with an underline (an accent
// line while focused) around a frameless editor, with an optional icon or icon button at each end.
#pragma once

#include <wx/bmpbndl.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <functional>

class FluentIconButton;
class FluentTextCtrl;

// The editor inside the box; other windows read and drive the text through it.
class FluentTextEditor : public wxTextCtrl {
public:
    FluentTextEditor(FluentTextCtrl* owner, wxWindowID id, long style);

    // Programmatic changes update the box as typing does (no text event is sent, as usual for ChangeValue).
    void ChangeValue(const wxString& value) override;

    FluentTextCtrl* owner;
};

// One end of the box: an icon, and the button that shows it when there is an action.
struct ButtonSlot {
    wxBitmapBundle icon;
    FluentIconButton* button = nullptr;
    std::function<void()> onClick;
    bool visible = true;

    // An icon with an action is a button; an icon without one is a picture the box paints itself.
    bool ShowsButton() const { return visible && icon.IsOk() && onClick; }
    bool PaintsIcon() const { return visible && icon.IsOk() && !onClick; }
};

class FluentTextCtrl : public wxPanel {
public:
    // The id goes to the editor; a multi-line style is not supported (asserted, the box is still built).
    FluentTextCtrl(wxWindow* parent, wxWindowID id, const wxString& hint, long style = 0);

    void ApplyAppearance(const wxFont& font, const wxColour& background, const wxColour& foreground);

    void SetLeftButton(const wxBitmapBundle& icon, const wxString& tooltip, std::function<void()> onClick);
    void SetRightButton(const wxBitmapBundle& icon, const wxString& tooltip, std::function<void()> onClick);
    void SetRightButtonVisible(bool visible);

    // Places the editor and the slot buttons for the current client size.
    void LayoutControls();

    // The editor takes the focus.
    void SetFocus() override;

    // The width at which the box shows its whole hint, with its margins and icons.
    int GetHintFitWidth() const;

    // True when the editor or a slot button has the focus (the box then shows the accent underline).
    bool IsFocusWithin() const;

    const ButtonSlot& GetLeftSlot() const { return leftSlot; }
    const ButtonSlot& GetRightSlot() const { return rightSlot; }

    // Called whenever the editor's text changes; repaints the box.
    virtual void OnTextChanged();

    FluentTextEditor* editor = nullptr;

protected:
    // Called by ApplyAppearance after the colours are set (not during construction).
    virtual void OnAppearanceChanged() {}

    void SetButton(ButtonSlot& slot, const wxBitmapBundle& icon, const wxString& tooltip,
                   std::function<void()> onClick);

    wxSize DoGetBestClientSize() const override;

    ButtonSlot leftSlot;
    ButtonSlot rightSlot;

private:
    void ApplyColoursAndFont(const wxFont& font, const wxColour& background, const wxColour& foreground);
    bool RightSlotTakesRoom() const;
    void UpdateSlotButton(ButtonSlot& slot);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnDpiChanged(wxDPIChangedEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnText(wxCommandEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnChildFocus(wxFocusEvent& event);

    wxDECLARE_EVENT_TABLE();
    wxDECLARE_ABSTRACT_CLASS(FluentTextCtrl);
};
