// The program's icon in the tray: a left click shows or hides the main window, its menu opens the window, switches
// clipboard monitoring and exits. On X11 it is an XEmbed status icon, which needs a tray host; until one is there
// setting the icon is retried, and without one the program runs on without it.
#pragma once

#include <wx/icon.h>
#include <wx/image.h>
#include <wx/taskbar.h>

class wxTimer;
class wxTimerEvent;

enum { TIMER_ID_TRAY_RETRY = 1 };

class CTrayIcon : public wxTaskBarIcon {
public:
    CTrayIcon(const wxIcon& icon, const wxString& tooltip);
    ~CTrayIcon() override;

    // Up to 11 attempts 50 ms apart to show the icon; true at the first that a tray host accepts.
    bool TrySetIcon();

    // The menu the toolkit shows on a right click (and deletes afterwards).
    wxMenu* CreatePopupMenu() override;

    // For tests: the failed retries so far, and whether the retry timer still runs.
    int GetRetryCount() const { return retryCount; }
    bool IsRetrying() const { return retryTimer != nullptr; }

private:
    void OnRetryTimer(wxTimerEvent& event);
    void OnMouseMove(wxTaskBarIconEvent& event);
    void OnLeftDown(wxTaskBarIconEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnMonitorClipboard(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnBalloonClick(wxTaskBarIconEvent& event);
    void OnBalloonTimeout(wxTaskBarIconEvent& event);
    // The window in front becomes the main window's last foreground window, and its paste target unless it is ours.
    void RememberForegroundWindow();

    wxIcon icon;
    wxString tooltip;
    int retryCount = 0;
    wxTimer* retryTimer = nullptr;
    wxImage openImage;
    wxImage exitImage;

    wxDECLARE_EVENT_TABLE();
};
