// Restoring a snippets tab's database from one of its backups or from a file the user picks, and the retention
// rule that keeps only the newest backups of a tab.
//
// The restore checks the source first (a readable snippets database other than the tab's own file, sound, opening
// with the tab's password or none; a file that opens with neither is restored only when the user says so, after a
// backup of the current database), copies it into a private temporary file beside the database, and only then
// drops the tab's unsaved changes and puts the copy in place of the file. Any failure leaves tab, unsaved changes
// and file as they were.
#pragma once

#include "core/snippets/SnippetRestore.h"

#include <wx/dialog.h>

class MyTabFrameBase;
class SNFrame;
class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxRadioButton;
class wxSizeEvent;
class wxTextCtrl;

enum {
    ID_RESTORE_DIALOG = 10017,
    ID_RESTORE_BACKUP_FOLDER = 10018,
    ID_RESTORE_CUSTOM_FILE = 10019,
    ID_RESTORE_LIST = 10020,
    ID_RESTORE_CUSTOM_TEXT = 10021,
    ID_RESTORE_BROWSE = 10022,
    ID_RESTORE_RESTORE = 10023,
    ID_RESTORE_OPEN_FOLDER = 10024,
    ID_RESTORE_BACKUP_FIRST = 10025,
};

class RestoreBackupWizard : public wxDialog {
public:
    RestoreBackupWizard() = default;
    RestoreBackupWizard(wxWindow* parent, SNFrame* owner, wxWindowID id = ID_RESTORE_DIALOG,
                        const wxString& title = wxString(), const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxSize(400, 600), long style = wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);

    SNFrame* owner = nullptr;
    wxRadioButton* backupFolderRadio = nullptr;
    wxListCtrl* backupList = nullptr;
    wxRadioButton* customFileRadio = nullptr;
    wxTextCtrl* customFileText = nullptr;
    wxButton* browseButton = nullptr;
    wxCheckBox* backupFirstCheck = nullptr;
    wxButton* restoreButton = nullptr;

    // The source the Restore button would use now.
    wxString GetSourcePath() const;

private:
    void CreateControls();
    void FillBackupList();
    void OnBackupFolderSelected(wxCommandEvent& event);
    void OnCustomFileSelected(wxCommandEvent& event);
    void OnSelectFileClick(wxCommandEvent& event);
    void OnRestoreClick(wxCommandEvent& event);
    void OnUpdateRestore(wxUpdateUIEvent& event);
    void OnOpenFolderClick(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(RestoreBackupWizard);
};

// The tab's backup folder (created when missing), as the main window gives it.
wxString GetTabBackupPath(const wxString& tabPath);
// The backups of a snippets tab, oldest first.
qm::snippets::BackupMap GetBackupFiles(MyTabFrameBase* tab);
// Deletes all but the newest "/StoreXBackups" (tab, else "/Options/Backup/StoreXBackups", 100) backups of the tab;
// a file that cannot be removed is reported and skipped. The backup routine calls it after every backup run.
void DeleteOldBackups(MyTabFrameBase* tab);
// Size handler of a one-column report list: the column fills the client width.
void FitListColumnToClientWidth(wxSizeEvent& event);
// The snippets tab's restore command: the dialog, modal, destroyed afterwards.
void ShowRestoreBackupDialog(SNFrame& tab);
