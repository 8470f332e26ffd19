#include "ui/shell/MainWindowCalls.h"

#include "core/LiveOptions.h"
#include "ui/kit/MessageBoxes.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/intl.h>

namespace {

// The application's top window (the main window once it exists).
wxFrame* TopFrame() {
    return wxTheApp ? wxDynamicCast(wxTheApp->GetTopWindow(), wxFrame) : nullptr;
}

// Drives the application's top frame the way the main window does it.
class StandInCalls : public MainWindowCalls {
public:
    void ToggleMainWindow() override {
        wxFrame* frame = TopFrame();
        if (!frame)
            return;
        if (!frame->IsShown() || frame->IsIconized() || !frame->IsActive())
            ShowMainWindow();
        else
            frame->Hide();
    }

    void ShowMainWindow() override {
        wxFrame* frame = TopFrame();
        if (!frame)
            return;
        frame->Show();
        if (frame->IsIconized())
            frame->Iconize(false);
        frame->Raise();
    }

    void Quit(bool force) override {
        wxFrame* frame = TopFrame();
        if (!frame)
            return;
        if (!force && qm::GetLiveOptions().ExitConfirmation &&
            ShowMessageBox(_("Quit program?"), wxTheApp->GetAppDisplayName(), wxOK | wxCANCEL | wxICON_INFORMATION,
                           frame) != wxOK)
            return;
        frame->Hide();
        frame->Destroy();
        wxTheApp->ExitMainLoop();
    }

    void OnMonitorClipboardClick() override {
        qm::LiveOptions& options = qm::GetLiveOptions();
        options.MonitorClipBoard = !options.MonitorClipBoard;
        if (wxConfigBase* config = wxConfigBase::Get(false)) {
            config->Write("/Options/MonitorClipBoard", options.MonitorClipBoard);
            config->Flush();
        }
    }

    void OpenLastUpdatedSN() override {}
    void SetLastForegroundWindow(qm::platform::WindowId window) override { m_last = window; }
    void SetPrevForegroundWindow(qm::platform::WindowId window) override { m_prev = window; }

private:
    qm::platform::WindowId m_last = 0;
    qm::platform::WindowId m_prev = 0;
};

StandInCalls g_standIn;
MainWindowCalls* g_calls = nullptr;

} // namespace

MainWindowCalls& GetMainWindowCalls() {
    return g_calls ? *g_calls : g_standIn;
}

void SetMainWindowCalls(MainWindowCalls* calls) {
    g_calls = calls;
}
