// The multiple-pasting dialog: the selected clips go into the target as one plain-text clip or one by one, with a
// chosen separator, in list or reverse order, and only of the chosen kinds. The choices are kept in the
// configuration, read when the dialog is made and written when it goes (also after Cancel).
#pragma once

#include "ui/history/SelectedClipsMerger.h"

#include <wx/dialog.h>

#include <memory>

class wxCheckBox;
class wxConfigBase;
class wxRadioButton;
class wxTextCtrl;

enum {
    ID_MULTIPLE_PASTING_DLG = 10015,
    ID_MP_REVERSE = 10000,
    ID_MP_TEXTS = 10011,
    ID_MP_IMAGES = 10012,
    ID_MP_FILES = 10013,
    ID_MP_AS_PLAIN_TEXT = 10016,
    ID_MP_ONE_BY_ONE = 10017,
    ID_MP_ENTER = 10018,
    ID_MP_TWO_ENTERS = 10019,
    ID_MP_TAB = 10020,
    ID_MP_OTHER = 10021,
    ID_MP_SEPARATOR = 10022,
};

// The dialog's choices as stored under "/Options/MultiplePastingDLG/".
struct MultiplePastingChoices {
    bool asPlainText = true;
    bool isReverse = false;
    bool isTexts = true;
    bool isImages = true;
    bool isFiles = true;
    wxString separator; // as the text box shows it, line breaks as LF
    long separatorType = 0;

    static MultiplePastingChoices Load(wxConfigBase& config);
    void Save(wxConfigBase& config) const;
    // The settings of the paste: the separator text only for type 3, line breaks as CR LF.
    MultiplePastingContolData ToSettings() const;
};

// What joins the clips of a plain-text multiple paste: CR LF, two of them, TAB, or the separator text.
wxString MergerSeparator(const MultiplePastingContolData& settings);

class MultiplePasting : public wxDialog {
public:
    MultiplePasting() = default;
    MultiplePasting(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize,
                    long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxWANTS_CHARS);
    ~MultiplePasting() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize,
                long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxWANTS_CHARS);

    std::shared_ptr<MultiplePastingContolData> GetSettings() const;
    // The choices the controls show now.
    MultiplePastingChoices GetChoices() const;

    wxRadioButton* pAsPlainText = nullptr;
    wxRadioButton* pOneByOne = nullptr;
    wxCheckBox* pReverse = nullptr;
    wxRadioButton* pEnter = nullptr;
    wxRadioButton* pTwoEnters = nullptr;
    wxRadioButton* pTab = nullptr;
    wxRadioButton* pOther = nullptr;
    wxTextCtrl* pSeparator = nullptr;
    wxCheckBox* pTexts = nullptr;
    wxCheckBox* pImages = nullptr;
    wxCheckBox* pFiles = nullptr;

private:
    void CreateControls();
    void LoadChoices();

    void OnModeChosen(wxCommandEvent& event);
    void OnSeparatorChosen(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);

    wxDECLARE_DYNAMIC_CLASS(MultiplePasting);
    wxDECLARE_EVENT_TABLE();
};
