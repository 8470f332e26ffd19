/*
 * Runs the options page of one clipboard-history database tab. Its grid holds the name, the file
 * path, the in-memory switch, the stored-clip count and a read-only information line. MyInit fills
 * these from the group's keys; the count and the in-memory switch fall back to the /Options
 * values, then to 50000 and false. The path, the in-memory switch and Empty database act at once
 * on the live CHFrame and the configuration, while the count waits for Save. UpdateMenu ties the
 * menu items and the path and count properties to the live tab's state and the switch, then
 * rebuilds the information line.
 */
#include "ui/options/COPDatabaseCH.h"

#include "app/MyApp.h"
#include "core/history/FilterHelper.h"
#include "core/history/MyDataProvider.h"
#include "ui/history/CHFrame.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/Prompts.h"
#include "ui/options/DatabaseTabRules.h"
#include "ui/options/OptionsGrid.h"
#include "ui/shell/MainFrame.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

namespace {

wxConfigBase& Config() {
    return *wxConfigBase::Get();
}

wxString ToStored(const wxString& path) {
    const auto* app = dynamic_cast<MyApp*>(wxTheApp);
    return app ? app->ToStoredPath(path) : path;
}

constexpr const char* kHistoryFilter = "Quillmere Database (*.db)|*.db|All Files (*.*)|*.*";

} // namespace

// kind is set before Create because CreateTabToolBar, reached through CreateControls, chooses the
// Actions items by kind.
COPDatabaseCH::COPDatabaseCH(wxWindow* parent, const wxString& path, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style) {
    kind = MFB_CH;
    Create(parent, path, id, pos, size, style);
    Bind(wxEVT_MENU, &COPDatabaseCH::OnEmptyDB, this, ID_DBPAGE_EMPTY_DATABASE);
    Bind(wxEVT_MENU, &COPDatabaseCH::OnCleanUpDatabase, this, ID_DBPAGE_CLEAN_UP);
}

// MyInit runs last so the values go into properties that already exist, and the checkbox attribute
// covers the one boolean property.
void COPDatabaseCH::CreateControls() {
    CreateGrid();
    gridPage->Append(new wxPropertyCategory(_("Database")));
    gridPage->Append(new wxStringProperty(_("Name"), "TabName"))->SetHelpString(_("Also used as the tab title"));
    gridPage->Append(new wxStringProperty(_("Path to the database"), "DBPath"));
    UsePathEditor("DBPath");
    gridPage->Append(new wxBoolProperty(_("Use in-memory database"), "InMemoryDB"))
        ->SetHelpString(_("Store data only in memory. All data will be lost when Quillmere closes or the computer "
                          "shuts down."));
    gridPage->Append(new wxIntProperty(_("Maximum clips saved in the database between sessions"), "CountStoredItems"))
        ->SetHelpString(_("Set '0' to empty the database on exit"));
    gridPage->Append(new wxStringProperty(_("Information"), "Information"))->ChangeFlag(wxPG_PROP_READONLY, true);
    gridManager->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
    FitOptionsGridLabels(gridManager);
    MyInit();
}

void COPDatabaseCH::MyInit() {
    wxConfigBase& config = Config();
    gridPage->SetPropertyValue("TabName", config.Read(tabPath + "/TabName", wxString()));
    gridPage->SetPropertyValue("DBPath", ToStored(GetDatabasePath()));
    // For example, a group without the key and no /Options key gives 50000.
    const long count =
        config.ReadLong(tabPath + "/CountStoredItems", config.ReadLong("/Options/CountStoredItems", 50000));
    gridPage->SetPropertyValue("CountStoredItems", count);
    const bool inMemory = config.ReadBool(tabPath + "/InMemoryDB", config.ReadBool("/Options/InMemoryDB", false));
    gridPage->SetPropertyValue("InMemoryDB", inMemory);
    UpdateMenu();
}

// The grid value goes through CapAsUnsigned with the kMaxCountStoredItems limit. The live tab and
// the configuration then both get the same number, also while the database is in memory.
void COPDatabaseCH::Save() {
    const long count = qm::options::CapAsUnsigned(gridPage->GetPropertyValue("CountStoredItems").GetLong(),
                                                  qm::options::kMaxCountStoredItems);
    if (auto* tab = dynamic_cast<CHFrame*>(FindLiveTab()))
        tab->countStoredItems = static_cast<std::int32_t>(count);
    Config().Write(tabPath + "/CountStoredItems", count);
}

// The menu items need a live tab with an open database and the in-memory switch off. While the
// switch is on, the path and count properties are disabled too.
void COPDatabaseCH::UpdateMenu() {
    MyTabFrameBase* tab = FindLiveTab();
    const bool inMemory = gridPage->GetPropertyValue("InMemoryDB").GetBool();
    const bool enable = tab && tab->IsDatabaseOpen() && !inMemory;
    if (actionsMenu) {
        actionsMenu->Enable(ID_DBPAGE_SET_PASSWORD, enable);
        actionsMenu->Enable(ID_DBPAGE_EMPTY_DATABASE, enable);
        actionsMenu->Enable(ID_DBPAGE_CLEAN_UP, enable);
    }
    gridPage->EnableProperty("DBPath", !inMemory);
    gridPage->EnableProperty("CountStoredItems", !inMemory);
    UpdateInfo();
}

void COPDatabaseCH::UpdateInfo() {
    auto* tab = dynamic_cast<CHFrame*>(FindLiveTab());
    wxString text;
    if (tab && tab->IsDatabaseOpen()) {
        if (auto* provider = dynamic_cast<MyDataProvider*>(tab->GetDataProvider())) {
            const int starred = provider->GetCountStarredClipInDatabase();
            const int clips = provider->GetCountClipInDatabase(std::make_shared<FilterHelper>());
            wxString size;
            if (gridPage->GetPropertyValue("InMemoryDB").GetBool()) {
                size = "0";
            } else {
                const wxULongLong bytes = wxFileName::GetSize(GetDatabasePath());
                size = bytes == wxInvalidSize || bytes == 0
                           ? _("Not available")
                           : wxFileName::GetHumanReadableSize(bytes, wxString(), 1, wxSIZE_CONV_TRADITIONAL);
            }
            text = wxString::Format(_("Database size: %s; clips: %i; starred: %i"), size, clips, starred);
        }
    }
    gridPage->SetPropertyValue("Information", text);
    if (wxPGProperty* info = gridPage->GetProperty("Information"))
        info->SetHelpString(_("Actions") + " -> " + _("&Clean up database") + "\n" +
                            _("Clean up your database periodically by deleting old clips you no longer need. This "
                              "saves disk space, improves performance, and makes useful clips easier to find."));
}

// The in-memory switch is handled here and not passed to the base; other names, such as TabName,
// go to it.
void COPDatabaseCH::OnPropertyChange(const wxString& name, const wxVariant& value) {
    if (name == "InMemoryDB") {
        OnInMemoryDBClick(value.GetBool());
        UpdateMenu();
        return;
    }
    COPDatabaseBase::OnPropertyChange(name, value);
}

// The chooser opens in save mode on the current file's folder and name. A file used by another
// tab, or a failed copy, returns false and leaves the path and configuration as they were.
bool COPDatabaseCH::SaveMemoryDatabaseToFile(MyTabFrameBase* tab) {
    const wxFileName current(GetDatabasePath());
    // A save chooser: it asks before replacing a file.
    const auto chosen = ChooseFile({this, _("Choose a new database"), current.GetPath(), current.GetFullName(),
                                    kHistoryFilter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT});
    if (!chosen)
        return false;
    const wxString path = qm::options::NormalizedDBPath(*chosen);
    if (IsUsedByOtherTab(path)) {
        ShowAlreadyUsed();
        return false;
    }
    auto* provider = dynamic_cast<MyDataProvider*>(tab->GetDataProvider());
    if (!provider || !provider->SaveDBToFile(path))
        return false;
    tab->SetDatabasePath(path);
    gridPage->SetPropertyValue("DBPath", ToStored(path));
    Config().Write(tabPath + "/DBPath", ToStored(path));
    return true;
}

// "on" is the value just set in the grid. A refused prompt or failed save puts the old value back.
// Turning the switch off with No drops the in-memory data and reopens the stored file. Without a
// live tab nothing is written.
void COPDatabaseCH::OnInMemoryDBClick(bool on) {
    MyTabFrameBase* tab = FindLiveTab();
    if (!tab) {
        wxLogDebug("In-memory switch: %s has no live tab", tabPath);
        return;
    }
    const wxString caption = wxTheApp->GetAppDisplayName();
    if (on) {
        if (ShowMessageBox(_("Store data only in memory. All data will be lost when Quillmere closes or the computer "
                             "shuts down."),
                           caption, wxOK | wxCANCEL | wxICON_WARNING | wxCANCEL_DEFAULT, this) != wxOK) {
            gridPage->SetPropertyValue("InMemoryDB", false);
            return;
        }
    } else {
        const int answer = ShowMessageBox(_("Do you want to save data to a database file?"), caption,
                                          wxYES_NO | wxCANCEL | wxICON_WARNING | wxCANCEL_DEFAULT, this);
        if (answer == wxCANCEL || (answer == wxYES && !SaveMemoryDatabaseToFile(tab))) {
            gridPage->SetPropertyValue("InMemoryDB", true);
            return;
        }
    }
    Config().Write(tabPath + "/InMemoryDB", on);
    tab->SetDatabasePath(on ? wxString(":memory:") : GetDatabasePath());
    tab->LoadDatabase(wxString());
}

// Returns false when the chooser is cancelled, the same file is picked again or another tab uses
// the file. Otherwise the live tab switches files, the grid and configuration store the path, and
// the database is reloaded.
bool COPDatabaseCH::OnDBPathChanged() {
    MyTabFrameBase* tab = FindLiveTab();
    if (!tab) {
        wxLogDebug("Database chooser: %s has no live tab", tabPath);
        return false;
    }
    const wxString current = GetDatabasePath();
    const wxFileName name(current);
    const auto chosen = ChooseFile(
        {this, _("Choose a new database"), name.GetPath(), name.GetFullName(), kHistoryFilter, kDatabaseChooserStyle});
    if (!chosen)
        return false;
    const wxString path = qm::options::NormalizedDBPath(*chosen);
    if (qm::options::IsSameDBPath(path, current))
        return false;
    // A snippets file would get the history's tables and later be overwritten by its own tab.
    if (IsUsedByOtherTab(path)) {
        ShowAlreadyUsed();
        return false;
    }
    tab->SetDatabasePath(path);
    gridPage->SetPropertyValue("DBPath", ToStored(path));
    Config().Write(tabPath + "/DBPath", ToStored(path));
    tab->LoadDatabase(wxString());
    UpdateMenu();
    return true;
}

// The confirmation comes first. EmptyLog and VacuumDB then run on the live tab's provider under a
// busy cursor, and the tab reloads inside that same scope.
void COPDatabaseCH::OnEmptyDB(wxCommandEvent&) {
    if (ShowMessageBox(_("Delete all clips from the database except starred clips?"), wxTheApp->GetAppDisplayName(),
                       wxOK | wxCANCEL | wxICON_WARNING | wxCANCEL_DEFAULT, this) != wxOK)
        return;
    MyTabFrameBase* tab = FindLiveTab();
    if (!tab)
        return;
    {
        wxBusyCursor busy;
        if (auto* provider = dynamic_cast<MyDataProvider*>(tab->GetDataProvider())) {
            provider->EmptyLog();
            provider->VacuumDB();
        }
        tab->LoadDatabase(wxString());
    }
    UpdateMenu();
}

// The wizard command is processed at once, while the posted OK is handled only after this returns.
void COPDatabaseCH::OnCleanUpDatabase(wxCommandEvent&) {
    // OK reaches the dialog after this handler: it saves every page and closes; the wizard opens first.
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    wxPostEvent(this, ok);
    if (pMainFrame) {
        wxCommandEvent cleanup(wxEVT_MENU, ID_CLEANUP_WIZARD);
        pMainFrame->GetEventHandler()->ProcessEvent(cleanup);
    }
}
