// What a snippets tab needs of the main window: paths, the page and title, showing and hiding, the preview popup,
// the paste target and keystroke, the clipboard listener, usage counters, the modal-dialog flag, the other tabs
// and the update notification. The main window implements this and registers itself; until it does (and in tests)
// a stand-in serves a tab on its own.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

class MyClipboardBaseFormatFilter;
class MyTabFrameBase;
class wxFrame;
struct ClipPreviewData;

class SnippetsTabHost {
public:
    virtual ~SnippetsTabHost() = default;

    // ---- Tabs and the window ----
    // GetPathToDBFileFromOptions(tabPath, 2): the snippets file of the tab's "/Tab/%i" group.
    virtual wxString GetPathToDBFileFromOptions(const wxString& tabPath, int kind) = 0;
    // MainFrame::IsActiveTab.
    virtual bool IsActiveTab(MyTabFrameBase* tab) = 0;
    // MainFrame::LoadDatabaseInLockedTabs.
    virtual void LoadDatabaseInLockedTabs(const wxString& password) = 0;
    // The main window: it takes the tab's menu bar and its toolbar (a child inserted at the top of its sizer), and
    // the preview stands beside it. Null when there is none.
    virtual wxFrame* GetMainWindow() = 0;
    // The caption the main window was created with; the tab's caption is "<base> (<tab title>)".
    virtual wxString GetBaseCaption() = 0;
    virtual void SetMainWindowTitle(const wxString& title) = 0;
    // MainFrame::Tabs: every live tab in page order.
    virtual std::vector<MyTabFrameBase*> GetTabs() = 0;
    // Makes the tab the notebook's current page.
    virtual void SelectTab(MyTabFrameBase* tab) = 0;
    // MainFrame::ChooseSnippetsDatabase: another snippets tab that is ready, chosen by the user; null when none.
    virtual MyTabFrameBase* ChooseSnippetsDatabase(MyTabFrameBase* asking) = 0;

    // ---- Showing ----
    // MainFrame::ShowMainWindow at its default place, and MainFrame::HideToTray (which does nothing while a modal
    // dialog of the program runs).
    virtual void ShowMainWindow() = 0;
    virtual void HideToTray() = 0;
    // Our main window is the desktop's foreground window.
    virtual bool IsMainWindowInFront() = 0;
    virtual void ShowPreviewTip(const ClipPreviewData& data, int x, int y, int altX) = 0;
    virtual void HidePreviewTip() = 0;
    // ModalDialogShown: set while a modal dialog of a tab runs (the window then neither hides nor quits).
    virtual void SetModalDialogShown(bool shown) = 0;
    // OpenedByMouseHold, read and cleared: the window was opened by holding a mouse button, whose release must
    // not open the tree's context menu.
    virtual bool TakeOpenedByMouseHold() = 0;

    // ---- Pasting ----
    // ClipboardListenerArmed: cleared while the tab writes the clipboard itself; and LastClipboardTick.
    virtual void SetClipboardListenerArmed(bool armed) = 0;
    virtual void SetLastClipboardTick(std::uint32_t tick) = 0;
    // pRestoreFilter: the capture filter of reads made on the user's behalf (may be null).
    virtual MyClipboardBaseFormatFilter* GetRestoreFilter() = 0;
    // Brings the window the user came from to the front and confirms it; true when it is in front.
    virtual bool ActivatePasteTarget() = 0;
    // MainFrame::SendPasteKeystroke: Ctrl+V, or Shift+Insert (with the clip on the primary selection too).
    virtual void SendPasteKeystroke() = 0;
    // MainFrame::PreparePasteKeystroke: the clip on the primary selection ahead of the keystroke.
    virtual void PreparePasteKeystroke() {}
    // MainFrame::CountCopyPaste.
    virtual void CountCopyPaste(bool isCopy) = 0;

    // ---- Notification and the end ----
    // After a reload: LastUpdatedSN becomes the tab, and the main window's notification shows the text.
    virtual void NotifySnippetsUpdated(MyTabFrameBase* tab, const wxString& text) = 0;
    // The tab goes: LastUpdatedSN (and anything else that points at it) lets go of it.
    virtual void ForgetTab(MyTabFrameBase* tab) = 0;
    // The developer keys: close the main window without asking and start the program again.
    virtual void QuitAndRestart() = 0;
};

// The registered main window, or the stand-in while none is registered.
SnippetsTabHost& GetSnippetsTabHost();
// Registers the main window (null goes back to the stand-in). The main window unregisters itself when it goes.
void SetSnippetsTabHost(SnippetsTabHost* host);
