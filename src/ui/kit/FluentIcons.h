// Monochrome Fluent icons from the resource archive, drawn in any colour and size, and the tables that map the
// toolbar and menu icon names to them (or to the older PNG pictures).
#pragma once

#include <wx/bmpbndl.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstddef>

class wxMenu;
class wxMenuItem;
class wxToolBar;

// Icon ids; the resource of each is fluent/<its name>.svg in the resource archive.
enum FluentIconId : int {
    FLUENT_SEARCH_16_REGULAR = 0,
    FLUENT_DISMISS_16_REGULAR = 1,
    FLUENT_FILTER_DISMISS_16_REGULAR = 2,
    FLUENT_TARGET_16_REGULAR = 3,
    FLUENT_FILTER_DISMISS_24_REGULAR = 4,
    FLUENT_TARGET_24_REGULAR = 5,
    FLUENT_CHEVRON_DOWN_16_REGULAR = 6,
    FLUENT_CHEVRON_RIGHT_16_REGULAR = 7,
    FLUENT_TEXT_ALIGN_LEFT_16_REGULAR = 8,
    FLUENT_DOCUMENT_16_REGULAR = 9,
    FLUENT_DOCUMENT_TEXT_16_REGULAR = 10,
    FLUENT_DOCUMENT_QUESTION_MARK_16_REGULAR = 11,
    FLUENT_CODE_16_REGULAR = 12,
    FLUENT_FOLDER_16_REGULAR = 13,
    FLUENT_IMAGE_16_REGULAR = 14,
    FLUENT_STAR_16_REGULAR = 15,
    FLUENT_STAR_16_FILLED = 16,
    FLUENT_CLIPBOARD_16_REGULAR = 17,
    FLUENT_ADD_16_REGULAR = 18,
    FLUENT_ADD_24_REGULAR = 19,
    FLUENT_ADD_32_REGULAR = 20,
    FLUENT_ARROW_DOWN_16_REGULAR = 21,
    FLUENT_ARROW_DOWN_24_REGULAR = 22,
    FLUENT_ARROW_DOWN_32_REGULAR = 23,
    FLUENT_ARROW_UP_16_REGULAR = 24,
    FLUENT_ARROW_UP_24_REGULAR = 25,
    FLUENT_ARROW_UP_32_REGULAR = 26,
    FLUENT_CLIPBOARD_PASTE_16_REGULAR = 27,
    FLUENT_CLIPBOARD_PASTE_24_REGULAR = 28,
    FLUENT_CLIPBOARD_PASTE_32_REGULAR = 29,
    FLUENT_COPY_16_REGULAR = 30,
    FLUENT_COPY_24_REGULAR = 31,
    FLUENT_COPY_32_REGULAR = 32,
    FLUENT_DELETE_16_REGULAR = 33,
    FLUENT_DELETE_24_REGULAR = 34,
    FLUENT_DELETE_32_REGULAR = 35,
    FLUENT_EDIT_16_REGULAR = 36,
    FLUENT_EDIT_24_REGULAR = 37,
    FLUENT_EDIT_32_REGULAR = 38,
    FLUENT_KEYBOARD_16_REGULAR = 39,
    FLUENT_KEYBOARD_24_REGULAR = 40,
    FLUENT_LOCK_CLOSED_16_REGULAR = 41,
    FLUENT_LOCK_CLOSED_24_REGULAR = 42,
    FLUENT_LOCK_CLOSED_32_REGULAR = 43,
    FLUENT_MORE_HORIZONTAL_16_REGULAR = 44,
    FLUENT_MORE_HORIZONTAL_24_REGULAR = 45,
    FLUENT_MORE_HORIZONTAL_32_REGULAR = 46,
    FLUENT_POWER_24_REGULAR = 47,
    FLUENT_SETTINGS_16_REGULAR = 48,
    FLUENT_SETTINGS_24_REGULAR = 49,
    FLUENT_SETTINGS_32_REGULAR = 50,
    FLUENT_ARROW_SYNC_16_REGULAR = 51,
    FLUENT_BOOK_OPEN_16_REGULAR = 52,
    FLUENT_CART_16_REGULAR = 53,
    FLUENT_CHECKMARK_CIRCLE_16_REGULAR = 54,
    FLUENT_GLOBE_16_REGULAR = 55,
    FLUENT_HOME_16_REGULAR = 56,
    FLUENT_INFO_16_REGULAR = 57,
    FLUENT_KEY_16_REGULAR = 58,
    FLUENT_MAIL_16_REGULAR = 59,
    FLUENT_QUESTION_CIRCLE_16_REGULAR = 60,
    FLUENT_SHARE_16_REGULAR = 61,
    FLUENT_SAVE_16_REGULAR = 62,
    FLUENT_ARROW_MINIMIZE_16_REGULAR = 63,
    FLUENT_CLIPBOARD_TEXT_LTR_16_REGULAR = 64,
    FLUENT_DOCUMENT_COPY_16_REGULAR = 65,
    FLUENT_CLIPBOARD_MULTIPLE_16_REGULAR = 66,
    FLUENT_LINK_16_REGULAR = 67,
    FLUENT_TAG_16_REGULAR = 68,
    FLUENT_TAG_DISMISS_16_REGULAR = 69,
    FLUENT_DATABASE_ARROW_RIGHT_16_REGULAR = 70,
    FLUENT_DATABASE_16_REGULAR = 71,
    FLUENT_FOLDER_ARROW_UP_16_REGULAR = 72,
    FLUENT_ARROW_UNDO_16_REGULAR = 73,
    FLUENT_BROOM_16_REGULAR = 74,
    FLUENT_CALENDAR_CLOCK_16_REGULAR = 75,
    FLUENT_PLAY_16_REGULAR = 76,
};
inline constexpr int kFluentIconCount = 77;

// The resource name of an id ("FLUENT_SEARCH_16_REGULAR"); empty for any other id.
wxString FluentIconResourceName(int id);
// The SVG text of a Fluent resource from the resource archive; empty when it cannot be read.
wxString LoadSVG(const wxString& resourceName);

namespace FluentIcons {
// The icon drawn in `colour` at `size` (its default size); an empty bundle on failure. Rendered icons are cached
// by id, colour and size (at most 256; a full cache is emptied in one go).
wxBitmapBundle Get(int id, const wxColour& colour, const wxSize& size);
// Get in the palette's secondary text colour.
wxBitmapBundle GetInIconColour(int id, const wxSize& size);

// For tests: the number of cached renders, and emptying the cache.
std::size_t GetCacheSize();
void ClearCache();
} // namespace FluentIcons

// Toolbar settings ("/Options/ToolbarSettings2"): 0 none, 1 and 2 older icons 16/32 px, 5, 6, 7 Fluent 16/24/32 px.
int GetToolbarIconSize(int setting);
bool IsFluentToolbarSetting(int setting);
bool IsValidToolbarSetting(int setting);

namespace ToolbarIcons {
struct Entry {
    const char* name;
    int smallId;  // up to 16 px
    int mediumId; // 17 to 24 px
    int largeId;  // over 24 px
    bool hasPng;  // the resource archive holds icons/<name>.png
};

// The table, searched in order by exact name; null when the name is not in it.
const Entry* Find(const wxString& name);
const Entry* begin();
const Entry* end();

// The toolbar icon of a table name at `size` px, in the text colour or the disabled one.
wxBitmapBundle Get(const wxString& name, int size, bool disabled);
// The archive member of the older look's picture of a name at `size`: icons/<name>.png at 16, else
// icons/<name>_<size>.png.
wxString OlderPicturePath(const wxString& name, int size);
// A toolbar tool's picture at `size` for a toolbar setting: the Fluent icon for 5, 6, 7; otherwise the older picture
// of that size, or its 16-pixel one scaled up, or where the older look has none the Fluent icon. Never empty for a
// table name.
wxBitmapBundle GetToolBitmap(const wxString& name, int toolbarSetting, int size);
// The 16 × 16 menu icon of a name for a toolbar setting (the older PNG for settings other than 5, 6, 7).
wxBitmapBundle GetMenuBitmap(const wxString& name, int toolbarSetting, bool noPng);
} // namespace ToolbarIcons

// Which menu item gets which icon: the item with `commandId`, or with bySubmenu the item that holds a submenu
// containing that id. noPng keeps the older look from showing a picture.
struct MenuIconEntry {
    int commandId;
    const char* iconName;
    bool bySubmenu;
    bool noPng;
};

wxMenuItem* CreateMenuItemWithIcon(wxMenu* menu, int id, const wxString& text, const wxString& iconName,
                                   int toolbarSetting, bool noPng);
wxMenuItem* CreateSubMenuItemWithIcon(wxMenu* menu, wxMenu* subMenu, const wxString& text, const wxString& iconName,
                                      int toolbarSetting);
// Sets the icons of a menu tree from the entries [first, end); the first matching entry wins, even when its icon is
// empty (the item then shows none).
void RefreshMenuIcons(wxMenu* menu, int toolbarSetting, const MenuIconEntry* first, const MenuIconEntry* end);
void UpdateHelpMenuIcons(wxMenu* menu, int toolbarSetting);

// The Fluent look for a toolbar: palette colours, packing and separation, padding around each tool.
void StyleToolBar(wxToolBar* toolbar, int iconSize);

// The 16 × 16 icon of a clip content type (0 other, 1 text, 2 rich text, 3 HTML, 4 files, 5 image, 6 folder,
// anything else a clip) in its palette colour, or the window-text colour in a high-contrast theme.
wxBitmapBundle GetClipTypeIcon(int type);
int GetClipTypeIconId(int type);
wxColour GetClipTypeIconColour(int type);
