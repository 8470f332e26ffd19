/*
 * Settings for pasting several clips at once: the MultiplePasting dialog's controls, their storage
 * under "/Options/MultiplePastingDLG/" in the global wxConfig, and the MultiplePastingContolData
 * made from them. MultiplePastingChoices is the plain form between controls and config:
 * LoadChoices fills the controls from config after CreateControls, GetChoices reads them back, and
 * the destructor saves them. GetSettings passes the choices through ToSettings, which clamps the
 * separator type and normalises a custom separator. MergerSeparator then gives the text placed
 * between merged clips.
 */
#include "ui/history/MultiPaste.h"

#include "utility/Utilities.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <cmath>

namespace {

constexpr const char* kGroup = "/Options/MultiplePastingDLG/";

// Key("isTexts") gives "/Options/MultiplePastingDLG/isTexts".
wxString Key(const char* name) {
    return wxString(kGroup) + name;
}

} // namespace

// Missing keys give a plain-text paste in forward order of all three kinds, separated by Enter
// (type 0).
MultiplePastingChoices MultiplePastingChoices::Load(wxConfigBase& config) {
    MultiplePastingChoices c;
    c.asPlainText = config.ReadBool(Key("AsPlainText"), true);
    c.isReverse = config.ReadBool(Key("isReverse"), false);
    c.isTexts = config.ReadBool(Key("isTexts"), true);
    c.isImages = config.ReadBool(Key("isImages"), true);
    c.isFiles = config.ReadBool(Key("isFiles"), true);
    c.separator = config.Read(Key("Separator"), wxString());
    c.separatorType = config.ReadLong(Key("SeparatorType"), 0);
    return c;
}

void MultiplePastingChoices::Save(wxConfigBase& config) const {
    config.Write(Key("AsPlainText"), asPlainText);
    config.Write(Key("isReverse"), isReverse);
    config.Write(Key("isTexts"), isTexts);
    config.Write(Key("isImages"), isImages);
    config.Write(Key("isFiles"), isFiles);
    config.Write(Key("Separator"), separator);
    config.Write(Key("SeparatorType"), separatorType);
}

MultiplePastingContolData MultiplePastingChoices::ToSettings() const {
    MultiplePastingContolData s;
    s.asPlainText = asPlainText;
    s.isReverse = isReverse;
    s.isTexts = isTexts;
    s.isFiles = isFiles;
    s.isImages = isImages;
    // Only 1 to 3 pass through; a stored 7 or -1 becomes 0, the Enter separator.
    s.separatorType = separatorType >= 1 && separatorType <= 3 ? static_cast<std::int32_t>(separatorType) : 0;
    if (s.separatorType == 3) {
        s.separator = separator;
        // Line ends become CRLF without doubling: "a\r\nb\nc" turns into "a\nb\nc" and then
        // "a\r\nb\r\nc". A lone "\r" stays as it is.
        s.separator.Replace("\r\n", "\n");
        s.separator.Replace("\n", "\r\n");
    }
    return s;
}

wxString MergerSeparator(const MultiplePastingContolData& settings) {
    switch (settings.separatorType) {
    case 0:
        return "\r\n";
    case 1:
        return "\r\n\r\n";
    case 2:
        return "\t";
    // Type 3 and any value outside 0 to 2 return the custom separator, which ToSettings fills in
    // only for type 3.
    default:
        return settings.separator;
    }
}

wxIMPLEMENT_DYNAMIC_CLASS(MultiplePasting, wxDialog);

wxBEGIN_EVENT_TABLE(MultiplePasting, wxDialog) EVT_RADIOBUTTON(ID_MP_AS_PLAIN_TEXT, MultiplePasting::OnModeChosen)
    EVT_RADIOBUTTON(ID_MP_ONE_BY_ONE, MultiplePasting::OnModeChosen)
        EVT_RADIOBUTTON(ID_MP_ENTER, MultiplePasting::OnSeparatorChosen)
            EVT_RADIOBUTTON(ID_MP_TWO_ENTERS, MultiplePasting::OnSeparatorChosen)
                EVT_RADIOBUTTON(ID_MP_TAB, MultiplePasting::OnSeparatorChosen)
                    EVT_RADIOBUTTON(ID_MP_OTHER, MultiplePasting::OnSeparatorChosen)
                        EVT_CHAR_HOOK(MultiplePasting::OnCharHook) wxEND_EVENT_TABLE()

                            MultiplePasting::MultiplePasting(wxWindow* parent, wxWindowID id, const wxString& caption,
                                                             const wxPoint& pos, const wxSize& size, long style) {
    Create(parent, id, caption, pos, size, style);
}

bool MultiplePasting::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                             const wxSize& size, long style) {
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style, "dialog"))
        return false;
    CreateControls();
    // SetSizeHints makes the fitted size of the controls the dialog's minimum size.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    // The stored choices overwrite the defaults that CreateControls set; without a global config
    // those defaults stay.
    LoadChoices();
    return true;
}

MultiplePasting::~MultiplePasting() {
    if (!pAsPlainText)
        return; // made by the class factory, no controls
    // Runs however the dialog ended, so the choices are kept after Cancel as well as after Paste.
    // Get(false) does not create a config when none exists.
    if (wxConfigBase* config = wxConfigBase::Get(false))
        GetChoices().Save(*config);
}

void MultiplePasting::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* pasteAs = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Paste as:")), wxVERTICAL);
    top->Add(pasteAs, 0, wxEXPAND | wxALL, 5);
    pAsPlainText = new wxRadioButton(this, ID_MP_AS_PLAIN_TEXT, _("One &plain text clip"), wxDefaultPosition,
                                     wxDefaultSize, wxRB_GROUP);
    pAsPlainText->SetValue(true);
    pasteAs->Add(pAsPlainText, 0, wxEXPAND | wxALL, 5);
    pOneByOne = new wxRadioButton(this, ID_MP_ONE_BY_ONE, _("&Set of original clips"));
    pasteAs->Add(pOneByOne, 0, wxEXPAND | wxALL, 5);
    pasteAs->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    pReverse = new wxCheckBox(this, ID_MP_REVERSE, _("In &reverse order"));
    pasteAs->Add(pReverse, 0, wxEXPAND | wxALL, 5);

    auto* separateBy = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Separate by:")), wxVERTICAL);
    top->Add(separateBy, 1, wxEXPAND | wxALL, 5);
    pEnter = new wxRadioButton(this, ID_MP_ENTER, _("&Enter"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    pEnter->SetValue(true);
    separateBy->Add(pEnter, 0, wxEXPAND | wxALL, 5);
    pTwoEnters = new wxRadioButton(this, ID_MP_TWO_ENTERS, _("&2*Enter"));
    separateBy->Add(pTwoEnters, 0, wxEXPAND | wxALL, 5);
    pTab = new wxRadioButton(this, ID_MP_TAB, _("&TAB"));
    separateBy->Add(pTab, 0, wxEXPAND | wxALL, 5);
    pOther = new wxRadioButton(this, ID_MP_OTHER, _("&Other"));
    separateBy->Add(pOther, 0, wxEXPAND | wxALL, 5);
    // 120 pixels at scale 1; lround(180.0) = 180 at scale 1.5.
    const int height = static_cast<int>(std::lround(120 * GetMainFrameScale()));
    pSeparator = new wxTextCtrl(this, ID_MP_SEPARATOR, wxString(), wxDefaultPosition, wxSize(-1, height),
                                wxTE_MULTILINE | wxTE_NOHIDESEL | wxHSCROLL, wxDefaultValidator, "text");
    // Enabled only when Other is chosen, by LoadChoices or OnSeparatorChosen.
    pSeparator->Disable();
    separateBy->Add(pSeparator, 1, wxEXPAND | wxALL, 5);

    auto* only = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Process only:")), wxVERTICAL);
    top->Add(only, 0, wxEXPAND | wxALL, 5);
    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    only->Add(kinds, 0, wxEXPAND | wxALL, 5);
    pTexts = new wxCheckBox(this, ID_MP_TEXTS, _("&Text clips"));
    pTexts->SetValue(true);
    kinds->Add(pTexts, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pImages = new wxCheckBox(this, ID_MP_IMAGES, _("&Images"));
    pImages->SetValue(true);
    // Disabled to match the default plain-text mode; OnModeChosen and LoadChoices enable it for a
    // one-by-one paste.
    pImages->Disable();
    kinds->Add(pImages, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    pFiles = new wxCheckBox(this, ID_MP_FILES, _("&Lists of copied files"));
    pFiles->SetValue(true);
    kinds->Add(pFiles, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);

    top->Add(5, 5, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* buttons = new wxStdDialogButtonSizer;
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    auto* ok =
        new wxButton(this, wxID_OK, _("Paste"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    buttons->AddButton(ok);
    auto* cancel = new wxButton(this, wxID_CANCEL, _("&Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    buttons->AddButton(cancel);
    // Realize arranges Paste and Cancel in the platform's usual order.
    buttons->Realize();
}

void MultiplePasting::LoadChoices() {
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    const MultiplePastingChoices c = MultiplePastingChoices::Load(*config);
    if (c.asPlainText) {
        pAsPlainText->SetValue(true);
        pImages->Disable();
    } else {
        pOneByOne->SetValue(true);
        pImages->Enable();
    }
    pReverse->SetValue(c.isReverse);
    pTexts->SetValue(c.isTexts);
    pImages->SetValue(c.isImages);
    pFiles->SetValue(c.isFiles);
    pSeparator->ChangeValue(c.separator);
    // Types other than 1 to 3 select Enter, which matches the clamp in ToSettings.
    switch (c.separatorType) {
    case 1:
        pTwoEnters->SetValue(true);
        break;
    case 2:
        pTab->SetValue(true);
        break;
    case 3:
        pOther->SetValue(true);
        pSeparator->Enable();
        break;
    default:
        pEnter->SetValue(true);
        break;
    }
}

MultiplePastingChoices MultiplePasting::GetChoices() const {
    MultiplePastingChoices c;
    c.asPlainText = pAsPlainText->GetValue();
    c.isReverse = pReverse->GetValue();
    c.isTexts = pTexts->GetValue();
    c.isImages = pImages->GetValue();
    c.isFiles = pFiles->GetValue();
    // The text is kept even while another separator is chosen, so it comes back when Other is
    // chosen again.
    c.separator = pSeparator->GetValue();
    // The first checked button of the group wins; Other is taken when none of the first three is
    // checked.
    c.separatorType = pEnter->GetValue() ? 0 : pTwoEnters->GetValue() ? 1 : pTab->GetValue() ? 2 : 3;
    return c;
}

std::shared_ptr<MultiplePastingContolData> MultiplePasting::GetSettings() const {
    // Each call makes a new settings object from the state of the controls at that moment.
    return std::make_shared<MultiplePastingContolData>(GetChoices().ToSettings());
}

void MultiplePasting::OnModeChosen(wxCommandEvent& event) {
    // A plain-text paste takes no pictures.
    pImages->Enable(event.GetId() == ID_MP_ONE_BY_ONE);
}

void MultiplePasting::OnSeparatorChosen(wxCommandEvent& event) {
    // Disabling the field keeps its text, and GetChoices still stores it.
    pSeparator->Enable(event.GetId() == ID_MP_OTHER);
}

void MultiplePasting::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        const wxWindow* focus = FindFocus();
        const wxWindow* cancel = FindWindow(wxID_CANCEL);
        // In the multiline separator field, Enter goes on to insert a line break, and on a focused
        // Cancel it goes on to press Cancel. Anywhere else it ends the dialog as Paste would.
        if (focus != pSeparator && (!cancel || focus != cancel)) {
            EndModal(wxID_OK);
            return;
        }
    }
    event.Skip();
}
