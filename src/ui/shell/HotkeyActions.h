// What each global hotkey does, as a plain class over the main window's services, so tests run the whole table on
// the fake platform. One hotkey runs at a time: one that arrives while another waits for keys or a paste runs is
// dropped.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <initializer_list>
#include <optional>

namespace qm::platform {
class KeyInjector;
}

namespace qm::shell {

// Hotkey ids (the entry numbers of the hotkey list).
enum HotkeyId {
    HOTKEY_SHOW = 1,
    HOTKEY_QUICK_COPY_PREVIOUS = 2,
    HOTKEY_QUICK_COPY_NEXT = 3,
    HOTKEY_PASTE_PLAIN_TEXT = 4,
    HOTKEY_SMART_CAPTURE = 5,
    HOTKEY_SHOW_HISTORY = 6,
    HOTKEY_SHOW_SNIPPETS_1 = 7,
    HOTKEY_QUICK_COPY_PREVIOUS_PLAIN = 8,
    HOTKEY_QUICK_COPY_NEXT_PLAIN = 9,
    HOTKEY_PASTE_MENU = 10,
    HOTKEY_SHOW_SNIPPETS_2 = 11,
    HOTKEY_SHOW_SNIPPETS_3 = 12,
    HOTKEY_MONITOR_CLIPBOARD = 13,
    HOTKEY_LAST = 20,
};

// How long hotkeys 4 and 5 wait for the user to let go of the modifiers; past it the hotkey is dropped (a stuck key
// must not hang the program).
inline constexpr int kModifierWaitMs = 3000;
inline constexpr int kModifierPollMs = 10;
// How long the paste menu waits for the hotkey's key to be let go.
inline constexpr int kHotkeyReleaseWaitMs = 2000;

// The main window's side of the hotkeys.
class HotkeyHost {
public:
    virtual ~HotkeyHost() = default;

    virtual bool IsForegroundAppExcluded() = 0;
    // "/Options/OldSwichShow" from the configuration.
    virtual bool ReadOldSwichShow() = 0;
    virtual bool IsMainWindowShown() = 0;
    virtual bool IsMainWindowIconized() = 0;
    virtual bool IsMainWindowActive() = 0;
    // The taskbar is the foreground window and the main window was in front before it.
    virtual bool IsTaskbarInFrontAfterMainWindow() = 0;
    // Shows the window at its place (the caret's, when `at` is given).
    virtual void ShowMainWindow(std::optional<wxPoint> at) = 0;
    virtual void HideToTray() = 0;
    virtual wxPoint GetCaretPosition() = 0;

    // Pages: the history tab's (0) and the n-th snippets tab's (1 to 3) index in the notebook, -1 when there is none.
    virtual int FindPage(int which) = 0;
    virtual int GetCurrentPage() = 0;
    virtual void SelectPage(int index) = 0;

    // The history tab; each does nothing without one.
    virtual bool HasHistoryTab() = 0;
    virtual bool IsHistoryOpen() = 0;
    virtual void QuickCopy(bool newer, bool plain) = 0;
    virtual void PasteClipboardAsPlainText() = 0;
    // Arms a Smart Capture and sends the copy keystroke (after the modifiers are let go, bounded); false when not.
    virtual bool ArmSmartCapture() = 0;
    // A paste of the program runs.
    virtual bool IsPasteRunning() = 0;

    virtual bool IsClipMenuShowing() = 0;
    virtual void ShowClipMenu() = 0;

    // Toggles monitoring as the menu command does; the new state.
    virtual bool ToggleMonitoring() = 0;
    virtual void ClearLastUpdatedSnippets() = 0;
    virtual void ShowNotification(const wxString& message) = 0;

    // Waits until the hotkey's key is let go (our grab owns the keyboard meanwhile), bounded.
    virtual void WaitForHotkeyRelease(int timeoutMs) = 0;
    // For the modifier waits; null when the desktop offers none.
    virtual platform::KeyInjector* GetKeys() = 0;
};

// The notification of hotkey 13: "Monitor clipboard: Enabled" or "... Disabled" (translated).
wxString MonitorNotificationText(bool enabled);

// Waits until none of the keys is held, polling with the injector's pause (events keep flowing); false when one is
// still held after `timeoutMs`.
bool WaitForKeysUp(platform::KeyInjector& keys, std::initializer_list<int> virtualKeys, int timeoutMs = kModifierWaitMs,
                   int pollMs = kModifierPollMs);

class HotkeyActions {
public:
    explicit HotkeyActions(HotkeyHost& host) : host(host) {}

    // A hotkey arrived: false when it is dropped because another one or a paste runs.
    bool Accepts() const;
    // Runs the action of hotkey `id` (1 to 20; 14 to 20 do nothing).
    void Run(int id);
    bool IsBusy() const { return busy; }

private:
    void ShowOrToggle();
    void ShowAtCaretWithPage(int which);
    void PasteAsPlainText();
    void SmartCapture();
    void PasteMenu();
    void ToggleMonitoring();

    HotkeyHost& host;
    bool busy = false;
    // "/Options/OldSwichShow", read on the first use of hotkey 1 and kept for the run.
    std::optional<bool> oldSwitchShow;
};

} // namespace qm::shell
