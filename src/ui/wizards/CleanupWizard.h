// The cleanup wizard: a modeless wizard of five pages that previews, deletes and compacts clips of the history tab
// (starred clips are never deleted). One at a time, through the main window's pCleanupWizard.
#pragma once

#include "core/cleanup/CleanupRules.h"

#include <wx/longlong.h>
#include <wx/weakref.h>
#include <wx/wizard.h>

class CHFrame;
class wxButton;
class wxCheckBox;
class wxCheckListBox;
class wxSpinCtrl;
class wxStaticText;
class wxBoxSizer;
class CleanupWizard;

enum {
    ID_CLEANUP_WIZARD_DLG = 10036,
    ID_CW_SPIN_APPS_DAYS = 10000,
    ID_CW_CHECK_APPS_OLDER = 10001,
    ID_CW_COMPACT = 10002,
    ID_CW_DELETE = 10040,
    ID_CW_IMAGE = 10041,
    ID_CW_FILE_LIST = 10042,
    ID_CW_OTHER_TYPE = 10043,
    ID_CW_LARGE = 10044,
    ID_CW_LARGE_SPIN = 10045,
    ID_CW_SHORT = 10046,
    ID_CW_SHORT_SPIN = 10047,
    ID_CW_OLDER = 10048,
    ID_CW_OLDER_SPIN = 10049,
    ID_CW_PREVIEW = 10050,
    ID_CW_PLAIN_TEXT = 10051,
    ID_CW_RTF = 10052,
    ID_CW_HTML = 10053,
    ID_CW_APP_LIST = 10056,
    ID_CW_DUPLICATES = 10057,
    ID_CW_OPEN_FOLDER = 10058,
};

// What the pages share: the wizard and a few layout helpers.
class CleanupPageBase : public wxWizardPageSimple {
public:
    explicit CleanupPageBase(CleanupWizard* wizard);

protected:
    CleanupWizard* Wizard() const { return wizard; }
    wxStaticText* AddTitle(const wxString& text);
    wxStaticText* AddText(const wxString& text);
    wxStaticText* AddResultText(int flags);
    void SetResult(wxStaticText* result, const wxString& text);
    // Paints the page before blocking work (the text set just before would show only afterwards).
    void PaintNow();

    wxBoxSizer* sizer = nullptr;

private:
    CleanupWizard* wizard;
};

class WelcomePage : public CleanupPageBase {
public:
    explicit WelcomePage(CleanupWizard* wizard);
    wxStaticText* infoText = nullptr;

private:
    void OnOpenFolder(wxCommandEvent& event);
};

class OptionPage : public CleanupPageBase {
public:
    explicit OptionPage(CleanupWizard* wizard);
    qm::cleanup::FormatFilterSettings ReadSettings() const;

    wxCheckBox* plainTextCheck = nullptr;
    wxCheckBox* rtfCheck = nullptr;
    wxCheckBox* htmlCheck = nullptr;
    wxCheckBox* imageCheck = nullptr;
    wxCheckBox* fileListCheck = nullptr;
    wxCheckBox* otherTypeCheck = nullptr;
    wxCheckBox* largeClipsCheck = nullptr;
    wxSpinCtrl* largeClipsSpin = nullptr;
    wxCheckBox* shortTextCheck = nullptr;
    wxSpinCtrl* shortTextSpin = nullptr;
    wxCheckBox* olderThanCheck = nullptr;
    wxSpinCtrl* olderThanSpin = nullptr;
    wxStaticText* resultText = nullptr;

private:
    void OnPreview(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
};

class ApplicationsPage : public CleanupPageBase {
public:
    explicit ApplicationsPage(CleanupWizard* wizard);
    qm::cleanup::ApplicationFilterSettings ReadSettings() const;
    // Refills the list from the history: every application of unstarred clips, none ticked.
    void FillList();

    wxCheckListBox* appList = nullptr;
    wxCheckBox* olderThanCheck = nullptr;
    wxSpinCtrl* olderThanSpin = nullptr;
    wxStaticText* resultText = nullptr;

private:
    void OnPageChanged(wxWizardEvent& event);
    void OnPreview(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
};

class DuplicatesPage : public CleanupPageBase {
public:
    explicit DuplicatesPage(CleanupWizard* wizard);
    wxButton* duplicatesButton = nullptr;
    wxStaticText* resultText = nullptr;

private:
    void OnDeleteDuplicates(wxCommandEvent& event);
};

class FinishPage : public CleanupPageBase {
public:
    explicit FinishPage(CleanupWizard* wizard);
    wxStaticText* resultText = nullptr;

private:
    void OnCompact(wxCommandEvent& event);
};

class CleanupWizard : public wxWizard {
public:
    // Works on `historyTab` (its provider, filter and list), which must have its database open.
    CleanupWizard(wxWindow* parent, wxWindowID id, const wxPoint& pos, CHFrame* historyTab);
    ~CleanupWizard() override;

    int initialClipCount = 0;            // rows of the history when the wizard was made
    wxULongLong initialDatabaseSize = 0; // the file's size when the welcome page was made
    int deletedByWizard = 0;             // rows this wizard's statements deleted
    WelcomePage* firstPage = nullptr;
    OptionPage* optionPage = nullptr;
    ApplicationsPage* applicationsPage = nullptr;
    DuplicatesPage* duplicatesPage = nullptr;
    FinishPage* finishPage = nullptr;

    // The history tab while it exists.
    CHFrame* GetHistoryTab() const { return historyTab.get(); }
    wxString GetDatabasePath() const;
    // All clips, as an unfiltered count.
    int CountAllClips() const;
    // The preview of a page: the tab lists what the filter selects; the page's result text.
    wxString Preview(const std::function<void(FilterHelper&)>& build);
    // Asks before a deletion; true for OK.
    bool ConfirmDeletion();
    // The tab's list shows every clip again, and the main window comes up.
    void ResetTabFilter();
    void KeepAboveMainWindow();
    // Counts a deletion of `changed` rows (-1: it failed).
    void CountDeleted(int changed);

    // The clock of the age filters (tests set their own).
    std::function<wxDateTime()> clock = [] { return wxDateTime::Now(); };

private:
    void CreateControls();
    void OnFinishedOrCancelled(wxWizardEvent& event);
    // Beside the window whose list the previews fill, so that both are seen.
    void PlaceBesideList();

    wxWeakRef<CHFrame> historyTab;
};
