/*
 * Builds the paste page of the options dialog and stores its choices. Two checkboxes take the live
 * options' RestoreClipboard and PasteWithCtrlV. The delay field is guarded twice: a key handler
 * refuses a fourth typed character, and OnDelayText runs CorrectDelayText on every change and
 * keeps the result in delayState. Save stores delayState.delay, the last value that correction
 * accepted, not the field's text.
 */
#include "ui/options/COPPaste.h"

#include "core/LiveOptions.h"
#include "ui/kit/FluentToolTip.h"
#include "utility/Utilities.h"

#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
// The longest text the key handler lets the user type into the delay field, so a typed delay is at
// most 999.
constexpr long kDelayMaxTyped = 3;
}

// clang-format off
wxIMPLEMENT_DYNAMIC_CLASS(COPPaste, wxPanel);

wxBEGIN_EVENT_TABLE(COPPaste, wxPanel)
    EVT_TEXT(ID_PASTE_DELAY, COPPaste::OnDelayText)
wxEND_EVENT_TABLE()
    // clang-format on

    COPPaste::COPPaste() = default;

COPPaste::COPPaste(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "panel") {
    CreateControls();
    Centre(wxBOTH);
}

void COPPaste::CreateControls() {
    const double scale = GetMainFrameScale();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    sizer->Add(5, 5, 0, wxALL, 5);
    pCtrlV = new wxCheckBox(this, ID_PASTE_CTRL_V, _("Emulate Ctrl+V for pasting"));
    SetFluentToolTip(pCtrlV, _("Simulate Ctrl+V or Shift+Insert when pasting a clip from Quillmere."));
    sizer->Add(pCtrlV, 0, wxEXPAND | wxALL, 7);

    sizer->Add(5, 5, 0, wxALL, 5);
    pRestore = new wxCheckBox(this, ID_PASTE_RESTORE, _("Restore clipboard contents after pasting a clip"));
    sizer->Add(pRestore, 0, wxEXPAND | wxALL, 7);

    sizer->Add(5, 5, 0, wxALL, 5);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Compatibility Delay (ms)"));
    sizer->Add(box, 0, wxEXPAND | wxTOP | wxBOTTOM, 15);
    pDelay = new wxTextCtrl(box->GetStaticBox(), ID_PASTE_DELAY, wxString(), wxDefaultPosition,
                            wxSize(static_cast<int>(50 * scale), -1));
    // At most three typed characters. Not the field's own length limit: GTK cuts the text to it, and a stored
    // delay above 999 must still show as "1000".
    pDelay->Bind(wxEVT_CHAR, [this](wxKeyEvent& event) {
        // Counts the text that would remain once the typed key replaces the selection. With "700"
        // and "00" selected, 3 - 2 = 1 and the key goes through; with nothing selected, 3 reaches
        // the limit and the key is dropped by not calling Skip. Keys below a space, such as
        // Backspace, and Ctrl or Alt combinations always pass.
        long from = 0, to = 0;
        pDelay->GetSelection(&from, &to);
        const bool typed = event.GetUnicodeKey() >= ' ' && !event.ControlDown() && !event.AltDown();
        if (typed && static_cast<long>(pDelay->GetValue().length()) - (to - from) >= kDelayMaxTyped)
            return;
        event.Skip();
    });
    box->Add(pDelay, 0, wxALL, 10);
    auto* note = new wxStaticText(
        box->GetStaticBox(), wxID_STATIC,
        _("This is used for troubleshooting only and should normally be set to 70 ms or less. If you experience "
          "problems while pasting clips, try increasing this value up to 200 ms if required. You may also want to "
          "disable restoration of clipboard contents."));
    note->Wrap(static_cast<int>(450 * scale));
    box->Add(note, 1, wxEXPAND | wxALL, 5);

    const qm::LiveOptions& live = qm::GetLiveOptions();
    pRestore->SetValue(live.RestoreClipboard);
    pCtrlV->SetValue(live.PasteWithCtrlV);
    // Seeded before SetValue, because the text event that SetValue raises runs OnDelayText with
    // this state.
    delayState.delay = live.Sleep;
    // Raises the text event, which cuts a stored value above the limit.
    pDelay->SetValue(wxString::Format("%ld", live.Sleep));
}

void COPPaste::OnDelayText(wxCommandEvent&) {
    // CorrectDelayText takes the new text, the caret and the previous state, and returns the next
    // state, whose lastValid is the text to keep.
    delayState = qm::options::CorrectDelayText(pDelay->GetValue(), pDelay->GetInsertionPoint(), delayState);
    // ChangeValue raises no text event, so putting lastValid back does not reenter this handler.
    if (pDelay->GetValue() != delayState.lastValid)
        pDelay->ChangeValue(delayState.lastValid);
    // The caret is set every time, because the text under it may just have been replaced.
    pDelay->SetInsertionPoint(delayState.caret);
}

// Without a configuration nothing is written, and this call leaves the live options unchanged.
void COPPaste::Save() {
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    qm::options::SavePasteValues({pRestore->GetValue(), pCtrlV->GetValue(), delayState.delay}, *config,
                                 qm::GetLiveOptions());
}
