/*
 * Forwards the tray icon's and the single-instance service's calls to the main-frame global
 * pMainFrame, each doing nothing while that pointer is null. GetMainWindowCalls hands out a
 * substitute set through SetMainWindowCalls when there is one, else this forwarder.
 */
#include "ui/shell/MainWindowCalls.h"

#include "app/AppGlobals.h"
#include "ui/shell/MainFrame.h"

namespace {

// The main window itself, while it exists.
class MainFrameCalls : public MainWindowCalls {
public:
    void ToggleMainWindow() override {
        if (pMainFrame)
            pMainFrame->ToggleMainWindow();
    }
    void ShowMainWindow() override {
        if (pMainFrame)
            pMainFrame->ShowMainWindow(false);
    }
    void Quit(bool force) override {
        if (pMainFrame)
            pMainFrame->Quit(force);
    }
    void OnMonitorClipboardClick() override {
        if (!pMainFrame)
            return;
        // Sent through the window's own event handling as a menu command with
        // ID_MONITOR_CLIPBOARD, so whatever handler the window binds to that id runs, as for a
        // menu click.
        wxCommandEvent event(wxEVT_MENU, ID_MONITOR_CLIPBOARD);
        event.SetEventObject(pMainFrame);
        pMainFrame->ProcessWindowEvent(event);
    }
    void OpenLastUpdatedSN() override {
        if (!pMainFrame)
            return;
        wxCommandEvent event;
        pMainFrame->OnOpenLastUpdatedSN(event);
    }
    void SetLastForegroundWindow(qm::platform::WindowId window) override {
        if (pMainFrame)
            pMainFrame->hLastForegroundWnd = window;
    }
    void SetPrevForegroundWindow(qm::platform::WindowId window) override {
        if (pMainFrame)
            pMainFrame->hPrevForegroundWnd = window;
    }
};

MainFrameCalls g_mainFrame;
MainWindowCalls* g_calls = nullptr;

} // namespace

MainWindowCalls& GetMainWindowCalls() {
    // A null g_calls falls back to g_mainFrame, a namespace-scope object, so the returned
    // reference is never null.
    return g_calls ? *g_calls : g_mainFrame;
}

void SetMainWindowCalls(MainWindowCalls* calls) {
    g_calls = calls;
}
