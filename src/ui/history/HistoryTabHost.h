// What the history tab needs of the main window: the database path of a tab, whether the tab is the current page,
// the window title, showing the window, the preview, the caret and the excluded foreground applications. The main
// window implements this and registers itself; until it does (and in tests) a stand-in serves a tab on its own.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class MyTabFrameBase;

class HistoryTabHost {
public:
    virtual ~HistoryTabHost() = default;

    // The database file of the tab with configuration group `tabPath` ("/Tab/1") of kind `kind` (1 history).
    virtual wxString GetPathToDBFileFromOptions(const wxString& tabPath, int kind) = 0;
    // True when `tab` is the notebook's current page.
    virtual bool IsActiveTab(MyTabFrameBase* tab) = 0;
    // Offers the password to every tab whose database is not open.
    virtual void LoadDatabaseInLockedTabs(const wxString& password) = 0;
    // The caption the main window was created with; a view's title is built from it.
    virtual wxString GetBaseCaption() = 0;
    virtual void SetMainWindowTitle(const wxString& title) = 0;
    // Shows the main window at its default place.
    virtual void ShowMainWindow() = 0;
    virtual void HidePreviewTip() = 0;
    // The caret of the foreground application in screen coordinates (the pointer on this desktop).
    virtual wxPoint GetCaretPosition() = 0;
    // True when the foreground application is one the hotkeys must leave alone.
    virtual bool IsForegroundAppExcluded() = 0;
};

// The registered main window, or the stand-in while none is registered.
HistoryTabHost& GetHistoryTabHost();
// Registers the main window (null goes back to the stand-in). The main window unregisters itself when it goes.
void SetHistoryTabHost(HistoryTabHost* host);
