#include "ui/wizards/MyWizard.h"

#include "ui/shell/MainFrame.h"
#include "ui/shell/MainFrameServices.h"
#include "ui/wizards/ShareDlg.h"

void RegisterMyWizardServices() {
    MainFrameServices& services = GetMainFrameServices();
    services.openSetupWizard = [](MainFrame&) -> wxWindow* { return OpenSetupWizard(); };
    services.showShareDialog = [](MainFrame& frame) { return ShowShareDialog(&frame); };
}
