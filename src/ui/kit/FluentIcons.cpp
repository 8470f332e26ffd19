#include "ui/kit/FluentIcons.h"

#include <wx/menu.h>
#include <wx/toolbar.h>

wxString FluentIconResourceName(int) { return {}; }
wxString LoadSVG(const wxString&) { return {}; }

namespace FluentIcons {
wxBitmapBundle Get(int, const wxColour&, const wxSize&) { return {}; }
wxBitmapBundle GetInIconColour(int, const wxSize&) { return {}; }
std::size_t GetCacheSize() { return 0; }
void ClearCache() {}
} // namespace FluentIcons

int GetToolbarIconSize(int setting) { return (setting == 1 || setting == 5) ? 16 : setting == 6 ? 24 : 32; }
bool IsFluentToolbarSetting(int setting) { return setting >= 5 && setting <= 7; }
bool IsValidToolbarSetting(int setting) { return setting == 0 || setting == 1 || setting == 2 || IsFluentToolbarSetting(setting); }

namespace ToolbarIcons {
const Entry* Find(const wxString&) { return nullptr; }
const Entry* begin() { return nullptr; }
const Entry* end() { return nullptr; }
wxBitmapBundle Get(const wxString&, int, bool) { return {}; }
wxBitmapBundle GetMenuBitmap(const wxString&, int, bool) { return {}; }
} // namespace ToolbarIcons

wxMenuItem* CreateMenuItemWithIcon(wxMenu* menu, int id, const wxString& text, const wxString&, int, bool) {
    return menu->Append(id, text);
}
wxMenuItem* CreateSubMenuItemWithIcon(wxMenu* menu, wxMenu* subMenu, const wxString& text, const wxString&, int) {
    return menu->AppendSubMenu(subMenu, text);
}
void RefreshMenuIcons(wxMenu*, int, const MenuIconEntry*, const MenuIconEntry*) {}
void UpdateHelpMenuIcons(wxMenu*, int) {}
void StyleToolBar(wxToolBar*, int) {}
wxBitmapBundle GetClipTypeIcon(int) { return {}; }
int GetClipTypeIconId(int) { return FLUENT_CLIPBOARD_16_REGULAR; }
wxColour GetClipTypeIconColour(int) { return {}; }
