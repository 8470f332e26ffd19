/*
 * Builds the password panel and handles its two events: Enter in the field and a toggle of the
 * show check box. The field and the check box sit in a static box sizer kept in groupSizer, which
 * the toggle needs in order to swap the field in place. On Enter, the parent tab's data provider
 * tests the password against the tab's database path. Success hands the password to the tab's
 * LoadDatabase and clears the field; failure shows an error and selects the text for retyping.
 */
#include "ui/kit/PasswordFrame.h"

#include "core/db/MyDataProviderBase.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/shell/MyTabFrameBase.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(PasswordFrame, wxPanel);

wxBEGIN_EVENT_TABLE(PasswordFrame, wxPanel) EVT_TEXT_ENTER(ID_PASSWORD_TEXT, PasswordFrame::OnPasswordEnter)
    EVT_CHECKBOX(ID_PASSWORD_SHOW, PasswordFrame::OnShowPasswordClick) wxEND_EVENT_TABLE()

        PasswordFrame::PasswordFrame(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                     long style)
    : wxPanel(parent, id, pos, size, style, "panel") {
    CreateControls();
}

void PasswordFrame::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    // The stretch spacers above (proportion 1) and below (proportion 2) split the free height 1:2,
    // so the group box sits above the middle.
    sizer->Add(5, 5, 1, 0, 0);
    auto* box = new wxStaticBox(this, wxID_ANY, _("Password"), wxDefaultPosition, wxDefaultSize, 0, "groupBox");
    groupSizer = new wxStaticBoxSizer(box, wxVERTICAL);
    sizer->Add(groupSizer, 0, wxEXPAND | wxALL, 50);
    passwordText = new wxTextCtrl(box, ID_PASSWORD_TEXT, wxString(), wxDefaultPosition, wxDefaultSize,
                                  wxTE_PASSWORD | wxTE_PROCESS_ENTER, wxDefaultValidator, "text");
    groupSizer->Add(passwordText, 1, wxEXPAND | wxALL, 15);
    showCheck = new wxCheckBox(box, ID_PASSWORD_SHOW, _("&Show password"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "check");
    showCheck->SetValue(false);
    groupSizer->Add(showCheck, 0, wxLEFT | wxRIGHT | wxBOTTOM, 15);
    sizer->Add(5, 5, 2, 0, 0);
    passwordText->SetFocus();
}

void PasswordFrame::SetFocus() {
    if (passwordText)
        passwordText->SetFocus();
    else
        wxPanel::SetFocus();
}

void PasswordFrame::OnPasswordEnter(wxCommandEvent&) {
    // wxDynamicCast yields null when the parent is not a MyTabFrameBase, and then any password is
    // reported as incorrect.
    auto* tab = wxDynamicCast(GetParent(), MyTabFrameBase);
    MyDataProviderBase* provider = tab ? tab->GetDataProvider() : nullptr;
    const wxString password = passwordText->GetValue();
    if (provider && provider->Open(tab->GetDatabasePath(), password)) {
        // The tab opens the database again with a provider of its own and hides this panel; the password is kept
        // nowhere here.
        tab->LoadDatabase(password);
        passwordText->Clear();
        return;
    }
    ShowMessageBox(_("Incorrect password!"), wxTheApp->GetAppName(), wxICON_ERROR);
    passwordText->SelectAll();
    passwordText->SetFocus();
}

void PasswordFrame::OnShowPasswordClick(wxCommandEvent&) {
    // A native field cannot switch its password style in place: it is replaced by one with the other style.
    Freeze();
    const wxString text = passwordText->GetValue();
    // The field is detached from the sizer before Destroy so that the sizer keeps no item for a
    // destroyed window.
    groupSizer->Detach(passwordText);
    passwordText->Destroy();
    const long style = showCheck->IsChecked() ? wxTE_PROCESS_ENTER : wxTE_PASSWORD | wxTE_PROCESS_ENTER;
    passwordText = new wxTextCtrl(groupSizer->GetStaticBox(), ID_PASSWORD_TEXT, text, wxDefaultPosition, wxDefaultSize,
                                  style, wxDefaultValidator, "text");
    // Inserted at index 0 so the new field takes the old one's place above the check box, with the
    // same proportion, flags and border.
    groupSizer->Insert(0, passwordText, 1, wxEXPAND | wxALL, 15);
    Layout();
    passwordText->SetFocus();
    Thaw();
}
