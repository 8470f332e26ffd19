#include "ui/wizards/MyWizard.h"

#include "ui/shell/MainFrame.h"
#include "ui/shell/MainFrameServices.h"
#include "ui/wizards/ShareDlg.h"

void RegisterMyWizardServices() {
    MainFrameServices& services = GetMainFrameServices();
    services.openSetupWizard = [](MainFrame&) -> wxWindow* { return OpenSetupWizard(); };
    // Over a setup wizard that is open: the window manager keeps that one above the main window and its dialogs.
    services.showShareDialog = [](MainFrame& frame) {
        wxWindow* wizard = frame.pSetupWizard;
        return ShowShareDialog(wizard && wizard->IsShown() ? wizard : &frame);
    };
}
