// The main window's event table: the commands of the tabs' menus that concern the whole program, the window's own
// events, the page change, the timers, and every other command handed to the current tab.
#include "ui/shell/MainFrame.h"

#include "app/AppGlobals.h"
#include "app/MyApp.h"
#include "app/StartupRules.h"
#include "core/LiveOptions.h"
#include "ui/history/CHFrame.h"
#include "ui/kit/DesktopOpen.h"
#include "ui/kit/FluentNotebook.h"
#include "ui/kit/ShowHtmlBox.h"
#include "ui/shell/MainFrameRules.h"
#include "ui/shell/MainFrameServices.h"
#include "ui/shell/MyTabFrameBase.h"
#include "utility/Utilities.h"

#include <wx/aui/auibook.h>
#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/log.h>
#include <wx/toolbar.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

// clang-format off
wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    // Hotkeys 1 to 20 arrive through the platform's hotkey service once it is wired in.
    EVT_BUTTON(ID_EXIT_WITHOUT_QUESTION, MainFrame::OnExitCommand)
    EVT_CLOSE(MainFrame::OnClose)
    EVT_ICONIZE(MainFrame::OnIconize)
    EVT_MOVE(MainFrame::OnMove)
    EVT_AUINOTEBOOK_PAGE_CHANGED(ID_MAIN_NOTEBOOK, MainFrame::OnNotebookPageChanged)
    EVT_MENU(ID_MONITOR_CLIPBOARD, MainFrame::OnMonitorClipboardClick)
    EVT_UPDATE_UI(ID_MONITOR_CLIPBOARD, MainFrame::OnMonitorClipboardUpdate)
    EVT_UPDATE_UI(ID_SHOW_SMART_CAPTURE_MENU, MainFrame::OnSmartCaptureMenuUpdate)
    EVT_MENU(ID_SHOW_SMART_CAPTURE_MENU, MainFrame::OnSmartCaptureMenuClick)
    EVT_MENU(wxID_PREFERENCES, MainFrame::OnOptionsClick)
    EVT_MENU(ID_CLEANUP_WIZARD, MainFrame::OnCleanupWizardClick)
    EVT_UPDATE_UI(ID_LOCK_ALL_DATABASES, MainFrame::OnLockAllDatabasesUpdate)
    EVT_MENU(ID_LOCK_ALL_DATABASES, MainFrame::OnLockAllDatabasesClick)
    EVT_UPDATE_UI(ID_ALWAYS_ON_TOP, MainFrame::OnAlwaysOnTopUpdate)
    EVT_MENU(ID_ALWAYS_ON_TOP, MainFrame::OnAlwaysOnTopClick)
    EVT_UPDATE_UI(ID_HIDE_AFTER_PASTE, MainFrame::OnHideAfterUpdate)
    EVT_MENU(ID_HIDE_AFTER_PASTE, MainFrame::OnHideAfterClick)
    EVT_MENU(ID_SHOW_STARS, MainFrame::OnShowStarsClick)
    EVT_UPDATE_UI(ID_SHOW_STARS, MainFrame::OnShowStarsUpdate)
    EVT_MENU(ID_HIDE_TO_TRAY, MainFrame::OnHideToTrayClick)
    EVT_MENU(wxID_EXIT, MainFrame::OnExitClick)
    EVT_MENU(wxID_HELP, MainFrame::OnHelpClick)
    EVT_MENU(wxID_ABOUT, MainFrame::OnAboutClick)
    EVT_MENU(ID_RUN_TUTORIAL, MainFrame::OnRunTutorialClick)
    EVT_MENU(ID_CHECK_FOR_UPDATES, MainFrame::OnCheckForUpdatesClick)
    EVT_MENU(wxID_HOME, MainFrame::OnHomePageClick)
    EVT_MENU(ID_FEEDBACK, MainFrame::OnFeedbackClick)
    EVT_MENU(ID_SOCIAL_PAGE, MainFrame::OnSocialPageClick)
    EVT_MENU(ID_SHARE, MainFrame::OnShareClick)
    EVT_ACTIVATE(MainFrame::OnActivate)
    EVT_TIMER(TIMER_ID_UPDATE_CHECK, MainFrame::OnUpdateCheckTimer)
    EVT_TIMER(TIMER_ID_MOUSE_HOLD, MainFrame::OnMouseHoldTimer)
    EVT_TIMER(TIMER_ID_SCREEN_CORNER, MainFrame::OnScreenCornerTimer)
    // Last, so that every entry above wins.
    EVT_MENU(wxID_ANY, MainFrame::ForwardToCurrentTab)
    EVT_UPDATE_UI(wxID_ANY, MainFrame::ForwardUpdateToCurrentTab)
wxEND_EVENT_TABLE()
    // clang-format on

    namespace {

    // Returns the process-wide config object; with its default argument wxConfigBase::Get creates
    // one on demand. The toggles below write through it and Flush at once, without waiting for
    // SaveOptions.
    wxConfigBase& Config() {
        return *wxConfigBase::Get();
    }

    void OpenPage(const wxString& link) {
        qm::kit::OpenWithDesktop(link);
    }

} // namespace

// ---- The window's own events ----

void MainFrame::OnExitCommand(wxCommandEvent&) {
    ExitWithoutQuestion();
}

// A close that can be vetoed, such as the title bar's button, never destroys the window: it
// becomes a hide to the tray or Quit(false), depending on MinimizeOnClose. Only a close that
// cannot be vetoed hides the window for good, saves the options while the frame is still whole,
// and then destroys it.
void MainFrame::OnClose(wxCloseEvent& event) {
    if (event.CanVeto()) {
        event.Veto();
        if (qm::GetLiveOptions().MinimizeOnClose)
            HideToTray();
        else
            Quit(false);
        return;
    }
    HideForGood();
    SaveOptions();
    Destroy();
}

// OnIconize only hides the window and marks it, so the hotkey side reads it as iconized through
// IsMarkedIconized. Nothing happens before creation finishes or while a modal dialog is open, and
// Skip keeps the default handling in every case.
void MainFrame::OnIconize(wxIconizeEvent& event) {
    // Minimising sends the window to the tray.
    if (event.IsIconized() && IsCreated && !ModalDialogShown) {
        Hide();
        MarkIconized(true);
    }
    event.Skip();
}

// The preview tip is hidden whenever the window moves; losing activation does the same in
// OnActivate.
void MainFrame::OnMove(wxMoveEvent& event) {
    HidePreviewTip();
    event.Skip();
}

void MainFrame::OnActivate(wxActivateEvent& event) {
    if (!event.GetActive())
        HidePreviewTip();
    event.Skip();
}

// Ignores a missing notebook, an out-of-range selection, a page that is not a MyTabFrameBase, and
// a reselection of the current tab. Otherwise the old tab is deactivated before the new one is
// activated and made current, then the old toolbar is hidden and Layout runs once, all under a
// freeze so the switch draws in one step.
void MainFrame::OnNotebookPageChanged(wxAuiNotebookEvent& event) {
    if (!pNotebook)
        return;
    const int selection = event.GetSelection();
    if (selection < 0 || static_cast<size_t>(selection) >= pNotebook->GetPageCount())
        return;
    auto* tab = dynamic_cast<MyTabFrameBase*>(pNotebook->GetPage(static_cast<size_t>(selection)));
    if (!tab || tab == pCurrentTab)
        return;
    wxWindowUpdateLocker freeze(this);
    // The strip that shows the page is a child of the notebook.
    wxWindow* focus = FindFocus();
    // Read before the panels change: if the focus sat on the tab strip, it is put back there after
    // Layout, since activating the new panel may have moved it.
    const bool stripHadFocus = focus && focus->GetParent() == pNotebook && wxDynamicCast(focus, wxAuiTabCtrl);
    MyTabFrameBase* previous = pCurrentTab;
    if (previous)
        previous->ActivatePanel(false);
    pCurrentTab = tab;
    tab->ActivatePanel(true);
    if (previous && previous->pToolBar)
        previous->pToolBar->Hide();
    Layout();
    if (stripHadFocus)
        focus->SetFocus();
}

// ---- Toggles ----

void MainFrame::OnMonitorClipboardClick(wxCommandEvent&) {
    // The hotkey side's monitoring toggle calls the argument-free form too, so both paths write
    // the same config key.
    OnMonitorClipboardClick();
}

void MainFrame::OnMonitorClipboardClick() {
    qm::LiveOptions& live = qm::GetLiveOptions();
    live.MonitorClipBoard = !live.MonitorClipBoard;
    Config().Write("/Options/MonitorClipBoard", live.MonitorClipBoard);
    Config().Flush();
}

void MainFrame::OnMonitorClipboardUpdate(wxUpdateUIEvent& event) {
    event.Check(qm::GetLiveOptions().MonitorClipBoard);
}

void MainFrame::OnSmartCaptureMenuUpdate(wxUpdateUIEvent& event) {
    event.Check(qm::GetLiveOptions().AutoShowSmartCaptureMenu);
}

void MainFrame::OnSmartCaptureMenuClick(wxCommandEvent&) {
    qm::LiveOptions& live = qm::GetLiveOptions();
    live.AutoShowSmartCaptureMenu = !live.AutoShowSmartCaptureMenu;
    Config().Write("/Options/AutoShowSmartCaptureMenu", live.AutoShowSmartCaptureMenu);
    Config().Flush();
}

void MainFrame::OnAlwaysOnTopUpdate(wxUpdateUIEvent& event) {
    event.Check(HasFlag(wxSTAY_ON_TOP));
}

// XOR flips only the stay-on-top bit and keeps every other style bit; the live option is then read
// back from the window, so the two cannot disagree. No config key is written here.
void MainFrame::OnAlwaysOnTopClick(wxCommandEvent&) {
    SetWindowStyleFlag(GetWindowStyleFlag() ^ wxSTAY_ON_TOP);
    qm::GetLiveOptions().AlwaysOnTop = HasFlag(wxSTAY_ON_TOP);
}

void MainFrame::OnHideAfterUpdate(wxUpdateUIEvent& event) {
    event.Check(qm::GetLiveOptions().HideWindowAfter);
}

// Only the live flag changes; unlike the clipboard toggles, nothing is written to config.
void MainFrame::OnHideAfterClick(wxCommandEvent&) {
    qm::LiveOptions& live = qm::GetLiveOptions();
    live.HideWindowAfter = !live.HideWindowAfter;
}

void MainFrame::OnShowStarsClick(wxCommandEvent&) {
    SetShowStars(!qm::GetLiveOptions().ShowStarsInList);
}

void MainFrame::OnShowStarsUpdate(wxUpdateUIEvent& event) {
    event.Check(qm::GetLiveOptions().ShowStarsInList);
}

// ---- Databases ----

void MainFrame::OnLockAllDatabasesUpdate(wxUpdateUIEvent& event) {
    // Enabled when at least one page has an open, encrypted database; the loop stops at the first
    // one, and with no notebook the item stays disabled.
    bool any = false;
    for (size_t i = 0; pNotebook && i < pNotebook->GetPageCount() && !any; ++i) {
        auto* tab = dynamic_cast<MyTabFrameBase*>(pNotebook->GetPage(i));
        any = tab && tab->IsDatabaseOpen() && tab->IsDatabaseEncrypted();
    }
    event.Enable(any);
}

// The current tab is skipped in the loop and locked after it, so it is locked exactly once.
void MainFrame::OnLockAllDatabasesClick(wxCommandEvent&) {
    std::vector<MyTabFrameBase*> pages;
    for (size_t i = 0; i < pNotebook->GetPageCount(); ++i)
        if (auto* tab = dynamic_cast<MyTabFrameBase*>(pNotebook->GetPage(i)))
            pages.push_back(tab);
    // The current page last, so its password panel is the one that ends up with the focus.
    for (MyTabFrameBase* tab : pages)
        if (tab != pCurrentTab)
            tab->LockDatabase();
    if (pCurrentTab)
        pCurrentTab->LockDatabase();
}

// ---- Dialogs and wizards ----

void MainFrame::OnOptionsClick(wxCommandEvent&) {
    // With no options dialog registered, nothing happens. Snippet tabs (ftype MFB_SN) are saved
    // before the dialog opens, and ModalDialogShown stays true while it is up, which keeps
    // OnIconize from hiding the window.
    MainFrameServices& services = GetMainFrameServices();
    if (!services.showOptionsDialog)
        return;
    if (services.saveSnippetsDatabase)
        for (MyTabFrameBase* tab : Tabs)
            if (tab->ftype == MFB_SN)
                services.saveSnippetsDatabase(tab);
    ModalDialogShown = true;
    // Cleared first, so only a restart asked for during this dialog leads to the relaunch below.
    RestartRequested = false;
    const int result = services.showOptionsDialog(*this);
    // Filters reload only on wxID_OK; the focus returns to the current tree whatever the result.
    if (result == wxID_OK) {
        LoadFilters();
        if (pHistoryTab)
            pHistoryTab->LoadFormatFilters();
    }
    if (pCurrentTab)
        pCurrentTab->SetFocusToTree();
    ModalDialogShown = false;
    if (RestartRequested) {
        RestartRequested = false;
        Relaunch();
    }
}

// Saves and unregisters the hotkeys before MyApp is asked to restart; a successful restart hides
// and destroys this window. On failure the save flag is reset and the hotkeys load again, with the
// current program version passed as the last version.
void MainFrame::Relaunch() {
    // The new instance reads what this one saved; this one goes only once the new one has started.
    SaveOptions();
    MainFrameServices& services = GetMainFrameServices();
    if (services.unloadHotkeys)
        services.unloadHotkeys(*this);
    MyApp* app = dynamic_cast<MyApp*>(wxTheApp);
    if (app && app->Restart()) {
        HideForGood();
        Destroy();
        return;
    }
    // Still running: the real end saves again, and the hotkeys come back.
    ResetOptionsSaved();
    if (services.loadHotkeys)
        services.loadHotkeys(*this, qm::shell::kProgramVersion);
}

// A non-null pCleanupWizard makes the click a no-op, so at most one wizard is open through this
// command.
void MainFrame::OnCleanupWizardClick(wxCommandEvent&) {
    if (pCleanupWizard)
        return;
    if (auto open = GetMainFrameServices().openCleanupWizard)
        pCleanupWizard = open(*this);
}

void MainFrame::OnRunTutorialClick(wxCommandEvent&) {
    if (auto open = GetMainFrameServices().openSetupWizard)
        pSetupWizard = open(*this);
}

// The service returns true when the user asked not to be asked again; the counter is then zero,
// the value for which OffersShareAtStart returns false.
void MainFrame::OnShareClick(wxCommandEvent&) {
    auto show = GetMainFrameServices().showShareDialog;
    if (!show)
        return;
    ModalDialogShown = true;
    const bool dontAskAgain = show(*this);
    if (dontAskAgain) {
        Config().Write("/Stat/showShareMesageAfteXCount", 0L);
        Config().Flush();
    }
    ModalDialogShown = false;
}

void MainFrame::OnAboutClick(wxCommandEvent&) {
    const wxString page = ReadTextFromZip(ResourceArchiveUrl, "about.html");
    if (page.empty()) {
        wxLogDebug("Why html string is empty?");
        return;
    }
    qm::shell::AboutValues values;
    values.logoUrl = ResourceArchiveUrl + "#zip:logo.png";
    values.versionText = qm::app::kVersionText;
    // wxDateTime::Month counts from zero, hence kReleaseMonth - 1: a month number of 3 becomes
    // wxDateTime::Mar, and %B prints the full month name.
    values.releaseDate =
        wxDateTime(static_cast<wxDateTime::wxDateTime_t>(qm::shell::kReleaseDay),
                   static_cast<wxDateTime::Month>(qm::shell::kReleaseMonth - 1), qm::shell::kReleaseYear)
            .Format("%B %d, %Y");
    // About-box links carry kAboutSourceTag and menu links kMenuSourceTag; the social page link is
    // always used bare.
    values.homeLink = qm::shell::WithSourceTag(HomePageLink, qm::shell::kAboutSourceTag);
    values.contactLink = qm::shell::WithSourceTag(FeedbackPageLink, qm::shell::kAboutSourceTag);
    values.socialPage = qm::shell::kSocialPageLink;
    values.currentYear = wxDateTime::Now().GetYear();
    const wxString text =
        qm::shell::BuildAboutPage(page, values, [](const wxString& phrase) { return wxGetTranslation(phrase); });
    ShowHtmlBox box(this, text, wxDefaultSize, 1, wxColour(153, 153, 153), wxString(), wxID_ANY, wxDefaultPosition,
                    wxBORDER_NONE);
    ModalDialogShown = true;
    box.ShowModal();
    ModalDialogShown = false;
}

// ---- Web pages and updates ----

void MainFrame::OnHelpClick(wxCommandEvent&) {
    OpenPage(qm::shell::WithSourceTag(HelpCenterLink, qm::shell::kMenuSourceTag));
}

void MainFrame::OnHomePageClick(wxCommandEvent&) {
    OpenPage(qm::shell::WithSourceTag(HomePageLink, qm::shell::kMenuSourceTag));
}

void MainFrame::OnFeedbackClick(wxCommandEvent&) {
    OpenPage(qm::shell::WithSourceTag(FeedbackPageLink, qm::shell::kMenuSourceTag));
}

void MainFrame::OnSocialPageClick(wxCommandEvent&) {
    OpenPage(qm::shell::kSocialPageLink);
}

void MainFrame::OnCheckForUpdatesClick(wxCommandEvent&) {
    // The menu passes false and the timer true, so the service can tell a manual check from a
    // scheduled one.
    if (auto check = GetMainFrameServices().runUpdateCheck)
        check(*this, false);
}

// Runs the scheduled check once and retires the timer: the member is nulled so nothing else stops
// or deletes it, it is stopped so it cannot fire again, and deletion waits for CallAfter.
void MainFrame::OnUpdateCheckTimer(wxTimerEvent&) {
    if (auto check = GetMainFrameServices().runUpdateCheck)
        check(*this, true);
    // Not deleted from inside its own event.
    wxTimer* timer = pUpdateTimer;
    pUpdateTimer = nullptr;
    if (timer) {
        timer->Stop();
        CallAfter([timer] { delete timer; });
    }
}

// ---- Gestures and the rest ----

void MainFrame::OnMouseHoldTimer(wxTimerEvent&) {
    // The gesture timers reach the gesture code only through services; with no handler registered
    // the tick is ignored.
    if (auto handle = GetMainFrameServices().onMouseHoldTimer)
        handle(*this);
}

void MainFrame::OnScreenCornerTimer(wxTimerEvent&) {
    if (auto handle = GetMainFrameServices().onScreenCornerTimer)
        handle(*this);
}

void MainFrame::OnHideToTrayClick(wxCommandEvent&) {
    HideToTray();
}

void MainFrame::OnExitClick(wxCommandEvent&) {
    Quit(false);
}

void MainFrame::OnOpenLastUpdatedSN(wxCommandEvent&) {
    OpenLastUpdatedSN();
}

// The caret position is read before any page switch and passed to ShowMainWindow. If LastUpdatedSN
// is not a notebook page or is already selected, the selection stays and the window is still
// shown.
void MainFrame::OpenLastUpdatedSN() {
    if (!LastUpdatedSN) {
        wxLogDebug("Why LastUpdatedSN is NULL?");
        return;
    }
    const wxPoint caret = GetCaretPosition(false);
    const int page = pNotebook->GetPageIndex(LastUpdatedSN);
    if (page != wxNOT_FOUND && page != pNotebook->GetSelection())
        pNotebook->SetSelection(static_cast<size_t>(page));
    ShowMainWindow(false, caret);
}

// Catches every menu id the table does not name, since the wxID_ANY entries come last; with no
// current tab the event is dropped.
void MainFrame::ForwardToCurrentTab(wxCommandEvent& event) {
    // The tab's own table knows its ids; the event must not climb back here from the tab.
    event.StopPropagation();
    if (pCurrentTab)
        pCurrentTab->HandleWindowEvent(event);
}

// The same forwarding for update-UI events, so check marks and enabling of tab commands come from
// the current tab's own handlers.
void MainFrame::ForwardUpdateToCurrentTab(wxUpdateUIEvent& event) {
    event.StopPropagation();
    if (pCurrentTab)
        pCurrentTab->HandleWindowEvent(event);
}
