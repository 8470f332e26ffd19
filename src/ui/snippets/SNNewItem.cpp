/*
 * Builds and runs the dialog that asks for a new snippet's title and kind. Create makes the wx
 * dialog, builds the controls and fits the window to them. The title is prefilled from the
 * clipboard text, and the Save button stays disabled while the title is blank, rechecked on each
 * change of the title field. The kind radio group starts on a hidden button, so no visible kind is
 * chosen until the user picks one. Save ends the modal loop with wxID_SAVE, after which the caller
 * reads the fields.
 */
#include "ui/snippets/SNNewItem.h"

#include "core/clip/MyClipboardBase.h"
#include "core/snippets/SNDataBase.h"
#include "core/snippets/SnippetEditorRules.h"
#include "utility/Utilities.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <cmath>

// Lets wx create the dialog from the default constructor; Create must then run before any control
// pointer is used.
wxIMPLEMENT_DYNAMIC_CLASS(SNNewItem, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(SNNewItem, wxDialog)
    EVT_TEXT(ID_SN_NEW_TITLE, SNNewItem::OnTitleText)
    EVT_BUTTON(wxID_SAVE, SNNewItem::OnSave)
wxEND_EVENT_TABLE()
    // clang-format on

    SNNewItem::SNNewItem(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                         const wxSize& size, long style) {
    Create(parent, id, caption, pos, size, style);
}

bool SNNewItem::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                       long style) {
    // Set before wxDialog::Create, this keeps command events from the controls from travelling on
    // to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style, "dialog"))
        return false;
    CreateControls();
    // The dialog's minimum size becomes whatever the controls need.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void SNNewItem::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    auto* titleBox = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Title"));
    pTitle = new wxTextCtrl(titleBox->GetStaticBox(), ID_SN_NEW_TITLE, wxString(), wxDefaultPosition, wxSize(300, -1),
                            0, wxDefaultValidator, "text");
    titleBox->Add(pTitle, 1, wxALIGN_CENTER_VERTICAL | wxALL, 10);
    sizer->Add(titleBox, 0, wxEXPAND | wxALL, 10);
    sizer->Add(5, 5, 0);

    auto* addBox = new wxStaticBoxSizer(wxVERTICAL, this, _("&Add"));
    wxStaticBox* box = addBox->GetStaticBox();
    // Created first with wxRB_GROUP, this hidden button starts the group that the four visible
    // buttons join.
    pNoKind = new wxRadioButton(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    pNoKind->Hide();
    pFolder = new wxRadioButton(box, ID_SN_NEW_FOLDER, _("Folder"));
    pText = new wxRadioButton(box, ID_SN_NEW_TEXT, _("Text"));
    pRTF = new wxRadioButton(box, ID_SN_NEW_RTF, _("Rich Text (RTF)"));
    pClip = new wxRadioButton(box, ID_SN_NEW_CLIP, _("Clip"));
    addBox->Add(pNoKind, 0);
    for (wxRadioButton* radio : {pFolder, pText, pRTF, pClip}) {
        addBox->Add(radio, 0, wxALL, 10);
        // All visible buttons start off and the hidden one on, so GetType sees no kind chosen
        // until the user clicks one.
        radio->SetValue(false);
    }
    pNoKind->SetValue(true);
    sizer->Add(addBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

    pChild = new wxCheckBox(this, ID_SN_NEW_CHILD, _("Child item"));
    pChild->SetValue(false);
    sizer->Add(pChild, 0, wxALL, 15);
    sizer->Add(5, 5, 1);

    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    pSave = new wxButton(this, wxID_SAVE);
    pSave->SetDefault();
    buttons->AddButton(pSave);
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    // A zero-height spacer that sets the minimum width: at a scale of 1.5 it is lround(450.0) =
    // 450 pixels.
    sizer->Add(static_cast<int>(std::lround(300 * GetMainFrameScale())), 1, 0);

    // Without an application object a fixed name stands in for the display name.
    const wxString appName = wxTheApp ? wxTheApp->GetAppDisplayName() : wxString("Quillmere");
    SetTitle(appName + " : " + _("Snippet"));
    wxString addLabel = _("&Add");
    // The mnemonic marker goes from the box label, so "&Add" is shown as "Add:".
    addLabel.Replace("&", wxString());
    box->SetLabelText(addLabel + ":");

    // The clipboard is read here rather than pasted: a paste into a single-line field arrives later when another
    // program owns the clipboard, and keeps the line feed.
    pTitle->ChangeValue(qm::snippets::NewSnippetTitleFromText(GetClipboardText()));
    // Gives the Save button the right state for the prefilled title before the dialog is shown.
    UpdateSaveButton();
}

void SNNewItem::UpdateSaveButton() {
    // Enabled exactly when the title rule finds the text not blank.
    pSave->Enable(!qm::snippets::IsBlankTitle(pTitle->GetValue()));
}

int SNNewItem::GetType() const {
    // The hidden button is still the checked one: the kind is left to the rule below.
    if (!pFolder->GetValue() && !pRTF->GetValue() && !pText->GetValue() && !pClip->GetValue())
        wxLogDebug("What type???");
    return qm::snippets::NewSnippetType(pFolder->GetValue(), pRTF->GetValue(), pText->GetValue(), pClip->GetValue());
}

wxString SNNewItem::GetTitle() const {
    return pTitle ? pTitle->GetValue() : wxString();
}

void SNNewItem::OnTitleText(wxCommandEvent& event) {
    // Skip lets other handlers of the text event still run.
    event.Skip();
    // ID_SN_NEW_RTF has the title field's id, so the sender is checked rather than the id.
    if (event.GetEventObject() == pTitle)
        UpdateSaveButton();
}

void SNNewItem::OnSave(wxCommandEvent&) {
    // ShowModal returns wxID_SAVE; Cancel is handled by wxDialog's own wxID_CANCEL handling.
    EndModal(wxID_SAVE);
}
