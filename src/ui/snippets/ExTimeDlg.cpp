/*
 * A modal dialog for building a custom date format. Typing in the format field fires OnFormatText,
 * which formats the current time with qm::FormatExTime and the live locale option and shows it in
 * the result label. A read-only box holds the conversion help. The constructor runs Create, and
 * Create runs CreateControls and then fits the dialog to its sizer. The caller reads GetFormat
 * after OK.
 */
#include "ui/snippets/ExTimeDlg.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "core/macros/ExTimeFormat.h"
#include "core/snippets/SnippetEditorRules.h"
#include "utility/Utilities.h"

#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(ExTimeDlg, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(ExTimeDlg, wxDialog)
    EVT_TEXT(ID_EXTIME_FORMAT, ExTimeDlg::OnFormatText)
wxEND_EVENT_TABLE()
    // clang-format on

    ExTimeDlg::ExTimeDlg(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                         const wxSize& size, long style) {
    Create(parent, id, caption, pos, size, style);
}

bool ExTimeDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                       long style) {
    // This is set before the window exists, so the controls' command events stop at this dialog
    // instead of travelling on to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style, "dialog"))
        return false;
    CreateControls();
    // The dialog's minimum size is set from the sizer, so resizing cannot shrink it below its
    // controls.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void ExTimeDlg::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 0, wxEXPAND | wxALL, 10);
    auto* formatBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Format"));
    pFormat = new wxTextCtrl(formatBox->GetStaticBox(), ID_EXTIME_FORMAT, wxString(), wxDefaultPosition, wxDefaultSize,
                             0, wxDefaultValidator, "text");
    // The spacers on both sides keep the field vertically centred when the row grows taller than
    // the field.
    formatBox->AddStretchSpacer();
    formatBox->Add(pFormat, 0, wxEXPAND | wxALL, 5);
    formatBox->AddStretchSpacer();
    row->Add(formatBox, 1, wxEXPAND);
    auto* resultBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Result"));
    pResult = new wxStaticText(resultBox->GetStaticBox(), wxID_STATIC, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxALIGN_CENTRE_HORIZONTAL);
    resultBox->AddStretchSpacer();
    resultBox->Add(pResult, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    resultBox->AddStretchSpacer();
    row->Add(resultBox, 1, wxEXPAND);

    auto* helpBox = new wxStaticBoxSizer(wxVERTICAL, this, _("&Help"));
    // The help box scales with the main frame. Example: at scale 1.5 it asks for 600 × 450.
    const double scale = GetMainFrameScale();
    pHelp =
        new wxTextCtrl(helpBox->GetStaticBox(), ID_EXTIME_HELP, wxString(), wxDefaultPosition,
                       wxSize(static_cast<int>(std::lround(400 * scale)), static_cast<int>(std::lround(300 * scale))),
                       wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "text");
    helpBox->Add(pHelp, 1, wxEXPAND | wxALL, 5);
    sizer->Add(helpBox, 1, wxEXPAND | wxALL, 10);

    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);

    // ChangeValue raises no text event.
    pHelp->ChangeValue(qm::snippets::ExTimeHelpText());
    // SetValue, not ChangeValue: its text event fills the result at once.
    pFormat->SetValue("%c");
    const wxImage icon = LoadImageFromZip(ResourceArchiveUrl, "logo.png", wxBITMAP_TYPE_PNG);
    if (icon.IsOk()) {
        wxIcon dialogIcon;
        dialogIcon.CopyFromBitmap(wxBitmap(icon));
        SetIcon(dialogIcon);
    }
    // This replaces any caption passed to the constructor or Create.
    SetTitle("Quillmere: EXTIME");
}

wxString ExTimeDlg::GetFormat() const {
    // An empty result comes from a dialog built by the default constructor and never created.
    return pFormat ? pFormat->GetValue() : wxString();
}

void ExTimeDlg::OnFormatText(wxCommandEvent&) {
    // The first text event is the SetValue at the end of CreateControls, which runs after both
    // controls exist. The guard covers any event that arrives before they do.
    if (!pFormat || !pResult)
        return;
    const wxDateTime now(static_cast<time_t>(wxDateTime::GetTimeNow()));
    // The time is read anew on every change, so the result always shows the moment of the last
    // keystroke.
    const wxString result = qm::FormatExTime(pFormat->GetValue(), qm::GetLiveOptions().LocateForExTime, now);
    // As plain text: an "&" is shown as it is, not taken as a mnemonic.
    pResult->SetLabelText(result);
    // The result's width changes with its text, so the sizers lay out again to keep it centred.
    Layout();
}
