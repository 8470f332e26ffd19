// The export wizard: what to export and how (WPType), where to (WPPath), and the result (WPFinish2), which runs the
// export job once it is shown. Modal, on the history tab's call stack.
#pragma once

#include <wx/datetime.h>
#include <wx/timer.h>
#include <wx/wizard.h>

#include <functional>

class CHTreeCtrl;
class ExportWizard;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

enum {
    ID_EXPORT_WIZARD_DLG = 10014,
    ID_EW_SINGLE_FILE = 10002,
    ID_EW_SEPARATE_FILES = 10003,
    ID_EW_FOLDER = 10004,
    ID_EW_BROWSE = 10005,
    ID_EW_RESULT = 10007,
    ID_EW_OPEN_FILE = 10008,
    ID_EW_OPEN_FOLDER = 10009,
    ID_EW_NAME = 10010,
    ID_EW_TEXTS = 10011,
    ID_EW_IMAGES = 10012,
    ID_EW_FILE_LISTS = 10013,
    ID_EW_IMAGE_FORMAT = 10015,
    ID_EW_TIMER = 10100,
};

class WPType : public wxWizardPageSimple {
public:
    explicit WPType(ExportWizard* wizard);

    wxRadioButton* singleFileRadio = nullptr;
    wxRadioButton* separateFilesRadio = nullptr;
    wxCheckBox* textsCheck = nullptr;
    wxCheckBox* imagesCheck = nullptr;
    wxCheckBox* fileListsCheck = nullptr;
    wxComboBox* imageFormatCombo = nullptr;

    // Writes the page's choices into the wizard's settings.
    void StoreSettings();

private:
    void OnPageChanging(wxWizardEvent& event);
    void OnUpdateImageFormat(wxUpdateUIEvent& event);
    ExportWizard* wizard;
};

class WPPath : public wxWizardPageSimple {
public:
    explicit WPPath(ExportWizard* wizard);

    // The name field without blanks at either end (the window's own GetName stays the toolkit's).
    wxString GetExportName() const;
    // The folder field without blanks at either end.
    wxString GetFolder() const;
    // Fills the fields as showing the page does.
    void FillFields();
    // The forward check: false (after its message) when the fields cannot make a destination.
    bool CheckFields();

    wxTextCtrl* folderText = nullptr;
    wxTextCtrl* nameText = nullptr;
    int lastExportType = 1;

private:
    void OnPageChanged(wxWizardEvent& event);
    void OnPageChanging(wxWizardEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnFocusTimer(wxTimerEvent& event);
    ExportWizard* wizard;
    wxTimer focusTimer;
};

class WPFinish2 : public wxWizardPageSimple {
public:
    explicit WPFinish2(ExportWizard* wizard);

    // Runs the export now with the wizard's settings and shows its result.
    void RunExport();

    wxStaticText* titleText = nullptr;
    wxStaticText* resultText = nullptr;
    wxButton* openFileButton = nullptr;
    wxButton* openFolderButton = nullptr;
    wxString exportPath;

private:
    void OnPageChanged(wxWizardEvent& event);
    void OnExportTimer(wxTimerEvent& event);
    void OnOpenFile(wxCommandEvent& event);
    void OnBOpenFolderClick(wxCommandEvent& event);
    void EnableNavigation(bool enable);
    ExportWizard* wizard;
    wxTimer exportTimer;
};

class ExportWizard : public wxWizard {
public:
    ExportWizard(wxWindow* parent, CHTreeCtrl* tree, wxWindowID id = ID_EXPORT_WIZARD_DLG,
                 const wxPoint& pos = wxDefaultPosition);

    // Runs the wizard modally from its first page; true when the user pressed Finish.
    bool Run();

    CHTreeCtrl* tree = nullptr;
    WPType* typePage = nullptr;
    WPPath* pathPage = nullptr;
    WPFinish2* finishPage = nullptr;
    int exportType = 1; // 1 one single file, 2 a file per clip
    bool exportImages = true;
    bool exportTexts = true;
    bool exportFileLists = true;
    wxString imageExtension;
    // The clock of the default name and the file's header (tests set their own).
    std::function<wxDateTime()> clock = [] { return wxDateTime::Now(); };
};
