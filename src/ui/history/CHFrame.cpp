/*
 * Runs the clipboard history tab: a tree of stored clips read through a database provider, with a
 * search row, an optional advanced row (title, application, format) and menus for views and for
 * how many clips to show. The constructor builds the controls, and StartWork later reads options,
 * sound and format filters before LoadDatabase opens the database. LoadDatabase shows exactly one
 * of the tree, the password panel or the error text, then trims the history, picks the All view
 * and stores what is on the clipboard now. Typing sets filterPending and restarts filterTimer;
 * when the timer fires or Enter is pressed, BuildFilterSql writes the inputs into currentFilter
 * and RefreshList refills the tree. CaptureClipboard stores new clipboard content and inserts only
 * the new rows at the newest end, without refilling the tree.
 */
#include "ui/history/CHFrame.h"

#include "app/AppGlobals.h"
#include "core/EventSources.h"
#include "core/LiveOptions.h"
#include "core/clip/MCContentData.h"
#include "core/clip/MyClipboardBaseFormatFilter.h"
#include "core/history/DuplicateCheckList.h"
#include "core/history/FilterHelper.h"
#include "core/history/MyDataProvider.h"
#include "platform/api/Platform.h"
#include "ui/history/CHTreeCtrl.h"
#include "ui/history/CaptureSound.h"
#include "ui/history/HistoryFilter.h"
#include "ui/history/HistoryMaintenance.h"
#include "ui/history/HistorySettings.h"
#include "ui/history/HistoryTabHost.h"
#include "ui/history/HistoryTabView.h"
#include "ui/kit/FluentComboBox.h"
#include "ui/kit/FluentIconButton.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/FluentSearchBox.h"
#include "ui/kit/FluentToolTip.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/PasswordFrame.h"
#include "ui/kit/PopupMenuAnchor.h"
#include "ui/kit/ThemePalette.h"
#include "utility/TickCount.h"
#include "utility/Utilities.h"

#include <wx/config.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <unordered_set>

// Lets the toolkit create a CHFrame by class name; that path goes through the default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(CHFrame, MyTabFrameBase);

using namespace qm::history;

namespace {

// With its default argument, wxConfigBase::Get creates the global config on demand, so this
// reference exists whenever it is called; the destructor asks with false instead, so no config is
// created at shutdown.
wxConfigBase& Config() {
    return *wxConfigBase::Get();
}

// Collects the rows of a fill, so they can be added in another order.
class RowCollector : public ClipTreeSink {
public:
    // One clip as the provider reports it: the title, the clip id, the format type, the starred
    // flag and the source URL.
    struct Row {
        wxString title;
        int id;
        int type;
        int starred;
        wxString url;
    };
    std::vector<Row> rows;

    // The root is ignored: the rows are added under the tree's existing root.
    void AddRootClipItem(const wxString&, int) override {}
    void AppendClipItem(const wxString& title, int clipId, int type, int starred, const wxString& url) override {
        rows.push_back({title, clipId, type, starred, url});
    }
};

// Clips newer than the one just stored are rare (none, or a few stored in the same moment).
constexpr std::int32_t kNewClipsLimit = 100;

// wxQueueEvent takes ownership of the heap event, so it is never deleted here; the command is
// handled only after the current handler has returned.
void QueueCommand(wxEvtHandler* target, wxEventType type, int id) {
    auto* event = new wxCommandEvent(type, id);
    wxQueueEvent(target, event);
}

} // namespace

// Only the dynamic class creation reaches this; the assert fires in debug builds, and the frame is
// left with no window and no controls.
CHFrame::CHFrame() {
    wxFAIL_MSG("???");
    Init();
}

// Init runs before Create, so the timers and bindings exist first; CreateControls needs the
// created window as the parent of the controls.
CHFrame::CHFrame(wxWindow* parent, const wxString& tabPath, wxWindowID id, const wxPoint& pos, const wxSize& size,
                 long style)
    : MyTabFrameBase(tabPath) {
    Init();
    Create(parent, id, pos, size, style, "panel");
    CreateControls();
}

// Sets state only, with no controls yet: the timer owners, the fresh empty filter and the tick and
// event sources that capture and vacuum code read through.
void CHFrame::Init() {
    ftype = MFB_CH;
    pKeyReleaseTimer = new wxTimer(this, TIMER_ID_CH_KEY_RELEASE);
    currentFilter = std::make_shared<FilterHelper>();
    viewMode = ViewAll;
    filterTimer.SetOwner(this, TIMER_ID_CH_FILTER);
    tooltipTimer.SetOwner(this, TIMER_ID_CH_TOOLTIP);
    tickSource = &GetTickCount;
    eventSources = &qm::GetToolkitEventSources();

    // The three boxes share handlers, so typing in any of them schedules the same filter and Enter
    // in any of them applies it or copies.
    for (int id : {ID_CH_SEARCH_BOX, ID_CH_TITLE_BOX, ID_CH_APP_BOX}) {
        Bind(wxEVT_TEXT, &CHFrame::OnSearchText, this, id);
        Bind(wxEVT_TEXT_ENTER, &CHFrame::OnSearchEnter, this, id);
    }
    Bind(wxEVT_COMBOBOX, &CHFrame::OnFormatChoice, this, ID_CH_FORMAT_COMBO);
    Bind(wxEVT_BUTTON, &CHFrame::OnResetButton, this, ID_CH_RESET_BUTTON);
    Bind(wxEVT_BUTTON, &CHFrame::OnClearButton, this, ID_CH_CLEAR_BUTTON);
    Bind(wxEVT_TIMER, &CHFrame::OnFilterTimer, this, TIMER_ID_CH_FILTER);
    // One binding covers a whole id range, so every label view id must lie between ID_CH_VIEW_ALL
    // and ID_CH_VIEW_LABEL_LAST.
    Bind(wxEVT_MENU, &CHFrame::OnViewMenu, this, ID_CH_VIEW_ALL, ID_CH_VIEW_LABEL_LAST);
    Bind(wxEVT_UPDATE_UI, &CHFrame::OnUpdateUIDatabaseOpen, this, ID_CH_VIEW_ALL, ID_CH_VIEW_LABEL_LAST);
    Bind(wxEVT_MENU, &CHFrame::OnLockDatabase, this, ID_CH_LOCK_DATABASE);
    Bind(wxEVT_UPDATE_UI, &CHFrame::OnUpdateUILockDatabase, this, ID_CH_LOCK_DATABASE);
    Bind(wxEVT_MENU, &CHFrame::OnClipsToShowMenu, this, ID_CH_SHOW_LESS, ID_CH_SHOW_ALL);
    Bind(wxEVT_UPDATE_UI, &CHFrame::OnUpdateUIDatabaseOpen, this, ID_CH_SHOW_LESS, ID_CH_SHOW_ALL);
}

// Open editors go first, then the timers stop, so none of them fires into a frame that is half
// destroyed.
CHFrame::~CHFrame() {
    for (auto& [id, editor] : openEditors)
        if (editor)
            editor->Destroy();
    openEditors.clear();
    delete pKeyReleaseTimer;
    pKeyReleaseTimer = nullptr;
    pVacuumTimer.reset();
    filterTimer.Stop();
    tooltipTimer.Stop();
    // The controls go first, while the tab they report to is whole.
    clearingTree = true;
    DestroyChildren();
    pTree = nullptr;

    if (countStoredItems == 0 && pProvider && pProvider->IsOpen())
        pProvider->EmptyLog(); // a limit of 0: no clip outlives the program
    // The deleted count is saved even when the database is closed; TrimHistory reads it back on
    // the next load to decide whether a vacuum is due.
    if (pProvider)
        if (wxConfigBase* config = wxConfigBase::Get(false))
            config->Write(tabPath + "/CountDeletedItems", static_cast<long>(pProvider->deletedSinceVacuum));

    // pDuplicateCheck holds a raw pointer to the provider, so it is reset before pProvider; the
    // vacuum scheduler that reads pProvider was already reset above.
    currentFilter.reset();
    pSound.reset();
    pDuplicateCheck.reset();
    pProvider.reset();
    pPlainTextFilter.reset();
    pUserFilter.reset();
    delete pItemMenu;
    delete pSmartCaptureMenu;
}

// ---- Controls ----

void CHFrame::CreateControls() {
    // The menu bar exists before any option code looks up menu items through FindMenuItem.
    BuildMenuBar();
    // Freeze and Thaw around the building let the window draw once, when all the controls are in
    // place.
    Freeze();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    // The hidden root makes every clip a direct child of the root, which CountListItems and
    // MarkClips depend on; multiple selection lets commands act on several clips.
    pTree = new CHTreeCtrl(this, ID_CH_TREE, wxDefaultPosition, wxDefaultSize,
                           wxTR_NO_LINES | wxTR_MULTIPLE | wxTR_HIDE_ROOT | wxTR_FULL_ROW_HIGHLIGHT | wxWANTS_CHARS);
    // No horizontal scroll bar: long titles end with an ellipsis instead.
    pTree->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
    // Proportion 1 gives the tree all the spare height; the search rows keep their natural height.
    sizer->Add(pTree, 1, wxEXPAND);

    const ThemePalette& palette = GetThemePalette();
    const wxSize iconSize(24, 24);
    pSearchSizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(pSearchSizer, 0, wxEXPAND | wxTOP | wxBOTTOM, FromDIP(6));
    pSearchBox =
        new FluentSearchBox(this, ID_CH_SEARCH_BOX, _("Type to search..."), true, wxTE_PROCESS_ENTER | wxTE_NOHIDESEL);
    // The box's inner editor is what the filter code reads and clears.
    pSearchText = pSearchBox->editor;
    SetFluentToolTip(pSearchBox,
                     _("Type to search...") + "\n" + _("Use % as a wildcard, e.g. http://%.edu finds all .edu links."));
    pSearchSizer->Add(pSearchBox, 1, wxEXPAND | wxRIGHT, FromDIP(6));
    pClearButton = new FluentIconButton(
        this, ID_CH_CLEAR_BUTTON, FluentIcons::Get(FLUENT_TARGET_24_REGULAR, palette.secondaryTextColour, iconSize),
        _("Clear filter, keep selection") + " (Ctrl+F9)");
    // Both buttons stay disabled until a search exists; BuildFilterSql and OnSearchText enable
    // them.
    pClearButton->Disable();
    pSearchSizer->Add(pClearButton, 0, wxEXPAND | wxRIGHT, FromDIP(6));
    pResetButton =
        new FluentIconButton(this, ID_CH_RESET_BUTTON,
                             FluentIcons::Get(FLUENT_FILTER_DISMISS_24_REGULAR, palette.secondaryTextColour, iconSize),
                             _("Reset filter and show all clips") + " (F9)");
    pResetButton->Disable();
    pSearchSizer->Add(pResetButton, 0, wxEXPAND);

    pAdvancedSizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(pAdvancedSizer, 0, wxEXPAND | wxBOTTOM, FromDIP(6));
    pTitleBox = new FluentSearchBox(this, ID_CH_TITLE_BOX, _("Title or original URL"), false, wxTE_PROCESS_ENTER);
    SetFluentToolTip(pTitleBox, _("Title or original URL"));
    pTitleText = pTitleBox->editor;
    pAdvancedSizer->Add(pTitleBox, 1, wxEXPAND | wxRIGHT, FromDIP(6));
    pAppBox = new FluentSearchBox(this, ID_CH_APP_BOX, _("Application"), false, wxTE_PROCESS_ENTER);
    SetFluentToolTip(pAppBox, _("Application"));
    pAppText = pAppBox->editor;
    pAdvancedSizer->Add(pAppBox, 1, wxEXPAND | wxRIGHT, FromDIP(6));
    // The combo's selection index goes to the filter code as formatSelection, so this order is
    // part of that contract; index 0, Any format, is what the reset selects.
    wxArrayString formats;
    // wxTRANSLATE only marks the strings for the catalogue; wxGetTranslation below looks them up
    // at run time.
    for (const char* text : {wxTRANSLATE("Any format"), wxTRANSLATE("Any text format"), wxTRANSLATE("Plain text"),
                             wxTRANSLATE("Rich Text (RTF)"), wxTRANSLATE("HTML"), wxTRANSLATE("Image"),
                             wxTRANSLATE("List of files"), wxTRANSLATE("Unknown data format")})
        formats.Add(wxGetTranslation(text));
    pFormatCombo = new FluentComboBox(this, ID_CH_FORMAT_COMBO, formats);
    pFormatCombo->SetName("Clip format");
    pAdvancedSizer->Add(pFormatCombo, 0, wxEXPAND);

    // The search row starts shown; the advanced row follows the live option, and LoadDatabase
    // adjusts both again once it knows whether the database is open.
    ShowSearchRows(true, qm::GetLiveOptions().AdvancedSearch);
    Layout();
    Thaw();

    BindToWindowTree(this, wxID_ANY, wxEVT_KEY_DOWN, wxKeyEventHandler(CHFrame::OnKeyDown), nullptr, this);
    BindCommandHandlers();

    // The password panel and the error text share the tree's sizer with proportion 1; LoadDatabase
    // shows one of the three at a time.
    pPasswordPanel = new PasswordFrame(this, wxID_ANY, wxDefaultPosition, wxSize(100, 100), wxTAB_TRAVERSAL);
    pPasswordPanel->Hide();
    sizer->Add(pPasswordPanel, 1, wxEXPAND);

    pOpenErrorText = new WrappingText(this, wxID_ANY, "openError");
    pOpenErrorText->Hide();
    sizer->Add(pOpenErrorText, 1, wxEXPAND | wxALL, FromDIP(12));
    // Runs last because it touches every control created above.
    ApplyInterfaceSettings();
}

// ShowItems only changes visibility, so each caller lays the frame out afterwards.
void CHFrame::ShowSearchRows(bool search, bool advanced) {
    pSearchSizer->ShowItems(search);
    pAdvancedSizer->ShowItems(advanced);
}

void CHFrame::ShowOpenError(const wxString& message) {
    pOpenErrorText->SetText(_("The clipboard history cannot be opened. The file is left as it is.") + "\n\n" + message);
}

// ---- Settings and the database ----

void CHFrame::StartWork() {
    LoadDatabaseOptions();
    LoadSoundOptions();
    LoadFormatFilters();
    LoadDatabase(wxString());
}

// An in-memory database gets a path that names no file, so no history folder is made for it.
void CHFrame::LoadDatabaseOptions() {
    const HistoryDatabaseOptions options = ReadHistoryDatabaseOptions(Config(), tabPath);
    if (options.inMemory) {
        dbPath = ":memory:";
    } else {
        dbPath = GetHistoryTabHost().GetPathToDBFileFromOptions(tabPath, MFB_CH);
        MakeHistoryFolder(dbPath);
    }
    clipsToShow = static_cast<std::int32_t>(options.clipsToShow);
    // Only Less or More can be checked at start; Show all is never stored.
    if (wxMenuItem* item = FindMenuItem(options.lessMode ? ID_CH_SHOW_LESS : ID_CH_SHOW_MORE))
        item->Check();
    pTree->newestAtTop = options.newestAtTop;
    // A stored count of 0 makes the destructor empty the log when the program ends.
    countStoredItems = static_cast<std::int32_t>(options.countStoredItems);
}

// With play off the sound is dropped, so CaptureClipboard sets no playSound hook.
void CHFrame::LoadSoundOptions() {
    const CaptureSoundOptions options = ReadCaptureSoundOptions(Config());
    if (!options.play) {
        pSound.reset();
        return;
    }
    // Null when the file is no sound or nothing can play it: the tab stays silent.
    pSound = CaptureSound::Load(GetCaptureSoundPath(ProgramFolder, options.file));
}

// The filters are made once and only reload their settings on later calls, so the pointers handed
// to capture stay valid across reloads.
void CHFrame::LoadFormatFilters() {
    if (!pUserFilter)
        pUserFilter = std::make_unique<MyUserFormatFilter>();
    if (!pPlainTextFilter)
        pPlainTextFilter = std::make_unique<MyPlaintTextFormatFilter>();
    pUserFilter->LoadSettings(&Config());
    pPlainTextFilter->LoadSettings(&Config());
}

// A pending search is dropped, so the timer cannot filter once the provider has been replaced.
void CHFrame::LoadDatabase(const wxString& password) {
    filterTimer.Stop();
    filterPending = false;

    // clearingTree marks the emptying, so code that checks it can tell these deletions apart from
    // the user's.
    clearingTree = true;
    pTree->DeleteAllItems();
    clearingTree = false;

    // The tree loses its provider pointer before the assignment below destroys the old provider,
    // so it never points at a freed one.
    pTree->provider = nullptr;
    pProvider = std::make_unique<MyDataProvider>();
    wxString reported;
    {
        OpenErrorCollector collector;
        pProvider->Open(dbPath, password);
        reported = collector.text;
    }
    pTree->provider = pProvider.get();

    const bool open = IsDatabaseOpen();
    OpenFailure failure;
    // ExplainOpenFailure decides between the password panel, when the file may be encrypted, and
    // the plain error text.
    if (!open)
        failure = ExplainOpenFailure(dbPath, reported);
    pTree->Show(open);
    ShowSearchRows(open, open && qm::GetLiveOptions().AdvancedSearch);
    pPasswordPanel->Show(!open && failure.mayBeEncrypted);
    pOpenErrorText->Show(!open && !failure.mayBeEncrypted);
    if (!open && !failure.mayBeEncrypted)
        ShowOpenError(failure.message);
    if (open)
        pTree->SetFocus();
    else if (failure.mayBeEncrypted)
        pPasswordPanel->SetFocus();
    Layout();
    if (!open)
        return; // locked (the password panel loads again) or closed

    HistoryTabHost& host = GetHistoryTabHost();
    // A password that opened the active tab is offered to the other locked tabs too.
    if (host.IsActiveTab(this)) {
        if (!password.empty())
            host.LoadDatabaseInLockedTabs(password);
        pTree->SetFocus();
    }
    // Trims first, so the All view chosen below fills the tree from the trimmed history.
    TrimHistory();
    BuildLabelMenus();
    if (wxMenuItem* item = FindMenuItem(ID_CH_VIEW_ALL))
        item->Check();
    ChooseView(ID_CH_VIEW_ALL);

    // The newest clip becomes the quick copy target at position 1.
    const wxTreeItemId newest = pTree->GetNewestItem();
    if (newest.IsOk()) {
        quickCopyId = pTree->GetMyItemId(newest);
        quickCopyPosition = 1;
    }
    // A negative stored count is clamped to 0 before the cast, since -5 would otherwise become a
    // huge size_t.
    const long duplicates = std::max(0L, ReadDuplicateCheckCount(Config()));
    pDuplicateCheck = std::make_unique<DuplicateCheckList>(static_cast<size_t>(duplicates), pProvider.get());

    // What is on the clipboard now belongs in the history too.
    loadingCapture = true;
    CaptureClipboard();
    loadingCapture = false;
}

// Reads back the deleted count saved by the destructor; the scheduler's lambda reads pProvider
// when it runs, so after a reload it finds the current provider.
void CHFrame::TrimHistory() {
    pProvider->deletedSinceVacuum = static_cast<int>(Config().ReadLong(tabPath + "/CountDeletedItems", 0));
    TrimHistoryDatabase(*pProvider, countStoredItems);
    if (IsVacuumDue(pProvider->deletedSinceVacuum)) {
        pVacuumTimer = std::make_unique<VacuumScheduler>(*eventSources, [this] { return pProvider.get(); });
        pVacuumTimer->Schedule();
    }
}

void CHFrame::SetFocusToTree() {
    if (IsDatabaseOpen())
        pTree->SetFocus();
    else if (pPasswordPanel->IsShown())
        pPasswordPanel->SetFocus();
}

MyDataProviderBase* CHFrame::GetDataProvider() {
    return pProvider.get();
}

MyTreeBase* CHFrame::GetTree() {
    return pTree;
}

// Returns when nothing is focused, the database is closed or the focused row carries no clip id
// (0); the null filter counts every clip and currentFilter only the matching ones.
void CHFrame::ShowStatistics() {
    const wxTreeItemId focused = pTree->GetFocusedItem();
    if (!focused.IsOk() || !IsDatabaseOpen())
        return;
    const std::int32_t id = pTree->GetMyItemId(focused);
    if (id == 0)
        return;
    wxArrayTreeItemIds selected;
    pTree->GetSelections(selected);
    wxString text;
    text += wxString::Format("Number of clips in the database -  %i\n", pProvider->GetCountClipInDatabase(nullptr));
    text += wxString::Format("For current filter -  %i\n", pProvider->GetCountClipInDatabase(currentFilter));
    text += wxString::Format("In the list -  %i\n", CountListItems());
    text += wxString::Format("Selected -  %i\n\n", static_cast<int>(selected.size()));
    text += TraceMCContentDataBase(pProvider->GetClipboardContentDataBase(id, false));
    ShowMessageBox(text, "Message", wxOK | wxCENTRE, this);
}

// ---- Capture ----

qm::platform::WindowId CHFrame::CaptureClipboard() {
    if (!IsDatabaseOpen())
        return 0;
    const qm::LiveOptions& live = qm::GetLiveOptions();
    CaptureState state{smartCapture, skipDuplicateCheck};
    CaptureSettings settings{live.MonitorClipBoard, live.CatchSleep, loadingCapture};
    CaptureHooks hooks;
    hooks.sleep = [](long milliseconds) { wxMilliSleep(static_cast<unsigned long>(milliseconds)); };
    if (pSound)
        hooks.playSound = [this] { pSound->Play(); };
    hooks.owner = this;
    const CaptureResult result =
        CaptureIntoHistory(*pProvider, pDuplicateCheck.get(), pUserFilter.get(), state, tickSource(), settings, hooks);
    smartCapture = state.smart;
    skipDuplicateCheck = state.skipDuplicateCheck;
    // An id of -1 means nothing was stored, so the tree and the quick copy target stay as they
    // are.
    if (result.id == -1)
        return result.owner;

    quickCopyId = result.id;
    quickCopyPosition = 1;
    InsertNewClipItem(result.id);
    // smartCapturedId is set only while the smart capture menu is up, so MarkTargetClips, run from
    // that menu, marks the new clip and not the selection.
    if (result.smart) {
        smartCapturedId = result.id;
        if (live.AutoShowSmartCaptureMenu && pSmartCaptureMenu)
            PopupMenuAtScreenPoint(*pSmartCaptureMenu, GetHistoryTabHost().GetCaretPosition(), this);
    }
    smartCapturedId = 0;
    return result.owner;
}

// Returns false when the database is closed, the front program is excluded or the platform has no
// key injector.
bool CHFrame::ArmSmartCapture() {
    if (!IsDatabaseOpen() || GetHistoryTabHost().IsForegroundAppExcluded())
        return false;
    qm::platform::Platform* platform = qm::platform::PeekPlatform();
    qm::platform::KeyInjector* keys = platform ? platform->GetKeyInjector() : nullptr;
    if (!keys)
        return false;
    return qm::history::ArmSmartCapture(*keys, smartCapture, tickSource, qm::GetLiveOptions().CopyWithCtrlC);
}

// Does nothing before the tree has a root; follow is decided first, because the newest item
// changes once rows are added.
void CHFrame::InsertNewClipItem(std::int32_t id) {
    if (!pTree->GetRootItem().IsOk())
        return;
    Freeze();
    const bool follow = ShouldFollowNewClip(qm::GetLiveOptions().AlwaysMoveFocusToNewCatchedClip,
                                            pTree->GetFocusedItem() == pTree->GetNewestItem());

    // Rows come newest first and the tree adds each at its oldest end: with the orientation inverted that end is
    // the newest one, so the rows go in oldest first.
    RowCollector newer;
    // Reads clips after id - 1, that is the new clip and any newer one: for id 57 that is 57 and
    // any clip stored just after it, up to 100.
    pProvider->FillTreeWithFewItem(newer, currentFilter, id - 1, true, kNewClipsLimit);
    pTree->newestAtTop = !pTree->newestAtTop;
    for (auto row = newer.rows.rbegin(); row != newer.rows.rend(); ++row)
        pTree->AppendClipItem(row->title, row->id, row->type, row->starred, row->url);
    pTree->newestAtTop = !pTree->newestAtTop;

    pTree->ChangeNumberIcon();
    // With a limit of 50 and 51 rows now listed, the oldest row goes; a limit of 0 shows all and
    // keeps every row.
    if (clipsToShow != 0 && CountListItems() > clipsToShow) {
        const wxTreeItemId oldest = pTree->GetOldestItem();
        if (oldest.IsOk())
            pTree->Delete(oldest);
    }
    const wxTreeItemId newest = pTree->GetNewestItem();
    if (follow && newest.IsOk())
        pTree->SelectItemOnly(newest, true);
    Thaw();
}

// Marks the smart captured clip when there is one, otherwise the selected rows in order; an empty
// target does nothing.
void CHFrame::MarkTargetClips(bool starred, const wxString& label) {
    std::vector<std::int32_t> ids;
    if (smartCapturedId != 0) {
        ids.push_back(smartCapturedId);
    } else {
        for (const wxTreeItemId& item : pTree->GetSelectedItemsInOrder())
            ids.push_back(pTree->GetMyItemId(item));
    }
    if (ids.empty())
        return;
    MarkClips(ids, starred, label);
}

// The database is changed first, and the tree only when that succeeds; remaining lets the walk
// stop as soon as every id has been found.
bool CHFrame::MarkClips(const std::vector<std::int32_t>& ids, bool starred, const wxString& label) {
    if (!IsDatabaseOpen() || !pProvider->SetStarredFlag(ids, starred ? 1 : 0, label))
        return false;
    std::unordered_set<std::int32_t> remaining(ids.begin(), ids.end());
    const wxTreeItemId root = pTree->GetRootItem();
    if (root.IsOk()) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = pTree->GetFirstChild(root, cookie); item.IsOk() && !remaining.empty();
             item = pTree->GetNextChild(root, cookie)) {
            if (remaining.erase(pTree->GetMyItemId(item)) != 0)
                pTree->SetStarredFlag(item, starred);
        }
    }
    const wxTreeItemId focused = pTree->GetFocusedItem();
    // The tooltip is redrawn only when the focused clip was among those marked, so its starred
    // state stays current.
    if (qm::GetLiveOptions().ShowTooltipInMainWindow && focused.IsOk() &&
        std::find(ids.begin(), ids.end(), pTree->GetMyItemId(focused)) != ids.end())
        ShowTooltipForCurrentItem();
    return true;
}

// ---- Search and filters ----

void CHFrame::BuildFilterSql() {
    FilterInputs inputs;
    inputs.viewMode = viewMode;
    inputs.viewLabel = viewLabel;
    inputs.searchText = pSearchText->GetValue();
    inputs.advancedSearch = qm::GetLiveOptions().AdvancedSearch;
    inputs.appText = pAppText->GetValue();
    inputs.titleText = pTitleText->GetValue();
    inputs.formatSelection = pFormatCombo->GetSelection();
    const bool searching = qm::history::BuildFilterSql(*currentFilter, inputs);
    filterTimer.Stop();
    filterPending = false;
    pResetButton->Enable(searching);
    pClearButton->Enable(searching);
}

// The preview tip and tooltip target are cleared first, because the rows they refer to are
// deleted; FillBatch is held only while the provider fills the tree.
void CHFrame::RefreshList() {
    GetHistoryTabHost().HidePreviewTip();
    tooltipTimer.Stop();

    Freeze();
    clearingTree = true;
    tooltipItem = wxTreeItemId();
    pTree->DeleteAllItems();
    Thaw();
    Freeze();
    if (IsDatabaseOpen()) {
        CHTreeCtrl::FillBatch batch(*pTree);
        pProvider->FillTree(*pTree, currentFilter, clipsToShow);
    }
    pTree->ChangeNumberIcon();
    clearingTree = false;
    Thaw();
    ++refreshCount;
    pTree->SelectNewestItem();
}

void CHFrame::ApplyFilterNow() {
    if (!IsDatabaseOpen())
        return;
    filterTimer.Stop();
    BuildFilterSql();
    RefreshList();
}

void CHFrame::RefreshListAndShowMainWindow() {
    RefreshList();
    GetHistoryTabHost().ShowMainWindow();
}

// Each keystroke restarts the one-shot timer, so with a delay of, say, 300 ms, typing abc quickly
// filters once, 300 ms after the c.
void CHFrame::OnSearchText(wxCommandEvent& event) {
    if (!IsDatabaseOpen())
        return;
    filterPending = true;
    pResetButton->Enable();
    pClearButton->Enable();

    FilterInputs inputs;
    inputs.searchText = pSearchText->GetValue();
    inputs.advancedSearch = qm::GetLiveOptions().AdvancedSearch;
    inputs.appText = pAppText->GetValue();
    inputs.titleText = pTitleText->GetValue();
    inputs.formatSelection = pFormatCombo->GetSelection();
    // The inputs carry no view, so only the search boxes and the format choice decide whether they
    // are empty.
    if (AreSearchInputsEmpty(inputs)) {
        // The last character went: the whole list comes back without waiting, and typing goes on where it was.
        ResetFilter();
        if (auto* source = wxDynamicCast(event.GetEventObject(), wxWindow))
            source->SetFocus();
        return;
    }
    filterTimer.StartOnce(static_cast<int>(qm::GetLiveOptions().IncrementalSearchDelay));
}

// Enter applies a filter that is still waiting; otherwise it queues the default paste or copy for
// the focused clip.
void CHFrame::OnSearchEnter(wxCommandEvent&) {
    if (filterPending) {
        ApplyFilterNow();
        return;
    }
    QueueCommand(this, wxEVT_MENU, qm::GetLiveOptions().PastingClipIsDefaultAction ? ID_CH_PASTE : ID_CH_COPY);
}

void CHFrame::OnFormatChoice(wxCommandEvent&) {
    ApplyFilterNow();
}

void CHFrame::OnFilterTimer(wxTimerEvent&) {
    if (filterPending)
        ApplyFilterNow();
}

void CHFrame::OnResetButton(wxCommandEvent&) {
    ResetFilter();
}

void CHFrame::OnClearButton(wxCommandEvent&) {
    ClearFilterKeepSelection();
}

// ChangeValue sends no text event, so clearing the boxes here does not start OnSearchText again.
void CHFrame::ResetFilter() {
    // Only while the buttons are there, that is while the database is open.
    if (!IsDatabaseOpen())
        return;
    filterTimer.Stop();
    pSearchText->ChangeValue(wxString());
    pAppText->ChangeValue(wxString());
    pTitleText->ChangeValue(wxString());
    pFormatCombo->SetSelection(0);
    // A list enlarged to keep a clip in it shrinks back.
    if (clipsToShow != 0)
        clipsToShow = static_cast<std::int32_t>(ClipsToShowForStoredMode(Config()));
    BuildFilterSql();
    RefreshList();
    pTree->SetFocus();
}

// The focused clip id is read before the refill, because RefreshList deletes every row.
void CHFrame::ClearFilterKeepSelection() {
    if (!IsDatabaseOpen())
        return;
    filterTimer.Stop();
    pSearchText->ChangeValue(wxString());
    pAppText->ChangeValue(wxString());
    pTitleText->ChangeValue(wxString());
    pFormatCombo->SetSelection(0);
    BuildFilterSql();

    const wxTreeItemId focused = pTree->GetFocusedItem();
    const std::int32_t kept = focused.IsOk() ? pTree->GetMyItemId(focused) : 0;
    // With a limit in force, it grows from the count of clips newer than the kept one, so the
    // refill can still reach the kept clip.
    if (clipsToShow != 0 && kept != 0) {
        const std::int32_t newer = pProvider->GetCountClipInDatabaseAfterSpecifiedItem(kept, nullptr);
        clipsToShow = static_cast<std::int32_t>(ClipsToShowForKeptClip(clipsToShow, newer));
    }
    RefreshList();
    if (kept != 0) {
        const wxTreeItemId item = pTree->FindItemByClipId(kept);
        if (item.IsOk())
            pTree->SelectItemOnly(item, true);
    }
    pTree->SetFocus();
}

void CHFrame::OnViewMenu(wxCommandEvent& event) {
    ChooseView(event.GetId());
}

// Accepts the three fixed views, or a label view whose menu item exists and whose text becomes the
// label; any other id asserts and changes nothing.
void CHFrame::ChooseView(int id) {
    wxMenuItem* item = FindMenuItem(id);
    wxString name;
    if (id == ID_CH_VIEW_ALL || id == ID_CH_VIEW_STARRED || id == ID_CH_VIEW_UNSTARRED) {
        viewMode = id == ID_CH_VIEW_ALL ? ViewAll : id == ID_CH_VIEW_STARRED ? ViewStarred : ViewUnstarred;
        viewLabel.clear();
        // The View menu's texts, also when the menu is not there.
        name = wxStripMenuCodes(id == ID_CH_VIEW_ALL       ? _("&All clips")
                                : id == ID_CH_VIEW_STARRED ? _("&Starred")
                                                           : _("&Unstarred"));
    } else if (id >= ID_CH_VIEW_LABEL_FIRST && id <= ID_CH_VIEW_LABEL_LAST && item) {
        viewMode = ViewLabel;
        viewLabel = item->GetItemLabelText();
    } else {
        wxFAIL_MSG("Unknown view");
        return;
    }
    // Chosen by its keys, the menu shows it too.
    if (item && item->IsCheckable())
        item->Check();
    BuildFilterSql();
    RefreshList();
    // viewName prefers the menu item's text and falls back to the fixed texts above; the title
    // shows it as "tab : view" only for the active tab.
    viewName = item ? item->GetItemLabelText() : name;
    HistoryTabHost& host = GetHistoryTabHost();
    if (host.IsActiveTab(this))
        host.SetMainWindowTitle(wxString::Format("%s (%s)", host.GetBaseCaption(), tabTitle + " : " + viewName));
}

void CHFrame::OnClipsToShowMenu(wxCommandEvent& event) {
    ChooseClipsToShow(event.GetId());
}

// Less stores mode 1 and More mode 2; other ids are ignored.
void CHFrame::ChooseClipsToShow(int id) {
    if (!IsDatabaseOpen())
        return;
    wxConfigBase& config = Config();
    if (id == ID_CH_SHOW_LESS || id == ID_CH_SHOW_MORE) {
        if (wxMenuItem* item = FindMenuItem(id))
            item->Check();
        const bool less = id == ID_CH_SHOW_LESS;
        clipsToShow = static_cast<std::int32_t>(less ? ClipsToShowLess(config) : ClipsToShowMore(config));
        config.Write("/Options/countClipsToShowMode", less ? 1L : 2L);
    } else if (id == ID_CH_SHOW_ALL) {
        clipsToShow = 0; // not stored: the next start shows Less or More again
    } else {
        return;
    }

    const int count = CountListItems();
    const wxTreeItemId oldest = pTree->GetOldestItem();
    // All clips, a smaller limit or an empty list refill from scratch; otherwise only the list
    // grows.
    if (clipsToShow == 0 || count >= clipsToShow || !oldest.IsOk()) {
        RefreshList();
        return;
    }
    // Growing: only the missing older clips are read, at the oldest end.
    GetHistoryTabHost().HidePreviewTip();
    Freeze();
    {
        CHTreeCtrl::FillBatch batch(*pTree);
        // With 50 rows and a new limit of 200, the 150 clips older than the oldest row are
        // appended.
        pProvider->FillTreeWithFewItem(*pTree, currentFilter, pTree->GetMyItemId(oldest), false, clipsToShow - count);
    }
    pTree->ChangeNumberIcon();
    Thaw();
    if (!pTree->GetFocusedItem().IsOk())
        pTree->SelectNewestItem();
    else
        ScrollFocusedIntoView();
}

// ---- Helpers ----

wxMenuItem* CHFrame::FindMenuItem(int id) const {
    for (wxMenu* menu : {pItemMenu, pSmartCaptureMenu})
        if (menu)
            if (wxMenuItem* item = menu->FindItem(id))
                return item;
    return pMenuBar ? pMenuBar->FindItem(id) : nullptr;
}

// Counts only the root's direct children, which are the clips, and 0 before the tree has a root.
int CHFrame::CountListItems() const {
    const wxTreeItemId root = pTree->GetRootItem();
    return root.IsOk() ? static_cast<int>(pTree->GetChildrenCount(root, false)) : 0;
}

void CHFrame::ScrollFocusedIntoView() {
    const wxTreeItemId focused = pTree->GetFocusedItem();
    if (focused.IsOk() && !pTree->IsVisible(focused))
        pTree->EnsureVisible(focused);
}

// ---- Appearance, menus and toolbar ----
// The list's look, the menus, the toolbar and the preview tip are built on these.

void CHFrame::ApplyInterfaceSettings() {
    const ThemePalette& palette = GetThemePalette();
    const wxFont font = GetInterfaceFont();
    SetBackgroundColour(palette.windowBackground);
    SetForegroundColour(palette.textColour);
    ApplyHistoryTreeAppearance(*pTree);
    for (FluentSearchBox* box : {pSearchBox, pTitleBox, pAppBox})
        box->ApplyAppearance(font, palette.controlBackground, palette.textColour);
    pFormatCombo->ApplyAppearance(font, palette.controlBackground, palette.textColour);
    // The advanced row shares its width between the two boxes as their hints need it, so that both show whole at
    // the window's usual width.
    for (FluentSearchBox* box : {pTitleBox, pAppBox})
        if (wxSizerItem* item = pAdvancedSizer->GetItem(box))
            item->SetProportion(box->GetHintFitWidth());
    // The icons are fetched again, so they take the palette's current text colour.
    const wxSize iconSize(24, 24);
    pClearButton->SetBitmap(FluentIcons::Get(FLUENT_TARGET_24_REGULAR, palette.textColour, iconSize));
    pResetButton->SetBitmap(FluentIcons::Get(FLUENT_FILTER_DISMISS_24_REGULAR, palette.textColour, iconSize));
    for (FluentIconButton* button : {pClearButton, pResetButton}) {
        button->SetFont(font);
        SetBackgroundAndRefresh(button, palette.controlBackground);
    }
    pOpenErrorText->SetFont(font);
    pOpenErrorText->SetForegroundColour(palette.textColour);
    Layout();
    Refresh();
}
