// The panel a tab shows in place of its tree while its database is encrypted and not open: a password field and a
// "Show password" check box. Enter tests the password against the tab's database file and unlocks the tab with it.
#pragma once

#include <wx/panel.h>

class wxCheckBox;
class wxCommandEvent;
class wxStaticBoxSizer;
class wxTextCtrl;

enum { ID_PASSWORD_TEXT = 10007, ID_PASSWORD_SHOW = 10008 };

class PasswordFrame : public wxPanel {
public:
    // An empty panel without controls (for the toolkit's dynamic creation).
    PasswordFrame() = default;
    // The parent must be the tab frame (a MyTabFrameBase): the panel reaches its tab as its parent.
    PasswordFrame(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxSize(100, 100), long style = wxTAB_TRAVERSAL);

    // The focus goes to the password field.
    void SetFocus() override;

    wxTextCtrl* GetPasswordField() const { return passwordText; }
    wxCheckBox* GetShowCheck() const { return showCheck; }

private:
    void CreateControls();
    void OnPasswordEnter(wxCommandEvent& event);
    void OnShowPasswordClick(wxCommandEvent& event);

    wxTextCtrl* passwordText = nullptr;
    wxCheckBox* showCheck = nullptr;
    wxStaticBoxSizer* groupSizer = nullptr;

    wxDECLARE_DYNAMIC_CLASS(PasswordFrame);
    wxDECLARE_EVENT_TABLE();
};
