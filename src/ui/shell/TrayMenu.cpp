/*
 * Builds the tray menu as plain data in a fixed order, Open, the Monitor check item, a separator,
 * Exit, for CTrayIcon to turn into a menu each time it opens.
 */
#include "ui/shell/TrayMenu.h"

#include <wx/intl.h>

namespace qm::shell {

std::vector<TrayMenuEntry> DescribeTrayMenu(long toolbarSetting, bool monitoring) {
    // Toolbar settings 5, 6 and 7 give the pictured entries an icon name, any other a path:
    // "paste_clipboard" becomes "icons\paste_clipboard.png".
    const bool fluent = toolbarSetting == 5 || toolbarSetting == 6 || toolbarSetting == 7;
    auto withPicture = [fluent](int id, const wxString& label, const char* name) {
        TrayMenuEntry entry;
        entry.id = id;
        entry.label = label;
        if (fluent)
            entry.fluentIcon = name;
        else
            entry.picture = wxString("icons\\") + name + ".png";
        return entry;
    };
    TrayMenuEntry monitor;
    monitor.id = ID_TRAY_MONITOR;
    monitor.label = _("&Monitor Clipboard");
    monitor.checkItem = true;
    monitor.checked = monitoring;
    return {withPicture(ID_TRAY_OPEN, _("&Open Main Window"), "paste_clipboard"), monitor, TrayMenuEntry(),
            withPicture(ID_TRAY_EXIT, _("E&xit"), "power-off_red")};
}

} // namespace qm::shell
