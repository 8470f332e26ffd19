// The snippets tab itself: construction and layout, the tab interface, loading, locking and reloading the database,
// search, selection and the context menu.
#include "ui/snippets/SNFrame.h"

#include "core/EventSources.h"
#include "core/LiveOptions.h"
#include "core/snippets/SNDataBase.h"
#include "core/snippets/SNDataProvider.h"
#include "ui/history/HistoryMaintenance.h"
#include "ui/kit/FluentIconButton.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/FluentSearchBox.h"
#include "ui/kit/FluentToolTip.h"
#include "ui/kit/PasswordFrame.h"
#include "ui/kit/ThemePalette.h"
#include "ui/snippets/SNTreeCtrl.h"
#include "ui/snippets/SnippetDialogs.h"
#include "ui/snippets/SnippetsTabHost.h"
#include "utility/Utilities.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <vector>

// Every command from paste to copy-to-database, and its update-UI event, goes to OnCommand and
// OnUpdateCommand; the clear-filter button shares OnCommand.
wxIMPLEMENT_DYNAMIC_CLASS(SNFrame, MyTabFrameBase);

// clang-format off
wxBEGIN_EVENT_TABLE(SNFrame, MyTabFrameBase)
    EVT_TREE_SEL_CHANGED(TREE_ID_SN, SNFrame::OnSelChanged)
    EVT_TREE_ITEM_ACTIVATED(TREE_ID_SN, SNFrame::OnItemActivated)
    EVT_TREE_ITEM_MENU(TREE_ID_SN, SNFrame::OnItemMenu)
    EVT_TREE_DELETE_ITEM(TREE_ID_SN, SNFrame::OnDeleteItem)
    EVT_BUTTON(MENU_ID_SN_CLEAR_FILTER, SNFrame::OnCommand)
    EVT_TEXT(SEARCH_ID_SN, SNFrame::OnSearchText)
    EVT_MENU_RANGE(MENU_ID_SN_PASTE, MENU_ID_SN_COPY_TO_DATABASE, SNFrame::OnCommand)
    EVT_UPDATE_UI_RANGE(MENU_ID_SN_PASTE, MENU_ID_SN_COPY_TO_DATABASE, SNFrame::OnUpdateCommand)
wxEND_EVENT_TABLE()
    // clang-format on

    namespace {

    // The live snippets tabs, for saving them all at the end of the session.
    std::vector<SNFrame*>& LiveTabs() {
        // The constructor with a parent adds the tab and the destructor erases it, so
        // SaveAllSnippetsDatabases reaches only live tabs. A default-constructed tab is never
        // listed.
        static std::vector<SNFrame*> tabs;
        return tabs;
    }

    // Passing false means no config object is created, so the result can be null;
    // LoadSnippetsTabOptions then uses false for both settings.
    wxConfigBase* Config() {
        return wxConfigBase::Get(false);
    }

} // namespace

SNFrame::SNFrame() : MyTabFrameBase() {
    Init(nullptr);
}

// Init sets the event sources and timers before the window exists, and CreateControls then builds
// the children. The tab joins LiveTabs only once it is complete.
SNFrame::SNFrame(wxWindow* parent, const wxString& path, wxWindowID id, const wxPoint& pos, const wxSize& size,
                 long style, qm::EventSources* sources)
    : MyTabFrameBase(path) {
    Init(sources);
    Create(parent, id, pos, size, style, "panel");
    CreateControls();
    LiveTabs().push_back(this);
}

// Each timer callback captures this, which is why the destructor resets every timer first. The
// activation timer clears the pending id before posting it, so each command runs once.
// PasteWithDelays is installed only while unset, so later tabs leave it alone.
void SNFrame::Init(qm::EventSources* sources) {
    ftype = MFB_SN;
    eventSources = sources ? sources : &qm::GetToolkitEventSources();
    filterTimer = eventSources->MakeTimer([this] { ApplyFilter(); });
    backupTimer = eventSources->MakeTimer([this] { GetSnippetDialogs().CheckPeriodicBackup(*this); });
    tooltipTimer = eventSources->MakeTimer([this] { ShowPreviewForItem(tooltipItem); });
    activationTimer = eventSources->MakeTimer([this] {
        const int id = pendingActivation;
        pendingActivation = 0;
        if (id != 0)
            PostCommand(id);
    });
    // Snippet items paste through the tab's keystroke sequence.
    if (!qm::GetSnippetActions().PasteWithDelays)
        qm::GetSnippetActions().PasteWithDelays = [] { SnippetPasteWithDelays(); };
}

// With treeFilling set, the selection handlers ignore the item deletions that follow. Resetting
// the timers stops callbacks into a tab that is half torn down.
SNFrame::~SNFrame() {
    wxLogDebug(" ~SNFrame -  %s", tabPath);
    std::erase(LiveTabs(), this);
    GetSnippetsTabHost().ForgetTab(this);
    // The controls go first, while the tab they report to is whole.
    treeFilling = true;
    filterTimer.reset();
    tooltipTimer.reset();
    backupTimer.reset();
    activationTimer.reset();

    // Editors remove themselves from the map as they go: close them from a copy, now, while this tab is whole
    // (one that was closed already but waits for its deletion goes now too, not after the tab).
    const auto editors = EditWindows;
    // Each editor is taken off wx's pending-delete list before it is deleted here, so it is not
    // deleted again later.
    for (const auto& [id, editor] : editors) {
        if (wxWindow* window = editor.get()) {
            wxPendingDelete.DeleteObject(window);
            delete window;
        }
    }
    EditWindows.clear();

    // The menu bar and toolbar are detached before DestroyChildren. The provider goes last, after
    // the tree whose providerSource reads it.
    DetachMenuBarAndToolBar();
    delete pContextMenu;
    pContextMenu = nullptr;
    DestroyChildren();
    pTree = nullptr;
    pProvider.reset();
}

// A bar shown by a frame is unset from that frame before it is deleted, and the toolbar leaves its
// parent's sizer before Destroy. Both references are cleared even when there was nothing to
// remove.
void SNFrame::DetachMenuBarAndToolBar() {
    // The main window owns the menu bar it shows: it lets go of ours before ours goes.
    if (wxMenuBar* bar = pMenuBar.get()) {
        if (wxFrame* frame = bar->GetFrame())
            frame->SetMenuBar(nullptr);
        delete bar;
    }
    pMenuBar = nullptr;
    if (wxToolBar* toolbar = toolBarRef.get()) {
        if (wxWindow* parent = toolbar->GetParent())
            if (wxSizer* sizer = parent->GetSizer())
                sizer->Detach(toolbar);
        toolbar->Destroy();
    }
    toolBarRef = nullptr;
    pToolBar = nullptr;
}

// ---- Controls ----

void SNFrame::CreateControls() {
    CreateMenus();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    pTree = new SNTreeCtrl(this, TREE_ID_SN, wxDefaultPosition, wxDefaultSize,
                           wxTR_HAS_BUTTONS | wxTR_NO_LINES | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT |
                               wxTR_FULL_ROW_HIGHLIGHT | wxWANTS_CHARS);
    // These callbacks read the tab at call time, so they follow the new provider each time
    // LoadDatabase replaces it.
    pTree->providerSource = [this] { return pProvider.get(); };
    pTree->isFiltering = [this] { return IsFiltering(); };
    pTree->isWritable = [this] { return IsTabReady(); };
    // Typing in the tree starts a search: the character itself moves to the search field.
    pTree->Bind(wxEVT_CHAR, &SNFrame::OnTreeChar, this);
    // The tree selects the row under a right press before its menu opens: that selection starts no preview.
    pTree->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) {
        event.Skip();
        rightPressing = true;
        // The flag stays set only until the queued CallAfter runs, covering the selection change
        // that this press brings about.
        CallAfter([this] { rightPressing = false; });
    });
    sizer->Add(pTree, 1, wxEXPAND);

    pSearchSizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(pSearchSizer, 0, wxEXPAND | wxTOP | wxBOTTOM, FromDIP(6));
    pSearchBox = new FluentSearchBox(this, SEARCH_ID_SN, _("Type to search..."), true, wxTE_PROCESS_ENTER);
    pSearchText = pSearchBox->editor;
    SetFluentToolTip(pSearchBox,
                     _("Type to search...") + "\n" + _("Use % as a wildcard, e.g. http://%.edu finds all .edu links."));
    pSearchSizer->Add(pSearchBox, 1, wxEXPAND | wxRIGHT, FromDIP(6));
    pResetButton = new FluentIconButton(this, MENU_ID_SN_CLEAR_FILTER,
                                        FluentIcons::GetInIconColour(FLUENT_FILTER_DISMISS_24_REGULAR, wxSize(24, 24)),
                                        _("Reset filter and show all clips") + " (F9)");
    pResetButton->Disable();
    pSearchSizer->Add(pResetButton, 0, wxEXPAND);

    // Key presses anywhere in the tab's window tree go to OnKeyDown.
    BindToWindowTree(this, wxID_ANY, wxEVT_KEY_DOWN, wxKeyEventHandler(SNFrame::OnKeyDown), nullptr, this);

    pPasswordPanel = new PasswordFrame(this, wxID_ANY, wxDefaultPosition, wxSize(100, 100), wxTAB_TRAVERSAL);
    pPasswordPanel->Hide();
    sizer->Add(pPasswordPanel, 1, wxEXPAND);
    pOpenErrorText = new WrappingText(this, wxID_ANY, "openError");
    pOpenErrorText->Hide();
    sizer->Add(pOpenErrorText, 1, wxEXPAND | wxALL, FromDIP(12));
    ApplyInterfaceSettings();
}

// Reapplies the palette and font to every control, rebuilding the tree's image list and redrawing
// the reset icon in the current text colour.
void SNFrame::ApplyInterfaceSettings() {
    const ThemePalette& palette = GetThemePalette();
    const wxFont font = GetInterfaceFont();
    SetFont(font);
    SetBackgroundColour(palette.windowBackground);
    SetForegroundColour(palette.textColour);
    pTree->SetFont(font);
    pTree->SetRowHeightFactor(16);
    pTree->SetBackgroundColour(palette.controlBackground);
    pTree->SetForegroundColour(palette.textColour);
    pTree->CreateImageList();
    pTree->Refresh();
    pSearchBox->ApplyAppearance(font, palette.controlBackground, palette.textColour);
    SetBackgroundAndRefresh(pResetButton, palette.controlBackground);
    pResetButton->SetFont(font);
    pResetButton->SetBitmap(FluentIcons::Get(FLUENT_FILTER_DISMISS_24_REGULAR, palette.textColour, wxSize(24, 24)));
    pPasswordPanel->SetBackgroundColour(palette.windowBackground);
    pPasswordPanel->SetForegroundColour(palette.textColour);
    pOpenErrorText->SetForegroundColour(palette.textColour);
    Layout();
    Refresh();
}

// ---- The tab interface ----

MyDataProviderBase* SNFrame::GetDataProvider() {
    return pProvider.get();
}

MyTreeBase* SNFrame::GetTree() {
    return pTree;
}

// LoadDatabase passes readOnly to each new provider, so the setting survives reloads.
void SNFrame::SetReadOnly(bool value) {
    readOnly = value;
    if (pProvider)
        pProvider->readOnly = value;
}

// Entries whose editor has gone test as false and do not count.
bool SNFrame::HasOpenEditors() const {
    return std::any_of(EditWindows.begin(), EditWindows.end(), [](const auto& entry) { return entry.second; });
}

void SNFrame::SetFocusToTree() {
    if (IsDatabaseOpen())
        pTree->SetFocus();
    else if (pPasswordPanel->IsShown())
        pPasswordPanel->SetFocus();
}

// Activation hands this tab's menu bar to the main window and puts the tab title into the caption:
// a base caption "Clips" and a tab "Work" give "Clips (Work)".
void SNFrame::ActivatePanel(bool activate) {
    SnippetsTabHost& host = GetSnippetsTabHost();
    if (!activate) {
        host.HidePreviewTip();
        // The next page shows its own toolbar.
        if (wxToolBar* toolbar = toolBarRef.get())
            toolbar->Hide();
        return;
    }
    wxFrame* main = host.GetMainWindow();
    if (main && pMenuBar)
        main->SetMenuBar(pMenuBar.get());
    if (wxToolBar* toolbar = toolBarRef.get()) {
        toolbar->Show();
        if (main)
            main->Layout();
    }
    pSearchText->SelectAll();
    SetFocusToTree();
    const qm::LiveOptions& live = qm::GetLiveOptions();
    if (live.AutomaticallyShowTooltipWhenOpen && live.ShowTooltipInMainWindow)
        CallAfter([this] { ShowTooltipForCurrentItem(); });
    host.SetMainWindowTitle(wxString::Format("%s (%s)", host.GetBaseCaption(), tabTitle));
}

// ---- The database ----

void SNFrame::StartWork() {
    // Options come first because they set dbPath and the read-only flag that LoadDatabase uses.
    LoadSnippetsTabOptions();
    LoadDatabase(wxString());
}

// Missing directories on the path are created for the owner only (0700). Each setting is read
// under the tab's path first, then the global /Options value, then false.
void SNFrame::LoadSnippetsTabOptions() {
    dbPath = GetSnippetsTabHost().GetPathToDBFileFromOptions(tabPath, MFB_SN);
    const wxFileName file(dbPath);
    if (!file.GetPath().empty() && !wxFileName::DirExists(file.GetPath()))
        wxFileName::Mkdir(file.GetPath(), 0700, wxPATH_MKDIR_FULL);
    bool notify = false;
    bool readOnlyTab = false;
    if (wxConfigBase* config = Config()) {
        notify = config->ReadBool(tabPath + "/UpdateNotify", config->ReadBool("/Options/UpdateNotify", false));
        readOnlyTab = config->ReadBool(tabPath + "/ReadOnly", config->ReadBool("/Options/ReadOnly", false));
    }
    updateNotify = notify;
    SetReadOnly(readOnlyTab);
}

void SNFrame::ShowDatabaseState(bool open, const qm::history::OpenFailure& failure) {
    // Exactly one of three shows: the tree when the database is open, the password panel when the
    // file may be encrypted, otherwise the error text.
    pTree->Show(open);
    pSearchSizer->ShowItems(open);
    // Only a file that may be encrypted asks for a password; a damaged one says why it did not open.
    pPasswordPanel->Show(!open && failure.mayBeEncrypted);
    pOpenErrorText->Show(!open && !failure.mayBeEncrypted);
    if (!open && !failure.mayBeEncrypted) {
        pOpenErrorText->SetText(_("The snippets cannot be opened. The file is left as it is.") + "\n\n" +
                                failure.message);
    }
    if (open)
        pTree->SetFocus();
    else if (failure.mayBeEncrypted)
        pPasswordPanel->SetFocus();
    Layout();
}

// The tree is emptied with treeFilling set, so the deletions start no preview. In the active tab,
// a password that worked is tried on the other locked tabs. The backup timer starts only if it is
// not already running.
void SNFrame::LoadDatabase(const wxString& password) {
    filterTimer->Stop();
    tooltipTimer->Stop();
    tooltipItem = wxTreeItemId();
    treeFilling = true;
    pTree->DeleteAllItems();
    treeFilling = false;
    // A new tree shows everything: a search typed before does not hold for it.
    searchText.clear();
    pSearchText->ChangeValue(wxString());
    pResetButton->Disable();

    // The old provider writes its pending changes before the new one reads the file.
    pProvider.reset();
    pProvider = std::make_unique<SNDataProvider>(this, readOnly, eventSources);
    wxString reported;
    {
        // Collects only the errors reported during Open; ExplainOpenFailure turns them into the
        // message shown.
        qm::history::OpenErrorCollector collector;
        pProvider->Open(dbPath, password);
        reported = collector.text;
    }

    const bool open = IsDatabaseOpen();
    ShowDatabaseState(open, open ? qm::history::OpenFailure() : qm::history::ExplainOpenFailure(dbPath, reported));
    if (!open)
        return;
    pProvider->FillTree(pTree->GetSink(), {}, 0, wxString());

    SnippetsTabHost& host = GetSnippetsTabHost();
    if (host.IsActiveTab(this)) {
        if (!password.empty())
            host.LoadDatabaseInLockedTabs(password);
        pTree->SetFocus();
    }
    if (!backupTimer->IsRunning())
        backupTimer->StartOnce(kFirstBackupCheckMs);
}

void SNFrame::PostReloadDatabaseAfterFileChange() {
    // The reload replaces the provider that asks for it: it runs once the provider's call has returned.
    CallAfter([this] { ReloadDatabaseAfterFileChange(); });
}

// The dirty flag and key are saved before the backup. Dirty is then cleared so the old provider
// cannot overwrite the changed file. The file is reopened with the old key; if that fails it is
// opened without a password, which shows the password panel or the error.
void SNFrame::ReloadDatabaseAfterFileChange() {
    wxLogDebug("START Reload Database after file was changed");
    if (!pProvider)
        return;
    const bool unsaved = pProvider->dirty;
    const SnippetBackupResult backup = GetSnippetDialogs().BackupDatabase(*this, false);
    const wxString key = pProvider->key;
    // The old provider must not write what it holds over the changed file.
    pProvider->dirty = false;
    if (backup.attempted && !backup.ok) {
        wxString message = wxString::Format(_("The snippets file %s was changed by another program and is loaded "
                                              "again. The backup of the snippets shown until now could not be "
                                              "written to %s."),
                                            dbPath, backup.path);
        if (unsaved)
            message += "\n" + _("Changes that were not saved yet are lost.");
        wxLogError("%s", message);
    }
    LoadDatabase(key);
    if (!IsDatabaseOpen())
        LoadDatabase(wxString());
    if (updateNotify)
        GetSnippetsTabHost().NotifySnippetsUpdated(this,
                                                   tabTitle + ": " + _("The snippets were updated successfully."));
}

void SNFrame::BackupSnippetsDatabase(bool interactive) {
    GetSnippetDialogs().BackupDatabase(*this, interactive);
}

// False when there is no provider or it is not open; otherwise whatever the provider's save
// returns.
bool SNFrame::SaveDatabase() {
    return pProvider && pProvider->IsOpen() && pProvider->SaveDatabase();
}

void SaveAllSnippetsDatabases() {
    for (SNFrame* tab : LiveTabs())
        tab->SaveDatabase();
}

// ---- Search ----

void SNFrame::OnSearchText(wxCommandEvent&) {
    if (!IsDatabaseOpen())
        return;
    searchText = pSearchText->GetValue();
    if (searchText.empty()) {
        ResetFilter();
        return;
    }
    pResetButton->Enable();
    filterTimer->StartOnce(static_cast<int>(qm::GetLiveOptions().IncrementalSearchDelay));
}

// The search is wrapped in % on both sides, so "edu" matches anywhere in a snippet. The count
// covers every item under the root, folders included. With a limit of 50, 12 items are expanded
// with the first snippet selected, and 80 stay folded.
void SNFrame::ApplyFilter() {
    filterTimer->Stop();
    if (!IsDatabaseOpen() || searchText.empty())
        return;
    pProvider->FillTree(pTree->GetSink(), {}, 0, "%" + searchText + "%");
    pSearchText->SetFocus();
    const wxTreeItemId root = pTree->GetRootItem();
    const long count = root.IsOk() ? static_cast<long>(pTree->GetChildrenCount(root, true)) : 0;
    if (count < qm::GetLiveOptions().AutoExpandSNTreeCount) {
        pTree->ExpandAllItems();
        const wxTreeItemId first = pTree->FindFirstSnippet();
        if (first.IsOk())
            pTree->SelectItem(first);
    }
    pResetButton->Enable();
}

// The id stored in selectAfterReset is selected once, unless it is the root, and then cleared. The
// selection is scrolled into view either way.
void SNFrame::ResetFilter() {
    filterTimer->Stop();
    searchText.clear();
    if (IsDatabaseOpen())
        pProvider->FillTree(pTree->GetSink(), {}, 0, wxString());
    if (pTree->IsShown())
        pTree->SetFocus();
    if (selectAfterReset != 0) {
        const wxTreeItemId item = pTree->FindItemById(selectAfterReset);
        if (item.IsOk() && item != pTree->GetRootItem())
            pTree->SelectItem(item);
    }
    const wxTreeItemId selected = pTree->GetSelection();
    if (selected.IsOk())
        pTree->EnsureVisible(selected);
    selectAfterReset = 0;
    pResetButton->Disable();
}

// ---- Selection and the context menu ----

wxTreeItemId SNFrame::GetCurrentItem() const {
    const wxTreeItemId item = pTree->GetSelection();
    if (!item.IsOk() || item == pTree->GetRootItem() || !pTree->GetMyItemData(item))
        return {};
    return item;
}

// A selection made while the tree fills, or by a right press, starts no preview. Otherwise the
// preview waits kPreviewDelayMs and follows the latest selection.
void SNFrame::OnSelChanged(wxTreeEvent& event) {
    event.Skip();
    if (treeFilling || rightPressing)
        return;
    if (qm::GetLiveOptions().ShowTooltipInMainWindow) {
        tooltipItem = event.GetItem();
        tooltipTimer->StartOnce(kPreviewDelayMs);
    } else {
        GetSnippetsTabHost().HidePreviewTip();
    }
}

void SNFrame::OnDeleteItem(wxTreeEvent& event) {
    event.Skip();
    // A preview waiting for an item that goes would read a deleted item.
    if (event.GetItem() == tooltipItem) {
        tooltipTimer->Stop();
        tooltipItem = wxTreeItemId();
    }
}

// A menu the host reports as opened by a mouse hold is consumed here. The item is selected with
// treeFilling set, so no preview starts. A menu without a point opens in the middle of the tab, at
// (150,200) for a 300×400 client; a mouse point is converted from tree to tab coordinates.
void SNFrame::OnItemMenu(wxTreeEvent& event) {
    if (GetSnippetsTabHost().TakeOpenedByMouseHold())
        return;
    treeFilling = true;
    if (event.GetItem().IsOk())
        pTree->SelectItem(event.GetItem());
    treeFilling = false;
    rightPressing = false;
    // A preview would cover the menu's first items and outlive it.
    tooltipTimer->Stop();
    GetSnippetsTabHost().HidePreviewTip();
    wxPoint point = event.GetPoint();
    if (point == wxDefaultPosition)
        point = wxPoint(GetClientSize().x / 2, GetClientSize().y / 2);
    else
        point = ScreenToClient(pTree->ClientToScreen(point));
    if (pContextMenu)
        PopupMenu(pContextMenu, point);
}
