/*
 * Supplies the paste host that the history tab talks to. When GetMainFramePasteHost returns the
 * main window's host, that host is used. Otherwise a local host is used: its window, tray,
 * preview, dialog and snippets calls do nothing, but it still sends the paste keystroke through
 * the input layer and asks the platform for the caret. This way a tab without the main window can
 * still paste into whatever has the focus.
 */
#include "ui/history/HistoryPasteHost.h"

#include "core/LiveOptions.h"
#include "core/input/Keystrokes.h"
#include "platform/api/Platform.h"

#include <wx/utils.h>
#include <wx/window.h>

namespace {

// A tab without the main window: nothing to hide or show; the keystroke goes to whatever has the focus.
class StandInPasteHost : public HistoryPasteHost {
public:
    void SetClipboardListenerArmed(bool) override {}
    void NoteOwnClipboardWrite() override {}
    void CountCopyPaste(bool) override {}
    void HideToTray() override {}
    void ShowMainWindowAtCaret() override {}
    void ActivatePasteTarget() override {}
    // The live option is read at every paste, so a change takes effect on the next paste. In both
    // branches the modifier goes down before the key press and comes up after it.
    void SendPasteKeystroke() override {
        if (qm::GetLiveOptions().PasteWithCtrlV) {
            qm::SendKeyDown(qm::VK_CONTROL);
            qm::SendKeyPress('V');
            qm::SendKeyUp(qm::VK_CONTROL);
        } else {
            qm::SendKeyDown(qm::VK_SHIFT);
            qm::SendKeyPress(qm::VK_INSERT);
            qm::SendKeyUp(qm::VK_SHIFT);
        }
    }
    void ShowPreviewTip(const ClipPreviewData&, int, int, int) override {}
    void HidePreviewTip() override {}
    // The argument is ignored. When there is no platform, no window service, or the platform
    // reports no caret, this falls back to the mouse pointer.
    wxPoint GetCaretPosition(bool) override {
        if (qm::platform::Platform* platform = qm::platform::PeekPlatform())
            if (qm::platform::Windows* windows = platform->GetWindows())
                if (auto caret = windows->GetCaretPosition())
                    return wxPoint(caret->x, caret->y);
        return wxGetMousePosition();
    }
    MyClipboardBaseFormatFilter* GetRestoreFilter() override { return nullptr; }
    bool IsForegroundAppExcluded() override { return false; }
    void SetModalDialogShown(bool) override {}
    bool TakeOpenedByMouseHold() override { return false; }
    wxWindow* GetMainWindow() override { return nullptr; }
    MyTabFrameBase* ChooseSnippetsDatabase() override { return nullptr; }
    bool HasReadySnippetsTab() override { return false; }
    void SelectTab(MyTabFrameBase*) override {}
    // True whenever this program has any active window at all, not only the main window.
    bool IsMainWindowInFront() override {
        wxWindow* active = wxGetActiveWindow();
        return active != nullptr;
    }
    void QuitAndRestart() override {}
};

} // namespace

// The main frame's host is looked up on every call, so the result follows the main window as it
// appears and goes. The function-local host lives until the program ends.
HistoryPasteHost& GetHistoryPasteHost() {
    static StandInPasteHost standIn;
    if (HistoryPasteHost* host = GetMainFramePasteHost())
        return *host;
    return standIn;
}
