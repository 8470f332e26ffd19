// Congratulates the user on the copies and pastes made with the program and offers a text to share: copied to the
// clipboard, posted through Facebook or Twitter, or the program's Facebook page. Modal; writes nothing itself.
#pragma once

#include <wx/dialog.h>

class wxCheckBox;
class wxButton;
class wxTextCtrl;

enum {
    ID_SHARE_DIALOG = 10029,
    ID_SHARE_TEXT = 10030,
    ID_SHARE_FACEBOOK = 10031,
    ID_SHARE_TWITTER = 10032,
    ID_SHARE_COPY = 10033,
    ID_SHARE_LIKE = 10034,
    ID_SHARE_DONT_ASK = 10035,
    ID_SHARE_USAGE = 10064,
};

class ShareDlg : public wxDialog {
public:
    ShareDlg() = default;
    ShareDlg(wxWindow* parent, wxWindowID id = ID_SHARE_DIALOG, const wxString& title = wxString(),
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
             long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);

    // "congrat.jpeg" from the resource archive; an empty bitmap for any other name.
    wxBitmap GetBitmapResource(const wxString& name);

    wxTextCtrl* shareText = nullptr;
    wxCheckBox* dontAskCheck = nullptr;
    wxButton* likeButton = nullptr;

private:
    void CreateControls();
    void OnCopyClick(wxCommandEvent& event);
    void OnFacebookClick(wxCommandEvent& event);
    void OnTwitterClick(wxCommandEvent& event);
    void OnLikeClick(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(ShareDlg);
};

// The main window's share command: the dialog, modal; true when "Don't ask me again" was ticked.
bool ShowShareDialog(wxWindow* parent);
