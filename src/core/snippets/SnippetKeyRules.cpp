/*
 * Maps one key-down of a snippets tab to a KeyRoute, chosen by the exact modifier set. In god
 * mode, Ctrl+Alt+Shift tries the developer keys. Ctrl alone tries the shortcut list before the
 * Ctrl table, and Alt alone collapses or expands. No modifier goes through the plain-key rules,
 * and Shift with a character in the tree starts a search. Menu work comes back as PostCommand with
 * a SnippetsTabId; every other answer is an action the tab performs itself. Modifier sets are
 * compared whole, so a key with any extra modifier ends as Skip.
 */
#include "core/snippets/SnippetKeyRules.h"

#include "core/snippets/SnippetIds.h"

#include <wx/defs.h>

namespace qm::snippets {

namespace {

bool IsKeypadDigit(int keyCode) {
    return keyCode >= WXK_NUMPAD0 && keyCode <= WXK_NUMPAD9;
}

bool IsKeypadOperator(int keyCode) {
    switch (keyCode) {
    case WXK_NUMPAD_MULTIPLY:
    case WXK_NUMPAD_ADD:
    case WXK_NUMPAD_SEPARATOR:
    case WXK_NUMPAD_SUBTRACT:
    case WXK_NUMPAD_DECIMAL:
    case WXK_NUMPAD_DIVIDE:
        return true;
    default:
        return false;
    }
}

bool IsEnter(int keyCode) {
    return keyCode == WXK_RETURN || keyCode == WXK_NUMPAD_ENTER;
}

// The index stays -1 because only Shortcut routes use it; commandId carries the menu id to queue.
KeyRoute Post(int id) {
    return {KeyAction::PostCommand, id, -1};
}

KeyRoute Do(KeyAction action) {
    return {action, 0, -1};
}

// Only F5, F6 and F7 map. For any other key RouteKey gets Skip, and since Ctrl+Alt+Shift matches
// none of its later branches, the key ends as Skip.
KeyRoute RouteDeveloperKey(int keyCode) {
    switch (keyCode) {
    case WXK_F5:
        return Do(KeyAction::DeveloperLanguage);
    case WXK_F6:
        return Do(KeyAction::DeveloperTheme);
    case WXK_F7:
        return Do(KeyAction::DeveloperRestart);
    default:
        return Do(KeyAction::Skip);
    }
}

// Preview toggling, Copy and Delete act only when the tree sent the key, so the search field keeps
// its own Ctrl editing keys. Up, Down and F9 post their command from any window. The keypad
// decimal key counts as a Delete key here.
KeyRoute RouteCtrlKey(const KeyPress& key) {
    const bool inTree = key.source == KeySource::Tree;
    switch (key.keyCode) {
    case WXK_LEFT:
        return inTree ? Do(KeyAction::HidePreview) : Do(KeyAction::Skip);
    case WXK_RIGHT:
        return inTree ? Do(KeyAction::ShowPreview) : Do(KeyAction::Skip);
    case WXK_UP:
        return Post(MENU_ID_SN_MOVE_UP);
    case WXK_DOWN:
        return Post(MENU_ID_SN_MOVE_DOWN);
    case 'C':
    case WXK_INSERT:
        return inTree ? Post(MENU_ID_SN_COPY) : Do(KeyAction::Skip);
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
    case WXK_NUMPAD_DECIMAL:
        return inTree ? Post(MENU_ID_SN_DELETE) : Do(KeyAction::Skip);
    case WXK_F9:
        return Post(MENU_ID_SN_SHOW_CURRENT);
    default:
        return Do(KeyAction::Skip);
    }
}

KeyRoute RouteAltKey(int keyCode) {
    if (keyCode == WXK_UP)
        return Do(KeyAction::CollapseAll);
    if (keyCode == WXK_DOWN || keyCode == WXK_F9)
        return Do(KeyAction::ExpandAll);
    return Do(KeyAction::Skip);
}

// Order matters. Enter while the filter timer runs applies the filter, so Enter in the search
// field activates the current item only once no filter is waiting. Right on a snippet activates
// it; on a folder it falls through to Skip and the tree handles it.
KeyRoute RoutePlainKey(const KeyPress& key, const KeyContext& context) {
    const KeySource source = key.source;
    if (context.filterTimerRunning && IsEnter(key.keyCode) &&
        (source == KeySource::Tree || source == KeySource::SearchField))
        return Do(KeyAction::ApplyFilter);
    if ((key.keyCode == WXK_UP || key.keyCode == WXK_DOWN) && source == KeySource::SearchField)
        return Do(KeyAction::FocusTree);
    if (key.keyCode == WXK_RIGHT && source == KeySource::Tree && context.currentIsSnippet)
        return Do(KeyAction::ActivateCurrent);
    if (key.keyCode == WXK_F9)
        return Post(MENU_ID_SN_CLEAR_FILTER);
    if (IsEnter(key.keyCode)) {
        if (source == KeySource::SearchField)
            return Do(KeyAction::ActivateCurrent);
        if (source == KeySource::ResetButton)
            return {KeyAction::PostButton, MENU_ID_SN_CLEAR_FILTER, -1};
    }
    if (source == KeySource::Tree) {
        // A character is any code point above the space other than DEL (127), so a space or a
        // control character never starts a search. Keypad keys, Backspace and Delete are matched
        // by key code instead.
        const bool character = key.unicode > ' ' && key.unicode != 127;
        if (character || IsKeypadDigit(key.keyCode) || IsKeypadOperator(key.keyCode) || key.keyCode == WXK_BACK ||
            key.keyCode == WXK_DELETE)
            return Do(KeyAction::StartSearch);
    }
    return Do(KeyAction::Skip);
}

} // namespace

// A keypad digit is taken from its key code whatever its character: WXK_NUMPAD0 + 7 gives '7'.
// Other characters are upper-cased to match the list, so 'q' gives 'Q'. A missing character gives
// 0, which RouteKey treats as no shortcut.
wxUniChar ShortcutCharacter(int keyCode, int unicode) {
    if (IsKeypadDigit(keyCode))
        return wxUniChar(static_cast<int>('0' + (keyCode - WXK_NUMPAD0)));
    if (unicode <= 0)
        return wxUniChar(0);
    return wxString(wxUniChar(unicode)).Upper()[0];
}

KeyRoute RouteKey(const KeyPress& key, const KeyContext& context) {
    const int modifiers = key.modifiers;
    if (context.godMode && modifiers == (wxMOD_CONTROL | wxMOD_ALT | wxMOD_SHIFT)) {
        const KeyRoute developer = RouteDeveloperKey(key.keyCode);
        if (developer.action != KeyAction::Skip)
            return developer;
    }
    if (modifiers == wxMOD_CONTROL) {
        if (context.useShortcuts) {
            const wxUniChar ch = ShortcutCharacter(key.keyCode, key.unicode);
            // The position in the list is the index of the numbered item. With a list starting
            // "1234567890Q", Ctrl+Q gives index 10. A hit here wins over the Ctrl table below.
            const int position = ch == 0 ? wxNOT_FOUND : context.shortcutList.Find(ch);
            if (position != wxNOT_FOUND)
                return {KeyAction::Shortcut, 0, position};
        }
        return RouteCtrlKey(key);
    }
    if (modifiers == wxMOD_ALT)
        return RouteAltKey(key.keyCode);
    if (modifiers == wxMOD_NONE)
        return RoutePlainKey(key, context);
    // Shift with a character still becomes a character; the tree's character handler decides.
    if (modifiers == wxMOD_SHIFT && key.source == KeySource::Tree && key.unicode > ' ' && key.unicode != 127)
        return Do(KeyAction::StartSearch);
    return Do(KeyAction::Skip);
}

// Backspace and Delete start a search only without modifiers, so Shift+Backspace gives false. The
// unicode check also catches a Backspace that arrives only as its character code.
bool StartsSearch(int unicode, int keyCode, int modifiers) {
    if (modifiers != wxMOD_NONE && modifiers != wxMOD_SHIFT)
        return false;
    if (keyCode == WXK_BACK || keyCode == WXK_DELETE || unicode == WXK_BACK)
        return modifiers == wxMOD_NONE;
    return unicode > ' ' && unicode != 127;
}

} // namespace qm::snippets
