// The main window as the tray icon and the single-instance service reach it: the main-frame global by default (each
// call does nothing while there is none), or what a test puts in its place.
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

MainWindowCalls& GetMainWindowCalls();
// Puts other calls in place of the main window's; null brings the main window back. The caller keeps ownership.
void SetMainWindowCalls(MainWindowCalls* calls);
