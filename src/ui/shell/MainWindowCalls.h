// The main window as the tray icon and the single-instance service reach it. The main window registers itself with
// SetMainWindowCalls; until then a stand-in drives the frame the main-frame global holds.
#pragma once

#include "platform/api/PlatformTypes.h"

class MainWindowCalls {
public:
    virtual ~MainWindowCalls() = default;

    // MainFrame::ToggleMainWindow: shows the window when it is hidden, minimised or not in front, else hides it.
    virtual void ToggleMainWindow() = 0;
    // MainFrame::ShowMainWindow(false, none).
    virtual void ShowMainWindow() = 0;
    // MainFrame::Quit: asks "Quit program?" when the options say so (unless forced), then saves and ends.
    virtual void Quit(bool force) = 0;
    // MainFrame::OnMonitorClipboardClick: switches clipboard monitoring and stores the new state.
    virtual void OnMonitorClipboardClick() = 0;
    // MainFrame::OnOpenLastUpdatedSN: opens the snippets tab that was updated last.
    virtual void OpenLastUpdatedSN() = 0;
    // hLastForegroundWnd: the window in front when the tray icon was used; hPrevForegroundWnd: the paste target.
    virtual void SetLastForegroundWindow(qm::platform::WindowId window) = 0;
    virtual void SetPrevForegroundWindow(qm::platform::WindowId window) = 0;
};

// The registered calls, or the stand-in.
MainWindowCalls& GetMainWindowCalls();
// Registers the main window's calls; null brings the stand-in back. The caller keeps ownership.
void SetMainWindowCalls(MainWindowCalls* calls);
