// What the history tab's paste, copy, menus and commands need of the main window: its clipboard listener, hiding
// and showing, the paste target and keystroke, the preview popup, the modal-dialog flag and the snippets tabs. The
// main window serves it; without one (a tab on its own, in tests) a stand-in pastes straight through the platform.
#pragma once

#include "platform/api/PlatformTypes.h"

#include <wx/gdicmn.h>

class MyClipboardBaseFormatFilter;
class MyTabFrameBase;
class wxTextCtrl;
class wxWindow;
struct ClipPreviewData;

class HistoryPasteHost {
public:
    virtual ~HistoryPasteHost() = default;

    virtual void SetClipboardListenerArmed(bool armed) = 0;
    // The program writes the clipboard now: the listener's debounce drops the notification.
    virtual void NoteOwnClipboardWrite() = 0;
    // Another program's change to `owner` was dropped by the listener and no capture has read it yet.
    virtual bool IsClipboardChangeUncaptured(qm::platform::WindowId) { return false; }
    virtual void CountCopyPaste(bool isCopy) = 0;
    virtual void HideToTray() = 0;
    // Shows the main window again at the caret.
    virtual void ShowMainWindowAtCaret() = 0;
    // Brings the window the user came from to the front (confirmed, bounded).
    virtual void ActivatePasteTarget() = 0;
    // Ctrl+V or Shift+Insert into the paste target.
    virtual void SendPasteKeystroke() = 0;
    // What the keystroke needs ahead of it (the clip on the primary selection), done during the paste's pause.
    virtual void PreparePasteKeystroke() {}
    virtual void ShowPreviewTip(const ClipPreviewData& data, int x, int y, int altX) = 0;
    virtual void HidePreviewTip() = 0;
    virtual wxPoint GetCaretPosition(bool centreOnMonitor) = 0;
    // The policy that reads the clipboard put back after a paste.
    virtual MyClipboardBaseFormatFilter* GetRestoreFilter() = 0;
    virtual bool IsForegroundAppExcluded() = 0;
    virtual void SetModalDialogShown(bool shown) = 0;
    // True once after the window was opened by holding a mouse button (the release must not open a menu).
    virtual bool TakeOpenedByMouseHold() = 0;
    // The main window (the clip editors' parent, the toolbar's home); null without one.
    virtual wxWindow* GetMainWindow() = 0;
    // A ready snippets tab, the user's pick when there are several; null when none.
    virtual MyTabFrameBase* ChooseSnippetsDatabase() = 0;
    virtual bool HasReadySnippetsTab() = 0;
    // Makes `tab` the notebook's current page.
    virtual void SelectTab(MyTabFrameBase* tab) = 0;
    // Our main window is the desktop's foreground window (the preview shows only then).
    virtual bool IsMainWindowInFront() = 0;
    // Ends the program and starts it again (the developer keys).
    virtual void QuitAndRestart() = 0;
};

// The main window when there is one, else the stand-in.
HistoryPasteHost& GetHistoryPasteHost();
// The main window's side; null while there is no main window (defined beside the main window's adapter).
HistoryPasteHost* GetMainFramePasteHost();
