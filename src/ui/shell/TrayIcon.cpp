/*
 * Shows the program's icon in the tray and turns its clicks and menu choices into calls on the
 * main window through GetMainWindowCalls. The constructor tries to set the icon at once; if no
 * tray host takes it, a one-second timer retries until it succeeds or gives up. Pointer moves,
 * left clicks and menu openings record the window in front, so the paste target is the window the
 * user left for the icon. The menu is rebuilt from DescribeTrayMenu each time it opens.
 */
#include "ui/shell/TrayIcon.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "platform/api/Platform.h"
#include "ui/kit/FluentIcons.h"
#include "ui/shell/MainWindowCalls.h"
#include "ui/shell/TrayMenu.h"
#include "utility/Utilities.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <unistd.h>

// The retry timer's id routes its ticks to OnRetryTimer; the menu ids are the ones
// DescribeTrayMenu gives its entries.
wxBEGIN_EVENT_TABLE(CTrayIcon, wxTaskBarIcon) EVT_TIMER(TIMER_ID_TRAY_RETRY, CTrayIcon::OnRetryTimer)
    EVT_TASKBAR_MOVE(CTrayIcon::OnMouseMove) EVT_TASKBAR_LEFT_DOWN(CTrayIcon::OnLeftDown)
        EVT_MENU(qm::shell::ID_TRAY_EXIT, CTrayIcon::OnExit) EVT_MENU(qm::shell::ID_TRAY_OPEN, CTrayIcon::OnOpen)
            EVT_MENU(qm::shell::ID_TRAY_MONITOR, CTrayIcon::OnMonitorClipboard)
                EVT_TASKBAR_BALLOON_CLICK(CTrayIcon::OnBalloonClick)
                    EVT_TASKBAR_BALLOON_TIMEOUT(CTrayIcon::OnBalloonTimeout) wxEND_EVENT_TABLE()

                        namespace {
    // With these numbers one try takes at most 11 × 50 = 550 ms, and after the constructor's try
    // the timer allows 12 more, a second apart, before the program runs on without an icon.
    constexpr int kAttempts = 11;
    constexpr int kAttemptPauseMs = 50;
    constexpr int kRetryIntervalMs = 1000;
    constexpr int kMaxRetries = 12;
} // namespace

CTrayIcon::CTrayIcon(const wxIcon& icon, const wxString& tooltip) : icon(icon), tooltip(tooltip) {
    if (!TrySetIcon()) {
        // The timer is owned here and deleted by the destructor or once retrying ends.
        retryTimer = new wxTimer(this, TIMER_ID_TRAY_RETRY);
        retryTimer->Start(kRetryIntervalMs);
    }
    openImage = LoadImageFromZip(ResourceArchiveUrl, "icons\\paste_clipboard.png", wxBITMAP_TYPE_PNG);
    exitImage = LoadImageFromZip(ResourceArchiveUrl, "icons\\power-off_red.png", wxBITMAP_TYPE_PNG);
}

CTrayIcon::~CTrayIcon() {
    delete retryTimer;
}

bool CTrayIcon::TrySetIcon() {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // GTK's status icon reports success with no tray host to show it: only a host counts. Without one, waiting
        // here only stalls the clipboard listener; the retry timer looks again later.
        if (!IsAvailable())
            return false;
        if (SetIcon(icon, tooltip))
            return true;
        wxMilliSleep(kAttemptPauseMs);
    }
    return false;
}

void CTrayIcon::OnRetryTimer(wxTimerEvent&) {
    if (!retryTimer)
        return;
    // A success skips the increment through the short circuit, so retryCount holds only failed
    // retries; a success or the twelfth failure stops the timer.
    if (!TrySetIcon() && ++retryCount < kMaxRetries)
        return;
    delete retryTimer;
    retryTimer = nullptr;
}

wxMenu* CTrayIcon::CreatePopupMenu() {
    // GTK tells of no pointer resting on the icon: the menu request is the moment to look at what is in front.
    RememberForegroundWindow();
    const long setting = qm::GetLiveOptions().ToolbarSettings2;
    auto* menu = new wxMenu;
    for (const qm::shell::TrayMenuEntry& entry :
         qm::shell::DescribeTrayMenu(setting, qm::GetLiveOptions().MonitorClipBoard)) {
        if (entry.id == 0) {
            menu->AppendSeparator();
        } else if (entry.checkItem) {
            menu->AppendCheckItem(entry.id, entry.label)->Check(entry.checked);
        } else if (!entry.fluentIcon.empty()) {
            CreateMenuItemWithIcon(menu, entry.id, entry.label, entry.fluentIcon, static_cast<int>(setting), false);
        } else {
            // Entries without a Fluent icon use the images loaded in the constructor: the open
            // entry its own, any other the exit picture; an image that failed to load gives an
            // item without a bitmap.
            const wxImage& picture = entry.id == qm::shell::ID_TRAY_OPEN ? openImage : exitImage;
            AppendMenuItem(menu, entry.id, entry.label, wxString(), picture.IsOk() ? wxBitmap(picture) : wxNullBitmap);
        }
    }
    return menu;
}

void CTrayIcon::RememberForegroundWindow() {
    qm::platform::Windows* windows = qm::platform::GetPlatform().GetWindows();
    if (!windows)
        return;
    const qm::platform::WindowId window = windows->GetForegroundWindow();
    MainWindowCalls& calls = GetMainWindowCalls();
    // The last foreground window is recorded even when it is none or ours; only another process's
    // window becomes the paste target.
    calls.SetLastForegroundWindow(window);
    if (window != 0 && windows->GetWindowProcessId(window) != static_cast<int>(getpid()))
        calls.SetPrevForegroundWindow(window);
}

void CTrayIcon::OnMouseMove(wxTaskBarIconEvent&) {
    RememberForegroundWindow();
}

void CTrayIcon::OnLeftDown(wxTaskBarIconEvent&) {
    RememberForegroundWindow();
    GetMainWindowCalls().ToggleMainWindow();
}

void CTrayIcon::OnOpen(wxCommandEvent&) {
    GetMainWindowCalls().ShowMainWindow();
}

void CTrayIcon::OnMonitorClipboard(wxCommandEvent&) {
    GetMainWindowCalls().OnMonitorClipboardClick();
}

void CTrayIcon::OnExit(wxCommandEvent&) {
    // Quitting deletes this icon: not from inside its own menu's handling.
    wxTheApp->CallAfter([] { GetMainWindowCalls().Quit(false); });
}

void CTrayIcon::OnBalloonClick(wxTaskBarIconEvent&) {
    GetMainWindowCalls().OpenLastUpdatedSN();
}

void CTrayIcon::OnBalloonTimeout(wxTaskBarIconEvent&) {}
