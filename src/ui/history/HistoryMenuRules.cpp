/*
 * Describes the history tab's menus and toolbar as constant tables and derives texts, ids and
 * choices from them. Entries are built by constexpr helpers into static arrays, each wrapped in a
 * MenuSpec spanning it. Submenu entries point at another spec, which FindMenuEntry and MenuKeysOf
 * walk as a tree. Label menus are computed from the comma-separated label list on each call, so
 * ids are mapped back to labels by rebuilding the same entries. PlanStarMenu prepares the star
 * menu before it is shown; DecideStarChoice turns the chosen id into an action.
 */
#include "ui/history/HistoryMenuRules.h"

#include "ui/history/LabelRules.h"

#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/menuitem.h>

#include <iterator>

namespace qm::history {

namespace {

using K = MenuEntryKind;

// A separator carries only its kind, and FindMenuEntry never matches it by id.
constexpr MenuEntry Sep() {
    MenuEntry e;
    e.kind = K::Separator;
    return e;
}

// Text, keys and icon point to string literals, which live for the whole program.
constexpr MenuEntry Item(int id, const char* text, const char* keys, const char* icon, K kind = K::Normal) {
    MenuEntry e;
    e.id = id;
    e.text = text;
    e.keys = keys;
    e.icon = icon;
    e.kind = kind;
    return e;
}

// A submenu header has no id; its entries are reached through submenu.
constexpr MenuEntry Sub(const char* text, const char* icon, const MenuSpec* submenu) {
    MenuEntry e;
    e.text = text;
    e.icon = icon;
    e.kind = K::Submenu;
    e.submenu = submenu;
    return e;
}

// The spec spans the array without copying it, so the array must outlive the spec; every array
// here is static.
template <size_t N> constexpr MenuSpec Spec(const MenuEntry (&entries)[N]) {
    return MenuSpec{entries, entries + N};
}

// wxTRANSLATE marks the texts for the catalogue; they are looked up when a menu is built.
const MenuEntry kQuickOptions[] = {
    Item(10109, wxTRANSLATE("&Monitor clipboard"), "", "", K::Check),
    Item(10112, wxTRANSLATE("Hide after copying or pasting"), "Ctrl+F2", "", K::Check),
    Item(11025, wxTRANSLATE("Advanced &search"), "Ctrl+F5", "", K::Check),
    Item(11345, wxTRANSLATE("Shortcuts"), "Ctrl+F6", "", K::Check),
    Item(10125, wxTRANSLATE("Show stars in the list"), "", "", K::Check),
    Item(10110, wxTRANSLATE("&Show menu after Smart Capture"), "", "", K::Check),
    Item(10111, wxTRANSLATE("&Always on top"), "", "", K::Check),
};
const MenuSpec kQuickOptionsSpec = Spec(kQuickOptions);

MenuEntry OptionsEntry() {
    // The "..." is appended outside the translated text, so the catalogue key stays "&Options".
    MenuEntry e = Item(5022, wxTRANSLATE("&Options"), "F4", "options");
    e.suffix = "...";
    return e;
}

const MenuEntry kFile[] = {
    Sub(wxTRANSLATE("&Quick Options"), "quick_options", &kQuickOptionsSpec),
    Sep(),
    OptionsEntry(),
    Sep(),
    Item(11341, wxTRANSLATE("&Lock database"), "", "lock"),
    Item(10123, wxTRANSLATE("&Lock all databases"), "", "lock"),
    Sep(),
    Item(10107, wxTRANSLATE("&Minimize to tray"), "Esc", "hide"),
    Item(5006, wxTRANSLATE("E&xit"), "Alt+X", "power-off_red"),
};
const MenuSpec kFileSpec = Spec(kFile);

const MenuEntry kCreateSnippet[] = {
    Item(11339, wxTRANSLATE("Text"), "Ctrl+N", "snippet_text"),
    Item(11340, wxTRANSLATE("Rich Text (RTF)"), "Ctrl+Alt+N", "snippet_rtf"),
    Item(11338, wxTRANSLATE("Clip"), "Ctrl+Shift+N", "snippet_clip"),
};
const MenuSpec kCreateSnippetSpec = Spec(kCreateSnippet);

const MenuEntry kAdvanced[] = {
    Item(11022, wxTRANSLATE("&Multiple pasting..."), "F6", "multiple_paste"),
    Item(11021, wxTRANSLATE("&Save to file..."), "Ctrl+Shift+S", "save"),
    Item(11024, wxTRANSLATE("Open original &URL"), "Ctrl+Shift+G", "link"),
    Item(11023, wxTRANSLATE("&Open in browser"), "Alt+G", "browser"),
    Sub(wxTRANSLATE("C&reate snippet"), "create_snippet", &kCreateSnippetSpec),
};
const MenuSpec kAdvancedSpec = Spec(kAdvanced);

const MenuEntry kClip[] = {
    Item(11007, wxTRANSLATE("&Paste to active window"), " Enter \\ Space \\ Arrow Right", "paste_clipboard"),
    Item(11008, wxTRANSLATE("&Copy to clipboard"), " Ctrl+C \\ Arrow Left", "copy_clipboard"),
    Item(11346, wxTRANSLATE("&Type in"), "Ctrl+Z", "typein"),
    Sep(),
    Item(11009, wxTRANSLATE("Pa&ste as plain text"), " Shift + Enter", "plain_paste"),
    Item(11010, wxTRANSLATE("C&opy as plain text"), " Ctrl + Shift + Insert", "plain_copy"),
    Sep(),
    Item(11011, wxTRANSLATE("&Edit"), "F2", "rename"),
    Item(11012, wxTRANSLATE("&Delete"), "Ctrl+Delete", "delete"),
    Sep(),
    Sub(wxTRANSLATE("&Advanced"), "advanced", &kAdvancedSpec),
};
const MenuSpec kClipSpec = Spec(kClip);

// The Less and More texts come from UpdateShowLessMenuItem and UpdateShowMoreMenuItem.
constexpr const char* kNumberOfClipsKeys = "\t Ctrl + F1";
const MenuEntry kNumberOfClips[] = {
    Item(11342, " ", "", "", K::Radio),
    Item(11343, " ", "", "", K::Radio),
    Item(11344, wxTRANSLATE("&All (slow!)"), "", "", K::Radio),
};
const MenuSpec kNumberOfClipsSpec = Spec(kNumberOfClips);

const MenuEntry kView[] = {
    Sub(wxTRANSLATE("&Number of clips"), "", &kNumberOfClipsSpec),
    Sep(),
    Item(11234, wxTRANSLATE("&All clips"), "Ctrl+Shift+1", "", K::Radio),
    Item(11235, wxTRANSLATE("&Starred"), "Ctrl+Shift+2", "", K::Radio),
    Item(11236, wxTRANSLATE("&Unstarred"), "Ctrl+Shift+3", "", K::Radio),
};
const MenuSpec kViewSpec = Spec(kView);

// The "Remove label" submenu is filled on demand.
const MenuEntry kRemoveLabelPlaceholder[1] = {};
// An empty range. The one-element array only supplies a valid address for both ends.
const MenuSpec kRemoveLabelSpec = MenuSpec{kRemoveLabelPlaceholder, kRemoveLabelPlaceholder};

MenuEntry ManageLabelsEntry() {
    MenuEntry e = Item(11132, wxTRANSLATE("Manage labels"), "", "labels");
    // The access-key prefix is kept outside the translated text.
    e.prefix = "&";
    return e;
}

const MenuEntry kLabels[] = {
    Item(11028, wxTRANSLATE("&Add star"), "Alt+1", "starred"),
    Item(11029, wxTRANSLATE("&Remove star"), "", "unstarred"),
    Sub(wxTRANSLATE("Remove &label"), "remove_label", &kRemoveLabelSpec),
    ManageLabelsEntry(),
    Sep(),
};
const MenuSpec kLabelsSpec = Spec(kLabels);

MenuEntry FacebookEntry() {
    MenuEntry e = Item(10118, "&Facebook", "", "facebook");
    // With translate false, MenuEntryText uses the name as it stands.
    e.translate = false;
    return e;
}

const MenuEntry kHelp[] = {
    Item(5009, wxTRANSLATE("&Help"), "F1", "help"),
    Item(5014, wxTRANSLATE("&About Quillmere"), "Alt+F1", "information"),
    Item(10113, wxTRANSLATE("Run Tutorial"), "", "tutorial"),
    Sep(),
    Item(10120, wxTRANSLATE("Check for &updates"), "", "updates"),
    Sep(),
    Item(5122, wxTRANSLATE("&Visit homepage"), "", "home"),
    Item(10117, wxTRANSLATE("&Send feedback"), "", "mail"),
    FacebookEntry(),
    Item(10119, wxTRANSLATE("&Share"), "", "share"),
};
const MenuSpec kHelpSpec = Spec(kHelp);

} // namespace

const MenuSpec& QuickOptionsMenu() {
    return kQuickOptionsSpec;
}
const MenuSpec& FileMenu() {
    return kFileSpec;
}
const MenuSpec& ClipMenu() {
    return kClipSpec;
}
const MenuSpec& AdvancedMenu() {
    return kAdvancedSpec;
}
const MenuSpec& CreateSnippetMenu() {
    return kCreateSnippetSpec;
}
const MenuSpec& ViewMenu() {
    return kViewSpec;
}
const MenuSpec& NumberOfClipsMenu() {
    return kNumberOfClipsSpec;
}
const MenuSpec& LabelsMenu() {
    return kLabelsSpec;
}
const MenuSpec& HelpMenu() {
    return kHelpSpec;
}

wxString FileMenuTitle() {
    return _("&File");
}
wxString ClipMenuTitle() {
    return _("&Clip");
}
wxString ViewMenuTitle() {
    return _("&View");
}
wxString LabelsMenuTitle() {
    return "&" + _("Labels");
}
wxString HelpMenuTitle() {
    return _("&Help");
}

// Builds prefix, translated text and suffix, then a tab and the keys if there are any. In English,
// the Options entry becomes "&Options...\tF4".
wxString MenuEntryText(const MenuEntry& entry) {
    const wxString text = entry.translate ? wxGetTranslation(entry.text) : wxString(entry.text);
    wxString label = wxString(entry.prefix) + text + entry.suffix;
    if (*entry.keys)
        label += "\t" + wxString(entry.keys);
    return label;
}

// Searches depth first, so a match inside a submenu is found before later entries of the outer
// menu. Separators and submenu headers never match.
const MenuEntry* FindMenuEntry(const MenuSpec& menu, int id) {
    for (const MenuEntry& entry : menu) {
        if (entry.kind == MenuEntryKind::Submenu && entry.submenu) {
            if (const MenuEntry* found = FindMenuEntry(*entry.submenu, id))
                return found;
        } else if (entry.kind != MenuEntryKind::Separator && entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

wxString ShowLessMenuText(long count) {
    // The count is cast to int for %i; the keys constant already holds the tab.
    return wxString::Format(_("&Less (%i)"), static_cast<int>(count)) + kNumberOfClipsKeys;
}

wxString ShowMoreMenuText(long count) {
    return wxString::Format(_("&More (%i)"), static_cast<int>(count)) + kNumberOfClipsKeys;
}

// The count items' texts are not in the tables, so their keys come from the shared constant: "\t
// Ctrl + F1" yields " Ctrl + F1". Other ids are searched in the five bar menus, which also reaches
// Quick Options, Advanced, Create snippet and Number of clips through their parents. An unknown id
// gives an empty string.
wxString MenuKeysOf(int id) {
    if (id == 11342 || id == 11343)
        return wxString(kNumberOfClipsKeys).AfterFirst('\t');
    for (const MenuSpec* menu : {&kFileSpec, &kClipSpec, &kViewSpec, &kLabelsSpec, &kHelpSpec})
        if (const MenuEntry* entry = FindMenuEntry(*menu, id))
            return entry->keys;
    return wxString();
}

namespace {

// Doubles each ampersand so a label shows literally instead of as an access key: "R&D" becomes
// "R&&D".
wxString DoubleAmpersands(wxString text) {
    text.Replace("&", "&&");
    return text;
}

// The shortcut digit of the label with number `index`: 4 to 9, then 0, then none.
wxString LabelDigit(int index) {
    if (index >= 0 && index <= 5)
        return wxString::Format("%i", 4 + index);
    if (index == 6)
        return "0";
    return wxString();
}

} // namespace

// Builds up to kMaxLabelEntries entries in list order; only the first seven get a digit. For
// example, the fifth label (index 4) gets "Alt+8" in Labels, "Ctrl+Shift+8" in View and "&8" in
// the Smart Capture menu, while the eighth label is only indented by five spaces.
std::vector<LabelMenuEntry> MakeLabelMenuEntries(const wxString& labelList) {
    std::vector<LabelMenuEntry> entries;
    int index = 0;
    for (const wxString& label : SplitLabelList(labelList)) {
        if (index >= kMaxLabelEntries)
            break;
        LabelMenuEntry entry;
        entry.index = index;
        entry.label = label;
        const wxString shown = DoubleAmpersands(label);
        const wxString digit = LabelDigit(index);
        entry.labelsId = ID_CH_SET_LABEL_FIRST + index;
        entry.labelsText = digit.empty() ? shown : shown + "\tAlt+" + digit;
        // 11237 + index matches the view id that the key rules post for Ctrl+Shift and the same
        // digit.
        entry.viewId = 11237 + index;
        entry.viewText = digit.empty() ? shown : shown + "\tCtrl+Shift+" + digit;
        entry.smartCaptureText = digit.empty() ? "     " + shown : "&" + digit + "   " + shown;
        entries.push_back(entry);
        ++index;
    }
    return entries;
}

// Splits the raw list directly, so the id stays tied to the list's p-th part with empty parts
// counted. Only labels found in tags as ",label," are offered, which means tags must wrap every
// label in commas.
std::vector<RemoveLabelEntry> MakeRemoveLabelEntries(const wxString& labelList, const wxString& tags) {
    std::vector<RemoveLabelEntry> entries;
    const wxArrayString parts = wxSplit(labelList, ',', '\\');
    for (size_t p = 0; p < parts.size(); ++p) {
        const int id = ID_CH_REMOVE_LABEL_FIRST + static_cast<int>(p);
        if (id > ID_CH_REMOVE_LABEL_LAST)
            break;
        if (!parts[p].empty() && tags.Contains("," + parts[p] + ","))
            entries.push_back({id, DoubleAmpersands(parts[p])});
    }
    return entries;
}

// Rebuilds the label entries and returns the label whose Labels id matches; an unknown id gives an
// empty string.
wxString LabelOfSetLabelId(const wxString& labelList, int id) {
    for (const LabelMenuEntry& entry : MakeLabelMenuEntries(labelList))
        if (entry.labelsId == id)
            return entry.label;
    return wxString();
}

wxString LabelOfRemoveLabelId(const wxString& labelList, int id) {
    const wxArrayString parts = wxSplit(labelList, ',', '\\');
    // Reverses the id of MakeRemoveLabelEntries with the same split and offset. Ids out of range
    // or past the end of the list give an empty string.
    const int position = id - ID_CH_REMOVE_LABEL_FIRST;
    if (position < 0 || id > ID_CH_REMOVE_LABEL_LAST || position >= static_cast<int>(parts.size()))
        return wxString();
    return parts[static_cast<size_t>(position)];
}

int CountLabelOccurrences(const wxString& tags, const wxString& label) {
    const wxString needle = "," + label + ",";
    int count = 0;
    // Each search starts just after the previous match, so matches never overlap.
    for (size_t at = tags.find(needle); at != wxString::npos; at = tags.find(needle, at + needle.length()))
        ++count;
    return count;
}

// starFirst is set if any target is unstarred, and the menu is shown unless starring comes first
// with no labels to offer. A label is checked only when it occurs once per target, for example 3
// times in tags for 3 targets; with no targets nothing is checked.
StarMenuPlan PlanStarMenu(const std::vector<bool>& targetsStarred, const std::vector<wxString>& labels,
                          const wxString& tags) {
    StarMenuPlan plan;
    for (bool starred : targetsStarred)
        if (!starred)
            plan.starFirst = true;
    plan.showMenu = !plan.starFirst || !labels.empty();
    const int targets = static_cast<int>(targetsStarred.size());
    for (const wxString& label : labels)
        plan.checked.push_back(targets > 0 && CountLabelOccurrences(tags, label) == targets);
    return plan;
}

// Remove star and Manage labels are tested before the label ids. An id matching nothing returns
// the default action.
StarMenuAction DecideStarChoice(int chosenId, int removeStarId, int manageLabelsId, const std::vector<int>& labelIds,
                                const std::vector<bool>& checked) {
    StarMenuAction action;
    if (chosenId == removeStarId) {
        action.choice = StarChoice::RemoveStar;
        return action;
    }
    if (chosenId == manageLabelsId) {
        action.choice = StarChoice::ManageLabels;
        return action;
    }
    for (size_t i = 0; i < labelIds.size(); ++i) {
        if (labelIds[i] != chosenId)
            continue;
        action.label = static_cast<int>(i);
        // A missing checked flag counts as unchecked, so the label is added.
        action.choice = i < checked.size() && checked[i] ? StarChoice::RemoveLabel : StarChoice::AddLabel;
        return action;
    }
    return action;
}

const std::vector<ToolSpec>& HistoryToolbarTools() {
    // Built once on first use. The entries with id 0 and empty strings split the tools into
    // groups.
    static const std::vector<ToolSpec> tools = {
        {11007, "paste_clipboard", wxTRANSLATE("&Paste to active window"), "Enter \\ Space \\ Arrow Right"},
        {11008, "copy_clipboard", wxTRANSLATE("&Copy to clipboard"), "Ctrl + C \\ Arrow Left"},
        {11346, "typein", wxTRANSLATE("&Type in"), "Ctrl + Z"},
        {0, "", "", ""},
        {11026, "up", wxTRANSLATE("Move up"), "Ctrl + Arrow Up"},
        {11027, "down", wxTRANSLATE("Move down"), "Ctrl + Arrow Down"},
        {0, "", "", ""},
        {11012, "delete", wxTRANSLATE("&Delete"), "Ctrl + Delete"},
    };
    return tools;
}

wxString ToolTooltip(const ToolSpec& tool) {
    // Strips access-key ampersands from the translated text and appends the keys in brackets, e.g.
    // "Move up (Ctrl + Arrow Up)".
    wxString text = wxGetTranslation(tool.text);
    text.Replace("&", wxString());
    return text + " (" + tool.keys + ")";
}

} // namespace qm::history
