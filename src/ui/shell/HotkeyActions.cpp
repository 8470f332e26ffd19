/*
 * Runs the action behind each global hotkey id against a HotkeyHost, which supplies every window,
 * tab and desktop query. Run lets a hotkey through only when Accepts finds nothing else running,
 * then holds the busy flag while the action runs, so a hotkey that arrives during one of the
 * action's waits is dropped. Most actions first check the foreground application against the
 * exclusion list. WaitForKeysUp is the bounded modifier wait used before a plain-text paste, and
 * MonitorNotificationText builds the message shown after monitoring is toggled.
 */
#include "ui/shell/HotkeyActions.h"

#include "platform/api/KeyInjector.h"
#include "platform/api/VirtualKeys.h"

#include <wx/intl.h>

namespace qm::shell {

// Reuses the menu item's translation and strips its "&" mnemonic marker, so "&Monitor clipboard"
// gives "Monitor clipboard: Enabled".
wxString MonitorNotificationText(bool enabled) {
    wxString label = wxGetTranslation("&Monitor clipboard");
    label.Replace("&", wxString());
    return label + ": " + (enabled ? wxGetTranslation("Enabled") : wxGetTranslation("Disabled"));
}

// Checks before each pause. With 3000 ms and a 10 ms poll, a key held throughout is checked at 0,
// 10, … 3000 ms (301 checks, 300 pauses) before false comes back. A timeout of 0 checks once.
bool WaitForKeysUp(platform::KeyInjector& keys, std::initializer_list<int> virtualKeys, int timeoutMs, int pollMs) {
    for (int waited = 0;; waited += pollMs) {
        bool held = false;
        for (int key : virtualKeys)
            held = held || keys.IsKeyDown(key);
        if (!held)
            return true;
        if (waited >= timeoutMs)
            return false;
        keys.Pause(pollMs);
    }
}

bool HotkeyActions::Accepts() const {
    return !busy && !host.IsPasteRunning();
}

void HotkeyActions::Run(int id) {
    if (!Accepts())
        return;
    // Set before dispatch: any waits inside the action can let events through, and a hotkey that
    // arrives then fails Accepts and is dropped.
    busy = true;
    switch (id) {
    case HOTKEY_SHOW:
        ShowOrToggle();
        break;
    case HOTKEY_QUICK_COPY_PREVIOUS:
    case HOTKEY_QUICK_COPY_NEXT:
    case HOTKEY_QUICK_COPY_PREVIOUS_PLAIN:
    case HOTKEY_QUICK_COPY_NEXT_PLAIN:
        // Quick copy leaves out excluded applications itself.
        if (host.HasHistoryTab())
            host.QuickCopy(id == HOTKEY_QUICK_COPY_NEXT || id == HOTKEY_QUICK_COPY_NEXT_PLAIN,
                           id == HOTKEY_QUICK_COPY_PREVIOUS_PLAIN || id == HOTKEY_QUICK_COPY_NEXT_PLAIN);
        break;
    case HOTKEY_PASTE_PLAIN_TEXT:
        PasteAsPlainText();
        break;
    case HOTKEY_SMART_CAPTURE:
        SmartCapture();
        break;
    case HOTKEY_SHOW_HISTORY:
        ShowAtCaretWithPage(0);
        break;
    case HOTKEY_SHOW_SNIPPETS_1:
        ShowAtCaretWithPage(1);
        break;
    case HOTKEY_SHOW_SNIPPETS_2:
        ShowAtCaretWithPage(2);
        break;
    case HOTKEY_SHOW_SNIPPETS_3:
        ShowAtCaretWithPage(3);
        break;
    case HOTKEY_PASTE_MENU:
        PasteMenu();
        break;
    case HOTKEY_MONITOR_CLIPBOARD:
        ToggleMonitoring();
        break;
    default:
        break; // 14 to 20 are reserved: consumed
    }
    busy = false;
}

void HotkeyActions::ShowOrToggle() {
    if (host.IsForegroundAppExcluded())
        return;
    // Read once, on the first use, and kept for the rest of the run.
    if (!oldSwitchShow)
        oldSwitchShow = host.ReadOldSwichShow();
    // With the option off, or the window hidden or minimized, the hotkey only shows the window.
    // Otherwise an active window, or one the taskbar click just covered, goes to the tray.
    if (!*oldSwitchShow || !host.IsMainWindowShown() || host.IsMainWindowIconized()) {
        host.ShowMainWindow(std::nullopt);
        return;
    }
    if (host.IsMainWindowActive() || host.IsTaskbarInFrontAfterMainWindow())
        host.HideToTray();
    else
        host.ShowMainWindow(std::nullopt);
}

void HotkeyActions::ShowAtCaretWithPage(int which) {
    if (host.IsForegroundAppExcluded())
        return;
    // Read first, before this window changes page or shows.
    const wxPoint caret = host.GetCaretPosition();
    // A tab that does not exist leaves the current page; the window still opens.
    const int page = host.FindPage(which);
    if (page >= 0 && page != host.GetCurrentPage())
        host.SelectPage(page);
    host.ShowMainWindow(caret);
}

void HotkeyActions::PasteAsPlainText() {
    if (host.IsForegroundAppExcluded() || !host.HasHistoryTab())
        return;
    platform::KeyInjector* keys = host.GetKeys();
    // Without an injector there is no wait. A Ctrl or Alt still held after the timeout drops the
    // hotkey.
    if (keys && !WaitForKeysUp(*keys, {VK_CONTROL, VK_MENU}))
        return;
    host.PasteClipboardAsPlainText();
}

void HotkeyActions::SmartCapture() {
    if (!host.HasHistoryTab() || !host.IsHistoryOpen() || host.IsForegroundAppExcluded())
        return;
    // Waits for Alt, Shift and Ctrl (bounded), arms the capture and sends the copy keystroke.
    host.ArmSmartCapture();
}

void HotkeyActions::PasteMenu() {
    // A second hotkey 10 while the menu is up opens the main window instead.
    if (host.IsClipMenuShowing()) {
        host.ShowMainWindow(std::nullopt);
        return;
    }
    // A popup menu cannot take the keyboard while our grab of the hotkey's key holds it.
    host.WaitForHotkeyRelease(kHotkeyReleaseWaitMs);
    // The menu is no wait: hotkey 10 again while it shows brings up the main window.
    busy = false;
    host.ShowClipMenu();
}

void HotkeyActions::ToggleMonitoring() {
    // Takes the new state from the host, so the notification matches what was actually set.
    const bool enabled = host.ToggleMonitoring();
    host.ClearLastUpdatedSnippets();
    host.ShowNotification(MonitorNotificationText(enabled));
}

} // namespace qm::shell
