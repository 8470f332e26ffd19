// Sets, changes or removes the password of one tab's database. The current password is checked against the file
// on disk (read-only); the database is re-keyed through the tab's provider before the dialog ends, so a failure
// keeps the dialog open and the old password working; then the tab reloads and an encrypted database asks for its
// new password.
#pragma once

#include <wx/dialog.h>

class MyTabFrameBase;
class wxButton;
class wxCheckBox;
class wxFlexGridSizer;
class wxStaticText;
class wxTextCtrl;

enum {
    ID_SETPASSWORD_CURRENT = 10001,
    ID_SETPASSWORD_NEW = 10002,
    ID_SETPASSWORD_REPEAT = 10003,
    ID_SETPASSWORD_SHOW = 10004,
    ID_SETPASSWORD_OPEN_FOLDER = 10006,
    ID_SETPASSWORD_HELP = 10024,
};

class SetPasswordDlg : public wxDialog {
public:
    SetPasswordDlg() = default;
    SetPasswordDlg(wxWindow* parent, wxWindowID id = 10000, const wxString& title = "Quillmere",
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                   long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                long style);

    // Enables OK by the rule of the fields and the owner's encryption.
    void UpdateOkButton();

    // The tab whose database is changed: set by the opener before UpdateOkButton and ShowModal.
    MyTabFrameBase* owner = nullptr;

    wxStaticText* helpText = nullptr;
    wxFlexGridSizer* passwordGrid = nullptr;
    wxTextCtrl* currentPasswordText = nullptr;
    wxTextCtrl* newPasswordText = nullptr;
    wxTextCtrl* repeatPasswordText = nullptr;
    wxCheckBox* showPasswordCheck = nullptr;
    wxButton* okButton = nullptr;

private:
    void CreateControls();
    wxTextCtrl* MakeField(wxWindow* parent, wxWindowID id, const wxString& value, bool hidden);
    void OnPasswordText(wxCommandEvent& event);
    void OnShowPasswordClick(wxCommandEvent& event);
    void OnOpenFolderClick(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(SetPasswordDlg);
};

// How the options page opens it: for `tab`, modal, destroyed afterwards; the dialog's return code.
int ShowSetPasswordDialog(wxWindow* parent, MyTabFrameBase* tab);
