/*
 * Fills three hooks: the main window's openCleanupWizard, and the history export's writeClipFile
 * and runExportWizard. The cleanup wizard is shown modelessly and handed back to the caller. The
 * export wizard lives on the stack of its lambda and ends with it. In test builds an environment
 * switch adds a timer that waits for the history to open and then sends the cleanup command twice.
 */
#include "ui/wizards/CleanupExportServices.h"

#include "app/AppGlobals.h"
#include "ui/history/CHFrame.h"
#include "ui/history/CHTreeCtrl.h"
#include "ui/history/HistoryExport.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/MainFrameServices.h"
#include "ui/wizards/CleanupWizard.h"
#include "ui/wizards/ClipExportJob.h"
#include "ui/wizards/ExportWizard.h"

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/utils.h>

namespace {

// The list's selected clip of this id, as the export sees it.
ExportClip SelectedClip(const CHTreeCtrl& list, std::int32_t clipId) {
    // Searches the selected items in order; a clip id that is not selected gives type 0 and an
    // empty text.
    for (const wxTreeItemId& item : list.GetSelectedItemsInOrder())
        if (list.GetMyItemId(item) == clipId)
            return {clipId, list.GetMyItemType(item), list.GetItemText(item)};
    return {clipId, 0, wxString()};
}

} // namespace

void RegisterCleanupAndExportServices() {
    GetMainFrameServices().openCleanupWizard = [](MainFrame& frame) -> wxWindow* {
        CHFrame* tab = frame.pHistoryTab;
        // Without an open history database no wizard is made and null goes back to the caller.
        if (!tab || !tab->IsDatabaseOpen())
            return nullptr;
        auto* wizard = new CleanupWizard(&frame, ID_CLEANUP_WIZARD_DLG, wxDefaultPosition, tab);
        // The wizard is put on its welcome page before it is shown.
        wizard->ShowPage(wizard->firstPage, true);
        wizard->Show();
        return wizard;
    };
    HistoryExportServices& exports = GetHistoryExportServices();
    exports.writeClipFile = [](CHTreeCtrl& list, std::int32_t clipId, const wxString& path) {
        TreeExportSource source(list);
        ClipExportJob job(source);
        // All three content kinds are switched on for a single-clip save.
        job.exportTexts = job.exportImages = job.exportFileLists = true;
        const ExportClip clip = SelectedClip(list, clipId);
        const bool written = job.WriteClipFile(clip, path);
        // On failure the job's first error is shown over the list, and false is returned.
        if (!written)
            ShowMessageBox(job.firstError, wxTheApp->GetAppDisplayName(), wxOK | wxICON_ERROR, &list);
        return written;
    };
    exports.runExportWizard = [](wxWindow* parent, CHTreeCtrl& list) {
        // A stack object: the wizard is destroyed when this lambda returns after Run.
        ExportWizard wizard(parent, &list, ID_EXPORT_WIZARD_DLG, wxDefaultPosition);
        wizard.Run();
    };
#ifdef QM_TEST_HOOKS
    // Test builds only: the cleanup command twice once the history is open (the second must do nothing).
    wxString hook;
    if (wxGetEnv("QM_TEST_HOOK", &hook) && hook == "cleanup-wizard") {
        // The timer deletes itself: it polls every 100 ms and stops once the history is open. It
        // is then deleted through CallAfter, not inside its own handler.
        auto* poll = new wxTimer;
        poll->Bind(wxEVT_TIMER, [poll](wxTimerEvent&) {
            if (!pMainFrame || !pMainFrame->pHistoryTab || !pMainFrame->pHistoryTab->IsDatabaseOpen())
                return;
            poll->Stop();
            // Two commands in a row go through the main window's event handler.
            for (int i = 0; i < 2; ++i) {
                wxCommandEvent command(wxEVT_MENU, ID_CLEANUP_WIZARD);
                pMainFrame->GetEventHandler()->ProcessEvent(command);
            }
            wxTheApp->CallAfter([poll] { delete poll; });
        });
        poll->Start(100);
    }
#endif
}
