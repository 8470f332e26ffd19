/*
 * Fills the main window's hooks with the tray icon's creation and the update check: the icon is
 * made from the archived logo, and whether a check is due is asked with an enabled default and a
 * period default of 30.
 */
#include "ui/shell/ShellServices.h"

#include "app/AppGlobals.h"
#include "ui/shell/MainFrameServices.h"
#include "ui/shell/TrayIcon.h"
#include "ui/shell/UpdateChecker.h"
#include "utility/Utilities.h"

#include <wx/app.h>
#include <wx/config.h>

#include <ctime>

void RegisterShellServices() {
    MainFrameServices& services = GetMainFrameServices();
    services.createTrayIcon = [](MainFrame&) -> wxTaskBarIcon* {
        // The program's picture at full size: the tray host scales it to its own icon size.
        wxIcon icon;
        const wxImage logo = LoadImageFromZip(ResourceArchiveUrl, "logo.png", wxBITMAP_TYPE_PNG);
        if (logo.IsOk())
            icon.CopyFromBitmap(wxBitmap(logo));
        return new CTrayIcon(icon, wxTheApp->GetAppDisplayName());
    };
    services.isUpdateCheckDue = [] { return IsUpdateCheckDue(true, 30); };
    // The automatic flag becomes the check's silence, so an automatic check speaks up only when a
    // newer version is there.
    services.runUpdateCheck = [](MainFrame&, bool automatic) { CheckForUpdates(automatic); };
}
