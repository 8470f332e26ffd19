/*
 * Builds and runs the options page of one snippets tab, whose settings live in the application
 * config under tabPath. CreateControls builds the property grid and then calls MyInit, which reads
 * each value from the tab's own key and falls back to a global "/Options" key and then to a
 * built-in default. Active, the database path and the backup folder are written as soon as they
 * change. Save writes the remaining settings and passes them on to the live tab that FindLiveTab
 * returns, when there is one. UpdateMenu keeps the Actions items and the grid's enabled state in
 * step with that tab and with the Active box.
 */
#include "ui/options/COPDatabaseSN.h"

#include "app/AppGlobals.h"
#include "app/MyApp.h"
#include "core/snippets/SNDataProvider.h"
#include "ui/kit/Prompts.h"
#include "ui/options/DatabaseTabRules.h"
#include "ui/options/OptionsGrid.h"
#include "ui/shell/MainFrame.h"
#include "ui/snippets/SNFrame.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>

namespace {

// wxConfigBase::Get with its default argument creates a config object on demand, so the reference
// is taken without a null check.
wxConfigBase& Config() {
    return *wxConfigBase::Get();
}

// Returns the path in its stored form only when the application object is a MyApp; otherwise the
// path comes back unchanged.
wxString ToStored(const wxString& path) {
    const auto* app = dynamic_cast<MyApp*>(wxTheApp);
    return app ? app->ToStoredPath(path) : path;
}

// The portable flag is false whenever the application object is not a MyApp.
qm::shell::PathFolders Folders() {
    const auto* app = dynamic_cast<MyApp*>(wxTheApp);
    return {DataFolder, ProgramFolder, app && app->isPortable};
}

} // namespace

COPDatabaseSN::COPDatabaseSN(wxWindow* parent, const wxString& path, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style) {
    kind = MFB_SN;
    Create(parent, path, id, pos, size, style);
    // Routes the two Actions commands this page handles to its own handlers.
    Bind(wxEVT_MENU, &COPDatabaseSN::OnOpenBackupFolder, this, ID_DBPAGE_OPEN_BACKUP_FOLDER);
    Bind(wxEVT_MENU, &COPDatabaseSN::OnBackupNow, this, ID_DBPAGE_BACKUP_NOW);
}

// Every property is appended before the checkbox attribute is applied to all of them at once, so
// every bool property gets a checkbox. MyInit runs last because it sets values on properties that
// must already exist.
void COPDatabaseSN::CreateControls() {
    CreateGrid();
    gridPage->Append(new wxPropertyCategory(_("Database")));
    gridPage->Append(new wxBoolProperty(_("Active"), "Active"));
    gridPage->Append(new wxStringProperty(_("Name"), "TabName"))->SetHelpString(_("Also used as the tab title"));
    gridPage->Append(new wxStringProperty(_("Path to the database"), "DBPath"));
    UsePathEditor("DBPath");
    gridPage->Append(new wxBoolProperty(_("Read only"), "ReadOnly"));
    gridPage->Append(new wxBoolProperty(_("Watch file for changes"), "WatchSnippetsDB"))
        ->SetHelpString(_("Enable this if the database file is in a shared or synced folder, such as Dropbox or "
                          "OneDrive."));
    gridPage->Append(new wxBoolProperty(_("Notify after update"), "UpdateNotify"));
    gridPage->Append(new wxPropertyCategory(_("Backups")));
    gridPage->Append(new wxIntProperty(_("Make a backup every X days"), "Period"))
        ->SetHelpString(_("Set to 0 to disable automatic backups"));
    gridPage->Append(new wxIntProperty(_("Keep the last X backups"), "StoreXBackups"));
    gridPage->Append(new wxStringProperty(_("Folder"), "BackupPath"));
    UsePathEditor("BackupPath");
    gridManager->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
    FitOptionsGridLabels(gridManager);
    MyInit();
}

// Each per-tab key falls back to a global one. For example, with neither "<tab>/Period" nor
// "/Options/Backup/Period" stored, Period shows 3, and StoreXBackups shows 100 in the same case.
// The database path comes from GetDatabasePath rather than straight from the config. UpdateMenu
// runs last so the grid's enabled state follows the Active value just loaded.
void COPDatabaseSN::MyInit() {
    wxConfigBase& config = Config();
    const wxString g = tabPath + "/";
    gridPage->SetPropertyValue("Active", config.ReadBool(g + "Active", true));
    gridPage->SetPropertyValue("TabName", config.Read(g + "TabName", wxString()));
    gridPage->SetPropertyValue("DBPath", ToStored(GetDatabasePath()));
    gridPage->SetPropertyValue("ReadOnly", config.ReadBool(g + "ReadOnly", false));
    gridPage->SetPropertyValue(
        "WatchSnippetsDB", config.ReadBool(g + "WatchSnippetsDB", config.ReadBool("/Options/WatchSnippetsDB", false)));
    gridPage->SetPropertyValue("UpdateNotify",
                               config.ReadBool(g + "UpdateNotify", config.ReadBool("/Options/UpdateNotify", false)));
    gridPage->SetPropertyValue("Period", config.ReadLong(g + "Period", config.ReadLong("/Options/Backup/Period", 3)));
    gridPage->SetPropertyValue(
        "StoreXBackups", config.ReadLong(g + "StoreXBackups", config.ReadLong("/Options/Backup/StoreXBackups", 100)));
    gridPage->SetPropertyValue("BackupPath", ToStored(qm::shell::BackupPathForTab(config, tabPath, Folders())));
    UpdateMenu();
}

// Period and StoreXBackups pass through CapAsUnsigned with their maximums before being written.
// ReadOnly is applied to the live tab only when it differs from the tab's current state. The
// watcher is started with the new flag only when the tab has a provider.
void COPDatabaseSN::Save() {
    wxConfigBase& config = Config();
    const wxString g = tabPath + "/";
    config.Write(g + "Period", qm::options::CapAsUnsigned(gridPage->GetPropertyValue("Period").GetLong(),
                                                          qm::options::kMaxBackupPeriod));
    config.Write(g + "StoreXBackups", qm::options::CapAsUnsigned(gridPage->GetPropertyValue("StoreXBackups").GetLong(),
                                                                 qm::options::kMaxStoredBackups));
    auto* tab = dynamic_cast<SNFrame*>(FindLiveTab());
    const bool readOnly = gridPage->GetPropertyValue("ReadOnly").GetBool();
    config.Write(g + "ReadOnly", readOnly);
    if (tab && tab->IsReadOnly() != readOnly)
        tab->SetReadOnly(readOnly);
    const bool watch = gridPage->GetPropertyValue("WatchSnippetsDB").GetBool();
    config.Write(g + "WatchSnippetsDB", watch);
    if (tab && tab->pProvider)
        tab->pProvider->StartFileWatcher(watch);
    const bool notify = gridPage->GetPropertyValue("UpdateNotify").GetBool();
    config.Write(g + "UpdateNotify", notify);
    if (tab)
        tab->updateNotify = notify;
}

// The password action needs a ready tab and Backup now needs an open database. Every property
// follows Active, and then Active itself is re-enabled so that an inactive tab can still be
// switched back on.
void COPDatabaseSN::UpdateMenu() {
    MyTabFrameBase* tab = FindLiveTab();
    if (actionsMenu) {
        actionsMenu->Enable(ID_DBPAGE_SET_PASSWORD, tab && tab->IsTabReady());
        actionsMenu->Enable(ID_DBPAGE_BACKUP_NOW, tab && tab->IsDatabaseOpen());
    }
    const bool active = gridPage->GetPropertyValue("Active").GetBool();
    for (wxPropertyGridIterator it = gridPage->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
        gridPage->EnableProperty(*it, active);
    gridPage->EnableProperty("Active", true);
}

// Only Active is handled here. It is written to the config at once rather than on Save, and every
// other property goes to the base class.
void COPDatabaseSN::OnPropertyChange(const wxString& name, const wxVariant& value) {
    if (name != "Active") {
        COPDatabaseBase::OnPropertyChange(name, value);
        return;
    }
    const bool on = value.GetBool();
    Config().Write(tabPath + "/Active", on);
    if (pMainFrame) {
        pMainFrame->LoadTab(tabPath, on);
        if (!on && FindLiveTab()) {
            // The main window keeps its only live tab and has said so.
            Config().Write(tabPath + "/Active", true);
            gridPage->SetPropertyValue("Active", true);
        } else if (on) {
            pMainFrame->ApplyFont();
        }
    }
    UpdateMenu();
}

// Returns false when the dialog is cancelled, when the same file is chosen again or when another
// tab already uses the file. Otherwise the live tab gets the new path before the config is
// written, and only then reloads its database.
bool COPDatabaseSN::OnDBPathChanged() {
    const wxString current = GetDatabasePath();
    const wxFileName name(current);
    const auto chosen =
        ChooseFile({this, _("Choose a new database"), name.GetPath(), name.GetFullName(),
                    "Quillmere Snippets Database (*.sdb)|*.sdb|All Files (*.*)|*.*", kDatabaseChooserStyle});
    if (!chosen)
        return false;
    const wxString path = qm::options::NormalizedDBPath(*chosen);
    if (qm::options::IsSameDBPath(path, current))
        return false;
    if (IsUsedByOtherTab(path)) {
        ShowAlreadyUsed();
        return false;
    }
    MyTabFrameBase* tab = FindLiveTab();
    if (tab)
        tab->SetDatabasePath(path);
    gridPage->SetPropertyValue("DBPath", ToStored(path));
    Config().Write(tabPath + "/DBPath", ToStored(path));
    if (tab)
        tab->LoadDatabase(wxString());
    UpdateMenu();
    return true;
}

// Uses the main window's backup path when there is a main window, and otherwise the folder derived
// from the config. The choice is written to the config immediately.
bool COPDatabaseSN::OnBackupPathChaned() {
    const wxString folder =
        pMainFrame ? pMainFrame->GetBackupPath(tabPath) : qm::shell::BackupPathForTab(Config(), tabPath, Folders());
    const auto chosen = ChooseFolder(this, _("Choose a directory"), folder);
    if (!chosen)
        return false;
    gridPage->SetPropertyValue("BackupPath", ToStored(*chosen));
    Config().Write(tabPath + "/BackupPath", ToStored(*chosen));
    return true;
}

// Resolves the folder the same way as OnBackupPathChaned.
void COPDatabaseSN::OnOpenBackupFolder(wxCommandEvent&) {
    const wxString folder =
        pMainFrame ? pMainFrame->GetBackupPath(tabPath) : qm::shell::BackupPathForTab(Config(), tabPath, Folders());
    OpenFolderOf(folder);
}

// Does nothing when there is no live tab or when the live tab is not an SNFrame.
void COPDatabaseSN::OnBackupNow(wxCommandEvent&) {
    if (auto* tab = dynamic_cast<SNFrame*>(FindLiveTab()))
        tab->BackupSnippetsDatabase(true);
}
