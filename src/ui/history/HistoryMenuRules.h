// The history tab's menus and toolbar as data: every entry's id, text, text after TAB, icon and kind, the label
// entries that follow the database's label list, the "Remove label" submenu, the star menu's plan, and the tools
// with their tooltips. The tab builds its toolkit menus from these.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <vector>

namespace qm::history {

// Command ids of the history tab's menus.
enum HistoryCommandId {
    ID_CH_OPTIONS = 5022,
    ID_CH_EXIT = 5006,
    ID_CH_HELP = 5009,
    ID_CH_ABOUT = 5014,
    ID_CH_HOMEPAGE = 5122,
    ID_CH_PASTE_PLAIN = 11009,
    ID_CH_COPY_PLAIN = 11010,
    ID_CH_EDIT = 11011,
    ID_CH_DELETE = 11012,
    ID_CH_SAVE_TO_FILE = 11021,
    ID_CH_MULTIPLE_PASTING = 11022,
    ID_CH_OPEN_IN_BROWSER = 11023,
    ID_CH_OPEN_URL = 11024,
    ID_CH_ADVANCED_SEARCH = 11025,
    ID_CH_MOVE_UP = 11026,
    ID_CH_MOVE_DOWN = 11027,
    ID_CH_ADD_STAR = 11028,
    ID_CH_REMOVE_STAR = 11029,
    ID_CH_REMOVE_ALL_LABELS = 11030,
    ID_CH_REMOVE_LABEL_FIRST = 11031,
    ID_CH_REMOVE_LABEL_LAST = 11131,
    ID_CH_MANAGE_LABELS = 11132,
    ID_CH_SET_LABEL_FIRST = 11133,
    ID_CH_SET_LABEL_LAST = 11233,
    ID_CH_SNIPPET_CLIP = 11338,
    ID_CH_SNIPPET_TEXT = 11339,
    ID_CH_SNIPPET_RTF = 11340,
    ID_CH_SHORTCUTS = 11345,
    ID_CH_TYPE_IN = 11346,
};

enum class MenuEntryKind { Normal, Check, Radio, Separator, Submenu };

struct MenuSpec;

// One entry: `text` is translated (unless `translate` is false) and framed by `prefix` and `suffix`; `keys` is the
// text after TAB. A submenu entry names the menu it holds.
struct MenuEntry {
    int id = 0;
    const char* text = "";
    const char* keys = "";
    const char* icon = "";
    MenuEntryKind kind = MenuEntryKind::Normal;
    const MenuSpec* submenu = nullptr;
    const char* prefix = "";
    const char* suffix = "";
    bool translate = true;
};

struct MenuSpec {
    const MenuEntry* first;
    const MenuEntry* last;
    const MenuEntry* begin() const { return first; }
    const MenuEntry* end() const { return last; }
    size_t size() const { return static_cast<size_t>(last - first); }
};

// The menus: File (with Quick Options), Clip (with Advanced and Create snippet), View (with Number of clips), the
// five fixed entries of Labels, Help. The item menu is the Clip menu.
const MenuSpec& QuickOptionsMenu();
const MenuSpec& FileMenu();
const MenuSpec& ClipMenu();
const MenuSpec& AdvancedMenu();
const MenuSpec& CreateSnippetMenu();
const MenuSpec& ViewMenu();
const MenuSpec& NumberOfClipsMenu();
const MenuSpec& LabelsMenu();
const MenuSpec& HelpMenu();

// The menu titles, in menu-bar order.
wxString FileMenuTitle();
wxString ClipMenuTitle();
wxString ViewMenuTitle();
wxString LabelsMenuTitle();
wxString HelpMenuTitle();

// The label an entry shows: the (translated) text framed, a TAB and the keys when there are any.
wxString MenuEntryText(const MenuEntry& entry);
// The first entry with the id in the menu or its submenus; null when there is none.
const MenuEntry* FindMenuEntry(const MenuSpec& menu, int id);

// The item texts of the Number of clips submenu: "&Less (n)" and "&More (n)", a TAB and " Ctrl + F1".
wxString ShowLessMenuText(long count);
wxString ShowMoreMenuText(long count);

// The text after TAB of the menus' item with this id (the Number of clips items included); empty for none.
wxString MenuKeysOf(int id);

// The first labels of the list have room for ids; later ones stay out of the menus.
inline constexpr int kMaxLabelEntries = 100;

// The entries of one label in the Labels menu (a check item), the View menu (a radio item) and the Smart Capture
// menu (a normal item with the Labels menu's id).
struct LabelMenuEntry {
    int index = 0;    // among the non-empty labels, from 0
    wxString label;   // as stored
    int labelsId = 0; // 11133 + index
    wxString labelsText;
    int viewId = 0; // 11237 + index
    wxString viewText;
    wxString smartCaptureText;
};

// One entry per non-empty label of the stored list (",Important,Work,"), "&" doubled, with "\tAlt+" and
// "\tCtrl+Shift+" and the digits 4 to 9 and 0 for the first seven; the Smart Capture text "&<digit>   <label>" or
// five blanks and the label.
std::vector<LabelMenuEntry> MakeLabelMenuEntries(const wxString& labelList);

// The "Remove label" submenu's label items for clips whose joined label lists are `tags`: (id, text) for every
// label of the stored list that occurs, the id 11031 + its split position (the leading empty part is 0).
struct RemoveLabelEntry {
    int id = 0;
    wxString text;
};
std::vector<RemoveLabelEntry> MakeRemoveLabelEntries(const wxString& labelList, const wxString& tags);

// The label a set-label id (11133 + index) or a remove-label id (11031 + split position) stands for; empty when
// the id names none.
wxString LabelOfSetLabelId(const wxString& labelList, int id);
wxString LabelOfRemoveLabelId(const wxString& labelList, int id);

// How often ",<label>," occurs in joined label lists.
int CountLabelOccurrences(const wxString& tags, const wxString& label);

// What a click on the star of items does: star the unstarred ones first, and whether the menu shows; per label
// whether every target carries it.
struct StarMenuPlan {
    bool starFirst = false;
    bool showMenu = false;
    std::vector<bool> checked;
};
StarMenuPlan PlanStarMenu(const std::vector<bool>& targetsStarred, const std::vector<wxString>& labels,
                          const wxString& tags);

// The choice made in the star menu.
enum class StarChoice { Nothing, RemoveStar, ManageLabels, RemoveLabel, AddLabel };
struct StarMenuAction {
    StarChoice choice = StarChoice::Nothing;
    int label = -1; // index into the labels
};
StarMenuAction DecideStarChoice(int chosenId, int removeStarId, int manageLabelsId, const std::vector<int>& labelIds,
                                const std::vector<bool>& checked);

// The toolbar's tools in order; id 0 is a separator.
struct ToolSpec {
    int id = 0;
    const char* icon = "";
    const char* text = ""; // translated, "&" removed
    const char* keys = ""; // shown in brackets after the text
};
const std::vector<ToolSpec>& HistoryToolbarTools();
wxString ToolTooltip(const ToolSpec& tool);

} // namespace qm::history
