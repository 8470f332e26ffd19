// What a key pressed in the history tab does: the tab hands every key-down of its windows to DecideHistoryKey and
// acts on the answer.
#pragma once

#include <wx/string.h>

namespace qm::history {

// The window of the tab the key was pressed in.
enum class HistoryKeySource { List, SearchText, TitleText, AppText, ResetButton, ClearButton, Other };

struct HistoryKeyPress {
    int keyCode = 0;   // the toolkit's key code (WXK_...)
    int unicode = 0;   // the key's character, 0 when it has none
    int modifiers = 0; // the exact set of wxMOD_ALT, wxMOD_CONTROL, wxMOD_SHIFT, wxMOD_META
    HistoryKeySource source = HistoryKeySource::Other;
};

// The state of the tab and the options the rules look at.
struct HistoryKeyContext {
    bool godMode = false;
    bool useShortcuts = true;       // "/Options/UseShortcutsCH"
    bool pasteAfterShortcut = true; // "/Options/PasteAfterShrortcutCH"
    bool pastingIsDefault = true;   // "/Options/PastingClipIsDefaultAction"
    wxString shortcutList;          // "/Options/ShortcutList", upper case
    bool filterPending = false;     // typed search text waits for its filter
    bool showLessChecked = false;   // the "Less" count is the chosen one
    int labelViews = 0;             // the label views of the View menu (the labels, in their order)
};

enum class HistoryKeyAction {
    Skip,              // the window handles the key itself
    DeveloperLanguage, // switch the language between "en" and "ru", then relaunch
    DeveloperTheme,    // store the opposite of the current appearance in "/Options/Theme", then relaunch
    DeveloperRestart,  // relaunch
    ShowStatistics,
    Shortcut,    // the list's shortcut item `index` (0-based); with `activate` its default action follows
    PostCommand, // queue the menu command `commandId` to the tab
    PostButton,  // queue a button event of `commandId` to the tab
    SelectAll,   // select every item and hide the preview
    HidePreview,
    ShowPreview,
    ExtendSelection, // grow the selection by a page: up with `index` -1, down with 1
    ApplyFilter,     // apply the waiting filter now
    FocusList,
    StartSearch, // the search box takes the focus and the typed character
    ItemMenu,    // the item menu in the middle of the tab (the keyboard's menu key)
};

struct HistoryKeyRoute {
    HistoryKeyAction action = HistoryKeyAction::Skip;
    int commandId = 0;
    int index = -1;
    bool activate = false;

    bool operator==(const HistoryKeyRoute&) const = default;
};

// The character a Ctrl shortcut stands for: the digit of a keypad digit key, otherwise the key's character in
// upper case; 0 when there is none.
wxUniChar HistoryShortcutCharacter(int keyCode, int unicode);

// Decides one key-down of the tab.
HistoryKeyRoute DecideHistoryKey(const HistoryKeyPress& key, const HistoryKeyContext& context);

} // namespace qm::history
