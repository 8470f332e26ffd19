// The history tab's paste, copy and type-in: a clip into the window the user came from, onto the clipboard, as
// plain text, key by key, several merged or one by one; quick copy with its preview and its paste on key release;
// the plain paste of the clipboard; the default action of an activated item.
#include "ui/history/CHFrame.h"

#include "core/LiveOptions.h"
#include "core/clip/ClipboardCapture.h"
#include "core/clip/MCContentData.h"
#include "core/clip/MyClipboardBase.h"
#include "core/clip/MyClipboardBaseFormatFilter.h"
#include "core/history/ClipPreviewData.h"
#include "core/history/MyDataProvider.h"
#include "core/input/Keystrokes.h"
#include "platform/api/Platform.h"
#include "ui/history/CHTreeCtrl.h"
#include "ui/history/HistoryCommandRules.h"
#include "ui/history/HistoryPasteHost.h"
#include "ui/history/PasteSequence.h"
#include "ui/shell/PasteKeystroke.h"
#include "utility/ClipBitmap.h"
#include "utility/TickCount.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/weakref.h>

using namespace qm::history;

namespace {

// Runs what is pending, with the user's input held back (the toolkit's safe yield without greying our windows).
void YieldToEvents() {
    // Pending timers, paints and other events run; keyboard and mouse input is held back. Without
    // an app or an active loop, nothing runs.
    if (!wxTheApp)
        return;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT);
}

// With no key injector, Shift counts as up.
bool IsShiftDown() {
    qm::platform::KeyInjector* keys = qm::platform::GetPlatform().GetKeyInjector();
    return keys && keys->IsKeyDown(qm::VK_SHIFT);
}

// The main window is asked anew at each step: a quit handled during a pause may have closed it.
PasteShell MakePasteShell(wxWindow* owner) {
    PasteShell shell;
    // Each callback looks up the host when called, not when the shell is made.
    shell.setListenerArmed = [](bool armed) { GetHistoryPasteHost().SetClipboardListenerArmed(armed); };
    shell.noteOwnClipboardWrite = [] { GetHistoryPasteHost().NoteOwnClipboardWrite(); };
    shell.isUncapturedChange = [](qm::platform::WindowId owner) {
        return GetHistoryPasteHost().IsClipboardChangeUncaptured(owner);
    };
    shell.countPaste = [] { GetHistoryPasteHost().CountCopyPaste(false); };
    shell.hideToTray = [] { GetHistoryPasteHost().HideToTray(); };
    shell.showMainWindow = [] { GetHistoryPasteHost().ShowMainWindowAtCaret(); };
    shell.activateTarget = [] { GetHistoryPasteHost().ActivatePasteTarget(); };
    shell.sendPasteKeystroke = [] { GetHistoryPasteHost().SendPasteKeystroke(); };
    shell.preparePasteKeystroke = [] { GetHistoryPasteHost().PreparePasteKeystroke(); };
    shell.hidePreviewTip = [] { GetHistoryPasteHost().HidePreviewTip(); };
    shell.yield = &YieldToEvents;
    shell.isTargetOurs = [] { return qm::shell::IsForegroundOurs(qm::platform::GetPlatform()); };
    shell.takeOwnInput = &qm::shell::YieldWithInput;
    shell.now = &GetTickCount;
    // The restore filter is taken once, at creation.
    shell.restoreFilter = GetHistoryPasteHost().GetRestoreFilter();
    shell.owner = owner;
    return shell;
}

// The options are a snapshot taken for one sequence; changes made during the paste are not seen.
PasteOptions MakePasteOptions() {
    const qm::LiveOptions& live = qm::GetLiveOptions();
    PasteOptions options;
    options.restoreClipboard = live.RestoreClipboard;
    options.markersWhenPasting = live.AddClipboardViewerIgnoreFormatWhenPasting;
    options.markersWhenRestoring = live.AddClipboardViewerIgnoreFormatWhenRestoring;
    options.hideWindowAfter = live.HideWindowAfter;
    options.sleepMs = live.Sleep;
    return options;
}

// Sets a busy flag of the tab for a scope that runs the event loop; the tab may be gone at its end (a quit handled
// during a pause), and then nothing is touched.
class BusyScope {
public:
    // The member pointer lets one scope guard either pasteBusy or plainPasteBusy.
    BusyScope(CHFrame* tab, bool CHFrame::*flag) : tab(tab), flag(flag) { tab->*flag = true; }
    ~BusyScope() {
        if (tab)
            tab.get()->*flag = false;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    wxWeakRef<CHFrame> tab;
    bool CHFrame::*flag;
};

} // namespace

bool CHFrame::PasteContent(const std::shared_ptr<MCContentDataBase>& content, bool keepWindow,
                           const std::shared_ptr<MultiplePastingContolData>& settings) {
    if (pasteBusy)
        return false; // one paste at a time: a hotkey pressed during the pauses is dropped
    BusyScope busy(this, &CHFrame::pasteBusy);
    PasteSequence sequence(qm::platform::GetPlatform(), MakePasteShell(this), MakePasteOptions());
    // Without settings, one content is pasted. With settings, the selected clips go one by one,
    // each fetched by id when its turn comes. The fetch checks the tab and the database each time
    // because pauses run the event loop.
    if (!settings)
        return sequence.PasteContent(content, keepWindow);
    wxWeakRef<CHFrame> self(this);
    return sequence.PasteOneByOne(
        GetSelectedClipItems(*pTree), *settings,
        [self](std::int32_t id) {
            if (!self || !self->IsDatabaseOpen())
                return std::shared_ptr<MCContentDataBase>();
            return self->pProvider->GetClipboardContentDataBase(id, false);
        },
        keepWindow);
}

bool CHFrame::PasteSingleContent(const std::shared_ptr<MCContentDataBase>& content) {
    PasteSequence sequence(qm::platform::GetPlatform(), MakePasteShell(this), MakePasteOptions());
    return sequence.PasteSingleContent(content);
}

bool CHFrame::PasteSelectedItems(bool plain) {
    if (!IsDatabaseOpen())
        return false;
    if (IsShiftDown()) {
        // The target must not see Shift held; Shift always means plain text.
        qm::SendKeyUp(qm::VK_SHIFT);
        plain = true;
    }
    const std::vector<wxTreeItemId> selected = pTree->GetSelectedItemsInOrder();
    // With zero or one row selected, the focused row is pasted, whether selected or not. Id 0
    // means no clip.
    if (selected.size() <= 1) {
        const wxTreeItemId focused = pTree->GetFocusedItem();
        const std::int32_t id = focused.IsOk() ? pTree->GetMyItemId(focused) : 0;
        if (id == 0)
            return false;
        const auto content = pProvider->GetClipboardContentDataBase(id, false);
        if (!content)
            return false;
        if (plain)
            ReduceToPlainText(content);
        wxWeakRef<CHFrame> self(this);
        const bool pasted = PasteContent(content, false, nullptr);
        // Highlighting runs only if the tab survived the paste's event loop.
        if (self)
            HighlightPastedItem();
        return pasted;
    }
    // Several clips: one text, oldest first whatever the list's orientation.
    SelectedClipsMerger merger(pTree);
    // A blank line separates the clips in the merged text.
    merger.SetSeparator("\r\n\r\n");
    merger.isReverse = pTree->newestAtTop;
    wxWeakRef<CHFrame> self(this);
    const bool pasted = PasteContent(MakeTextContent(merger.Merge()), false, nullptr);
    // All selected rows are highlighted only after a successful paste with a highlight style set.
    if (self && pasted && qm::GetLiveOptions().PastedItemsHighlightStyle != 0)
        for (const wxTreeItemId& item : selected)
            HighlightPastedItem(item);
    return pasted;
}

bool CHFrame::CopyItemToClipboard(std::int32_t id, bool plain) {
    if (id == 0 || !IsDatabaseOpen())
        return false;
    if (IsShiftDown()) {
        qm::SendKeyUp(qm::VK_SHIFT);
        plain = true;
    }
    HistoryPasteHost& host = GetHistoryPasteHost();
    host.CountCopyPaste(true);
    const qm::LiveOptions& live = qm::GetLiveOptions();
    std::shared_ptr<MCContentDataBase> content;
    // -1 stands for the merged selection, as CopySelectedItems passes it. The merge is text, so
    // plain does not matter there.
    if (id == -1) {
        SelectedClipsMerger merger(pTree);
        merger.SetSeparator("\r\n\r\n");
        merger.isReverse = pTree->newestAtTop;
        content = MakeTextContent(merger.Merge());
        if (live.PastedItemsHighlightStyle != 0)
            for (const wxTreeItemId& item : pTree->GetSelectedItemsInOrder())
                HighlightPastedItem(item);
    } else {
        content = pProvider->GetClipboardContentDataBase(id, false);
        if (!content)
            return false;
        if (plain) {
            ReduceToPlainText(content);
            if (content->formats.empty())
                return false; // a picture has no text: the clipboard stays as it is
        }
        HighlightPastedItem();
    }
    CopyShell shell;
    shell.setListenerArmed = [](bool armed) { GetHistoryPasteHost().SetClipboardListenerArmed(armed); };
    // CopyToClipboard can set the tab's flag to skip the duplicate check on the capture that
    // follows.
    shell.skipDuplicateCheck = [this] { skipDuplicateCheck = true; };
    shell.yield = &YieldToEvents;
    shell.owner = this;
    if (CopyCaptureRuleFor(live.CatchDataCopiedFromQuillmere).disarmListener)
        host.NoteOwnClipboardWrite(); // a notification that comes late is dropped too
    return CopyToClipboard(content, live.CatchDataCopiedFromQuillmere, live.AddClipboardViewerIgnoreFormatWhenCopying,
                           shell);
}

void CHFrame::CopySelectedItems(bool plain) {
    if (!IsDatabaseOpen())
        return;
    // The split between one clip and several matches PasteSelectedItems.
    if (pTree->GetSelectedItemsInOrder().size() <= 1) {
        const wxTreeItemId focused = pTree->GetFocusedItem();
        const std::int32_t id = focused.IsOk() ? pTree->GetMyItemId(focused) : 0;
        if (id == 0)
            return;
        CopyItemToClipboard(id, plain);
    } else {
        CopyItemToClipboard(-1, false);
    }
    // The window is hidden after a copy when the option asks for it.
    if (qm::GetLiveOptions().HideWindowAfter)
        GetHistoryPasteHost().HideToTray();
}

void CHFrame::TypeInFocusedItem() {
    // The pasteBusy check and the BusyScope below keep type-in from overlapping a paste.
    if (!IsDatabaseOpen() || pasteBusy)
        return;
    const wxTreeItemId focused = pTree->GetFocusedItem();
    const std::int32_t id = focused.IsOk() ? pTree->GetMyItemId(focused) : 0;
    if (id == 0)
        return;
    // No text means this clip type is not typed, and nothing happens.
    const std::optional<wxString> text = TypeInText(pProvider->GetDescriptionById(id), pTree->GetMyItemType(focused));
    if (!text)
        return;
    BusyScope busy(this, &CHFrame::pasteBusy);
    GetHistoryPasteHost().CountCopyPaste(false);
    HighlightPastedItem();
    GetHistoryPasteHost().HidePreviewTip();
    GetHistoryPasteHost().HideToTray();
    // The target is activated before typing so the keystrokes reach it.
    GetHistoryPasteHost().ActivatePasteTarget();

    // The command's own key is Ctrl+Z: wait until Ctrl is up, a few seconds at most.
    qm::platform::KeyInjector* keys = qm::platform::GetPlatform().GetKeyInjector();
    const std::uint32_t start = GetTickCount();
    bool released = true;
    while (keys && keys->IsKeyDown(qm::VK_CONTROL)) {
        // Ctrl is polled every 15 ms for up to 3000 ms. The unsigned subtraction stays correct
        // across a tick-count wrap.
        if (GetTickCount() - start >= 3000u) {
            released = false;
            break;
        }
        keys->Pause(15);
    }
    if (released)
        qm::TypeTextByKeystrokes(*text);
    else
        wxLogWarning("Ctrl stayed down: the text was not typed");
    // The typing ran the event loop: the main window is asked anew.
    if (!qm::GetLiveOptions().HideWindowAfter)
        GetHistoryPasteHost().ShowMainWindowAtCaret();
}

void CHFrame::HighlightPastedItem(const wxTreeItemId& item) {
    if (qm::GetLiveOptions().PastedItemsHighlightStyle == 0)
        return;
    // An invalid item falls back to the focused row; with neither, nothing is highlighted.
    const wxTreeItemId target = item.IsOk() ? item : pTree->GetFocusedItem();
    if (target.IsOk())
        pTree->HighlightPastedItem(target);
}

void CHFrame::QuickCopy(bool newer, bool plain) {
    HistoryPasteHost& host = GetHistoryPasteHost();
    if (!IsDatabaseOpen() || host.IsForegroundAppExcluded())
        return;
    // Each call moves one clip newer or older from quickCopyId and quickCopyPosition.
    const QuickCopyStep step = StepQuickCopy(*pProvider, quickCopyId, quickCopyPosition, newer);
    // The position is stored even when the step finds no clip.
    quickCopyPosition = step.position;
    if (!step.clip)
        return;
    const std::shared_ptr<MCContentData>& clip = step.clip;
    if (plain)
        ReduceToPlainText(clip);

    const qm::LiveOptions& live = qm::GetLiveOptions();
    // The listener is disarmed for the write and re-armed only after the yield has run pending
    // events.
    host.SetClipboardListenerArmed(false);
    host.NoteOwnClipboardWrite();
    {
        // The content is written only if the clipboard opened; it is closed either way.
        MyClipboardBase clipboard(this, true);
        if (clipboard.opened)
            clip->PutToClipboard(clipboard, live.AddClipboardViewerIgnoreFormatWhenCopying);
        clipboard.Close();
    }
    wxWeakRef<CHFrame> self(this);
    YieldToEvents();
    if (!self)
        return; // a quit was handled meanwhile
    HistoryPasteHost& shown = GetHistoryPasteHost();
    shown.SetClipboardListenerArmed(true);
    // The next step starts from the clip just copied.
    quickCopyId = clip->id;

    // The tip's position is fixed at the first step while the timer runs, so repeated steps keep
    // it in place, 20 pixels right of and below the caret.
    if (!pKeyReleaseTimer->IsRunning())
        quickCopyTipPosition = shown.GetCaretPosition(true) + wxPoint(20, 20);
    ClipPreviewData preview;
    // The preview's app name field shows the step's position number.
    preview.appname = wxString::Format("%u", static_cast<unsigned>(quickCopyPosition));
    if (clip->type == ClipTypeImage) {
        const wxBitmap bitmap = GetBitmapFromContent(clip);
        if (bitmap.IsOk()) {
            preview.image = std::make_shared<const wxBitmap>(bitmap);
            preview.hasImage = true;
        }
    }
    // A clip that gives no bitmap shows its description instead.
    if (!preview.hasImage)
        preview.description = clip->description;
    shown.ShowPreviewTip(preview, quickCopyTipPosition.x, quickCopyTipPosition.y, 0);
    // The timer polls every 100 ms; each step restarts it.
    pKeyReleaseTimer->Start(100, wxTIMER_CONTINUOUS);
}

void CHFrame::PasteClipboardAsPlainText() {
    // A separate busy flag lets this call PasteContent, which checks pasteBusy itself.
    if (plainPasteBusy)
        return;
    BusyScope busy(this, &CHFrame::plainPasteBusy);
    auto content = std::make_shared<MCContentDataBase>();
    // The plain-text filter is set only for the clipboard read and reset right after it.
    CurrentFormatFilter = pPlainTextFilter.get();
    bool read = false;
    {
        MyClipboardBase clipboard(this, false);
        read = GetClipboardContent(clipboard, *content);
        clipboard.Close();
    }
    CurrentFormatFilter = nullptr;
    // Nothing is pasted when the read fails or finds no formats; the window is kept.
    if (read && !content->formats.empty())
        PasteContent(content, true, nullptr);
}
