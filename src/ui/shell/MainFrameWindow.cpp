// The main window's side of the clipboard and of pasting: the debounced listener, showing at the caret or the
// mouse, hiding to the tray, quitting, the paste target and keystroke, the preview popup.
#include "ui/shell/MainFrame.h"

#include "core/LiveOptions.h"
#include "platform/api/Platform.h"
#include "ui/history/CHFrame.h"
#include "ui/history/MyTreeBase.h"
#include "ui/kit/FirstLayout.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/PreviewTip.h"
#include "ui/kit/WindowManagerHelper.h"
#include "ui/shell/MainFrameRules.h"
#include "ui/shell/MyTabFrameBase.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <utility>

namespace {

std::vector<wxRect> DisplayRects(bool clientArea) {
    std::vector<wxRect> rects;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        wxDisplay display(i);
        rects.push_back(clientArea ? display.GetClientArea() : display.GetGeometry());
    }
    return rects;
}

// The monitor nearest to the point: its full rectangle, or its work area.
wxRect NearestDisplay(const wxPoint& point, bool clientArea) {
    const std::vector<wxRect> all = DisplayRects(false);
    if (all.empty())
        return wxRect(wxPoint(0, 0), wxGetDisplaySize());
    const std::size_t index = qm::shell::NearestRectIndex(all, point);
    return clientArea ? wxDisplay(static_cast<unsigned>(index)).GetClientArea() : all[index];
}

} // namespace

// ---- Clipboard ----

void MainFrame::OnClipboardUpdate(const qm::platform::ClipboardChange& change) {
    if (debounce)
        debounce->OnClipboardChange(change.ours, change.owner);
}

void MainFrame::OnClipboardRetry() {
    if (debounce)
        debounce->OnRetry();
}

bool MainFrame::IsClipboardChangeUncaptured(qm::platform::WindowId owner) const {
    return debounce && debounce->IsDroppedChangeOf(owner);
}

qm::platform::WindowId MainFrame::RunCaptureOfHistoryTab() {
    return pHistoryTab ? pHistoryTab->CaptureClipboard() : 0;
}

// ---- The paste target ----

void MainFrame::OnForegroundChange(qm::platform::WindowId window) {
    qm::platform::Windows* windows = qm::platform::GetPlatform().GetWindows();
    if (windows && pasteTarget)
        pasteTarget->NoteForeground(*windows, window, tickSource());
}

qm::platform::WindowId MainFrame::GetDesktopWindowId() {
    qm::platform::Windows* windows = qm::platform::GetPlatform().GetWindows();
    return windows ? windows->GetToolkitWindowId(GetHandle()) : 0;
}

bool MainFrame::IsInFront() {
    qm::platform::Windows* windows = qm::platform::GetPlatform().GetWindows();
    if (!windows)
        return IsActive();
    // The window manager may still name our window after it was hidden.
    if (!IsShown())
        return false;
    const qm::platform::WindowId self = GetDesktopWindowId();
    return self != 0 && windows->GetForegroundWindow() == self;
}

bool MainFrame::ActivatePasteTarget() {
    qm::platform::Windows* windows = qm::platform::GetPlatform().GetWindows();
    if (!windows)
        return false;
    return qm::shell::BringPasteTargetToFront(*windows, hPrevForegroundWnd);
}

void MainFrame::SendPasteKeystroke() {
    qm::platform::Platform& platform = qm::platform::GetPlatform();
    qm::platform::KeyInjector* keys = platform.GetKeyInjector();
    qm::shell::PasteWait wait;
    wait.now = [this] { return tickSource(); };
    wait.pause = [keys](int ms) {
        if (keys)
            keys->Pause(ms);
    };
    qm::shell::SendPasteKeys(platform, hPrevForegroundWnd, qm::GetLiveOptions().PasteWithCtrlV, wait,
                             std::exchange(preparedPrimary, std::nullopt));
}

void MainFrame::PreparePasteKeystroke() {
    preparedPrimary.reset();
    if (!qm::GetLiveOptions().PasteWithCtrlV)
        preparedPrimary = qm::shell::OfferOnPrimary(qm::platform::GetPlatform());
}

// ---- Showing and hiding ----

wxPoint MainFrame::GetCaretPosition(bool centreOnMonitor) {
    if (screenCentre == wxPoint(-1, -1)) {
        const wxSize screen = wxGetDisplaySize();
        screenCentre = wxPoint(screen.GetWidth() / 2, screen.GetHeight() / 2);
    }
    qm::platform::Windows* windows = qm::platform::GetPlatform().GetWindows();
    const std::optional<qm::platform::Point> caret = windows ? windows->GetCaretPosition() : std::nullopt;
    if (!caret)
        return screenCentre;
    const wxPoint point(caret->x, caret->y);
    if (!centreOnMonitor)
        return point;
    return qm::shell::CentreOfMonitorForWindow(NearestDisplay(point, false));
}

void MainFrame::ShowMainWindow(bool atMouse, std::optional<wxPoint> point) {
    shownOnRequest = true;
    wxPoint target;
    if (point) {
        target = *point;
    } else if (!atMouse) {
        target = GetCaretPosition(false);
    } else {
        const wxPoint mouse = wxGetMousePosition();
        target = qm::shell::PlaceAtMouse(mouse, GetSize(), NearestDisplay(mouse, true));
    }

    wxDialog* modal = nullptr;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = wxDynamicCast(window, wxDialog);
        if (dialog && dialog->IsModal())
            modal = dialog;
    }

    const qm::LiveOptions& live = qm::GetLiveOptions();
    std::optional<wxPoint> place;
    if (atMouse) {
        place = target;
    } else if (live.ShowAtActiveMonitor) {
        const wxRect area = NearestDisplay(target, true);
        const wxSize size = GetSize();
        place = wxPoint(area.GetLeft() + (area.GetWidth() - size.GetWidth()) / 2,
                        area.GetTop() + (area.GetHeight() - size.GetHeight()) / 2);
    }
    if (place) {
        // The window manager's placement of a window being shown can arrive late on a busy machine: it is answered
        // with this place, not with the one the window was made with.
        if (pLayoutHelper && (!IsShown() || pLayoutHelper->IsPlacementPending()))
            pLayoutHelper->RestorePositionAfterShow(*place);
        Move(*place);
    }

    Show();
    // The yield runs the event loop: an end of the session handled there may delete this window or the dialog.
    wxWeakRef<MainFrame> self(this);
    wxWeakRef<wxDialog> modalRef(modal);
    wxTheApp->Yield(true);
    if (!self || IsBeingDeleted())
        return;
    modal = modalRef.get();
    if (IsIconized())
        Iconize(false);
    if (!IsShown())
        Show();
    // The window manager may have placed the window anew when it came back: put it where it was asked to go. The
    // toolkit drops a move to where it believes the window is, which it does until the window manager's answer
    // arrives: a step aside first makes the request reach the window manager.
    if (place) {
        if (GetPosition() == *place)
            Move(place->x + 1, place->y);
        Move(*place);
    }
    // Keys typed as the window comes forward go to the list: the wait for the window manager below runs the event
    // loop, which hands them to whatever had the focus in the window before.
    if (!modal && pCurrentTab)
        pCurrentTab->SetFocusToTree();
    Raise();
    MarkIconized(false);
    // A window manager may refuse a background program's own request to come forward; the pager's request (what
    // the platform sends) it grants.
    if (qm::platform::Windows* windows = qm::platform::GetPlatform().GetWindows()) {
        const qm::platform::WindowId self = GetDesktopWindowId();
        if (self != 0 && windows->GetForegroundWindow() != self)
            windows->ActivateWindow(self);
    }

    if (modal) {
        modal->SetFocus();
        return;
    }
    if (pHistoryTab)
        if (MyTreeBase* tree = pHistoryTab->GetTree()) {
            const wxTreeItemId focused = tree->GetFocusedItem();
            if (focused.IsOk())
                tree->EnsureVisible(focused);
        }
    for (MyTabFrameBase* tab : Tabs)
        if (tab->pSearchText)
            tab->pSearchText->SelectAll();
    if (pCurrentTab)
        pCurrentTab->SetFocusToTree();
    if (live.AutomaticallyShowTooltipWhenOpen && live.ShowTooltipInMainWindow && pCurrentTab)
        pCurrentTab->ShowTooltipForCurrentItem();
}

void MainFrame::HideToTray() {
    if (ModalDialogShown)
        return;
    const bool wasInFront = IsShown() && IsInFront();
    Hide();
    MarkIconized(true);
    HidePreviewTip();
    // Windows gives the front back to the window the user came from; X11 window managers need not.
    qm::platform::Windows* windows = qm::platform::GetPlatform().GetWindows();
    if (wasInFront && windows && hPrevForegroundWnd != 0 && pasteTarget) {
        pasteTarget->BeginHandBack(tickSource());
        if (!windows->ActivateWindow(hPrevForegroundWnd))
            pasteTarget->EndHandBack();
    }
}

void MainFrame::ToggleMainWindow() {
    qm::platform::Windows* windows = qm::platform::GetPlatform().GetWindows();
    const qm::platform::WindowId foreground = windows ? windows->GetForegroundWindow() : 0;
    // There is no taskbar window here: the tray icon remembers the window in front before its click.
    const bool taskbarInFront = hTaskbarWnd == 0 || foreground == hTaskbarWnd;
    const qm::platform::WindowId self = GetDesktopWindowId();
    const bool lastWasOurs = hLastForegroundWnd != 0 && hLastForegroundWnd == self;
    hLastForegroundWnd = 0;
    const auto action =
        qm::shell::DecideToggle(IsShown(), IsIconized() || markedIconized, IsInFront(), taskbarInFront, lastWasOurs);
    if (action == qm::shell::ToggleAction::Hide)
        HideToTray();
    else
        ShowMainWindow(false);
}

void MainFrame::HideForGood() {
    if (!ModalDialogShown) {
        Hide();
        MarkIconized(true);
    }
}

void MainFrame::Quit(bool force) {
    const qm::LiveOptions& live = qm::GetLiveOptions();
    const auto action = qm::shell::DecideQuit(force, ModalDialogShown, live.ExitConfirmation);
    if (action == qm::shell::QuitAction::Nothing)
        return;
    if (action == qm::shell::QuitAction::Ask && ShowMessageBox(_("Quit program?"), wxTheApp->GetAppDisplayName(),
                                                               wxOK | wxCANCEL | wxICON_INFORMATION, this) != wxOK)
        return;
    HideForGood();
    SaveOptions();
    Destroy();
}

void MainFrame::ExitWithoutQuestion() {
    HideForGood();
    SaveOptions();
    Destroy();
}

// ---- Preview ----

void MainFrame::ShowPreviewTip(const ClipPreviewData& data, int x, int y, int altX) {
    if (!pPreviewTip) {
        pPreviewTip = new PreviewTip(this);
        pPreviewTip->RefreshAppearance();
    }
    pPreviewTip->SetContent(data);
    pPreviewTip->ShowAt(x, y, altX);
}

void MainFrame::HidePreviewTip() {
    if (pPreviewTip && pPreviewTip->IsShown())
        pPreviewTip->Hide();
}

bool MainFrame::Show(bool show) {
    if (show)
        PrepareFirstLayout(this);
    return wxFrame::Show(show);
}
