/*
 * Holds the behaviour every database tab's options page shares. Create stores the configuration
 * group path, lets the derived page build itself through CreateControls, and binds the toolbar and
 * Actions commands. CreateGrid makes the property grid and the toolbar; grid edits go through
 * OnPropertyGridChange to the virtual OnPropertyChange. New tab, Move and Delete change the
 * configuration first and flush it. Only then do they update the main window's live tabs, the
 * dialog's tree and the pages' tabPath fields. Pages find their live tab by matching tabPath, so
 * whenever a group path changes, the page and its live tab get the new path together.
 */
#include "ui/options/COPDatabaseBase.h"

#include "app/AppGlobals.h"
#include "app/MyApp.h"
#include "core/LiveOptions.h"
#include "ui/kit/DesktopOpen.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/FluentNotebook.h"
#include "ui/kit/FluentToolTip.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/Prompts.h"
#include "ui/options/COptionsDlg.h"
#include "ui/options/DatabaseTabRules.h"
#include "ui/options/MyMultiButtonEditor.h"
#include "ui/options/OptionsGrid.h"
#include "ui/options/OptionsRules.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/MyTabFrameBase.h"
#include "ui/wizards/SetPasswordDlg.h"
#include "utility/Utilities.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/propgrid/manager.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

// The stretch spacers weigh 1 above and 2 below, so the label sits in the upper third of the page.
// The wrap width follows the main frame's scale, so a scale of 1.5 wraps at 525 pixels.
void AddCentredNote(wxPanel* page, const wxString& text) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(sizer);
    sizer->AddStretchSpacer(1);
    auto* label =
        new wxStaticText(page, wxID_STATIC, text, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    label->Wrap(static_cast<int>(350 * GetMainFrameScale()));
    sizer->Add(label, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    sizer->AddStretchSpacer(2);
}

COPPendingPage::COPPendingPage(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "panel") {
    AddCentredNote(this, _("These settings are not available in this version."));
}

namespace {

// When wxTheApp is not a MyApp, the portable flag is false while the data and program folders are
// still passed.
qm::shell::PathFolders Folders() {
    const auto* app = dynamic_cast<MyApp*>(wxTheApp);
    return {DataFolder, ProgramFolder, app && app->isPortable};
}

// When wxTheApp is not a MyApp, the path is stored unchanged.
wxString ToStored(const wxString& path) {
    const auto* app = dynamic_cast<MyApp*>(wxTheApp);
    return app ? app->ToStoredPath(path) : path;
}

wxConfigBase& Config() {
    return *wxConfigBase::Get();
}

} // namespace

COPDatabaseBase::~COPDatabaseBase() = default;

// tabPath is set before CreateControls because the derived MyInit reads the group's keys under it.
// The first Bind covers the whole range 10004 to 10007, so Move up and Move down reach
// OnToolBarClick as well.
bool COPDatabaseBase::Create(wxWindow* parent, const wxString& path, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style) {
    tabPath = path;
    wxPanel::Create(parent, id, pos, size, style, "panel");
    CreateControls();
    Centre(wxBOTH);
    Bind(wxEVT_MENU, &COPDatabaseBase::OnToolBarClick, this, ID_DBPAGE_NEW_TAB, ID_DBPAGE_DELETE_TAB);
    Bind(wxEVT_MENU, &COPDatabaseBase::OnActions, this, ID_DBPAGE_ACTIONS);
    Bind(wxEVT_MENU, &COPDatabaseBase::OnOpenFolder, this, ID_DBPAGE_OPEN_FOLDER);
    Bind(wxEVT_MENU, &COPDatabaseBase::OnSetPassword, this, ID_DBPAGE_SET_PASSWORD);
    return true;
}

// The grid is made first; CreateTabToolBar then inserts the toolbar at position 0 of the page's
// sizer, so it sits above the grid.
void COPDatabaseBase::CreateGrid() {
    gridManager = CreateOptionsGrid(this, &gridPage);
    gridManager->Bind(wxEVT_PG_CHANGED, &COPDatabaseBase::OnPropertyGridChange, this);
    CreateTabToolBar();
}

// Does nothing when no property has that name. The read-only flag stops the path being typed in,
// so it changes only through the editor's buttons.
void COPDatabaseBase::UsePathEditor(const wxString& name) {
    if (wxPGProperty* property = gridPage->GetProperty(name)) {
        property->SetEditor(GetMultiButtonEditor());
        property->ChangeFlag(wxPG_PROP_READONLY, true);
    }
}

// A rebuild detaches the old toolbar from the sizer before destroying it. actionsMenu is cleared
// because the Actions tool owns that menu, so it goes with the toolbar.
void COPDatabaseBase::CreateTabToolBar() {
    if (toolBar) {
        GetSizer()->Detach(toolBar);
        toolBar->Destroy();
        toolBar = nullptr;
        actionsMenu = nullptr;
    }
    const int setting = static_cast<int>(qm::GetLiveOptions().ToolbarSettings2);
    const bool fluent = IsFluentToolbarSetting(setting);
    // Non-Fluent toolbar settings always use 32-pixel icons.
    const int size = fluent ? GetToolbarIconSize(setting) : 32;
    toolBar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT | wxTB_NODIVIDER, "toolbar");
    EnableFluentToolTipsForToolBar(toolBar);
    toolBar->SetToolBitmapSize(wxSize(size, size));
    if (fluent)
        StyleToolBar(toolBar, size);
    // The second bitmap is the tool's disabled image; non-Fluent styles pass an empty bundle.
    auto add = [&](int id, const wxString& tip, const wxString& icon, wxItemKind itemKind = wxITEM_NORMAL,
                   const wxString& label = wxString()) {
        toolBar->AddTool(id, label, ToolbarIcons::GetToolBitmap(icon, setting, size),
                         fluent ? ToolbarIcons::Get(icon, size, true) : wxBitmapBundle(), itemKind, tip);
    };
    add(ID_DBPAGE_NEW_TAB, _("New tab") + " (" + _("Snippets") + ")", "new");
    add(ID_DBPAGE_MOVE_UP, _("Move up"), "up");
    add(ID_DBPAGE_MOVE_DOWN, _("Move down"), "down");
    // Only snippets pages get a Delete tab tool; DeleteTab checks the kind again.
    if (kind == MFB_SN)
        add(ID_DBPAGE_DELETE_TAB, _("Delete tab"), "delete");
    toolBar->AddSeparator();
    add(ID_DBPAGE_ACTIONS, wxString(), fluent ? "actions" : "rename", wxITEM_DROPDOWN, _("Actions"));

    actionsMenu = new wxMenu;
    CreateMenuItemWithIcon(actionsMenu, ID_DBPAGE_OPEN_FOLDER, _("&Open folder"), "folder", setting, false);
    CreateMenuItemWithIcon(actionsMenu, ID_DBPAGE_SET_PASSWORD, _("&Set Password"), "lock", setting, false);
    // History pages get the clean-up and empty commands, which COPDatabaseCH binds. Other pages
    // get the backup commands instead.
    if (kind == MFB_CH) {
        CreateMenuItemWithIcon(actionsMenu, ID_DBPAGE_CLEAN_UP, _("&Clean up database"), fluent ? "cleanup" : "options",
                               setting, false);
        CreateMenuItemWithIcon(actionsMenu, ID_DBPAGE_EMPTY_DATABASE, _("&Empty database"), "empty_database", setting,
                               false);
    } else {
        actionsMenu->AppendSeparator();
        CreateMenuItemWithIcon(actionsMenu, ID_DBPAGE_OPEN_BACKUP_FOLDER, _("&Open backup folder"), "folder", setting,
                               false);
        CreateMenuItemWithIcon(actionsMenu, ID_DBPAGE_BACKUP_NOW, _("&Back up now"), "backup", setting, false);
    }
    toolBar->SetDropdownMenu(ID_DBPAGE_ACTIONS, actionsMenu);
    toolBar->Realize();
    NameToolBarToolsForScreenReaders(toolBar);
    // Inserting at index 0 keeps the toolbar above the grid on every rebuild, not just the first.
    GetSizer()->Insert(0, toolBar, 0, wxEXPAND);
}

// Returns quietly until the page has a toolbar, sits in an options dialog and owns a tree item.
void COPDatabaseBase::UpdateMoveButtons() {
    auto* dialog = dynamic_cast<COptionsDlg*>(GetParent());
    if (!toolBar || !dialog || !treeItem.IsOk())
        return;
    toolBar->EnableTool(ID_DBPAGE_MOVE_UP, dialog->pTree->GetPrevSibling(treeItem).IsOk());
    toolBar->EnableTool(ID_DBPAGE_MOVE_DOWN, dialog->pTree->GetNextSibling(treeItem).IsOk());
}

// Returns null when there is no main window, as well as when no tab matches tabPath.
MyTabFrameBase* COPDatabaseBase::FindLiveTab() const {
    return pMainFrame ? pMainFrame->FindTabByPath(tabPath) : nullptr;
}

wxString COPDatabaseBase::GetDatabasePath() const {
    return qm::shell::DatabasePathForTab(Config(), tabPath, kind, Folders());
}

wxString COPDatabaseBase::LabelFor(const wxString& name) const {
    return qm::options::DatabaseTabLabel(kind, name);
}

void COPDatabaseBase::ShowAlreadyUsed() {
    ShowMessageBox(_("The selected database is already used by another tab."), _("Error"),
                   wxOK | wxICON_ERROR | wxCENTRE, this);
}

// Passing tabPath leaves this page's own group out of the check. NewTab calls the rule without it,
// so there every group counts.
bool COPDatabaseBase::IsUsedByOtherTab(const wxString& path) const {
    return qm::options::IsDBPathUsedByOtherTab(Config(), path, Folders(), tabPath);
}

// A directory opens itself, and a file opens its containing folder; for example, "D:/db/clips.db"
// opens "D:/db".
void COPDatabaseBase::OpenFolderOf(const wxString& path) {
    const wxString folder = wxFileName::DirExists(path) ? path : wxFileName(path).GetPath();
    qm::kit::OpenWithDesktop(folder);
}

void COPDatabaseBase::OnPropertyGridChange(wxPropertyGridEvent& event) {
    wxPGProperty* property = event.GetProperty();
    if (!property)
        return;
    OnPropertyChange(property->GetName(), property->GetValue());
}

// Only TabName is handled here; derived pages handle their own names and pass the rest on. The
// tree and caption show LabelFor's label, while the live tab gets the raw text. The configuration
// is written immediately.
void COPDatabaseBase::OnPropertyChange(const wxString& name, const wxVariant& value) {
    if (name != "TabName")
        return;
    const wxString text = value.GetString();
    const wxString label = LabelFor(text);
    if (auto* dialog = dynamic_cast<COptionsDlg*>(GetParent())) {
        if (treeItem.IsOk())
            dialog->pTree->SetItemText(treeItem, label);
        dialog->pCaption->SetLabel(label);
        dialog->pCaptionBand->Layout();
        dialog->Layout();
    }
    if (MyTabFrameBase* tab = FindLiveTab())
        tab->SetTabTitle(text);
    Config().Write(tabPath + "/TabName", text);
}

void COPDatabaseBase::OnOpenFolder(wxCommandEvent&) {
    // The kind is read from the group's "type" key rather than from this page's kind, and a group
    // without that key is resolved as kind 1.
    const int groupKind = static_cast<int>(Config().ReadLong(tabPath + "/type", 1));
    OpenFolderOf(qm::shell::DatabasePathForTab(Config(), tabPath, groupKind, Folders()));
}

void COPDatabaseBase::OnSetPassword(wxCommandEvent&) {
    MyTabFrameBase* tab = FindLiveTab();
    // Without a live tab there is no open database to protect, so the command only logs at debug
    // level.
    if (!tab) {
        wxLogDebug("Set Password: %s has no live tab", tabPath);
        return;
    }
    ShowSetPasswordDialog(this, tab);
    // The password dialog may change the tab's state, so the menu's enabled items are refreshed
    // afterwards.
    UpdateMenu();
}

void COPDatabaseBase::OnActions(wxCommandEvent&) {
    // GTK toolbars give no tool rectangle: the menu drops below the toolbar at the pointer's x.
    if (!toolBar || !actionsMenu)
        return;
    // The pointer and the toolbar rectangle are both in this panel's client coordinates. The x is
    // clamped to the toolbar's left edge, so a pointer at x = -4 opens the menu at that edge.
    const wxPoint pointer = ScreenToClient(wxGetMousePosition());
    const wxRect bar = toolBar->GetRect();
    PopupMenu(actionsMenu, wxPoint(std::max(pointer.x, bar.GetLeft()), bar.GetBottom()));
}

// The dialog is looked up before the command runs. Every page then refreshes its move buttons,
// because any of these commands can change which items have siblings. Unknown IDs return before
// the refresh.
void COPDatabaseBase::OnToolBarClick(wxCommandEvent& event) {
    auto* dialog = dynamic_cast<COptionsDlg*>(GetParent());
    switch (event.GetId()) {
    case ID_DBPAGE_NEW_TAB:
        NewTab();
        break;
    case ID_DBPAGE_MOVE_UP:
    case ID_DBPAGE_MOVE_DOWN:
        MoveTab(event.GetId() == ID_DBPAGE_MOVE_UP);
        break;
    case ID_DBPAGE_DELETE_TAB:
        DeleteTab();
        break;
    default:
        return;
    }
    if (dialog)
        for (const auto& page : dialog->tabPages)
            page->UpdateMoveButtons();
}

// The chosen file is normalized and then checked against every group. A free group is written and
// flushed before the main window loads it as an active tab, so LoadTab reads the finished group.
// Finally the dialog adds a page for it, refreshes that page's move buttons and selects it.
void COPDatabaseBase::NewTab() {
    auto* dialog = dynamic_cast<COptionsDlg*>(GetParent());
    const auto chosen =
        ChooseFile({this, _("Choose a new database"), DataFolder, wxString(),
                    _("Quillmere Snippets Database (*.sdb)|*.sdb|All Files (*.*)|*.*"), kDatabaseChooserStyle});
    if (!chosen)
        return;
    const wxString path = qm::options::NormalizedDBPath(*chosen);
    if (qm::options::IsDBPathUsedByOtherTab(Config(), path, Folders())) {
        ShowAlreadyUsed();
        return;
    }
    const wxString group = qm::options::FreeTabGroup(Config());
    qm::options::WriteNewSnippetsTabGroup(Config(), group, qm::options::TabNameFromFile(path), ToStored(path));
    Config().Flush();
    if (pMainFrame) {
        pMainFrame->LoadTab(group, true);
        pMainFrame->ApplyFont();
    }
    if (dialog) {
        wxSize largest(0, 0);
        const wxTreeItemId item = dialog->AddDatabaseTab(group, largest);
        if (item.IsOk()) {
            if (auto* page = dynamic_cast<COPDatabaseBase*>(
                    static_cast<COptionsDlg::wxOPTreeItemData*>(dialog->pTree->GetItemData(item))->page))
                page->UpdateMoveButtons();
            dialog->pTree->SelectItem(item);
        }
    }
}

// At either end of the list there is no sibling, so the command does nothing.
void COPDatabaseBase::MoveTab(bool up) {
    auto* dialog = dynamic_cast<COptionsDlg*>(GetParent());
    if (!dialog || !treeItem.IsOk())
        return;
    wxTreeCtrl* tree = dialog->pTree;
    const wxTreeItemId other = up ? tree->GetPrevSibling(treeItem) : tree->GetNextSibling(treeItem);
    if (!other.IsOk())
        return;
    // The swap exchanges the pages' tree items, so selecting treeItem afterwards selects the place
    // this page moved to.
    SwapTabGroups(tree, other, treeItem);
    tree->SelectItem(treeItem);
}

bool COPDatabaseBase::SwapTabGroups(wxTreeCtrl* tree, const wxTreeItemId& otherItemRef,
                                    const wxTreeItemId& thisItemRef) {
    // Copies: a caller may pass the pages' own members, which the swap below exchanges.
    const wxTreeItemId otherItem = otherItemRef;
    const wxTreeItemId thisItem = thisItemRef;
    // Either item's data may be missing; the check below refuses the swap unless this page owns
    // thisItem and the other item holds a database page.
    auto* otherData = dynamic_cast<COptionsDlg::wxOPTreeItemData*>(tree->GetItemData(otherItem));
    auto* thisData = dynamic_cast<COptionsDlg::wxOPTreeItemData*>(tree->GetItemData(thisItem));
    auto* other = otherData ? dynamic_cast<COPDatabaseBase*>(otherData->page) : nullptr;
    if (!other || !thisData || thisData->page != this)
        return false;
    // The configuration first: pages, tree and tabs follow only a swap that happened.
    if (!qm::options::SwapTabGroups(Config(), tabPath, other->tabPath))
        return false;
    Config().Flush();
    // Live tabs are found before the paths are exchanged, because FindLiveTab matches by the
    // current tabPath.
    MyTabFrameBase* thisTab = FindLiveTab();
    MyTabFrameBase* otherTab = other->FindLiveTab();

    // The configuration has already exchanged the two groups' keys, so each page takes the other's
    // path to keep reading its own values. For example, moving "/Tab/3" up past "/Tab/2" leaves
    // this page on "/Tab/2".
    std::swap(tabPath, other->tabPath);
    std::swap(treeItem, other->treeItem);
    const wxString otherText = tree->GetItemText(otherItem);
    tree->SetItemText(otherItem, tree->GetItemText(thisItem));
    tree->SetItemText(thisItem, otherText);
    otherData->page = this;
    thisData->page = other;

    if (thisTab)
        thisTab->tabPath = tabPath;
    if (otherTab)
        otherTab->tabPath = other->tabPath;
    // The notebook order changes only when both groups have live tabs. With this tab at index 3
    // and the other at 2, this tab moves to 2.
    if (thisTab && otherTab && pMainFrame) {
        // The later of the two moves one place left, so they change places in the notebook too.
        const int a = pMainFrame->pNotebook->GetPageIndex(thisTab);
        const int b = pMainFrame->pNotebook->GetPageIndex(otherTab);
        if (a != wxNOT_FOUND && b != wxNOT_FOUND)
            pMainFrame->MoveTabLeft(a > b ? thisTab : otherTab);
    }
    return true;
}

void COPDatabaseBase::DeleteTab() {
    if (kind != MFB_SN)
        return;
    auto* dialog = dynamic_cast<COptionsDlg*>(GetParent());
    const wxString caption = wxTheApp->GetAppDisplayName();
    if (ShowMessageBox(_("Are you sure?"), caption, wxOK | wxCANCEL | wxICON_WARNING | wxCANCEL_DEFAULT, this) != wxOK)
        return;
    // Whatever the answer here, the deletion goes on; Yes only opens the folder first.
    if (ShowMessageBox(_("The database file and its backups will not be deleted automatically. Open the database "
                         "folder to delete them manually?"),
                       caption, wxYES_NO | wxICON_INFORMATION, this) == wxYES) {
        wxCommandEvent open;
        OnOpenFolder(open);
    }
    // An active group's live tab is unloaded before the configuration is touched. If the main
    // window keeps it, nothing has been changed yet.
    if (Config().ReadBool(tabPath + "/Active", true) && pMainFrame) {
        pMainFrame->LoadTab(tabPath, false);
        if (FindLiveTab())
            return; // the main window keeps its only live tab and has said so
    }
    // Only the pages below this one in the tree are collected, in tree order. The renumbering
    // gives them new paths, and moves[i] is applied to following[i] by index.
    std::vector<COPDatabaseBase*> following;
    std::vector<wxString> followingPaths;
    if (dialog)
        for (wxTreeItemId item = dialog->pTree->GetNextSibling(treeItem); item.IsOk();
             item = dialog->pTree->GetNextSibling(item)) {
            auto* data = dynamic_cast<COptionsDlg::wxOPTreeItemData*>(dialog->pTree->GetItemData(item));
            if (auto* page = data ? dynamic_cast<COPDatabaseBase*>(data->page) : nullptr) {
                following.push_back(page);
                followingPaths.push_back(page->tabPath);
            }
        }
    // Live tabs by their old paths, before any path changes.
    std::vector<MyTabFrameBase*> followingTabs;
    for (COPDatabaseBase* page : following)
        followingTabs.push_back(page->FindLiveTab());
    const auto moves = qm::options::DeleteAndRenumberTabGroups(Config(), tabPath, followingPaths);
    // On a refused renumbering the group is still there, so a tab that was unloaded above is
    // loaded again.
    if (!moves) {
        ShowMessageBox(_("The tab could not be deleted: the configuration refused to renumber the tabs."), _("Error"),
                       wxOK | wxICON_ERROR | wxCENTRE, this);
        if (pMainFrame && Config().ReadBool(tabPath + "/Active", true) && !FindLiveTab())
            pMainFrame->LoadTab(tabPath, true);
        return;
    }
    // Flushed before the pages and tabs take their new paths, so those paths match what has been
    // written.
    Config().Flush();
    for (size_t i = 0; i < following.size(); ++i) {
        following[i]->tabPath = (*moves)[i].second;
        if (followingTabs[i])
            followingTabs[i]->tabPath = (*moves)[i].second;
    }
    if (!dialog)
        return;
    // The page is hidden and the layout redone first, so the dialog never shows a page whose tree
    // item is gone.
    dialog->pPagesSizer->Show(this, false);
    dialog->pPagesSizer->Layout();
    // treeItem is cleared before Delete, so code that reacts to the deletion finds this page
    // without an item; UpdateMoveButtons and MoveTab then return early.
    const wxTreeItemId item = treeItem;
    treeItem = wxTreeItemId();
    dialog->pTree->Delete(item);
    for (const auto& page : dialog->tabPages)
        if (page.get() != this)
            page->UpdateMoveButtons();
    // The toolbar that sent the click is this page's child: the page goes once the handler has returned.
    auto it = std::find_if(dialog->tabPages.begin(), dialog->tabPages.end(),
                           [this](const auto& page) { return page.get() == this; });
    // Moving the shared owner into retiredPages keeps the page alive. CallAfter clears that list
    // once the current event has finished.
    if (it != dialog->tabPages.end()) {
        dialog->retiredPages.push_back(*it);
        dialog->tabPages.erase(it);
        dialog->pPagesSizer->Detach(this);
        dialog->CallAfter([dialog] { dialog->retiredPages.clear(); });
    }
}
