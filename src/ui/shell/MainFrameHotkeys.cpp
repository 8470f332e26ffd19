// The main window's hotkeys and mouse gestures: the hotkey list registered for the window, each hotkey delivered as
// wxEVT_HOTKEY and run by HotkeyActions over the window's services, and the desktop's mouse observer feeding the
// gesture rules, whose two timers are the window's.
#include "ui/shell/MainFrameHotkeys.h"

#include "core/LiveOptions.h"
#include "core/input/Keystrokes.h"
#include "platform/api/Hotkeys.h"
#include "platform/api/KeyInjector.h"
#include "platform/api/Platform.h"
#include "platform/api/VirtualKeys.h"
#include "platform/api/Windows.h"
#include "ui/history/CClipMenu.h"
#include "ui/history/CHFrame.h"
#include "ui/kit/FluentNotebook.h"
#include "ui/shell/GestureRules.h"
#include "ui/shell/HotkeyActions.h"
#include "ui/shell/HotkeyList.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/MainFrameServices.h"
#include "ui/shell/MyTabFrameBase.h"

#include <wx/config.h>
#include <wx/notifmsg.h>
#include <wx/utils.h>

// Non-null only after Start succeeded in UpdateMouseHook, and nulled wherever the observer stops;
// while null the gesture hooks fall back to wxGetMousePosition and a default ScreenSize.
qm::platform::MouseEvents* MouseHookHandle = nullptr;

namespace {

// Uses the platform object if one already exists, otherwise falls back to GetPlatform.
qm::platform::Platform* Desktop() {
    qm::platform::Platform* platform = qm::platform::PeekPlatform();
    return platform ? platform : &qm::platform::GetPlatform();
}

// After a right-button hold opened the window, the button's release goes to the window that got the press (X11
// gives the pointer to it), so no menu request of ours may ever consume OpenedByMouseHold: it is cleared once the
// button has been seen up twice in a row this far apart.
constexpr int kHoldReleaseCheckMs = 250;

} // namespace

// Adapts the frame to the HotkeyHost interface that HotkeyActions runs against, and owns the
// gesture tracker, whose hooks drive the frame's two gesture timers, plus a timer that watches the
// right button after a hold. Created lazily on load or mouse-hook update; unloading leaves it in
// place.
struct MainFrame::HotkeyRuntime : qm::shell::HotkeyHost {
    explicit HotkeyRuntime(MainFrame& frame) : frame(frame), gestures(MakeGestureHooks()) {
        holdReleaseCheck.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CheckHoldRelease(); });
    }

    // ---- HotkeyHost ----
    bool IsForegroundAppExcluded() override { return frame.IsForegroundAppExcluded(); }
    bool ReadOldSwichShow() override {
        wxConfigBase* config = wxConfigBase::Get(false);
        return config && config->ReadBool("/Options/OldSwichShow", false);
    }
    bool IsMainWindowShown() override { return frame.IsShown(); }
    // OnIconize only hides and marks the window, so the mark counts as iconized as well as a real
    // iconic state.
    bool IsMainWindowIconized() override { return frame.IsMarkedIconized() || frame.IsIconized(); }
    bool IsMainWindowActive() override { return frame.IsActive() || frame.IsInFront(); }
    // True only when the taskbar window is known (non-zero) and in the foreground, and the last
    // foreground window the frame recorded was the desktop window.
    bool IsTaskbarInFrontAfterMainWindow() override {
        qm::platform::Windows* windows = Desktop()->GetWindows();
        return frame.hTaskbarWnd != 0 && windows && windows->GetForegroundWindow() == frame.hTaskbarWnd &&
               frame.hLastForegroundWnd == frame.GetDesktopWindowId();
    }
    void ShowMainWindow(std::optional<wxPoint> at) override { frame.ShowMainWindow(false, at); }
    void HideToTray() override { frame.HideToTray(); }
    wxPoint GetCaretPosition() override { return frame.GetCaretPosition(false); }
    // 0 picks the history tab and any other number goes to GetSNTabX; -1 with no notebook or no
    // such page.
    int FindPage(int which) override {
        if (!frame.pNotebook)
            return -1;
        wxWindow* page = which == 0 ? static_cast<wxWindow*>(frame.pHistoryTab) : frame.GetSNTabX(which);
        return page ? frame.pNotebook->GetPageIndex(page) : -1;
    }
    int GetCurrentPage() override { return frame.pNotebook ? frame.pNotebook->GetSelection() : -1; }
    void SelectPage(int index) override {
        if (frame.pNotebook)
            frame.pNotebook->SetSelection(static_cast<size_t>(index));
    }
    bool HasHistoryTab() override { return frame.pHistoryTab != nullptr; }
    bool IsHistoryOpen() override { return frame.pHistoryTab && frame.pHistoryTab->IsDatabaseOpen(); }
    void QuickCopy(bool newer, bool plain) override { frame.pHistoryTab->QuickCopy(newer, plain); }
    void PasteClipboardAsPlainText() override { frame.pHistoryTab->PasteClipboardAsPlainText(); }
    bool ArmSmartCapture() override { return frame.pHistoryTab->ArmSmartCapture(); }
    bool IsPasteRunning() override {
        return frame.pHistoryTab && (frame.pHistoryTab->pasteBusy || frame.pHistoryTab->plainPasteBusy);
    }
    // Null when pClipMenu is unset or is not a CClipMenu; the two menu calls below then do
    // nothing.
    CClipMenu* ClipMenu() { return dynamic_cast<CClipMenu*>(frame.pClipMenu); }
    bool IsClipMenuShowing() override {
        CClipMenu* menu = ClipMenu();
        return menu && menu->IsShowing;
    }
    void ShowClipMenu() override {
        if (CClipMenu* menu = ClipMenu())
            menu->ShowClipMenu();
    }
    bool ToggleMonitoring() override {
        // Shares the menu's toggle, including its config write, and reports the new state.
        frame.OnMonitorClipboardClick();
        return qm::GetLiveOptions().MonitorClipBoard;
    }
    // After this, OpenLastUpdatedSN finds nothing and returns early.
    void ClearLastUpdatedSnippets() override { frame.LastUpdatedSN = nullptr; }
    void ShowNotification(const wxString& message) override {
        if (!frame.pNotification)
            return;
        frame.pNotification->SetMessage(message);
        frame.pNotification->Show(wxNotificationMessage::Timeout_Auto);
    }
    void WaitForHotkeyRelease(int timeoutMs) override {
        if (qm::platform::Hotkeys* hotkeys = Desktop()->GetHotkeys())
            hotkeys->WaitForKeyRelease(timeoutMs);
    }
    qm::platform::KeyInjector* GetKeys() override { return Desktop()->GetKeyInjector(); }

    // ---- Gestures ----
    qm::shell::GestureHooks MakeGestureHooks() {
        qm::shell::GestureHooks hooks;
        hooks.startHoldTimer = [this](int ms) { frame.MouseHoldTimer.StartOnce(ms); };
        hooks.stopHoldTimer = [this] { frame.MouseHoldTimer.Stop(); };
        hooks.startCornerTimer = [this](int ms) { frame.ScreenCornerTimer.StartOnce(ms); };
        hooks.stopCornerTimer = [this] { frame.ScreenCornerTimer.Stop(); };
        hooks.pointer = [] {
            if (MouseHookHandle)
                return MouseHookHandle->GetPointerPosition();
            const wxPoint p = wxGetMousePosition();
            return qm::platform::Point{p.x, p.y};
        };
        hooks.screen = [] { return MouseHookHandle ? MouseHookHandle->GetScreenSize() : qm::platform::ScreenSize{}; };
        hooks.mainWindowInFront = [this] { return frame.IsInFront(); };
        hooks.foregroundExcluded = [this] { return frame.IsForegroundAppExcluded(); };
        hooks.releaseButton = [](int flags, int xButton) { qm::SendMouseInput(flags, xButton); };
        // Pauses through the key injector when there is one, otherwise sleeps the calling thread.
        hooks.pause = [](int ms) {
            if (qm::platform::KeyInjector* keys = Desktop()->GetKeyInjector())
                keys->Pause(ms);
            else
                wxMilliSleep(static_cast<unsigned long>(ms));
        };
        // A show from a right-button hold sets OpenedByMouseHold and starts the periodic release
        // check from a zero count before the window is shown.
        hooks.showAtMouse = [this](bool byRightHold) {
            if (byRightHold) {
                frame.OpenedByMouseHold = true;
                releaseSeenUp = 0;
                holdReleaseCheck.Start(kHoldReleaseCheckMs);
            }
            frame.ShowMainWindow(true);
        };
        return hooks;
    }

    // Any down reading resets the count, so the flag clears only after two up readings in a row: a
    // button already up at the first tick clears it at the second, about 500 ms after the show.
    // The check stops too once the flag was cleared elsewhere or no key injector exists.
    void CheckHoldRelease() {
        qm::platform::KeyInjector* keys = Desktop()->GetKeyInjector();
        if (!frame.OpenedByMouseHold || !keys) {
            holdReleaseCheck.Stop();
            return;
        }
        releaseSeenUp = keys->IsKeyDown(qm::VK_RBUTTON) ? 0 : releaseSeenUp + 1;
        if (releaseSeenUp >= 2) {
            frame.OpenedByMouseHold = false;
            holdReleaseCheck.Stop();
        }
    }

    MainFrame& frame;
    qm::shell::HotkeyActions actions{*this};
    qm::shell::GestureTracker gestures;
    wxTimer holdReleaseCheck;
    int releaseSeenUp = 0;
    // Keeps repeated loads from binding wxEVT_HOTKEY twice.
    bool hotkeyEventBound = false;
};

// May run again, as after a failed restart: the runtime and the event binding are reused, while
// the handler and the stored list are installed anew. Legacy settings are converted before the
// list loads, and the mouse observer is updated last.
void MainFrame::LoadHotkeysAndMouseHook(double lastVersion) {
    if (!hotkeyRuntime)
        hotkeyRuntime = std::make_shared<HotkeyRuntime>(*this);
    if (wxConfigBase* config = wxConfigBase::Get(false))
        ConvertLegacyHotkeys(*config, lastVersion);

    if (!hotkeyRuntime->hotkeyEventBound) {
        Bind(wxEVT_HOTKEY, &MainFrame::OnHotKey, this, qm::shell::HOTKEY_SHOW, qm::shell::HOTKEY_LAST);
        hotkeyRuntime->hotkeyEventBound = true;
    }
    if (qm::platform::Hotkeys* hotkeys = Desktop()->GetHotkeys()) {
        // Dropped on arrival while another hotkey waits or a paste runs; otherwise handled from the event loop.
        hotkeys->SetHandler([this](int id) {
            if (!hotkeyRuntime || !hotkeyRuntime->actions.Accepts())
                return;
            // wxQueueEvent takes ownership of the heap-allocated event, so it is not deleted here.
            auto* event = new wxKeyEvent(wxEVT_HOTKEY);
            event->SetId(id);
            event->SetEventObject(this);
            wxQueueEvent(this, event);
        });
    }
    CHotkeList list;
    list.Load();
    list.RegisterAll(this);

    UpdateMouseHook();
}

// The handler is cleared first so no more hotkey events are queued; then the stored list and every
// id from HOTKEY_SHOW to HOTKEY_LAST are unregistered. The observer and all three timers stop, but
// the runtime stays for a later load.
void MainFrame::UnloadHotkeysAndMouseHook() {
    if (qm::platform::Platform* platform = qm::platform::PeekPlatform()) {
        if (qm::platform::Hotkeys* hotkeys = platform->GetHotkeys()) {
            hotkeys->SetHandler(nullptr);
            CHotkeList list;
            list.Load();
            list.UnregisterAll(this);
            // Also what the options registered and have not stored yet.
            for (int id = qm::shell::HOTKEY_SHOW; id <= qm::shell::HOTKEY_LAST; ++id)
                MyUnregisterHotKey(this, id);
        }
    }
    if (MouseHookHandle) {
        MouseHookHandle->Stop();
        MouseHookHandle = nullptr;
    }
    MouseHoldTimer.Stop();
    ScreenCornerTimer.Stop();
    if (hotkeyRuntime)
        hotkeyRuntime->holdReleaseCheck.Stop();
}

// Pushes the current options to the tracker on every call. If the options want the observer it
// starts only when not running, and a failed Start leaves MouseHookHandle null; otherwise the
// observer and both gesture timers stop.
void MainFrame::UpdateMouseHook() {
    if (!hotkeyRuntime)
        hotkeyRuntime = std::make_shared<HotkeyRuntime>(*this);
    const qm::shell::GestureOptions options = qm::shell::GestureOptionsFrom(qm::GetLiveOptions());
    hotkeyRuntime->gestures.SetOptions(options);
    if (qm::shell::WantsMouseObserver(options)) {
        if (MouseHookHandle)
            return;
        qm::platform::MouseEvents* mouse = Desktop()->GetMouseEvents();
        // Without an observer the gestures stay off.
        if (mouse && mouse->Start([this](const qm::platform::MouseEvent& event) { OnMouseHook(event); }))
            MouseHookHandle = mouse;
        return;
    }
    if (MouseHookHandle) {
        MouseHookHandle->Stop();
        MouseHookHandle = nullptr;
    }
    MouseHoldTimer.Stop();
    ScreenCornerTimer.Stop();
}

void MainFrame::OnHotKey(wxKeyEvent& event) {
    if (hotkeyRuntime)
        hotkeyRuntime->actions.Run(event.GetId());
}

// After each event the tracker's hold start is mirrored into MouseHoldStart.
void MainFrame::OnMouseHook(const qm::platform::MouseEvent& event) {
    if (!hotkeyRuntime)
        return;
    hotkeyRuntime->gestures.OnMouseEvent(event);
    const qm::platform::Point start = hotkeyRuntime->gestures.GetHoldStart();
    MouseHoldStart = wxPoint(start.x, start.y);
}

void MainFrame::OnGestureTimer(int timerId) {
    if (!hotkeyRuntime)
        return;
    if (timerId == TIMER_ID_MOUSE_HOLD)
        hotkeyRuntime->gestures.OnHoldTimer();
    else if (timerId == TIMER_ID_SCREEN_CORNER)
        hotkeyRuntime->gestures.OnCornerTimer();
}

// OnMouseHoldTimer, OnScreenCornerTimer and Relaunch call these four services; until they are
// filled, those handlers skip their work.
void RegisterHotkeyServices() {
    MainFrameServices& services = GetMainFrameServices();
    services.loadHotkeys = [](MainFrame& frame, double lastVersion) { frame.LoadHotkeysAndMouseHook(lastVersion); };
    services.unloadHotkeys = [](MainFrame& frame) { frame.UnloadHotkeysAndMouseHook(); };
    services.onMouseHoldTimer = [](MainFrame& frame) { frame.OnGestureTimer(TIMER_ID_MOUSE_HOLD); };
    services.onScreenCornerTimer = [](MainFrame& frame) { frame.OnGestureTimer(TIMER_ID_SCREEN_CORNER); };
}
