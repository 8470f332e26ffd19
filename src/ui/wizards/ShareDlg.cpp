/*
 * Builds and runs the sharing dialog: an optional picture from the resource archive, a large
 * title, a usage line made from the live copy and paste counters and the stored first-run time, an
 * editable share text, a don't-ask box and buttons. The copy and share buttons read the share text
 * as it stands, so the user's edits are what gets copied or sent. The dialog is a stack object in
 * ShowShareDialog, so its check box can still be read after ShowModal returns.
 */
#include "ui/wizards/ShareDlg.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "ui/kit/DesktopOpen.h"
#include "ui/wizards/ShareDlgRules.h"
#include "utility/Utilities.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

wxIMPLEMENT_DYNAMIC_CLASS(ShareDlg, wxDialog);

ShareDlg::ShareDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                   long style) {
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    // An empty title falls back to the default share title.
    wxDialog::Create(parent, id, title.empty() ? _("Share information about Quillmere") : title, pos, size, style,
                     "dialog");
    CreateControls();
    GetSizer()->SetSizeHints(this);
    Centre();
}

wxBitmap ShareDlg::GetBitmapResource(const wxString& name) {
    if (name != "congrat.jpeg")
        return wxNullBitmap;
    // Any failure to find or decode the picture yields a null bitmap, and CreateControls then
    // leaves the picture out.
    const wxImage image = LoadImageFromZip(ResourceArchiveUrl, name, wxBITMAP_TYPE_JPEG);
    return image.IsOk() ? wxBitmap(image) : wxNullBitmap;
}

void ShareDlg::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    const wxBitmap picture = GetBitmapResource("congrat.jpeg");
    if (picture.IsOk())
        top->Add(new wxStaticBitmap(this, wxID_STATIC, picture), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* title = new wxStaticText(this, 10000, _("Congratulations!"), wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_CENTRE_HORIZONTAL);
    wxFont titleFont = GetFont();
    // Four steps of 1.2, about 2.07 times the base size: a 9-point font becomes about 18.7 points.
    titleFont.SetFractionalPointSize(titleFont.GetFractionalPointSize() * 1.2 * 1.2 * 1.2 * 1.2);
    titleFont.MakeBold();
    title->SetFont(titleFont);
    top->Add(title, 0, wxEXPAND | wxALL, 20);

    const qm::LiveOptions& live = qm::GetLiveOptions();
    // Copies plus pastes in digit groups: 1000 copies and 234 pastes give "1 234".
    const wxString count = qm::wizards::ShareUsageCount(live.CountCopy, live.CountPaste);
    // Stays 0 with no config object or no stored value, and ShareFirstUseDate then gives an empty
    // date.
    long long firstRun = 0;
    if (wxConfigBase* config = wxConfigBase::Get())
        firstRun = config->ReadLongLong("/Stat/FirstRun", 0);
    auto* usage = new wxStaticText(this, ID_SHARE_USAGE, _("Congratulations!"), wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_CENTRE_HORIZONTAL);
    wxFont usageFont = GetFont();
    usageFont.SetFractionalPointSize(usageFont.GetFractionalPointSize() * 1.2);
    usageFont.MakeBold();
    usage->SetFont(usageFont);
    // The initial label is replaced here, after the font is set, by the usage sentence.
    usage->SetLabel(wxString::Format(_("You have used Quillmere %s times since %s"), count,
                                     qm::wizards::ShareFirstUseDate(firstRun)));
    top->Add(usage, 0, wxEXPAND | wxALL, 10);

    top->Add(new wxStaticText(this, wxID_STATIC, _("Help us spread the word about Quillmere"), wxDefaultPosition,
                              wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
             1, wxEXPAND | wxALL, 10);

    // The share text joins the translated sentence, a space and the home link; the user may edit
    // it before sharing.
    shareText = new wxTextCtrl(this, ID_SHARE_TEXT,
                               wxString::Format(_("I have used Quillmere to copy or paste data %s times. It has been a "
                                                  "real time saver! Thanks"),
                                                count) +
                                   " " + qm::wizards::kShareHomeLink,
                               wxDefaultPosition, wxSize(500, 80), wxTE_MULTILINE);
    top->Add(shareText, 0, wxEXPAND | wxALL, 10);

    auto* copyRow = new wxBoxSizer(wxHORIZONTAL);
    dontAskCheck = new wxCheckBox(this, ID_SHARE_DONT_ASK, _("Don't ask me again"));
    copyRow->Add(dontAskCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 10);
    copyRow->AddStretchSpacer();
    copyRow->Add(new wxButton(this, ID_SHARE_COPY, _("Copy to clipboard")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(copyRow, 0, wxEXPAND);

    auto* shareRow = new wxBoxSizer(wxHORIZONTAL);
    likeButton = new wxButton(this, ID_SHARE_LIKE, wxString("Facebook: ") + _("Like!"));
    shareRow->Add(likeButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    shareRow->Add(new wxButton(this, ID_SHARE_FACEBOOK, _("Facebook")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    shareRow->Add(new wxButton(this, ID_SHARE_TWITTER, _("Twitter")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    shareRow->AddStretchSpacer();
    shareRow->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(shareRow, 0, wxEXPAND);

    Bind(wxEVT_BUTTON, &ShareDlg::OnCopyClick, this, ID_SHARE_COPY);
    Bind(wxEVT_BUTTON, &ShareDlg::OnFacebookClick, this, ID_SHARE_FACEBOOK);
    Bind(wxEVT_BUTTON, &ShareDlg::OnTwitterClick, this, ID_SHARE_TWITTER);
    Bind(wxEVT_BUTTON, &ShareDlg::OnLikeClick, this, ID_SHARE_LIKE);
    Bind(wxEVT_BUTTON, &ShareDlg::OnCancelClick, this, wxID_CANCEL);
}

void ShareDlg::OnCopyClick(wxCommandEvent&) {
    // Copies the whole text, leaving it selected in the field.
    shareText->SelectAll();
    shareText->Copy();
}

void ShareDlg::OnFacebookClick(wxCommandEvent&) {
    // The whole text is what is shared, so the whole text is what is copied.
    shareText->SelectAll();
    shareText->Copy();
    qm::kit::OpenWithDesktop(qm::wizards::FacebookShareUrl(shareText->GetValue()));
}

void ShareDlg::OnTwitterClick(wxCommandEvent&) {
    // Unlike the Facebook button, this only opens the page; the clipboard is untouched.
    qm::kit::OpenWithDesktop(qm::wizards::TwitterShareUrl(shareText->GetValue()));
}

void ShareDlg::OnLikeClick(wxCommandEvent&) {
    qm::kit::OpenWithDesktop(qm::wizards::kShareLikePage);
}

void ShareDlg::OnCancelClick(wxCommandEvent&) {
    // Ends with 0; ShowShareDialog ignores the result and reads only the check box.
    EndModal(0);
}

bool ShowShareDialog(wxWindow* parent) {
    ShareDlg dialog(parent, ID_SHARE_DIALOG, _("Share information about Quillmere"), wxDefaultPosition,
                    wxSize(400, 300), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    dialog.ShowModal();
    // Read after the modal loop, whichever button or the close box ended it.
    return dialog.dontAskCheck->GetValue();
}
