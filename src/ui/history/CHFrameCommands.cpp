// The history tab's command table and the commands no other file handles: edit, delete, move, save to file,
// multiple pasting, the browser, the toggles; and the list's activation and selection events.
#include "ui/history/CHFrame.h"

#include "core/LiveOptions.h"
#include "core/clip/MCContentData.h"
#include "core/history/FilterHelper.h"
#include "core/history/MyDataProvider.h"
#include "platform/api/Platform.h"
#include "ui/history/CHFrameParts.h"
#include "ui/history/CHTreeCtrl.h"
#include "ui/history/EditClipDlg.h"
#include "ui/history/HistoryCommandRules.h"
#include "ui/history/HistoryExport.h"
#include "ui/history/HistoryMenuRules.h"
#include "ui/history/HistoryPasteHost.h"
#include "ui/history/MultiPaste.h"
#include "ui/history/PasteSequence.h"
#include "ui/history/SelectedClipsMerger.h"
#include "ui/kit/DesktopOpen.h"
#include "ui/kit/MessageBoxes.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

using namespace qm::history;

// Returns one shared set of export callbacks, created on the first call and kept for the program's
// life. Either callback may be empty, so the Save to File update handler and SaveSelectedToFile
// test each one before use.
HistoryExportServices& GetHistoryExportServices() {
    static HistoryExportServices services;
    return services;
}

namespace {

// Handles pending events of every category except user input, so clicks and keys stay queued while
// a paste or quick copy is in progress. It does nothing when no event loop is active.
void YieldToEvents() {
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT);
}

// Pauses through the platform's key injector; with no injector there is no pause at all.
void Pause(int milliseconds) {
    if (qm::platform::KeyInjector* keys = qm::platform::GetPlatform().GetKeyInjector())
        keys->Pause(milliseconds);
}

// Editors open over the paste host's main window when there is one, else over this tab's top-level
// window.
wxWindow* EditorParent(CHFrame& tab) {
    wxWindow* main = GetHistoryPasteHost().GetMainWindow();
    return main ? main : wxGetTopLevelParent(&tab);
}

// The list's rows for a move: each row keeps its clip id while what it shows moves.
class TreeRows : public MoveRows {
public:
    // Collects only the root's direct children, in list order; without a valid root the list stays
    // empty and Count returns 0.
    explicit TreeRows(CHTreeCtrl& tree) : tree(tree) {
        const wxTreeItemId root = tree.GetRootItem();
        if (!root.IsOk())
            return;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree.GetFirstChild(root, cookie); item.IsOk(); item = tree.GetNextChild(root, cookie))
            items.push_back(item);
    }
    int Count() const override { return static_cast<int>(items.size()); }
    bool IsSelected(int row) const override { return tree.IsSelected(items[row]); }
    std::int32_t GetId(int row) const override { return tree.GetMyItemId(items[row]); }
    // Swaps the clip ids in the two rows' data, then has the tree swap the rows. The id swap is
    // skipped when either row has no data, but the tree swap still runs.
    void SwapShown(int a, int b) override {
        CHTreeCtrl::MyItemData* da = tree.GetMyItemData(items[a]);
        CHTreeCtrl::MyItemData* db = tree.GetMyItemData(items[b]);
        if (da && db)
            std::swap(da->id, db->id);
        tree.SwapTreeItems(items[a], items[b]);
    }
    void UnselectAll() override { tree.UnselectAll(); }
    void Select(int row) override { tree.SelectItem(items[row], true); }

    // Row index to tree item, fixed at construction; the overrides index it without bounds checks,
    // so rows must be below Count.
    std::vector<wxTreeItemId> items;

private:
    CHTreeCtrl& tree;
};

} // namespace

// Binds each command id to its menu and update-UI handlers. A Bind with two ids covers the whole
// inclusive id range. The shared lambdas read the tree each time an event fires, so they always
// see the current list.
void CHFrame::BindCommandHandlers() {
    const auto listHasItems = [this](wxUpdateUIEvent& event) { event.Enable(CountListItems() > 0); };
    // Counts the rows in the current selection, read again each time it is called.
    const auto selectedCount = [this] { return pTree->GetSelectedItemsInOrder().size(); };

    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { PasteSelectedItems(false); }, ID_CH_PASTE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { CopySelectedItems(false); }, ID_CH_COPY);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            // With no focused row the type is 0, which keeps Type In disabled; otherwise only
            // types from ClipTypeText through ClipTypeFiles enable it.
            const wxTreeItemId focused = pTree->GetFocusedItem();
            const int type = focused.IsOk() ? pTree->GetMyItemType(focused) : 0;
            event.Enable(focused.IsOk() && type >= ClipTypeText && type <= ClipTypeFiles);
        },
        ID_CH_TYPE_IN);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { TypeInFocusedItem(); }, ID_CH_TYPE_IN);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { PasteSelectedItems(true); }, ID_CH_PASTE_PLAIN);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { CopySelectedItems(true); }, ID_CH_COPY_PLAIN);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { EditFocusedClip(); }, ID_CH_EDIT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { DeleteSelectedClips(); }, ID_CH_DELETE);
    // Enables every id from ID_CH_PASTE through ID_CH_COPY_PLAIN only while the list has at least
    // one row.
    Bind(wxEVT_UPDATE_UI, listHasItems, ID_CH_PASTE, ID_CH_COPY_PLAIN);
    Bind(
        wxEVT_UPDATE_UI, [selectedCount](wxUpdateUIEvent& event) { event.Enable(selectedCount() == 1); }, ID_CH_EDIT);
    Bind(wxEVT_UPDATE_UI, listHasItems, ID_CH_DELETE);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            const HistoryExportServices& services = GetHistoryExportServices();
            const size_t n = pTree->GetSelectedItemsInOrder().size();
            // Several selected clips need the export wizard, and zero or one need writeClipFile.
            // For example, 3 selected with no wizard callback leaves the item disabled.
            event.Enable(CountListItems() > 0 && (n > 1 ? static_cast<bool>(services.runExportWizard)
                                                        : static_cast<bool>(services.writeClipFile)));
        },
        ID_CH_SAVE_TO_FILE);
    Bind(
        wxEVT_UPDATE_UI, [selectedCount](wxUpdateUIEvent& event) { event.Enable(selectedCount() > 1); },
        ID_CH_MULTIPLE_PASTING);
    Bind(
        wxEVT_UPDATE_UI, [selectedCount](wxUpdateUIEvent& event) { event.Enable(selectedCount() == 1); },
        ID_CH_OPEN_IN_BROWSER);
    Bind(
        wxEVT_UPDATE_UI,
        [this, selectedCount](wxUpdateUIEvent& event) {
            // Enabled only for exactly one selected clip whose focused row carries a non-empty
            // URL; a null row data disables it.
            const CHTreeCtrl::MyItemData* data = pTree->GetMyItemData(pTree->GetFocusedItem());
            event.Enable(selectedCount() == 1 && data && !data->url.empty());
        },
        ID_CH_OPEN_URL);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ToggleAdvancedSearch(); }, ID_CH_ADVANCED_SEARCH);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            event.Enable(IsDatabaseOpen());
            event.Check(qm::GetLiveOptions().AdvancedSearch);
        },
        ID_CH_ADVANCED_SEARCH);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { SaveSelectedToFile(); }, ID_CH_SAVE_TO_FILE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { RunMultiplePasting(); }, ID_CH_MULTIPLE_PASTING);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OpenInBrowser(); }, ID_CH_OPEN_IN_BROWSER);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OpenOriginalUrl(); }, ID_CH_OPEN_URL);

    BindMenuHandlers(*this);

    // The default action of an activated item: queued, so it runs after the activation has ended.
    Bind(
        wxEVT_TREE_ITEM_ACTIVATED,
        [this](wxTreeEvent&) {
            // With several rows selected, the next selection change is vetoed once, so the
            // multi-selection is still there when the queued paste or copy reads it.
            if (pTree->GetSelectedItemsInOrder().size() > 1)
                vetoSelectionChange = true;
            // The yield below can run handlers that destroy this tab; the weak reference turns
            // null then.
            wxWeakRef<CHFrame> self(this);
            YieldToEvents();
            // Three key-injector pauses totalling 25 ms; all are skipped when the platform has no
            // injector.
            Pause(0);
            Pause(25);
            Pause(0);
            if (!self)
                return; // a quit was handled meanwhile
            // Queued rather than called, so the handlers bound above for ID_CH_PASTE or ID_CH_COPY
            // run from the event loop after this handler returns. The option chooses between them.
            wxQueueEvent(this,
                         new wxCommandEvent(wxEVT_MENU, qm::GetLiveOptions().PastingClipIsDefaultAction ? ID_CH_PASTE
                                                                                                        : ID_CH_COPY));
        },
        ID_CH_TREE);
    Bind(
        wxEVT_TREE_SEL_CHANGING,
        [this](wxTreeEvent& event) {
            // The flag is cleared at once, so each activation blocks at most one selection change.
            if (vetoSelectionChange) {
                vetoSelectionChange = false;
                event.Veto();
                return;
            }
            event.Skip();
        },
        ID_CH_TREE);
    Bind(
        wxEVT_TREE_SEL_CHANGED,
        [this](wxTreeEvent& event) {
            // Skipped first, so other handlers still see the event even when this one returns
            // early.
            event.Skip();
            // DeleteSelectedClips and MoveSelectedClips set clearingTree while rows vanish or
            // swap, so those changes leave the preview alone.
            if (clearingTree)
                return;
            if (qm::GetLiveOptions().ShowTooltipInMainWindow) {
                tooltipItem = event.GetItem();
                // Each change restarts the 50 ms single-shot timer, so a fast run of changes
                // previews only the last row; tooltipItem holds that row until the timer fires.
                tooltipTimer.StartOnce(50);
            } else {
                GetHistoryPasteHost().HidePreviewTip();
            }
        },
        ID_CH_TREE);

    // Quick copy: the walk ends when every modifier is up.
    Bind(
        wxEVT_TIMER,
        [this](wxTimerEvent&) {
            // The timer keeps firing, and the walk stays open, for as long as any quick-copy key
            // is held.
            if (!AreQuickCopyKeysReleased(qm::platform::GetPlatform()))
                return;
            // Stopped before the yield, so it cannot fire again while events are handled.
            pKeyReleaseTimer->Stop();
            GetHistoryPasteHost().HidePreviewTip();
            YieldToEvents();
            // Asked anew: the main window may have gone during the yield.
            if (qm::GetLiveOptions().AutomaticalyPasteClipAtQuickCopy) {
                // The automatic paste is counted with false, the same as a drag-out paste; without
                // it the walk counts with true.
                GetHistoryPasteHost().SendPasteKeystroke();
                GetHistoryPasteHost().CountCopyPaste(false);
            } else {
                GetHistoryPasteHost().CountCopyPaste(true);
            }
        },
        TIMER_ID_CH_KEY_RELEASE);

    // Move Up and Move Down, and any id between them, need at least one row.
    Bind(wxEVT_UPDATE_UI, listHasItems, ID_CH_MOVE_UP, ID_CH_MOVE_DOWN);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { MoveSelectedClips(false); }, ID_CH_MOVE_DOWN);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { MoveSelectedClips(true); }, ID_CH_MOVE_UP);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            // Snippets need a row to take and a snippets tab that is ready.
            event.Enable(CountListItems() > 0 && GetHistoryPasteHost().HasReadySnippetsTab());
        },
        ID_CH_SNIPPET_CLIP, ID_CH_SNIPPET_RTF);
    // Both snippet commands reach CreateSnippets, which tells them apart by id.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { CreateSnippets(event.GetId()); }, ID_CH_SNIPPET_CLIP,
        ID_CH_SNIPPET_RTF);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ToggleShortcuts(); }, ID_CH_SHORTCUTS);
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            event.Enable(IsDatabaseOpen());
            // Shows unchecked whenever the history is closed, whatever the option holds.
            event.Check(IsDatabaseOpen() && qm::GetLiveOptions().UseShortcutsCH);
        },
        ID_CH_SHORTCUTS);

    // forwardTypedChar is handed to the key handlers, which decide whether a key typed in the list
    // goes on into the search box.
    BindKeyHandlers(*this, forwardTypedChar);
    BindPreviewTimer(*this);
    // Each merge builds a fresh merger over the tree, using the separator the caller passes.
    pTree->mergeSelectedTexts = [](CHTreeCtrl& tree, const wxString& separator) {
        SelectedClipsMerger merger(&tree);
        merger.SetSeparator(separator);
        return merger.Merge();
    };
    // A clip dragged out is a paste into the program it lands in.
    pTree->onDragStart = [] {
        HistoryPasteHost& host = GetHistoryPasteHost();
        host.HidePreviewTip();
        host.CountCopyPaste(false);
    };
}

// Needs a focused row with data and an open history; the editor's parent follows EditorParent.
void CHFrame::EditFocusedClip() {
    const wxTreeItemId focused = pTree->GetFocusedItem();
    const CHTreeCtrl::MyItemData* data = pTree->GetMyItemData(focused);
    if (!data || !IsDatabaseOpen())
        return;
    OpenClipEditor(*this, data->id, EditorParent(*this));
}

// Erasing an id that has no editor does nothing.
void CHFrame::RemoveOpenEditor(std::int32_t id) {
    openEditors.erase(id);
}

// Starred clips are never deleted. With 3 selected and 1 starred, the other 2 go and the starred
// one stays without a message; the message shows only when every selected clip is starred.
void CHFrame::DeleteSelectedClips() {
    if (!IsDatabaseOpen())
        return;
    const std::vector<wxTreeItemId> selected = pTree->GetSelectedItemsInOrder();
    if (selected.empty())
        return;
    std::vector<wxTreeItemId> kept;
    std::vector<std::int32_t> ids;
    for (const wxTreeItemId& item : selected) {
        const CHTreeCtrl::MyItemData* data = pTree->GetMyItemData(item);
        if (data && data->starred == 0) {
            kept.push_back(item);
            ids.push_back(data->id);
        }
    }
    if (kept.empty()) {
        ShowMessageBox(_("You cannot delete starred clips. Remove their stars first."), "Message", wxOK | wxCENTRE,
                       this);
        return;
    }
    // Editors of clips about to be deleted are destroyed before the database delete. Entries with
    // a null window are only erased.
    for (std::int32_t id : ids) {
        const auto editor = openEditors.find(id);
        if (editor == openEditors.end())
            continue;
        if (editor->second)
            editor->second->Destroy();
        openEditors.erase(editor);
    }
    // On failure neither the list nor the focus changes.
    if (!pProvider->DeleteClip(ids, pDuplicateCheck.get()))
        return;
    // When every row goes, the list is refilled instead of deleted row by row. For example, 5
    // rows, all selected and unstarred: 5 == 5, so RefreshList runs.
    if (static_cast<int>(ids.size()) == CountListItems()) {
        RefreshList();
        return;
    }
    // Keeps the selection-changed handler away from the preview while rows are deleted.
    clearingTree = true;
    for (const wxTreeItemId& item : kept)
        pTree->Delete(item);
    // A limited list keeps its length: with 2 clips deleted, the provider is asked for 2 more,
    // starting from the oldest row still shown, inside one fill batch.
    if (clipsToShow != 0) {
        // A limited list keeps its length.
        const wxTreeItemId oldest = pTree->GetOldestItem();
        if (oldest.IsOk()) {
            CHTreeCtrl::FillBatch batch(*pTree);
            pProvider->FillTreeWithFewItem(*pTree, currentFilter, pTree->GetMyItemId(oldest), false,
                                           static_cast<std::int32_t>(ids.size()));
        }
    }
    pTree->ChangeNumberIcon();
    // If the focused row was deleted, the newest row is selected; otherwise the focused row is
    // scrolled into view.
    const wxTreeItemId focused = pTree->GetFocusedItem();
    if (!focused.IsOk())
        pTree->SelectNewestItem();
    else if (!pTree->IsVisible(focused))
        pTree->EnsureVisible(focused);
    // Cleared before the preview refresh, so the preview shows the row now current.
    clearingTree = false;
    if (qm::GetLiveOptions().ShowTooltipInMainWindow)
        ShowTooltipForCurrentItem();
}

// The focus follows the focused row one step in the move's direction. Focused at row 3 moving up
// gives row 2; row 0 moving up gives none, and the focus then stays.
void CHFrame::MoveSelectedClips(bool up) {
    if (!IsDatabaseOpen())
        return;
    TreeRows rows(*pTree);
    const wxTreeItemId focused = pTree->GetFocusedItem();
    wxTreeItemId newFocus;
    for (size_t i = 0; i < rows.items.size(); ++i)
        if (rows.items[i] == focused) {
            if (up && i > 0)
                newFocus = rows.items[i - 1];
            else if (!up && i + 1 < rows.items.size())
                newFocus = rows.items[i + 1];
        }
    GetHistoryPasteHost().HidePreviewTip();
    Freeze();
    clearingTree = true;
    // The rows are swapped on screen through TreeRows and in the database through SwapClipsData;
    // the freeze and clearingTree hide the steps in between.
    const MoveResult result = MoveSelectedRows(
        rows, up, *pProvider, [this](std::int32_t a, std::int32_t b) { return pProvider->SwapClipsData(a, b); });
    pTree->ChangeNumberIcon();
    Thaw();
    clearingTree = false;
    if (result == MoveResult::Failed) {
        // The list shows what the database holds again.
        RefreshList();
        return;
    }
    // The focus moves only after a real move; any other result that is not a failure leaves it
    // where it is.
    if (result == MoveResult::Moved && newFocus.IsOk())
        pTree->SetFocusedItem(newFocus);
}

// Several clips go to the export wizard. One clip gets a save dialog whose wildcard follows its
// type and whose suggested name comes from its id and text. The host is told a modal dialog is up
// for as long as either one shows.
void CHFrame::SaveSelectedToFile() {
    if (!IsDatabaseOpen())
        return;
    const std::vector<wxTreeItemId> selected = pTree->GetSelectedItemsInOrder();
    const HistoryExportServices& services = GetHistoryExportServices();
    HistoryPasteHost& host = GetHistoryPasteHost();
    if (selected.empty())
        return;
    if (selected.size() > 1) {
        if (!services.runExportWizard)
            return;
        host.SetModalDialogShown(true);
        services.runExportWizard(this, *pTree);
        host.SetModalDialogShown(false);
        return;
    }
    if (!services.writeClipFile)
        return;
    const wxTreeItemId item = selected.front();
    const std::int32_t id = pTree->GetMyItemId(item);
    wxFileDialog dialog(this, "Select a file", wxString(), wxString(), ClipFileWildcard(pTree->GetMyItemType(item)),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
    dialog.SetPath(MakeClipFileName(id, pTree->GetItemText(item)));
    host.SetModalDialogShown(true);
    if (dialog.ShowModal() == wxID_OK)
        services.writeClipFile(*pTree, id, dialog.GetPath());
    host.SetModalDialogShown(false);
}

// After the dialog, plain-text mode merges the selected clips into one text with the chosen
// separator, leaving images out. Otherwise PasteContent gets the settings and pastes the clips one
// by one.
void CHFrame::RunMultiplePasting() {
    if (!IsDatabaseOpen())
        return;
    HistoryPasteHost& host = GetHistoryPasteHost();
    host.SetModalDialogShown(true);
    MultiplePasting dialog(this, ID_MULTIPLE_PASTING_DLG, _("Multiple Pasting"), wxDefaultPosition, wxDefaultSize,
                           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxWANTS_CHARS);
    const int result = dialog.ShowModal();
    host.SetModalDialogShown(false);
    if (result != wxID_OK)
        return;
    const std::shared_ptr<MultiplePastingContolData> settings = dialog.GetSettings();
    // The selection is read before the paste, so highlighting marks the rows that were pasted.
    const std::vector<wxTreeItemId> selected = pTree->GetSelectedItemsInOrder();
    wxWeakRef<CHFrame> self(this);
    if (settings->asPlainText) {
        SelectedClipsMerger merger(pTree);
        merger.isTexts = settings->isTexts;
        merger.isImages = false; // one text takes no pictures
        merger.isFiles = settings->isFiles;
        merger.isReverse = settings->isReverse;
        merger.SetSeparator(MergerSeparator(*settings));
        PasteContent(MakeTextContent(merger.Merge()), false, nullptr);
    } else {
        PasteContent(nullptr, false, settings);
    }
    // The paste can run events, so the tab is highlighted only if it still exists and a highlight
    // style is set.
    if (self && qm::GetLiveOptions().PastedItemsHighlightStyle != 0)
        for (const wxTreeItemId& item : selected)
            HighlightPastedItem(item);
}

void CHFrame::OpenInBrowser() {
    const wxTreeItemId focused = pTree->GetFocusedItem();
    if (!focused.IsOk() || !IsDatabaseOpen())
        return;
    // The browser target is built from the focused clip's description and the search string
    // option.
    const wxString description = pProvider->GetDescriptionById(pTree->GetMyItemId(focused));
    qm::kit::OpenWithDesktop(MakeBrowserTarget(description, qm::GetLiveOptions().SearchString));
}

void CHFrame::OpenOriginalUrl() {
    if (pTree->GetSelectedItemsInOrder().size() != 1)
        return;
    const CHTreeCtrl::MyItemData* data = pTree->GetMyItemData(pTree->GetFocusedItem());
    // Another program's clipboard data named it: only web addresses go to the browser.
    if (data && !data->url.empty() && IsBrowserUrl(data->url))
        qm::kit::OpenWithDesktop(data->url);
}

// The advanced row shows only while the history is open. A pending incremental search is stopped
// and the filter is rebuilt at once. The option is saved only if a config object already exists,
// because Get(false) creates none.
void CHFrame::ToggleAdvancedSearch() {
    qm::LiveOptions& live = qm::GetLiveOptions();
    live.AdvancedSearch = !live.AdvancedSearch;
    Freeze();
    pAdvancedSizer->ShowItems(live.AdvancedSearch && IsDatabaseOpen());
    Layout();
    Thaw();
    if (IsDatabaseOpen()) {
        filterTimer.Stop();
        BuildFilterSql();
        RefreshList();
    }
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        config->Write("/Options/AdvancedSearch", live.AdvancedSearch);
        config->Flush();
    }
}

// Turning shortcuts on renumbers the rows' icons; turning them off resets them.
void CHFrame::ToggleShortcuts() {
    qm::LiveOptions& live = qm::GetLiveOptions();
    live.UseShortcutsCH = !live.UseShortcutsCH;
    if (live.UseShortcutsCH)
        pTree->ChangeNumberIcon();
    else
        pTree->ResetNumberIcon();
}

// The list is refilled so it takes the new order.
void CHFrame::SetNewestClipsAtTheTop(bool flag) {
    pTree->newestAtTop = flag;
    RefreshList();
}
