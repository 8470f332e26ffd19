// What delivers a snippet: pasting into the window the user came from (the clipboard saved before and put back
// once the target has taken the snippet), copying, typing it in key by key, the default action of an activated
// item, and the preview beside the main window.
#include "ui/snippets/SNFrame.h"

#include "core/EventSources.h"
#include "core/LiveOptions.h"
#include "core/clip/MCContentDataBase.h"
#include "core/clip/MyClipboardBase.h"
#include "core/clip/MyClipboardBaseFormatFilter.h"
#include "core/history/ClipPreviewData.h"
#include "core/input/Keystrokes.h"
#include "core/snippets/SNDataBase.h"
#include "core/snippets/SNDataProvider.h"
#include "core/snippets/SnippetTypeIn.h"
#include "platform/api/Platform.h"
#include "ui/shell/PasteKeystroke.h"
#include "ui/snippets/SNTreeCtrl.h"
#include "ui/snippets/SnippetWaits.h"
#include "ui/snippets/SnippetsTabHost.h"
#include "utility/ClipBitmap.h"
#include "utility/TickCount.h"

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {

// How long the previous clipboard waits for the target to fetch the snippet before it goes back anyway.
constexpr int kFetchWaitMs = 2000;

std::uint64_t RequestCount(qm::platform::Clipboard* selection) {
    return selection ? selection->GetRequestCount() : 0;
}

// Pastes run one at a time: a second command that arrives during the waits of one is dropped.
class PasteGuard {
public:
    explicit PasteGuard(bool& flag) : flag(flag), entered(!flag) { flag = true; }
    ~PasteGuard() {
        if (entered)
            flag = false;
    }
    bool Entered() const { return entered; }

private:
    bool& flag;
    bool entered;
};

} // namespace

void SnippetPasteWithDelays() {
    using qm::snippets::PauseKeepingEvents;
    const int delay = static_cast<int>(std::max(0L, qm::GetLiveOptions().Sleep));
    // The pause after the write includes offering the clip for the keystroke (its round trips are no extra wait).
    const auto writtenAt = std::chrono::steady_clock::now();
    PauseKeepingEvents(0);
    GetSnippetsTabHost().PreparePasteKeystroke();
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - writtenAt);
    PauseKeepingEvents(static_cast<int>(std::max<std::int64_t>(0, delay - spent.count())));
    PauseKeepingEvents(0);
    PauseKeepingEvents(150);
    GetSnippetsTabHost().SendPasteKeystroke();
    PauseKeepingEvents(0);
    PauseKeepingEvents(delay);
}

// ---- Paste ----

void SNFrame::PasteSelectedSnippet() {
    const SNTreeCtrl::MyItemData* data = pTree->GetMyItemData(GetCurrentItem());
    if (!data || data->type == SNT_FOLDER || !IsDatabaseOpen())
        return;
    if (std::shared_ptr<SNDataBase> snippet = pProvider->GetSnippetData(data->id))
        PasteClipSnippet(snippet, false);
}

void SNFrame::PasteClipSnippet(const std::shared_ptr<SNDataBase>& snippet, bool fromPasteMenu) {
    PasteGuard guard(pasting);
    if (!guard.Entered() || !snippet)
        return;
    ++pasteCount;
    SnippetsTabHost& host = GetSnippetsTabHost();
    const qm::LiveOptions& live = qm::GetLiveOptions();
    host.SetClipboardListenerArmed(false);
    host.CountCopyPaste(false);
    if (!fromPasteMenu)
        host.HideToTray();

    std::shared_ptr<MCContentDataBase> saved;
    if (live.RestoreClipboard) {
        CurrentFormatFilter = host.GetRestoreFilter();
        auto previous = std::make_shared<MCContentDataBase>();
        MyClipboardBase clipboard(this);
        if (clipboard.Open()) {
            previous->GetFromClipboard(clipboard);
            clipboard.Close();
        }
        if (!previous->formats.empty())
            saved = previous;
    }

    // The window the user came from gets the focus back (confirmed by the desktop) before any key goes out.
    host.ActivatePasteTarget();
    qm::snippets::PauseKeepingEvents(20);
    if (!qm::snippets::WaitForModifiersReleased(false, qm::snippets::kModifierWaitMs))
        wxLogDebug("Modifier keys still held; pasting anyway");

    qm::platform::Platform* platform = qm::platform::PeekPlatform();
    qm::platform::Clipboard* clipboardService = platform ? platform->GetClipboard() : nullptr;
    qm::platform::Clipboard* primaryService = platform ? platform->GetPrimarySelection() : nullptr;
    const std::uint64_t clipboardRequests = RequestCount(clipboardService);
    const std::uint64_t primaryRequests = RequestCount(primaryService);
    const bool pasted = snippet->Paste();

    if (saved) {
        // The target asks for the snippet some time after the keystroke: the old content goes back only once it
        // has fetched it (or the wait ran out), else it would paste the old content.
        const auto fetched = [&] {
            return RequestCount(clipboardService) != clipboardRequests ||
                   RequestCount(primaryService) != primaryRequests;
        };
        if (pasted) {
            // A window of ours gets the keystroke as our own input, held back by the pauses: let it through.
            const bool ours = platform && qm::shell::IsForegroundOurs(*platform);
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFetchWaitMs);
            while (!fetched() && std::chrono::steady_clock::now() < end) {
                if (ours)
                    qm::shell::YieldWithInput();
                if (!fetched())
                    qm::snippets::PauseKeepingEvents(10);
            }
        }
        if (clipboardService && !clipboardService->HoldsOwnWrite()) {
            // Another program copied meanwhile: its copy is newer than the one kept, and is captured as any other.
            wxLogDebug("The clipboard changed during the paste: the previous content is not put back");
            saved.reset();
        }
    }
    if (saved) {
        wxLogNull quiet;
        host.SetLastClipboardTick(GetTickCount());
        MyClipboardBase clipboard(this);
        if (clipboard.Open()) {
            saved->PutToClipboard(clipboard, live.AddClipboardViewerIgnoreFormatWhenRestoring);
            // So does one that copies after the check above, up to the moment of the write.
            clipboard.CloseReplacingOwnWrite();
        }
    }
    qm::snippets::PauseKeepingEvents(0);
    host.SetClipboardListenerArmed(true);
    if (!fromPasteMenu)
        FinishCopyOrPaste(true);
}

void SNFrame::FinishCopyOrPaste(bool paste) {
    const qm::LiveOptions& live = qm::GetLiveOptions();
    if (live.CollapseTreeAfterPasting)
        ClearFilterOrCollapse();
    if (paste) {
        if (!live.HideWindowAfter)
            GetSnippetsTabHost().ShowMainWindow();
    } else if (live.HideWindowAfter) {
        GetSnippetsTabHost().HideToTray();
    }
}

// ---- Copy ----

void SNFrame::CopySelectedSnippet() {
    const SNTreeCtrl::MyItemData* data = pTree->GetMyItemData(GetCurrentItem());
    if (!data || data->type == SNT_FOLDER || !IsDatabaseOpen())
        return;
    GetSnippetsTabHost().CountCopyPaste(true);
    if (std::shared_ptr<SNDataBase> snippet = pProvider->GetSnippetData(data->id))
        snippet->CopyToCB();
    qm::snippets::PauseKeepingEvents(0);
    FinishCopyOrPaste(false);
}

// ---- Type in ----

wxString SNFrame::TypeInText(const std::shared_ptr<SNDataBase>& snippet) {
    switch (snippet->type) {
    case SNT_RTF:
        return qm::snippets::TypeInTextOfTextSnippet(pProvider->GetSnippetFieldText(snippet->id, "description"),
                                                     qm::GetSnippetActions().ExpandMacros);
    case SNT_TEXT:
        return qm::snippets::TypeInTextOfTextSnippet(pProvider->GetSnippetFieldText(snippet->id, "data"),
                                                     qm::GetSnippetActions().ExpandMacros);
    case SNT_CLIP:
        if (auto clip = std::dynamic_pointer_cast<SNDataClip>(snippet))
            return qm::snippets::TypeInTextOfClip(*clip->content);
        return wxString();
    default:
        return wxString();
    }
}

void SNFrame::TypeInSelectedSnippet() {
    const SNTreeCtrl::MyItemData* data = pTree->GetMyItemData(GetCurrentItem());
    if (!data || !IsDatabaseOpen())
        return;
    std::shared_ptr<SNDataBase> snippet = pProvider->GetSnippetData(data->id);
    if (!snippet)
        return;
    const wxString text = TypeInText(snippet);
    if (text.empty())
        return;
    PasteGuard guard(pasting);
    if (!guard.Entered())
        return;
    ++typeInCount;
    SnippetsTabHost& host = GetSnippetsTabHost();
    host.CountCopyPaste(false);
    host.HidePreviewTip();
    host.HideToTray();
    // Ctrl+Z itself may still be held: the typed keys must not become Ctrl shortcuts.
    if (!qm::snippets::WaitForModifiersReleased(true, qm::snippets::kModifierWaitMs))
        wxLogDebug("Ctrl still held; typing anyway");
    host.ActivatePasteTarget();
    qm::TypeTextByKeystrokes(text);
    if (!qm::GetLiveOptions().HideWindowAfter)
        host.ShowMainWindow();
}

// ---- Activation ----

void SNFrame::OnItemActivated(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    const SNTreeCtrl::MyItemData* data = pTree->GetMyItemData(item);
    if (!data || item == pTree->GetRootItem())
        return;
    if (data->type == SNT_FOLDER) {
        pTree->Toggle(item);
        return;
    }
    // The command runs once the activation (a double click, Enter) is over.
    pendingActivation = qm::GetLiveOptions().PastingClipIsDefaultAction ? MENU_ID_SN_PASTE : MENU_ID_SN_COPY;
    activationTimer->StartOnce(kActivationDelayMs);
}

// ---- Preview ----

void SNFrame::ShowTooltipForCurrentItem() {
    ShowPreviewForItem(pTree->GetSelection());
}

void SNFrame::ShowPreviewForItem(const wxTreeItemId& item) {
    SnippetsTabHost& host = GetSnippetsTabHost();
    if (!host.IsMainWindowInFront() || !pTree->IsShownOnScreen())
        return;
    const SNTreeCtrl::MyItemData* data = pTree->GetMyItemData(item);
    if (!data || item == pTree->GetRootItem() || !IsDatabaseOpen()) {
        host.HidePreviewTip();
        return;
    }
    ClipPreviewData preview;
    if (data->type == SNT_FOLDER) {
        preview.appname = _("Folder");
        preview.description = pTree->GetItemText(item);
    } else {
        preview.appname = pTree->GetItemText(item);
        if (data->type == SNT_CLIP) {
            if (auto clip = std::dynamic_pointer_cast<SNDataClip>(pProvider->GetSnippetData(data->id))) {
                preview.description = clip->description;
                const wxBitmap bitmap = GetBitmapFromContent(clip->content);
                if (bitmap.IsOk()) {
                    preview.image = std::make_shared<const wxBitmap>(bitmap);
                    preview.hasImage = true;
                    preview.showTextWithImage = true;
                }
            } else {
                preview.description = pProvider->GetSnippetFieldText(data->id, "description");
            }
        } else if (data->type == SNT_RTF) {
            preview.description = pProvider->GetSnippetFieldText(data->id, "description");
        } else {
            preview.description = pProvider->GetSnippetFieldText(data->id, "data");
        }
    }
    wxFrame* main = host.GetMainWindow();
    const wxRect rect = main ? main->GetScreenRect() : wxRect();
    // Beside the main window, level with the top of the tree on screen.
    host.ShowPreviewTip(preview, rect.x + rect.width + 1, pTree->GetScreenPosition().y, rect.x - 2);
}
