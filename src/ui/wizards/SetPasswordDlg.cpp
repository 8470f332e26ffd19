/*
 * Builds and runs the database password dialog: a help text, a button that opens the database's
 * folder, three password fields in a two-column grid, a show-password box and OK/Cancel. Every
 * edit of the fields re-runs the window-free rule that enables OK, using the owner tab's
 * encryption state. Showing or hiding the passwords replaces the three fields in place, keeping
 * text, focus and grid position. OK checks the typed current password against the file, re-keys
 * the open provider, reloads the tab and only then closes.
 */
#include "ui/wizards/SetPasswordDlg.h"

#include "core/db/DatabasePasswordCheck.h"
#include "core/db/MyDataProviderBase.h"
#include "ui/kit/DesktopOpen.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/shell/MyTabFrameBase.h"
#include "ui/wizards/SetPasswordDlgRules.h"
#include "utility/Utilities.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>
#include <wx/wxsqlite3.h>

wxIMPLEMENT_DYNAMIC_CLASS(SetPasswordDlg, wxDialog);

namespace {

constexpr int kCurrentFieldWidth = 200;

// The message box title: the application's name, or a fixed name when no application object
// exists.
wxString Caption() {
    return wxTheApp ? wxTheApp->GetAppName() : wxString("Quillmere");
}

} // namespace

SetPasswordDlg::SetPasswordDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                               const wxSize& size, long style) {
    Create(parent, id, title, pos, size, style);
}

bool SetPasswordDlg::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                            const wxSize& size, long style) {
    // Set before the window is made, so command events from the controls stop at the dialog
    // instead of reaching the parent.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, title, pos, size, style, "dialog"))
        return false;
    CreateControls();
    if (GetSizer()) {
        GetSizer()->SetSizeHints(this);
    }
    Centre();
    currentPasswordText->SetFocus();
    return true;
}

wxTextCtrl* SetPasswordDlg::MakeField(wxWindow* parent, wxWindowID id, const wxString& value, bool hidden) {
    // Only the current-password field gets a fixed width of 200 independent pixels; the others
    // take their default width, and the grid's growable column stretches all three.
    const wxSize size(id == ID_SETPASSWORD_CURRENT ? FromDIP(kCurrentFieldWidth) : -1, -1);
    return new wxTextCtrl(parent, id, value, wxDefaultPosition, size, hidden ? wxTE_PASSWORD : 0);
}

void SetPasswordDlg::CreateControls() {
    const double scale = GetMainFrameScale();
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    helpText = new wxStaticText(this, ID_SETPASSWORD_HELP,
                                _("1. Important: If you lose your database password, you will not be able to access "
                                  "the encrypted database!\n\n2. Before encrypting the database, back up the "
                                  "unencrypted file and store it in a safe place.\n\n3. Quillmere may run more "
                                  "slowly with an encrypted database, depending on its size."));
    helpText->Wrap(static_cast<int>(400 * scale));
    top->Add(helpText, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 15);

    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->AddStretchSpacer();
    folderRow->Add(new wxButton(this, ID_SETPASSWORD_OPEN_FOLDER, _("&Open folder")), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(folderRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 15);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Password"));
    wxWindow* boxWindow = box->GetStaticBox();
    passwordGrid = new wxFlexGridSizer(2, 5, 5);
    passwordGrid->AddGrowableCol(1);
    // Each row adds its label then its field, so field i sits at grid index 2i + 1, which the
    // show-password handler relies on.
    const auto addRow = [&](const wxString& label, wxTextCtrl*& field, wxWindowID id) {
        passwordGrid->Add(new wxStaticText(boxWindow, wxID_STATIC, label), 0, wxALIGN_CENTER_VERTICAL);
        field = MakeField(boxWindow, id, wxString(), true);
        passwordGrid->Add(field, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    };
    addRow(_("Password"), currentPasswordText, ID_SETPASSWORD_CURRENT);
    addRow(_("New password"), newPasswordText, ID_SETPASSWORD_NEW);
    addRow(_("Repeat"), repeatPasswordText, ID_SETPASSWORD_REPEAT);
    box->Add(passwordGrid, 0, wxEXPAND | wxALL, 5);
    showPasswordCheck = new wxCheckBox(boxWindow, ID_SETPASSWORD_SHOW, _("&Show password"));
    box->Add(showPasswordCheck, 0, wxALL, 15);
    top->Add(box, 0, wxEXPAND | wxALL, 15);
    top->AddSpacer(5);

    auto* buttons = new wxStdDialogButtonSizer;
    okButton = new wxButton(this, wxID_OK);
    okButton->SetDefault();
    buttons->AddButton(okButton);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);

    // One binding for the id range 10001 to 10003 covers all three fields, so any keystroke in any
    // of them re-evaluates OK.
    Bind(wxEVT_TEXT, &SetPasswordDlg::OnPasswordText, this, ID_SETPASSWORD_CURRENT, ID_SETPASSWORD_REPEAT);
    Bind(wxEVT_CHECKBOX, &SetPasswordDlg::OnShowPasswordClick, this, ID_SETPASSWORD_SHOW);
    Bind(wxEVT_BUTTON, &SetPasswordDlg::OnOpenFolderClick, this, ID_SETPASSWORD_OPEN_FOLDER);
    Bind(wxEVT_BUTTON, &SetPasswordDlg::OnOkClick, this, wxID_OK);
}

void SetPasswordDlg::UpdateOkButton() {
    // A missing owner counts as an unencrypted database. Example: encrypted database and an empty
    // current field make the rule return false, so OK is disabled.
    const bool encrypted = owner && owner->IsDatabaseEncrypted();
    okButton->Enable(qm::wizards::IsPasswordOkEnabled(encrypted, currentPasswordText->GetValue(),
                                                      newPasswordText->GetValue(), repeatPasswordText->GetValue()));
}

void SetPasswordDlg::OnPasswordText(wxCommandEvent&) {
    UpdateOkButton();
}

void SetPasswordDlg::OnShowPasswordClick(wxCommandEvent&) {
    // A GTK entry cannot drop or take the password style once made: each field is made again in its place.
    wxWindowUpdateLocker frozen(this);
    const bool hidden = !showPasswordCheck->GetValue();
    // Pointers to the member pointers, so the loop can replace the members themselves with the new
    // controls.
    wxTextCtrl** fields[] = {&currentPasswordText, &newPasswordText, &repeatPasswordText};
    for (size_t i = 0; i < 3; ++i) {
        wxTextCtrl*& field = *fields[i];
        const wxString text = field->GetValue();
        const wxWindowID id = field->GetId();
        wxWindow* parent = field->GetParent();
        // Focus, id, parent and text are read before the old control is destroyed, since it cannot
        // be asked afterwards.
        const bool focused = wxWindow::FindFocus() == field;
        passwordGrid->Detach(field);
        field->Destroy();
        field = MakeField(parent, id, wxString(), hidden);
        // Set without a text event: the fields' texts, and so OK, are unchanged.
        field->ChangeValue(text);
        // Back into the right column after its label: index 1, 3 and 5 for the three fields.
        passwordGrid->Insert(2 * i + 1, field, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        if (focused)
            field->SetFocus();
    }
    // The check box follows the fields in the keyboard order again.
    showPasswordCheck->MoveAfterInTabOrder(repeatPasswordText);
    Layout();
}

void SetPasswordDlg::OnOpenFolderClick(wxCommandEvent&) {
    if (!owner)
        return;
    // The database file's folder; an empty database path gives an empty folder and nothing is
    // opened.
    const wxString folder = wxFileName(owner->GetDatabasePath()).GetPath();
    if (!folder.empty())
        qm::kit::OpenWithDesktop(folder);
}

void SetPasswordDlg::OnOkClick(wxCommandEvent&) {
    if (!owner)
        return;
    const wxString path = owner->GetDatabasePath();
    // The check reads the file, not the open connection, so a wrong current password stops here
    // with nothing changed; only Opens goes on.
    switch (qm::CheckDatabasePassword(path, currentPasswordText->GetValue())) {
    case qm::PasswordCheck::Opens:
        break;
    case qm::PasswordCheck::WrongPassword:
        ShowMessageBox(_("Incorrect password!"), Caption(), wxOK | wxICON_ERROR, this);
        return;
    case qm::PasswordCheck::NoFile:
        ShowMessageBox(wxString::Format(_("The database file %s cannot be opened."), path), Caption(),
                       wxOK | wxICON_ERROR, this);
        return;
    }
    MyDataProviderBase* provider = owner->GetDataProvider();
    // Re-keying goes through the open provider; a locked or closed database is refused before
    // anything is touched.
    if (!provider || !provider->IsOpen()) {
        ShowMessageBox(_("The database is not open: unlock it first."), Caption(), wxOK | wxICON_ERROR, this);
        return;
    }
    // Re-keyed before the dialog ends, so that a failure can still be shown here with everything as it was.
    Disable();
    wxString failure;
    // Only wxSQLite3 exceptions are caught here; their message is shown with the note that the old
    // password stays.
    try {
        provider->ReKey(newPasswordText->GetValue());
    } catch (const wxSQLite3Exception& e) {
        failure = e.GetMessage();
    }
    Enable();
    if (!failure.empty()) {
        ShowMessageBox(wxString::Format(_("The password could not be changed; the database keeps its old "
                                          "password.\n\n%s"),
                                        failure),
                       Caption(), wxOK | wxICON_ERROR, this);
        return;
    }
    // An encrypted database now shows the tab's password panel, a plain one opens at once.
    owner->LoadDatabase(wxString());
    EndModal(wxID_OK);
}

// The owner is assigned after construction, so UpdateOkButton must run here to give OK its first
// state; creation saw no owner and no text events.
int ShowSetPasswordDialog(wxWindow* parent, MyTabFrameBase* tab) {
    SetPasswordDlg dialog(parent, 10000, "Quillmere");
    dialog.owner = tab;
    dialog.UpdateOkButton();
    return dialog.ShowModal();
}
