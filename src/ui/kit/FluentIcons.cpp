/*
 * Turns icon ids and names into tinted bitmaps for toolbars, menus and clip-type markers. Ids
 * index a table of SVG resource names; FluentIcons::Get loads the SVG from the resource archive,
 * swaps the fixed fill for the wanted colour and opacity, and renders it. The result goes into a
 * bounded cache keyed on id, colour and size. ToolbarIcons maps a tool name to three ids (small,
 * medium, large) and, for non-Fluent toolbar settings, loads PNGs from the archive instead. Menu
 * helpers make sure GTK shows menu pictures before any icon is set, and RefreshMenuIcons
 * re-applies icons to existing menus by removing each item and inserting it again.
 */
#include "ui/kit/FluentIcons.h"

#include "app/AppGlobals.h"
#include "platform/api/Platform.h"
#include "ui/kit/ThemeChoice.h"
#include "ui/kit/ThemePalette.h"
#include "utility/Utilities.h"

#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <tuple>

namespace {

// The position in this array is the icon id used throughout the file; the toolbar table and the
// clip-type switch index into it.
const char* const kFluentIconNames[kFluentIconCount] = {
    "FLUENT_SEARCH_16_REGULAR",
    "FLUENT_DISMISS_16_REGULAR",
    "FLUENT_FILTER_DISMISS_16_REGULAR",
    "FLUENT_TARGET_16_REGULAR",
    "FLUENT_FILTER_DISMISS_24_REGULAR",
    "FLUENT_TARGET_24_REGULAR",
    "FLUENT_CHEVRON_DOWN_16_REGULAR",
    "FLUENT_CHEVRON_RIGHT_16_REGULAR",
    "FLUENT_TEXT_ALIGN_LEFT_16_REGULAR",
    "FLUENT_DOCUMENT_16_REGULAR",
    "FLUENT_DOCUMENT_TEXT_16_REGULAR",
    "FLUENT_DOCUMENT_QUESTION_MARK_16_REGULAR",
    "FLUENT_CODE_16_REGULAR",
    "FLUENT_FOLDER_16_REGULAR",
    "FLUENT_IMAGE_16_REGULAR",
    "FLUENT_STAR_16_REGULAR",
    "FLUENT_STAR_16_FILLED",
    "FLUENT_CLIPBOARD_16_REGULAR",
    "FLUENT_ADD_16_REGULAR",
    "FLUENT_ADD_24_REGULAR",
    "FLUENT_ADD_32_REGULAR",
    "FLUENT_ARROW_DOWN_16_REGULAR",
    "FLUENT_ARROW_DOWN_24_REGULAR",
    "FLUENT_ARROW_DOWN_32_REGULAR",
    "FLUENT_ARROW_UP_16_REGULAR",
    "FLUENT_ARROW_UP_24_REGULAR",
    "FLUENT_ARROW_UP_32_REGULAR",
    "FLUENT_CLIPBOARD_PASTE_16_REGULAR",
    "FLUENT_CLIPBOARD_PASTE_24_REGULAR",
    "FLUENT_CLIPBOARD_PASTE_32_REGULAR",
    "FLUENT_COPY_16_REGULAR",
    "FLUENT_COPY_24_REGULAR",
    "FLUENT_COPY_32_REGULAR",
    "FLUENT_DELETE_16_REGULAR",
    "FLUENT_DELETE_24_REGULAR",
    "FLUENT_DELETE_32_REGULAR",
    "FLUENT_EDIT_16_REGULAR",
    "FLUENT_EDIT_24_REGULAR",
    "FLUENT_EDIT_32_REGULAR",
    "FLUENT_KEYBOARD_16_REGULAR",
    "FLUENT_KEYBOARD_24_REGULAR",
    "FLUENT_LOCK_CLOSED_16_REGULAR",
    "FLUENT_LOCK_CLOSED_24_REGULAR",
    "FLUENT_LOCK_CLOSED_32_REGULAR",
    "FLUENT_MORE_HORIZONTAL_16_REGULAR",
    "FLUENT_MORE_HORIZONTAL_24_REGULAR",
    "FLUENT_MORE_HORIZONTAL_32_REGULAR",
    "FLUENT_POWER_24_REGULAR",
    "FLUENT_SETTINGS_16_REGULAR",
    "FLUENT_SETTINGS_24_REGULAR",
    "FLUENT_SETTINGS_32_REGULAR",
    "FLUENT_ARROW_SYNC_16_REGULAR",
    "FLUENT_BOOK_OPEN_16_REGULAR",
    "FLUENT_CART_16_REGULAR",
    "FLUENT_CHECKMARK_CIRCLE_16_REGULAR",
    "FLUENT_GLOBE_16_REGULAR",
    "FLUENT_HOME_16_REGULAR",
    "FLUENT_INFO_16_REGULAR",
    "FLUENT_KEY_16_REGULAR",
    "FLUENT_MAIL_16_REGULAR",
    "FLUENT_QUESTION_CIRCLE_16_REGULAR",
    "FLUENT_SHARE_16_REGULAR",
    "FLUENT_SAVE_16_REGULAR",
    "FLUENT_ARROW_MINIMIZE_16_REGULAR",
    "FLUENT_CLIPBOARD_TEXT_LTR_16_REGULAR",
    "FLUENT_DOCUMENT_COPY_16_REGULAR",
    "FLUENT_CLIPBOARD_MULTIPLE_16_REGULAR",
    "FLUENT_LINK_16_REGULAR",
    "FLUENT_TAG_16_REGULAR",
    "FLUENT_TAG_DISMISS_16_REGULAR",
    "FLUENT_DATABASE_ARROW_RIGHT_16_REGULAR",
    "FLUENT_DATABASE_16_REGULAR",
    "FLUENT_FOLDER_ARROW_UP_16_REGULAR",
    "FLUENT_ARROW_UNDO_16_REGULAR",
    "FLUENT_BROOM_16_REGULAR",
    "FLUENT_CALENDAR_CLOCK_16_REGULAR",
    "FLUENT_PLAY_16_REGULAR",
};

// Each entry is a name, the small, medium and large ids for sizes up to 16, up to 24 and above 24,
// and whether an older-style PNG exists. For example, "typein" uses the 16-pixel keyboard icon for
// small and the 24-pixel one for both larger sizes. Single-asset entries such as "power-off_red"
// render one SVG at whatever size is asked.
const ToolbarIcons::Entry kToolbarIcons[] = {
    {"paste_clipboard", 27, 28, 29, true},
    {"copy_clipboard", 30, 31, 32, true},
    {"typein", 39, 40, 40, true},
    {"up", 24, 25, 26, true},
    {"down", 21, 22, 23, true},
    {"delete", 33, 34, 35, true},
    {"rename", 36, 37, 38, true},
    {"new", 18, 19, 20, true},
    {"power-off_red", 47, 47, 47, true},
    {"actions", 44, 45, 46, true},
    {"options", 48, 49, 50, true},
    {"lock", 41, 42, 43, true},
    {"folder", 13, 13, 13, true},
    {"help", 60, 60, 60, true},
    {"information", 57, 57, 57, true},
    {"updates", 51, 51, 51, true},
    {"home", 56, 56, 56, true},
    {"mail", 59, 59, 59, true},
    {"facebook", 55, 55, 55, true},
    {"tutorial", 52, 52, 52, false},
    {"share", 61, 61, 61, false},
    {"save", 62, 62, 62, true},
    {"hide", 63, 63, 63, true},
    {"starred", 16, 16, 16, true},
    {"unstarred", 15, 15, 15, true},
    {"plain_paste", 64, 64, 64, false},
    {"plain_copy", 65, 65, 65, false},
    {"multiple_paste", 66, 66, 66, false},
    {"link", 67, 67, 67, false},
    {"browser", 55, 55, 55, false},
    {"labels", 68, 68, 68, false},
    {"remove_label", 69, 69, 69, false},
    {"backup", 72, 72, 72, false},
    {"restore", 73, 73, 73, false},
    {"copy_database", 70, 70, 70, false},
    {"database", 71, 71, 71, true},
    {"cleanup", 74, 74, 74, false},
    {"empty_database", 33, 33, 33, false},
    {"clear_filter", 2, 2, 2, false},
    {"locate", 3, 3, 3, false},
    {"advanced", 44, 44, 44, false},
    {"quick_options", 48, 48, 48, false},
    {"create_snippet", 18, 18, 18, false},
    {"close", 1, 1, 1, false},
    {"test", 76, 76, 76, false},
    {"date_time", 75, 75, 75, false},
    {"save_text", 10, 10, 10, false},
};

// RefreshMenuIcons uses these entries to match menu items by command id and give them the named
// toolbar icon.
const MenuIconEntry kHelpMenuIcons[] = {
    {5009, "help", false, false},      {5014, "information", false, false}, {10113, "tutorial", false, false},
    {10120, "updates", false, false},  {5122, "home", false, false},        {10117, "mail", false, false},
    {10118, "facebook", false, false}, {10119, "share", false, false},
};

// id, colour (R | G << 8 | B << 16 | A << 24), width, height.
using RenderKey = std::tuple<int, std::uint32_t, int, int>;
// When the cache is full it is emptied completely rather than trimmed, so its size drops back to
// one after the next insert.
constexpr std::size_t kRenderCacheLimit = 256;

std::map<RenderKey, wxBitmapBundle>& RenderCache() {
    static std::map<RenderKey, wxBitmapBundle> cache;
    return cache;
}

std::uint32_t PackColour(const wxColour& c) {
    // For example, opaque red (255, 0, 0, 255) packs to 0xFF0000FF, so the same RGB with a
    // different alpha gets a separate cache entry.
    return std::uint32_t(c.Red()) | std::uint32_t(c.Green()) << 8 | std::uint32_t(c.Blue()) << 16 |
           std::uint32_t(c.Alpha()) << 24;
}

// alpha / 255 with six decimals and a point whatever the locale.
std::string FormatOpacity(unsigned char alpha) {
    char buffer[32];
    // std::to_chars ignores the locale. For example, alpha 128 gives 128 / 255 = 0.50196… and
    // formats as "0.501961".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, alpha / 255.0, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

// GTK shows pictures on menu items only when its menu-images setting is on; any menu with icons passes here first.
void EnsureMenuImagesShown() {
    static bool done = false;
    if (done)
        return;
    if (auto* toolkit = qm::platform::GetPlatform().GetUiToolkit()) {
        toolkit->SetMenuImagesShown(true);
        // The flag is set only once a toolkit exists; without one, every call tries again.
        done = true;
    }
}

bool IsHighContrast() {
    auto* toolkit = qm::platform::GetPlatform().GetUiToolkit();
    // With no toolkit the answer is always false.
    return toolkit && IsHighContrastThemeName(toolkit->GetThemeName());
}

} // namespace

wxString FluentIconResourceName(int id) {
    // Out-of-range ids give an empty name, which Get reports as an unknown icon.
    if (id < 0 || id >= kFluentIconCount)
        return wxString();
    return wxString::FromAscii(kFluentIconNames[id]);
}

wxString LoadSVG(const wxString& resourceName) {
    // The archive holds the icons as fluent/<resource name>.svg.
    const wxString text = ReadTextFromZip(ResourceArchiveUrl, "fluent/" + resourceName + ".svg");
    // A missing file asserts in debug builds and returns the empty text; Get then returns an empty
    // bundle without caching it.
    if (text.empty())
        wxFAIL_MSG("Missing Fluent icon resource");
    return text;
}

namespace FluentIcons {

wxBitmapBundle Get(int id, const wxColour& colour, const wxSize& size) {
    // An invalid colour or a non-positive width or height asserts and returns an empty bundle
    // before any lookup.
    if (!colour.IsOk() || size.x <= 0 || size.y <= 0) {
        wxFAIL_MSG("Invalid Fluent icon colour or size");
        return wxBitmapBundle();
    }
    const wxString name = FluentIconResourceName(id);
    if (name.empty()) {
        wxFAIL_MSG("Unknown Fluent icon");
        return wxBitmapBundle();
    }
    auto& cache = RenderCache();
    const RenderKey key{id, PackColour(colour), size.x, size.y};
    // A cached bundle is returned as is; the SVG is read and parsed only on a miss.
    if (auto it = cache.find(key); it != cache.end())
        return it->second;

    wxString svg = LoadSVG(name);
    if (svg.empty())
        return wxBitmapBundle();
    // Builds a fill attribute holding the colour in upper-case HTML syntax, plus an opacity taken
    // from the colour's alpha.
    const wxString paint = "fill=\"" + colour.GetAsString(wxC2S_HTML_SYNTAX).Upper() + "\" fill-opacity=\"" +
                           wxString::FromAscii(FormatOpacity(colour.Alpha()).c_str()) + "\"";
    // Replace swaps every occurrence and returns how many it found. An asset whose fill has any
    // other value is rejected rather than drawn in its own colour.
    if (svg.Replace("fill=\"#212121\"", paint) == 0) {
        wxFAIL_MSG("Unsupported Fluent SVG fill: use a monochrome Regular asset");
        return wxBitmapBundle();
    }
    const wxScopedCharBuffer utf8 = svg.utf8_str();
    // A null UTF-8 buffer becomes an empty string instead of being dereferenced.
    const std::string data(utf8.data() ? utf8.data() : "", utf8.data() ? utf8.length() : 0);
    wxBitmapBundle bundle = wxBitmapBundle::FromSVG(data.c_str(), size);
    if (bundle.IsOk()) {
        // Only successful renders are cached, so a failing id is parsed again on each call.
        if (cache.size() >= kRenderCacheLimit)
            cache.clear();
        cache.emplace(key, bundle);
    }
    return bundle;
}

wxBitmapBundle GetInIconColour(int id, const wxSize& size) {
    // The colour follows the current palette, so a palette change produces a different cache key
    // rather than a stale bitmap.
    return Get(id, GetThemePalette().secondaryTextColour, size);
}

std::size_t GetCacheSize() {
    return RenderCache().size();
}

void ClearCache() {
    RenderCache().clear();
}

} // namespace FluentIcons

int GetToolbarIconSize(int setting) {
    // Settings 1 and 5 give 16, setting 6 gives 24, and every other value, invalid ones included,
    // gives 32.
    if (setting == 1 || setting == 5)
        return 16;
    return setting == 6 ? 24 : 32;
}

bool IsFluentToolbarSetting(int setting) {
    return setting == 5 || setting == 6 || setting == 7;
}

bool IsValidToolbarSetting(int setting) {
    // Valid settings are 0, 1, 2, 5, 6 and 7; the last three select Fluent icons.
    return setting == 0 || setting == 1 || setting == 2 || IsFluentToolbarSetting(setting);
}

namespace ToolbarIcons {

const Entry* begin() {
    return std::begin(kToolbarIcons);
}
const Entry* end() {
    return std::end(kToolbarIcons);
}

const Entry* Find(const wxString& name) {
    // The name is compared as UTF-8 against each entry in table order, so the first match wins.
    const std::string key = name.utf8_string();
    for (const Entry& entry : kToolbarIcons)
        if (key == entry.name)
            return &entry;
    return nullptr;
}

wxBitmapBundle Get(const wxString& name, int size, bool disabled) {
    const Entry* entry = Find(name);
    if (!entry) {
        wxFAIL_MSG("Unknown toolbar icon");
        return wxBitmapBundle();
    }
    // For example, "up" at size 20 is not ≤ 16 but is ≤ 24, so it takes mediumId 25, the 24-pixel
    // up arrow, rendered at 20 × 20.
    const int id = size <= 16 ? entry->smallId : size <= 24 ? entry->mediumId : entry->largeId;
    const ThemePalette& palette = GetThemePalette();
    // Disabled tools use the palette's disabled text colour; the cache keeps both colours apart.
    return FluentIcons::Get(id, disabled ? palette.disabledTextColour : palette.textColour, wxSize(size, size));
}

wxString OlderPicturePath(const wxString& name, int size) {
    // Size 16 has no suffix: "up" at 24 becomes icons/up_24.png, and at 16 icons/up.png.
    return "icons/" + name + (size == 16 ? wxString() : wxString::Format("_%i", size)) + ".png";
}

wxBitmapBundle GetToolBitmap(const wxString& name, int toolbarSetting, int size) {
    if (IsFluentToolbarSetting(toolbarSetting))
        return Get(name, size, false);
    wxImage image = LoadImageFromZip(ResourceArchiveUrl, OlderPicturePath(name, size), wxBITMAP_TYPE_PNG);
    // A missing sized PNG falls back to the 16-pixel one, scaled up to the requested size.
    if (!image.IsOk() && size != 16) {
        image = LoadImageFromZip(ResourceArchiveUrl, OlderPicturePath(name, 16), wxBITMAP_TYPE_PNG);
        if (image.IsOk())
            image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
    }
    if (image.IsOk())
        return wxBitmapBundle(wxBitmap(image));
    // Names the older look never drew keep their Fluent picture rather than an empty tool.
    return Get(name, size, false);
}

wxBitmapBundle GetMenuBitmap(const wxString& name, int toolbarSetting, bool noPng) {
    // These three names bypass the toolbar table and use the clip-type icons, whatever the toolbar
    // setting.
    if (name == "snippet_text")
        return GetClipTypeIcon(1);
    if (name == "snippet_rtf")
        return GetClipTypeIcon(2);
    if (name == "snippet_clip")
        return GetClipTypeIcon(7);
    const Entry* entry = Find(name);
    if (IsFluentToolbarSetting(toolbarSetting)) {
        if (!entry) {
            wxFAIL_MSG("Unknown toolbar icon");
            return wxBitmapBundle();
        }
        // Menu icons stay 16 × 16 whatever size the toolbar uses.
        return FluentIcons::Get(entry->smallId, GetThemePalette().textColour, wxSize(16, 16));
    }
    // An unknown name still tries a PNG here, because the hasPng check applies only when an entry
    // is found.
    if (noPng || (entry && !entry->hasPng))
        return wxBitmapBundle();
    // Menu PNGs always use the unsuffixed 16-pixel path.
    const wxImage image = LoadImageFromZip(ResourceArchiveUrl, "icons/" + name + ".png", wxBITMAP_TYPE_PNG);
    return image.IsOk() ? wxBitmapBundle(wxBitmap(image)) : wxBitmapBundle();
}

} // namespace ToolbarIcons

wxMenuItem* CreateMenuItemWithIcon(wxMenu* menu, int id, const wxString& text, const wxString& iconName,
                                   int toolbarSetting, bool noPng) {
    // This runs before the item exists, so GTK's menu-images setting is already on when the bitmap
    // is set.
    EnsureMenuImagesShown();
    auto* item = new wxMenuItem(menu, id, text, wxString(), wxITEM_NORMAL, nullptr);
    const wxBitmapBundle bitmap = ToolbarIcons::GetMenuBitmap(iconName, toolbarSetting, noPng);
    if (bitmap.IsOk())
        item->SetBitmap(bitmap);
    // The item is created here and handed to the menu by Append.
    menu->Append(item);
    return item;
}

wxMenuItem* CreateSubMenuItemWithIcon(wxMenu* menu, wxMenu* subMenu, const wxString& text, const wxString& iconName,
                                      int toolbarSetting) {
    EnsureMenuImagesShown();
    // The item carries the submenu, so it is appended together with it.
    auto* item = new wxMenuItem(menu, wxID_ANY, text, wxString(), wxITEM_NORMAL, subMenu);
    const wxBitmapBundle bitmap = ToolbarIcons::GetMenuBitmap(iconName, toolbarSetting, false);
    if (bitmap.IsOk())
        item->SetBitmap(bitmap);
    menu->Append(item);
    return item;
}

namespace {

bool EntryMatches(const MenuIconEntry& entry, wxMenuItem* item) {
    // A submenu entry matches the item whose submenu contains the command id, which gives the
    // submenu's parent item an icon.
    if (!entry.bySubmenu)
        return item->GetId() == entry.commandId;
    wxMenu* subMenu = item->GetSubMenu();
    return subMenu && subMenu->FindItem(entry.commandId) != nullptr;
}

} // namespace

void RefreshMenuIcons(wxMenu* menu, int toolbarSetting, const MenuIconEntry* first, const MenuIconEntry* end) {
    if (!menu)
        return;
    EnsureMenuImagesShown();
    // The item count is read on every pass, and each item is reinserted at its own position, so
    // the walk neither skips nor repeats items.
    for (size_t pos = 0; pos < menu->GetMenuItemCount(); ++pos) {
        wxMenuItem* item = menu->FindItemByPosition(pos);
        // Submenus are refreshed before their parent item, and the parent item can still take an
        // icon through a bySubmenu entry.
        if (wxMenu* subMenu = item->GetSubMenu())
            RefreshMenuIcons(subMenu, toolbarSetting, first, end);
        const MenuIconEntry* entry =
            std::find_if(first, end, [item](const MenuIconEntry& e) { return EntryMatches(e, item); });
        // GTK has no picture on check and radio items (and complains when given one).
        if (entry == end || item->IsCheckable())
            continue;
        const wxBitmapBundle bitmap =
            ToolbarIcons::GetMenuBitmap(wxString::FromUTF8(entry->iconName), toolbarSetting, entry->noPng);
        // GTK shows a picture set on an item already in a menu only once the item is inserted anew.
        const bool enabled = item->IsEnabled();
        menu->Remove(item);
        item->SetBitmap(bitmap);
        menu->Insert(pos, item);
        item->Enable(enabled);
    }
}

void UpdateHelpMenuIcons(wxMenu* menu, int toolbarSetting) {
    RefreshMenuIcons(menu, toolbarSetting, std::begin(kHelpMenuIcons), std::end(kHelpMenuIcons));
}

void StyleToolBar(wxToolBar* toolbar, int iconSize) {
    if (!toolbar)
        return;
    const ThemePalette& palette = GetThemePalette();
    toolbar->SetBackgroundColour(palette.surfaceBackground);
    toolbar->SetForegroundColour(palette.textColour);
    // Spacing is given in DIP and converted for the toolbar's own scale.
    toolbar->SetToolPacking(toolbar->FromDIP(12));
    toolbar->SetToolSeparation(toolbar->FromDIP(8));
    // No padding message on GTK: the toolkit styles the toolbar's tools (and its background, which the theme's
    // toolbar node would paint over the colour above).
    if (auto* toolkit = qm::platform::GetPlatform().GetUiToolkit()) {
        const wxColour& bg = palette.surfaceBackground;
        // This packs the colour as 0xRRGGBB without alpha, unlike PackColour. The padding is 32
        // minus the icon size with a floor of 12: 16 for 16-pixel icons and 12 for 24 or 32.
        toolkit->SetToolbarStyle(toolbar->GetHandle(), std::uint32_t(bg.Red()) << 16 | bg.Green() << 8 | bg.Blue(),
                                 toolbar->FromDIP(12), toolbar->FromDIP(std::max(32 - iconSize, 12)));
    }
}

int GetClipTypeIconId(int type) {
    // Types 4 and 6 share the folder icon, and any type not listed gets the clipboard icon.
    switch (type) {
    case 0:
        return FLUENT_DOCUMENT_QUESTION_MARK_16_REGULAR;
    case 1:
        return FLUENT_TEXT_ALIGN_LEFT_16_REGULAR;
    case 2:
        return FLUENT_DOCUMENT_TEXT_16_REGULAR;
    case 3:
        return FLUENT_CODE_16_REGULAR;
    case 4:
    case 6:
        return FLUENT_FOLDER_16_REGULAR;
    case 5:
        return FLUENT_IMAGE_16_REGULAR;
    default:
        return FLUENT_CLIPBOARD_16_REGULAR;
    }
}

wxColour GetClipTypeIconColour(int type) {
    // In a high-contrast theme every type is drawn in the system window-text colour instead of the
    // palette's colours.
    if (IsHighContrast())
        return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const ThemePalette& palette = GetThemePalette();
    switch (type) {
    case 2:
    case 3:
        return palette.richTextClipColour;
    case 4:
    case 6:
        return palette.filesClipColour;
    case 5:
        return palette.imageClipColour;
    default:
        return palette.secondaryTextColour;
    }
}

wxBitmapBundle GetClipTypeIcon(int type) {
    // Clip-type icons are always 16 × 16 and share the render cache with every other icon.
    return FluentIcons::Get(GetClipTypeIconId(type), GetClipTypeIconColour(type), wxSize(16, 16));
}
