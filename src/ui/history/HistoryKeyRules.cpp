/*
 * Maps one key-down in the history tab to a HistoryKeyRoute that the tab then carries out.
 * DecideHistoryKey picks a branch by the exact modifier set, in this order: Ctrl+Alt+Shift, Ctrl
 * shortcut characters, Shift+Enter, Ctrl+Shift, Shift, Ctrl, then no modifier. Any other set is
 * skipped. Each helper returns the first rule that matches, so the order of the checks decides
 * which action wins when a key fits two rules. A route carries only data: an action, a command or
 * button id, an index and an activate flag.
 */
#include "ui/history/HistoryKeyRules.h"

#include <wx/defs.h>

namespace qm::history {

namespace {

using A = HistoryKeyAction;
using S = HistoryKeySource;

// Builds a route. The defaults (commandId 0, index -1, activate false) match a default
// HistoryKeyRoute, so Route(A::Skip) compares equal to one.
HistoryKeyRoute Route(A action, int commandId = 0, int index = -1, bool activate = false) {
    return HistoryKeyRoute{action, commandId, index, activate};
}

// Counts both the main Enter key and the keypad's. The Return-only checks in NoModifier
// deliberately leave the keypad key out.
bool IsEnter(int key) {
    return key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
}

// Relies on WXK_NUMPAD0 to WXK_NUMPAD9 being consecutive codes; HistoryShortcutCharacter uses the
// same fact to compute the digit.
bool IsKeypadDigit(int key) {
    return key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9;
}

// The keypad's arithmetic and separator keys. From the list, these start a search just as
// printable characters do.
bool IsKeypadOperator(int key) {
    switch (key) {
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

// The three text boxes of the tab: search, title-or-URL and application.
bool IsSearchBox(S source) {
    return source == S::SearchText || source == S::TitleText || source == S::AppText;
}

// The key's letter: the toolkit reports letters as upper-case key codes.
bool IsLetter(const HistoryKeyPress& key, char letter) {
    // Accepts the lower-case code as well, so for 'C' either 67 or 99 matches.
    return key.keyCode == letter || key.keyCode == letter + ('a' - 'A');
}

// The developer keys F5 to F7 respond only in god mode. F12 shows statistics in any mode and from
// any window of the tab.
HistoryKeyRoute CtrlAltShift(const HistoryKeyPress& key, const HistoryKeyContext& context) {
    if (context.godMode) {
        if (key.keyCode == WXK_F5)
            return Route(A::DeveloperLanguage);
        if (key.keyCode == WXK_F6)
            return Route(A::DeveloperTheme);
        if (key.keyCode == WXK_F7)
            return Route(A::DeveloperRestart);
    }
    if (key.keyCode == WXK_F12)
        return Route(A::ShowStatistics);
    return Route(A::Skip);
}

// The label view a digit of Ctrl+Shift chooses: 4 to 9 and 0 stand for the first seven labels; -1 for others.
int LabelViewIndex(int keyCode) {
    // '4' gives 0 and '9' gives 5, so Ctrl+Shift+9 picks the sixth label.
    if (keyCode >= '4' && keyCode <= '9')
        return keyCode - '4';
    if (keyCode == '0')
        return 6;
    return -1;
}

HistoryKeyRoute CtrlShift(const HistoryKeyPress& key, const HistoryKeyContext& context) {
    // The views. GTK looks the menu's Ctrl+Shift+1 up by the shifted character ("!") and never finds it; the key
    // code here is the unshifted key's.
    if (key.keyCode >= '1' && key.keyCode <= '3')
        return Route(A::PostCommand, 11234 + (key.keyCode - '1'));
    // A digit without its label is left to the window, as the menu has no such view.
    const int label = LabelViewIndex(key.keyCode);
    // A label digit is always consumed here. For example, with two label views, '4' and '5' post
    // 11237 and 11238, while '6' (index 2) is skipped.
    if (label >= 0)
        return label < context.labelViews ? Route(A::PostCommand, 11237 + label) : Route(A::Skip);
    const bool list = key.source == S::List;
    // Ctrl+Shift+C and Ctrl+Shift+Insert post 11010, the menu's Copy as plain text, but only from
    // the list. In a search box the key stays with the text control.
    if ((IsLetter(key, 'C') || key.keyCode == WXK_INSERT || key.keyCode == WXK_NUMPAD_INSERT) && list)
        return Route(A::PostCommand, 11010);
    // 11009 is the menu's Paste as plain text.
    if (IsLetter(key, 'V') && list)
        return Route(A::PostCommand, 11009);
    if (IsLetter(key, 'A') && list)
        return Route(A::SelectAll);
    return Route(A::Skip);
}

// Most Ctrl rules act only in the list, so Ctrl+C, Ctrl+A, Ctrl+Delete and Ctrl+arrows keep their
// editing meaning in the text boxes. Ctrl+Up, Ctrl+Down (Move up 11026, Move down 11027), Ctrl+F1
// and Ctrl+F9 act from any window.
HistoryKeyRoute Ctrl(const HistoryKeyPress& key, const HistoryKeyContext& context) {
    const bool list = key.source == S::List;
    const int k = key.keyCode;
    if (IsLetter(key, 'C') || k == WXK_INSERT || k == WXK_NUMPAD_INSERT)
        return list ? Route(A::PostCommand, 11008) : Route(A::Skip);
    // With Ctrl, keypad Decimal deletes like Delete; without a modifier the same key starts a
    // search instead.
    if (k == WXK_DELETE || k == WXK_NUMPAD_DELETE || k == WXK_NUMPAD_DECIMAL)
        return list ? Route(A::PostCommand, 11012) : Route(A::Skip);
    if (IsLetter(key, 'A'))
        return list ? Route(A::SelectAll) : Route(A::Skip);
    if (k == WXK_LEFT || k == WXK_NUMPAD_LEFT)
        return list ? Route(A::HidePreview) : Route(A::Skip);
    if (k == WXK_RIGHT || k == WXK_NUMPAD_RIGHT)
        return list ? Route(A::ShowPreview) : Route(A::Skip);
    if (k == WXK_UP || k == WXK_NUMPAD_UP)
        return Route(A::PostCommand, 11026);
    if (k == WXK_DOWN || k == WXK_NUMPAD_DOWN)
        return Route(A::PostCommand, 11027);
    // Ctrl+F1 switches between the two count items: it posts 11343 while Less is checked and 11342
    // otherwise.
    if (k == WXK_F1)
        return Route(A::PostCommand, context.showLessChecked ? 11343 : 11342);
    if (k == WXK_F9)
        return Route(A::PostButton, 11020);
    return Route(A::Skip);
}

// Enter with a waiting filter is checked first. This way Enter in the list or a search box applies
// the typed text rather than reaching the other Enter rules.
HistoryKeyRoute NoModifier(const HistoryKeyPress& key, const HistoryKeyContext& context) {
    const int k = key.keyCode;
    const bool list = key.source == S::List;
    if (IsEnter(k) && context.filterPending && (list || IsSearchBox(key.source)))
        return Route(A::ApplyFilter);
    if (k == WXK_LEFT || k == WXK_NUMPAD_LEFT)
        return list ? Route(A::PostCommand, 11008) : Route(A::Skip);
    if (k == WXK_RIGHT || k == WXK_NUMPAD_RIGHT)
        return list ? Route(A::PostCommand, 11007) : Route(A::Skip);
    if ((k == WXK_UP || k == WXK_DOWN || k == WXK_NUMPAD_UP || k == WXK_NUMPAD_DOWN) && IsSearchBox(key.source))
        return Route(A::FocusList);
    // Only the main Return key presses the reset and clear buttons. Keypad Enter on them falls
    // through and is skipped.
    if (k == WXK_RETURN) {
        if (key.source == S::ResetButton)
            return Route(A::PostButton, 11019);
        if (key.source == S::ClearButton)
            return Route(A::PostButton, 11020);
    }
    // F9 posts button 11019, the same as Return on the reset button. Ctrl+F9 posts 11020, like
    // Return on the clear button.
    if (k == WXK_F9)
        return Route(A::PostButton, 11019);
    if ((k == WXK_MENU || k == WXK_WINDOWS_MENU) && list)
        return Route(A::ItemMenu);
    if (list) {
        // Characters above the space, except DEL (127), count as printable. A plain space (32) is
        // left to the list.
        const bool printable = key.unicode > 32 && key.unicode != 127;
        if (printable || IsKeypadDigit(k) || IsKeypadOperator(k) || k == WXK_BACK || k == WXK_DELETE)
            return Route(A::StartSearch);
    }
    return Route(A::Skip);
}

} // namespace

wxUniChar HistoryShortcutCharacter(int keyCode, int unicode) {
    // A keypad digit yields its digit regardless of its unicode: WXK_NUMPAD0 + 7 gives '7'.
    if (IsKeypadDigit(keyCode))
        return wxUniChar('0' + (keyCode - WXK_NUMPAD0));
    // No character gives 0, which DecideHistoryKey treats as no shortcut.
    if (unicode <= 0 || unicode == WXK_NONE)
        return wxUniChar(0);
    // Upper-cases the character so it matches the upper-case shortcut list: 'q' finds 'Q'.
    wxString text(wxUniChar(static_cast<wxUint32>(unicode)));
    text.MakeUpper();
    return text[0];
}

HistoryKeyRoute DecideHistoryKey(const HistoryKeyPress& key, const HistoryKeyContext& context) {
    const int mods = key.modifiers;
    // Modifiers must match exactly. Ctrl+Alt, for instance, matches none of the sets below and
    // ends at the final Skip.
    if (mods == (wxMOD_CONTROL | wxMOD_ALT | wxMOD_SHIFT))
        return CtrlAltShift(key, context);
    // A shortcut character wins over every other Ctrl rule. With 'C' in the shortcut list, Ctrl+C
    // chooses the item at C's position and no longer copies.
    if (mods == wxMOD_CONTROL && context.useShortcuts) {
        const wxUniChar c = HistoryShortcutCharacter(key.keyCode, key.unicode);
        const int at = c == wxUniChar(0) ? wxNOT_FOUND : context.shortcutList.Find(c);
        if (at != wxNOT_FOUND)
            return Route(A::Shortcut, 0, at, context.pasteAfterShortcut);
    }
    if (IsEnter(key.keyCode) && mods == wxMOD_SHIFT)
        return key.source == S::List ? Route(A::PostCommand, context.pastingIsDefault ? 11009 : 11010) : Route(A::Skip);
    if (mods == (wxMOD_CONTROL | wxMOD_SHIFT))
        return CtrlShift(key, context);
    if (mods == wxMOD_SHIFT) {
        const int k = key.keyCode;
        // Shift+Page Up and Shift+Page Down grow the selection by a page; index carries the
        // direction.
        if (k == WXK_PAGEUP || k == WXK_NUMPAD_PAGEUP)
            return Route(A::ExtendSelection, 0, -1);
        if (k == WXK_PAGEDOWN || k == WXK_NUMPAD_PAGEDOWN)
            return Route(A::ExtendSelection, 0, 1);
        // Capitals and "%" (the search's wildcard) come with Shift: they start a search as other characters do,
        // rather than the list's own find-as-you-type.
        if (key.source == S::List && key.unicode > 32 && key.unicode != 127)
            return Route(A::StartSearch);
        return Route(A::Skip);
    }
    if (mods == wxMOD_CONTROL)
        return Ctrl(key, context);
    // Any remaining combination that still has a modifier is left to the window.
    if (mods != wxMOD_NONE)
        return Route(A::Skip);
    return NoModifier(key, context);
}

} // namespace qm::history
