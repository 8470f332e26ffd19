/*
 * A modal dialog that restores a snippets tab's database, either from a file in the tab's backup
 * folder or from any chosen file, together with helpers that locate, list and prune a tab's
 * backups. The constructor builds the controls and fills the list. After that, the radio buttons
 * switch which source controls are enabled, and an update-UI handler keeps Restore enabled only
 * while a source is chosen. OnRestoreClick checks the source and stages a copy of it. It then
 * optionally backs up the current database, commits the copy and reloads the tab. The dialog
 * closes only when all of that succeeds.
 */
#include "ui/wizards/RestoreBackupWizard.h"

#include "app/AppGlobals.h"
#include "app/MyApp.h"
#include "core/snippets/SNDataProvider.h"
#include "ui/kit/DesktopOpen.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/MainFrameRules.h"
#include "ui/snippets/SNFrame.h"
#include "ui/snippets/SnippetBackup.h"
#include "ui/snippets/SnippetDialogs.h"
#include "utility/Utilities.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cerrno>
#include <cstring>

wxIMPLEMENT_DYNAMIC_CLASS(RestoreBackupWizard, wxDialog);

namespace {

wxString Caption() {
    // Without an application object, message boxes fall back to a fixed caption.
    return wxTheApp ? wxTheApp->GetAppName() : wxString("Quillmere");
}

// Why a source is refused; empty for a good one and for one that opens with neither password.
wxString RefusalText(qm::snippets::RestoreSource state, const wxString& source) {
    using qm::snippets::RestoreSource;
    // OpensNeither gets no refusal here because OnRestoreClick handles it with its own prompt
    // instead.
    switch (state) {
    case RestoreSource::Good:
    case RestoreSource::OpensNeither:
        return wxString();
    case RestoreSource::Missing:
        return wxString::Format(_("%s is not a file."), source);
    case RestoreSource::Unreadable:
        return wxString::Format(_("%s cannot be read."), source);
    case RestoreSource::IsDatabase:
        return wxString::Format(_("%s is the database of this tab itself."), source);
    case RestoreSource::Damaged:
        return wxString::Format(_("%s is damaged."), source);
    case RestoreSource::NotSnippets:
        return wxString::Format(_("%s is not a snippets database."), source);
    }
    return wxString();
}

} // namespace

// ---- Backups of a tab ----

namespace {

// The tab's backup folder, without making it.
wxString BackupFolderOf(const wxString& tabPath) {
    // With no configuration there is no backup folder, and the empty result tells GetTabBackupPath
    // not to create anything.
    wxConfigBase* config = wxConfigBase::Get();
    if (!config)
        return wxString();
    const auto* app = dynamic_cast<MyApp*>(wxTheApp);
    return qm::shell::BackupPathForTab(*config, tabPath, {DataFolder, ProgramFolder, app && app->isPortable});
}

} // namespace

// The main frame's answer is preferred when it exists; otherwise the path is computed here and its
// folder is made private on the spot.
wxString GetTabBackupPath(const wxString& tabPath) {
    if (pMainFrame)
        return pMainFrame->GetBackupPath(tabPath);
    const wxString path = BackupFolderOf(tabPath);
    if (!path.empty())
        qm::shell::MakePrivateFolder(path);
    return path;
}

// A null tab yields an empty map, so the list simply stays empty.
qm::snippets::BackupMap GetBackupFiles(MyTabFrameBase* tab) {
    if (!tab)
        return {};
    return qm::snippets::ListBackupFiles(GetTabBackupPath(tab->tabPath), tab->GetDatabasePath());
}

void DeleteOldBackups(MyTabFrameBase* tab) {
    if (!tab || !wxConfigBase::Get())
        return;
    // The number of backups to keep is per tab; OldBackupsToDelete picks the files beyond that
    // count.
    const long keep = GetStoreXBackups(tab->tabPath);
    // Only read: after a failed backup the folder may be missing or a file, and that was said already.
    const wxString folder = BackupFolderOf(tab->tabPath);
    const auto backups = qm::snippets::ListBackupFiles(folder, tab->GetDatabasePath());
    for (const wxString& path : qm::snippets::OldBackupsToDelete(backups, folder, tab->GetDatabasePath(), keep)) {
        // A failed removal is logged with errno and its text, and the loop goes on to the next
        // file.
        if (::remove(path.utf8_str()) != 0)
            wxLogError(_("File '%s' couldn't be removed (error %d: %s)"), path, errno,
                       wxString::FromUTF8(std::strerror(errno)));
    }
}

void FitListColumnToClientWidth(wxSizeEvent& event) {
    if (auto* list = wxDynamicCast(event.GetEventObject(), wxListCtrl)) {
        if (list->GetColumnCount() > 0) {
            // The first column fills the client width less a vertical scroll bar and a 6-pixel
            // margin: a 350-pixel client with a 17-pixel scroll bar gives 327. The result never
            // drops below 20.
            const int width = list->GetClientSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list) - 6;
            list->SetColumnWidth(0, std::max(width, 20));
        }
    }
    // Skipped so that the list's own size handling still runs.
    event.Skip();
}

// ---- The dialog ----

RestoreBackupWizard::RestoreBackupWizard(wxWindow* parent, SNFrame* ownerTab, wxWindowID id, const wxString& title,
                                         const wxPoint& pos, const wxSize& size, long style)
    : owner(ownerTab) {
    // Command events from the dialog's controls stay in this dialog instead of travelling up to
    // the tab that owns it.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, title.empty() ? _("Restore") : title, pos, size, style, "dialog");
    CreateControls();
    FillBackupList();
    // Run after FillBackupList, so the minimum size accounts for the filled controls.
    GetSizer()->SetSizeHints(this);
    Centre();
}

void RestoreBackupWizard::CreateControls() {
    // The list's starting size of 350 by 300 is scaled to match the main frame.
    const double scale = GetMainFrameScale();
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    backupFolderRadio = new wxRadioButton(this, ID_RESTORE_BACKUP_FOLDER, _("Backup &folder"), wxDefaultPosition,
                                          wxDefaultSize, wxRB_GROUP);
    backupFolderRadio->SetValue(true);
    top->Add(backupFolderRadio, 0, wxALL, 5);

    backupList = new wxListCtrl(this, ID_RESTORE_LIST, wxDefaultPosition,
                                wxSize(static_cast<int>(350 * scale), static_cast<int>(300 * scale)),
                                wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SIMPLE);
    backupList->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS)));
    top->Add(backupList, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->AddStretchSpacer();
    folderRow->Add(new wxButton(this, ID_RESTORE_OPEN_FOLDER, _("&Open folder")));
    top->Add(folderRow, 0, wxEXPAND | wxALL, 5);

    customFileRadio = new wxRadioButton(this, ID_RESTORE_CUSTOM_FILE, _("&Custom file"));
    top->Add(customFileRadio, 0, wxALL, 5);
    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    customFileText =
        new wxTextCtrl(this, ID_RESTORE_CUSTOM_TEXT, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    // The file controls start disabled because the backup folder radio starts selected.
    customFileText->Disable();
    fileRow->Add(customFileText, 1, wxALIGN_CENTER_VERTICAL);
    browseButton = new wxButton(this, ID_RESTORE_BROWSE, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    browseButton->Disable();
    fileRow->Add(browseButton, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    top->Add(fileRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    backupFirstCheck = new wxCheckBox(this, ID_RESTORE_BACKUP_FIRST, _("&Back up current database before restoring"));
    top->Add(backupFirstCheck, 0, wxALL, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    restoreButton = new wxButton(this, ID_RESTORE_RESTORE, _("&Restore"));
    buttons->Add(restoreButton, 0, wxALL, 5);
    auto* cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    // Cancel is the default button, so pressing Enter never starts a restore.
    cancel->SetDefault();
    buttons->Add(cancel, 0, wxALL, 5);
    top->Add(buttons, 0, wxEXPAND);

    Bind(wxEVT_RADIOBUTTON, &RestoreBackupWizard::OnBackupFolderSelected, this, ID_RESTORE_BACKUP_FOLDER);
    Bind(wxEVT_RADIOBUTTON, &RestoreBackupWizard::OnCustomFileSelected, this, ID_RESTORE_CUSTOM_FILE);
    Bind(wxEVT_BUTTON, &RestoreBackupWizard::OnSelectFileClick, this, ID_RESTORE_BROWSE);
    Bind(wxEVT_BUTTON, &RestoreBackupWizard::OnRestoreClick, this, ID_RESTORE_RESTORE);
    // Restore is re-enabled and disabled on each UI update, not only when the radio buttons
    // change.
    Bind(wxEVT_UPDATE_UI, &RestoreBackupWizard::OnUpdateRestore, this, ID_RESTORE_RESTORE);
    Bind(wxEVT_BUTTON, &RestoreBackupWizard::OnOpenFolderClick, this, ID_RESTORE_OPEN_FOLDER);
}

void RestoreBackupWizard::FillBackupList() {
    backupList->InsertColumn(0, _("Available backups"), wxLIST_FORMAT_LEFT);
    backupList->Bind(wxEVT_SIZE, FitListColumnToClientWidth);
    // Each file is inserted at row 0, so the list shows the map's order reversed, and row 0 holds
    // the map's last entry.
    for (const auto& [time, file] : GetBackupFiles(owner))
        backupList->InsertItem(0, file.GetFullName());
    // The top row is preselected so Restore is usable straight away when any backup exists.
    if (backupList->GetItemCount() > 0)
        backupList->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

wxString RestoreBackupWizard::GetSourcePath() const {
    if (!backupFolderRadio->GetValue())
        return customFileText->GetValue();
    // With no row selected, the path ends in the separator, so its file name is empty and
    // OnRestoreClick rejects it.
    wxString path = GetTabBackupPath(owner ? owner->tabPath : wxString()) + wxFileName::GetPathSeparator();
    const long row = backupList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row >= 0)
        path += backupList->GetItemText(row);
    return path;
}

void RestoreBackupWizard::OnBackupFolderSelected(wxCommandEvent&) {
    backupList->Enable();
    customFileText->Disable();
    browseButton->Disable();
}

void RestoreBackupWizard::OnCustomFileSelected(wxCommandEvent&) {
    customFileText->Enable();
    browseButton->Enable();
    backupList->Disable();
}

void RestoreBackupWizard::OnUpdateRestore(wxUpdateUIEvent& event) {
    // Folder mode needs a selected row; custom mode needs a non-empty path.
    if (backupFolderRadio->GetValue())
        event.Enable(backupList->GetSelectedItemCount() > 0);
    else
        event.Enable(customFileRadio->GetValue() && !customFileText->GetValue().empty());
}

void RestoreBackupWizard::OnSelectFileClick(wxCommandEvent&) {
    // Browsing starts in the tab's backup folder and only accepts an existing file.
    wxFileDialog dialog(this, wxString(), GetTabBackupPath(owner ? owner->tabPath : wxString()), wxString(),
                        _("Snippets database (*.sdb)|*.sdb|All Files (*)|*"), wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() == wxID_OK)
        customFileText->SetValue(dialog.GetPath());
}

void RestoreBackupWizard::OnOpenFolderClick(wxCommandEvent&) {
    // GetTabBackupPath may create the folder first, so there is always something to open.
    qm::kit::OpenWithDesktop(GetTabBackupPath(owner ? owner->tabPath : wxString()));
}

void RestoreBackupWizard::OnRestoreClick(wxCommandEvent&) {
    if (!owner)
        return;
    const wxString source = GetSourcePath();
    const wxFileName sourceName(source);
    // Rejected examples: a path ending in the separator, a bare ".sdb" with no name, and
    // "notes.SDB", because the extension test is case-sensitive.
    if (source.empty() || sourceName.GetName().empty() || !source.EndsWith(".sdb")) {
        wxLogError("invalid file name");
        return;
    }
    SNDataProvider* provider = owner->GetSnippetsProvider();
    const bool open = provider && provider->IsOpen();
    // The current key is captured now because it is needed to reopen the tab after the file is
    // replaced.
    const wxString key = provider ? provider->key : wxString();
    const wxString database = owner->GetDatabasePath();

    bool backupFirst = backupFirstCheck->GetValue();
    const qm::snippets::RestoreSource state = qm::snippets::CheckRestoreSource(source, database, key);
    // A source that opens with neither password can replace the database only after the open
    // database has been backed up. A locked tab is therefore refused, and an unlocked one must
    // confirm.
    if (state == qm::snippets::RestoreSource::OpensNeither) {
        if (!open) {
            ShowMessageBox(wxString::Format(_("%s does not open with this tab's password. Unlock the tab first, so "
                                              "that the current database can be backed up before it is replaced."),
                                            source),
                           Caption(), wxOK | wxICON_ERROR, this);
            return;
        }
        const int answer =
            ShowMessageBox(wxString::Format(_("%s does not open with this tab's password. It may be a backup made "
                                              "under another password, or no snippets database at all.\n\nRestore "
                                              "it anyway? The current database is backed up first."),
                                            source),
                           Caption(), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this);
        if (answer != wxYES)
            return;
        // Confirming forces the backup even if the check box was cleared.
        backupFirst = true;
    } else if (const wxString refusal = RefusalText(state, source); !refusal.empty()) {
        ShowMessageBox(refusal + "\n" + _("Nothing was restored."), Caption(), wxOK | wxICON_ERROR, this);
        return;
    }

    // The copy is made before the backup runs: its retention may delete the very file being restored.
    qm::snippets::StagedRestore staged(source, database);
    if (!staged.IsOk()) {
        wxLogError("%s", staged.GetError());
        wxLogError("Restore database: can't copy file.");
        return;
    }
    // A closed tab is never backed up here, even when the check box is set.
    if (backupFirst && open) {
        const SnippetBackupResult backup = GetSnippetDialogs().BackupDatabase(*owner, false);
        // Only a backup that was attempted and failed stops the restore.
        if (backup.attempted && !backup.ok) {
            ShowMessageBox(wxString::Format(_("The current database could not be backed up to %s. Nothing was "
                                              "restored."),
                                            backup.path),
                           Caption(), wxOK | wxICON_ERROR, this);
            return;
        }
    }
    // The file is replaced while the tab still holds its changes: if that fails, nothing is lost.
    if (!staged.Commit()) {
        wxLogError("%s", staged.GetError());
        wxLogError("Restore database: can't copy file.");
        return;
    }
    // What the tab held is dropped: the old provider must not write it over the restored file.
    if (SNDataProvider* current = owner->GetSnippetsProvider())
        current->dirty = false;
    // The tab is reopened with its previous key. If that fails, it is tried once more without a
    // key, for a restored file that needs none.
    owner->LoadDatabase(key);
    if (!owner->IsDatabaseOpen())
        owner->LoadDatabase(wxString());
    // Reached only on success; every earlier return leaves the dialog open for another attempt.
    EndModal(0);
}

void ShowRestoreBackupDialog(SNFrame& tab) {
    // The tab serves both as the parent window and as the owner whose database is restored, and
    // this call blocks until the dialog closes.
    RestoreBackupWizard dialog(&tab, &tab, ID_RESTORE_DIALOG, _("Restore"), wxDefaultPosition, wxSize(400, 600),
                               wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);
    dialog.ShowModal();
}
