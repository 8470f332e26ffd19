// The main window's side of HistoryPasteHost.
#include "app/AppGlobals.h"
#include "ui/history/HistoryPasteHost.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/MyTabFrameBase.h"

#include "ui/kit/FluentNotebook.h"

namespace {

// Holds no state of its own. Every call goes through Frame(), which dereferences the global
// pMainFrame without a check, so the host may only be used while GetMainFramePasteHost returns it.
class MainFramePasteHost : public HistoryPasteHost {
public:
    MainFrame& Frame() { return *pMainFrame; }

    void SetClipboardListenerArmed(bool armed) override { Frame().ClipboardListenerArmed = armed; }
    // Without a tick source, LastClipboardTick keeps its previous value.
    void NoteOwnClipboardWrite() override {
        if (Frame().tickSource)
            Frame().LastClipboardTick = Frame().tickSource();
    }
    bool IsClipboardChangeUncaptured(qm::platform::WindowId owner) override {
        return Frame().IsClipboardChangeUncaptured(owner);
    }
    void CountCopyPaste(bool isCopy) override { Frame().CountCopyPaste(isCopy); }
    void HideToTray() override { Frame().HideToTray(); }
    void ShowMainWindowAtCaret() override { Frame().ShowMainWindow(false); }
    void ActivatePasteTarget() override { Frame().ActivatePasteTarget(); }
    void SendPasteKeystroke() override { Frame().SendPasteKeystroke(); }
    void PreparePasteKeystroke() override { Frame().PreparePasteKeystroke(); }
    void ShowPreviewTip(const ClipPreviewData& data, int x, int y, int altX) override {
        Frame().ShowPreviewTip(data, x, y, altX);
    }
    void HidePreviewTip() override { Frame().HidePreviewTip(); }
    wxPoint GetCaretPosition(bool centreOnMonitor) override { return Frame().GetCaretPosition(centreOnMonitor); }
    MyClipboardBaseFormatFilter* GetRestoreFilter() override { return Frame().pRestoreFilter; }
    bool IsForegroundAppExcluded() override { return Frame().IsForegroundAppExcluded(); }
    void SetModalDialogShown(bool shown) override { Frame().ModalDialogShown = shown; }
    // Read and clear: the flag is reported once, and later calls return false until the frame sets
    // it again.
    bool TakeOpenedByMouseHold() override {
        const bool was = Frame().OpenedByMouseHold;
        Frame().OpenedByMouseHold = false;
        return was;
    }
    wxWindow* GetMainWindow() override { return &Frame(); }
    MyTabFrameBase* ChooseSnippetsDatabase() override { return Frame().ChooseSnippetsDatabase(nullptr); }
    // True when any tab of type MFB_SN reports ready; an empty tab list gives false.
    bool HasReadySnippetsTab() override {
        for (MyTabFrameBase* tab : Frame().Tabs)
            if (tab->ftype == MFB_SN && tab->IsTabReady())
                return true;
        return false;
    }
    void SelectTab(MyTabFrameBase* tab) override {
        // A missing notebook, a null tab, or a tab that is not a notebook page leaves the
        // selection as it is.
        if (!Frame().pNotebook || !tab)
            return;
        const int page = Frame().pNotebook->GetPageIndex(tab);
        if (page != wxNOT_FOUND)
            Frame().pNotebook->SetSelection(static_cast<size_t>(page));
    }
    bool IsMainWindowInFront() override { return Frame().IsInFront(); }
    void QuitAndRestart() override { Frame().Relaunch(); }
};

} // namespace

// The single host is a function-local static made on the first call. Null is returned while no
// main frame exists, so callers must check the result.
HistoryPasteHost* GetMainFramePasteHost() {
    static MainFramePasteHost host;
    return pMainFrame ? &host : nullptr;
}
