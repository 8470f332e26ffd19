// What the tray icon's menu holds: its entries in order, with their pictures, for the toolbar setting and the
// monitoring state of the moment the menu opens.
#pragma once

#include <wx/string.h>

#include <vector>

namespace qm::shell {

enum TrayMenuId {
    ID_TRAY_OPEN = 2,
    ID_TRAY_EXIT = 3,
    ID_TRAY_MONITOR = 4,
};

struct TrayMenuEntry {
    int id = 0;     // 0: a separator
    wxString label; // translated
    bool checkItem = false;
    bool checked = false;
    wxString fluentIcon; // the menu icon's name, with a Fluent toolbar setting
    wxString picture;    // else the resource archive's picture (empty: none)
};

std::vector<TrayMenuEntry> DescribeTrayMenu(long toolbarSetting, bool monitoring);

} // namespace qm::shell
