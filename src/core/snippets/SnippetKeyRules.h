// What a key pressed in a snippets tab does: the tab hands every key-down of its windows to RouteKey and acts on
// the answer; characters typed in the tree start a search through StartsSearch.
#pragma once

#include <wx/string.h>

namespace qm::snippets {

// The window of the tab the key was pressed in.
enum class KeySource { Tree, SearchField, ResetButton, Other };

struct KeyPress {
    int keyCode = 0;   // the toolkit's key code (WXK_...)
    int unicode = 0;   // the key's character, 0 when it has none
    int modifiers = 0; // the exact set of wxMOD_ALT, wxMOD_CONTROL, wxMOD_SHIFT, wxMOD_META
    KeySource source = KeySource::Other;
};

// The state of the tab the rules look at.
struct KeyContext {
    bool godMode = false;            // "/Options/GodMode"
    bool useShortcuts = false;       // "/Options/UseShortcutsSN"
    wxString shortcutList;           // "/Options/ShortcutList", upper case
    bool filterTimerRunning = false; // typing in the search field waits for the filter
    bool currentIsSnippet = false;   // the tree's current item is a snippet, not a folder
};

enum class KeyAction {
    Skip,              // the focused control handles the key
    DeveloperLanguage, // switch "/Options/Localization/LanguageStr" between "en" and "ru", then relaunch
    DeveloperTheme,    // store the opposite of the system's appearance in "/Options/Theme", then relaunch
    DeveloperRestart,  // relaunch
    Shortcut,          // the tree's shortcut item `index` (0-based)
    HidePreview,
    ShowPreview,
    PostCommand, // queue the menu command `commandId` to the tab
    PostButton,  // queue a button event of `commandId` to the tab
    CollapseAll, // collapse every item and hide the preview
    ExpandAll,
    ApplyFilter, // apply the waiting filter now
    FocusTree,
    ActivateCurrent, // activate the tree's current item (paste or copy it; toggle a folder)
    StartSearch,     // let the key become a character; the tree's character handler moves it to the search field
};

struct KeyRoute {
    KeyAction action = KeyAction::Skip;
    int commandId = 0;
    int index = -1;

    bool operator==(const KeyRoute&) const = default;
};

// The character a Ctrl shortcut stands for: the digit of a keypad digit key, otherwise the key's character, in
// upper case (the shortcut list is kept in upper case); 0 when there is none.
wxUniChar ShortcutCharacter(int keyCode, int unicode);

// Decides one key-down of the tab.
KeyRoute RouteKey(const KeyPress& key, const KeyContext& context);

// True when a character typed in the tree goes to the search field instead: a character above the space other
// than DEL, Backspace or Delete, typed without modifiers or with Shift alone (capitals and "%" come with Shift).
bool StartsSearch(int unicode, int keyCode, int modifiers);

} // namespace qm::snippets
