// The main window: the program's only top-level window and its hub. It owns the notebook with one page per active
// tab, holds the live options every part reads, hands each clipboard change to the history tab's capture, shows and
// hides itself, and sends every paste keystroke to the window the user came from.
#pragma once

#include "platform/api/Clipboard.h"
#include "platform/api/MouseEvents.h"
#include "platform/api/PlatformTypes.h"
#include "ui/history/HistoryTabHost.h"
#include "ui/shell/ClipboardDebounce.h"
#include "ui/shell/MainWindowCalls.h"
#include "ui/shell/PasteKeystroke.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CHFrame;
class FluentNotebook;
class MyClipboardBaseFormatFilter;
class MyTabFrameBase;
class PreviewTip;
class WindowManagerHelper;
class wxAuiNotebookEvent;
class wxCommandEvent;
class wxNotificationMessage;
class wxTaskBarIcon;
class wxTextCtrl;
class wxUpdateUIEvent;
struct ClipPreviewData;

// Window, timer and command ids of the main window.
enum {
    ID_MAIN_FRAME = 10000,
    ID_MAIN_NOTEBOOK = 10001,
    ID_FIRST_TAB = 10002,
    TIMER_ID_UPDATE_CHECK = 10103,
    TIMER_ID_MOUSE_HOLD = 10105,
    TIMER_ID_SCREEN_CORNER = 10106,
    ID_HIDE_TO_TRAY = 10107,
    ID_EXIT_WITHOUT_QUESTION = 10108,
    ID_MONITOR_CLIPBOARD = 10109,
    ID_SHOW_SMART_CAPTURE_MENU = 10110,
    ID_ALWAYS_ON_TOP = 10111,
    ID_HIDE_AFTER_PASTE = 10112,
    ID_RUN_TUTORIAL = 10113,
    ID_FEEDBACK = 10117,
    ID_SOCIAL_PAGE = 10118,
    ID_SHARE = 10119,
    ID_CHECK_FOR_UPDATES = 10120,
    ID_CLEANUP_WIZARD = 10121,
    ID_LOCK_ALL_DATABASES = 10123,
    ID_HIDDEN_RICH_TEXT = 10124,
    ID_SHOW_STARS = 10125,
};

class MainFrame : public wxFrame, public HistoryTabHost, public MainWindowCalls {
public:
    // Members at their empty values; the window comes with Create.
    MainFrame();
    ~MainFrame() override;
    // The first layout at the frame's own size, not at the few pixels wxGTK starts a frame with.
    bool Show(bool show = true) override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style);
    // Icon, clipboard listener, foreground follower, timer owners, notification object.
    void InitDialog() override;
    void CreateControls();

    // ---- Tabs ----
    void LoadTabs();
    // Loads ("/Tab/%i" group, true) or unloads (false) one tab.
    void LoadTab(const wxString& tabPath, bool load);
    wxString GetPathToDBFileFromOptions(const wxString& tabPath, int kind) override;
    // The tab's backup folder, created (0700) when missing.
    wxString GetBackupPath(const wxString& tabPath);
    MyTabFrameBase* FindTabByPath(const wxString& tabPath);
    // The n-th (1-based) snippets tab in page order, or null.
    MyTabFrameBase* GetSNTabX(int n);
    int GetSNTabCount();
    bool IsActiveTab(MyTabFrameBase* tab) override;
    void MoveTabLeft(MyTabFrameBase* tab);
    // Another ready snippets tab than `excluded`, chosen by the user when there are several; null when none.
    MyTabFrameBase* ChooseSnippetsDatabase(MyTabFrameBase* excluded);
    void ApplyFont();
    void CreateTrayIcon(bool show, bool checkOption);
    void LoadDatabaseInLockedTabs(const wxString& password) override;
    void CountCopyPaste(bool isCopy);
    void SetShowStars(bool show);

    // ---- Options ----
    void LoadOptions();
    // Saves the window's place and the values it changes itself; only the first call of a run writes.
    void SaveOptions();
    // Saves, starts the program again (hotkeys given back first) and goes only once the new instance has started;
    // otherwise it stays, takes its hotkeys back, and its end saves again.
    void Relaunch();
    // Lets the next SaveOptions write again (a relaunch that did not start; a new window in the same process).
    static void ResetOptionsSaved();

    // ---- Clipboard, showing, hiding, pasting ----
    // One notification of the platform clipboard (the listener the window registers).
    void OnClipboardUpdate(const qm::platform::ClipboardChange& change);
    // The debounce's retry of dropped changes came due.
    void OnClipboardRetry();
    // Another program's change to `owner` was dropped and not yet captured.
    bool IsClipboardChangeUncaptured(qm::platform::WindowId owner) const;
    // Another window came to the front (the platform's foreground follower).
    void OnForegroundChange(qm::platform::WindowId window);
    // The way out without a question (command 10108, the end of the session): hide, save, destroy.
    void ExitWithoutQuestion();
    wxPoint GetCaretPosition(bool centreOnMonitor);
    wxPoint GetCaretPosition() override { return GetCaretPosition(false); }
    // At the mouse, at `point`, or at the caret; brings the window (or a modal dialog of ours) to the front.
    void ShowMainWindow(bool atMouse, std::optional<wxPoint> point = std::nullopt);
    void ShowMainWindow() override { ShowMainWindow(false); }
    void HideToTray();
    void ToggleMainWindow() override;
    void Quit(bool force) override;
    // Brings the paste target to the front when another window is there; true when the target is in front.
    bool ActivatePasteTarget();
    // The paste keystroke into the paste target: Ctrl+V, or Shift+Insert with the clip offered as PRIMARY too.
    void SendPasteKeystroke();
    // Offers the clip as PRIMARY ahead of a Shift+Insert keystroke (a paste does it during its pause).
    void PreparePasteKeystroke();
    void LoadFilters();
    bool IsForegroundAppExcluded() override;
    void ShowPreviewTip(const ClipPreviewData& data, int x, int y, int altX);
    void HidePreviewTip() override;

    // ---- For the tray icon and a second start ----
    // Switches clipboard monitoring and stores the new state (menu 10109, hotkey 13, the tray menu).
    void OnMonitorClipboardClick() override;
    void OpenLastUpdatedSN() override;
    void SetLastForegroundWindow(qm::platform::WindowId window) override { hLastForegroundWnd = window; }
    void SetPrevForegroundWindow(qm::platform::WindowId window) override { hPrevForegroundWnd = window; }

    // ---- For the tabs ----
    wxString GetBaseCaption() override { return BaseCaption; }
    void SetMainWindowTitle(const wxString& title) override { SetTitle(title); }
    // The desktop's id of this window (0 before it exists there).
    qm::platform::WindowId GetDesktopWindowId();
    // This window is the desktop's foreground window.
    bool IsInFront();
    // Hidden to the tray (or minimised) rather than shown.
    bool IsMarkedIconized() const { return markedIconized; }

    // Members other parts read or write.
    std::vector<MyTabFrameBase*> Tabs;
    CHFrame* pHistoryTab = nullptr;
    wxFrame* pClipMenu = nullptr; // the paste menu's frame, once it exists
    FluentNotebook* pNotebook = nullptr;
    MyTabFrameBase* pCurrentTab = nullptr;
    wxTextCtrl* pHiddenRichText = nullptr;
    wxWindow* pSetupWizard = nullptr;
    wxWindow* pCleanupWizard = nullptr;
    qm::platform::WindowId hTaskbarWnd = 0; // no taskbar window on this desktop
    qm::platform::WindowId hPrevForegroundWnd = 0;
    qm::platform::WindowId hLastForegroundWnd = 0;
    std::uint32_t LastClipboardTick = 0;
    PreviewTip* pPreviewTip = nullptr;
    wxTimer MouseHoldTimer;
    wxTimer ScreenCornerTimer;
    wxNotificationMessage* pNotification = nullptr;
    MyTabFrameBase* LastUpdatedSN = nullptr;
    bool IsCreated = false;
    bool ModalDialogShown = false;
    bool ClipboardListenerArmed = false;
    wxTimer* pUpdateTimer = nullptr;
    wxString BaseCaption;
    wxPoint MouseHoldStart;
    bool OpenedByMouseHold = false;
    wxTaskBarIcon* pTrayIcon = nullptr;
    WindowManagerHelper* pLayoutHelper = nullptr;
    wxString HotKeyAppsPattern = "*";
    MyClipboardBaseFormatFilter* pRestoreFilter = nullptr;
    bool RestartRequested = false;

    // The millisecond clock of the debounce and the paste waits (tests set their own).
    std::function<std::uint32_t()> tickSource;

private:
    qm::platform::WindowId RunCaptureOfHistoryTab();
    void SyncCurrentTab();
    void MarkIconized(bool value) { markedIconized = value; }
    void HideForGood();
    // Part of the menus and commands.
    void OnExitCommand(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnIconize(wxIconizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnNotebookPageChanged(wxAuiNotebookEvent& event);
    void OnMonitorClipboardClick(wxCommandEvent& event);
    void OnMonitorClipboardUpdate(wxUpdateUIEvent& event);
    void OnSmartCaptureMenuClick(wxCommandEvent& event);
    void OnSmartCaptureMenuUpdate(wxUpdateUIEvent& event);
    void OnOptionsClick(wxCommandEvent& event);
    void OnCleanupWizardClick(wxCommandEvent& event);
    void OnLockAllDatabasesUpdate(wxUpdateUIEvent& event);
    void OnLockAllDatabasesClick(wxCommandEvent& event);
    void OnAlwaysOnTopUpdate(wxUpdateUIEvent& event);
    void OnAlwaysOnTopClick(wxCommandEvent& event);
    void OnHideAfterUpdate(wxUpdateUIEvent& event);
    void OnHideAfterClick(wxCommandEvent& event);
    void OnShowStarsClick(wxCommandEvent& event);
    void OnShowStarsUpdate(wxUpdateUIEvent& event);
    void OnHideToTrayClick(wxCommandEvent& event);
    void OnExitClick(wxCommandEvent& event);
    void OnHelpClick(wxCommandEvent& event);
    void OnAboutClick(wxCommandEvent& event);
    void OnRunTutorialClick(wxCommandEvent& event);
    void OnCheckForUpdatesClick(wxCommandEvent& event);
    void OnHomePageClick(wxCommandEvent& event);
    void OnFeedbackClick(wxCommandEvent& event);
    void OnSocialPageClick(wxCommandEvent& event);
    void OnShareClick(wxCommandEvent& event);
    void OnUpdateCheckTimer(wxTimerEvent& event);
    void OnMouseHoldTimer(wxTimerEvent& event);
    void OnScreenCornerTimer(wxTimerEvent& event);
    void ForwardToCurrentTab(wxCommandEvent& event);
    void ForwardUpdateToCurrentTab(wxUpdateUIEvent& event);

public:
    // Also bound to the notification's click and called by the tray icon's balloon.
    void OnOpenLastUpdatedSN(wxCommandEvent& event);

private:
    std::unique_ptr<qm::shell::ClipboardDebounce> debounce;
    std::unique_ptr<qm::shell::PasteTarget> pasteTarget;
    std::optional<qm::shell::PrimaryOffer> preparedPrimary;
    wxTimer clipboardRetryTimer;
    bool markedIconized = false;
    bool listening = false;
    bool firstActivationDone = false;
    // The window was asked to come forward (the hotkey, the tray): an activation then is the user's own.
    bool shownOnRequest = false;
    wxTimer sizeKeeper; // puts the shown size back after the first activation's size hints
    int sizeKeeperTicks = 0;
    wxPoint screenCentre{-1, -1};

    // ---- Hotkeys and mouse gestures (MainFrameHotkeys.cpp) ----
public:
    // A global hotkey (ids 1 to 20) pressed in any application.
    void OnHotKey(wxKeyEvent& event);
    // One event of the desktop's mouse observer: the screen corners and the held button.
    void OnMouseHook(const qm::platform::MouseEvent& event);
    // The gesture timers came due (10105 the held button, 10106 a corner).
    void OnGestureTimer(int timerId);
    // What loading the options does for the hotkeys: old settings converted (when `lastVersion` is before 5.3), the
    // hotkeys registered, the mouse observer started when a gesture is on; undone when the window goes or relaunches.
    void LoadHotkeysAndMouseHook(double lastVersion);
    void UnloadHotkeysAndMouseHook();
    // Starts or stops the mouse observer as the gesture options now ask (also for the mouse options page).
    void UpdateMouseHook();

private:
    struct HotkeyRuntime;
    std::shared_ptr<HotkeyRuntime> hotkeyRuntime;
    // ---- end of hotkeys and mouse gestures ----

    wxDECLARE_CLASS(MainFrame);
    wxDECLARE_EVENT_TABLE();
};

// Creates the main window and makes it the main-frame global.
void StartMainFrame();
