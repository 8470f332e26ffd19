// What each key does in a snippets tab.
#include "core/snippets/SnippetKeyRules.h"
#include "core/snippets/SnippetIds.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

using namespace qm::snippets;

namespace {

// Short names for the wx modifier masks keep each table row on one line.
constexpr int None = wxMOD_NONE;
constexpr int Ctrl = wxMOD_CONTROL;
constexpr int Alt = wxMOD_ALT;
constexpr int Shift = wxMOD_SHIFT;
// All three modifiers at once, the combination the developer keys use.
constexpr int Developer = wxMOD_CONTROL | wxMOD_ALT | wxMOD_SHIFT;

// Builds a route that carries only an action, with id 0 and index -1.
KeyRoute Action(KeyAction action) {
    return {action, 0, -1};
}
// Builds a PostCommand route for the given menu id, with index -1.
KeyRoute Post(int id) {
    return {KeyAction::PostCommand, id, -1};
}

// Turns shortcuts on with a 30-character list; a shortcut's index is the position of its character
// in the list, so Q is 10 and M, the last, is 29.
KeyContext Context() {
    KeyContext context;
    context.useShortcuts = true;
    context.shortcutList = "1234567890QWERTYUIOPSFGHJKLXBM";
    return context;
}

TEST(SnippetKeyRules, EachGroupOfTheTable) {
    struct Case {
        const char* what;
        int key;
        int unicode;
        int modifiers;
        KeySource source;
        KeyRoute expected;
    };
    const KeySource tree = KeySource::Tree;
    const KeySource search = KeySource::SearchField;
    const KeySource button = KeySource::ResetButton;
    const KeySource other = KeySource::Other;
    // Each case gives the key code, the character, the modifiers and the source, and all are
    // routed with the same Context(); Ctrl+keypad 3 maps to '3', which is index 2.
    const Case cases[] = {
        // Shortcuts, also from the search field, and keypad digits.
        {"Ctrl+1", '1', '1', Ctrl, search, {KeyAction::Shortcut, 0, 0}},
        {"Ctrl+Q", 'Q', 'Q', Ctrl, tree, {KeyAction::Shortcut, 0, 10}},
        {"Ctrl+keypad 3", WXK_NUMPAD3, 0, Ctrl, tree, {KeyAction::Shortcut, 0, 2}},
        {"Ctrl+M, the last character", 'M', 'M', Ctrl, tree, {KeyAction::Shortcut, 0, 29}},
        // Not in the list: the Ctrl table.
        {"Ctrl+C copies in the tree", 'C', 'C', Ctrl, tree, Post(MENU_ID_SN_COPY)},
        {"Ctrl+C in the search field is the field's", 'C', 'C', Ctrl, search, Action(KeyAction::Skip)},
        {"Ctrl+Insert copies in the tree", WXK_INSERT, 0, Ctrl, tree, Post(MENU_ID_SN_COPY)},
        {"Ctrl+Delete deletes in the tree", WXK_DELETE, 127, Ctrl, tree, Post(MENU_ID_SN_DELETE)},
        {"Ctrl+keypad Delete", WXK_NUMPAD_DELETE, 0, Ctrl, tree, Post(MENU_ID_SN_DELETE)},
        {"Ctrl+keypad Decimal", WXK_NUMPAD_DECIMAL, 0, Ctrl, tree, Post(MENU_ID_SN_DELETE)},
        {"Ctrl+Delete in the search field", WXK_DELETE, 127, Ctrl, search, Action(KeyAction::Skip)},
        {"Ctrl+Up from anywhere", WXK_UP, 0, Ctrl, search, Post(MENU_ID_SN_MOVE_UP)},
        {"Ctrl+Down from anywhere", WXK_DOWN, 0, Ctrl, other, Post(MENU_ID_SN_MOVE_DOWN)},
        {"Ctrl+Left hides the preview", WXK_LEFT, 0, Ctrl, tree, Action(KeyAction::HidePreview)},
        {"Ctrl+Right shows it", WXK_RIGHT, 0, Ctrl, tree, Action(KeyAction::ShowPreview)},
        {"Ctrl+Right in the field", WXK_RIGHT, 0, Ctrl, search, Action(KeyAction::Skip)},
        {"Ctrl+F9", WXK_F9, 0, Ctrl, search, Post(MENU_ID_SN_SHOW_CURRENT)},
        {"Ctrl+Z is the menu's", 'Z', 'Z', Ctrl, tree, Action(KeyAction::Skip)},
        // Alt.
        {"Alt+Up collapses", WXK_UP, 0, Alt, tree, Action(KeyAction::CollapseAll)},
        {"Alt+Down expands", WXK_DOWN, 0, Alt, search, Action(KeyAction::ExpandAll)},
        {"Alt+F9 expands", WXK_F9, 0, Alt, tree, Action(KeyAction::ExpandAll)},
        {"Alt+X is the menu's", 'X', 'X', Alt, tree, Action(KeyAction::Skip)},
        // No modifier.
        {"Up in the field goes to the tree", WXK_UP, 0, None, search, Action(KeyAction::FocusTree)},
        {"Down in the field goes to the tree", WXK_DOWN, 0, None, search, Action(KeyAction::FocusTree)},
        {"Down in the tree is the tree's", WXK_DOWN, 0, None, tree, Action(KeyAction::Skip)},
        {"F9", WXK_F9, 0, None, tree, Post(MENU_ID_SN_CLEAR_FILTER)},
        {"Enter in the field activates", WXK_RETURN, 13, None, search, Action(KeyAction::ActivateCurrent)},
        {"keypad Enter in the field", WXK_NUMPAD_ENTER, 13, None, search, Action(KeyAction::ActivateCurrent)},
        {"Enter on the reset button",
         WXK_RETURN,
         13,
         None,
         button,
         {KeyAction::PostButton, MENU_ID_SN_CLEAR_FILTER, -1}},
        {"Enter in the tree is the tree's", WXK_RETURN, 13, None, tree, Action(KeyAction::Skip)},
        {"a letter in the tree searches", 'G', 'g', None, tree, Action(KeyAction::StartSearch)},
        {"a capital too", 'G', 'G', Shift, tree, Action(KeyAction::StartSearch)},
        {"and %", '5', '%', Shift, tree, Action(KeyAction::StartSearch)},
        {"a keypad digit", WXK_NUMPAD7, 0, None, tree, Action(KeyAction::StartSearch)},
        {"keypad /", WXK_NUMPAD_DIVIDE, 0, None, tree, Action(KeyAction::StartSearch)},
        {"Backspace", WXK_BACK, 8, None, tree, Action(KeyAction::StartSearch)},
        {"Delete", WXK_DELETE, 127, None, tree, Action(KeyAction::StartSearch)},
        {"Space does not", WXK_SPACE, ' ', None, tree, Action(KeyAction::Skip)},
        {"a letter in the field is the field's", 'G', 'g', None, search, Action(KeyAction::Skip)},
        {"F2 is the menu's", WXK_F2, 0, None, tree, Action(KeyAction::Skip)},
        {"Ctrl+Shift is nobody's", 'C', 'C', Ctrl | Shift, tree, Action(KeyAction::Skip)},
        // Developer keys are off without developer mode.
        {"Ctrl+Alt+Shift+F5 without developer mode", WXK_F5, 0, Developer, tree, Action(KeyAction::Skip)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // RouteKey's result is compared as a whole route, so action, id and index must all match.
        EXPECT_EQ(RouteKey({c.key, c.unicode, c.modifiers, c.source}, Context()), c.expected);
    }
}

TEST(SnippetKeyRules, StateDependentRules) {
    KeyContext context = Context();
    const KeyPress enterInTree{WXK_RETURN, 13, None, KeySource::Tree};
    const KeyPress rightInTree{WXK_RIGHT, 0, None, KeySource::Tree};
    const KeyPress ctrlOne{'1', '1', Ctrl, KeySource::Tree};

    context.filterTimerRunning = true;
    // While the filter timer is pending, Enter in the tree or the field applies the filter instead
    // of doing its usual action.
    EXPECT_EQ(RouteKey(enterInTree, context), Action(KeyAction::ApplyFilter)) << "Enter applies a waiting filter";
    EXPECT_EQ(RouteKey({WXK_RETURN, 13, None, KeySource::SearchField}, context), Action(KeyAction::ApplyFilter));
    context.filterTimerRunning = false;

    EXPECT_EQ(RouteKey(rightInTree, context), Action(KeyAction::Skip)) << "a folder opens as usual";
    context.currentIsSnippet = true;
    // Right on a snippet activates it; on anything else the tree handles the key.
    EXPECT_EQ(RouteKey(rightInTree, context), Action(KeyAction::ActivateCurrent));

    context.useShortcuts = false;
    // With shortcuts off the list is ignored: Ctrl+1 passes on and Ctrl+C falls back to copy.
    EXPECT_EQ(RouteKey(ctrlOne, context), Action(KeyAction::Skip));
    EXPECT_EQ(RouteKey({'C', 'C', Ctrl, KeySource::Tree}, context), Post(MENU_ID_SN_COPY));
    // "C" in the list takes Ctrl+C when shortcuts are on.
    context.useShortcuts = true;
    context.shortcutList = "ABC";
    // C is index 2 in "ABC"; the list is checked before the Ctrl table, so copy loses.
    EXPECT_EQ(RouteKey({'C', 'C', Ctrl, KeySource::Tree}, context), (KeyRoute{KeyAction::Shortcut, 0, 2}));

    context.godMode = true;
    // godMode turns on F5, F6 and F7 with all three modifiers; F8 has no action, and Ctrl+Alt
    // alone is not enough.
    EXPECT_EQ(RouteKey({WXK_F5, 0, Developer, KeySource::Other}, context), Action(KeyAction::DeveloperLanguage));
    EXPECT_EQ(RouteKey({WXK_F6, 0, Developer, KeySource::Tree}, context), Action(KeyAction::DeveloperTheme));
    EXPECT_EQ(RouteKey({WXK_F7, 0, Developer, KeySource::Tree}, context), Action(KeyAction::DeveloperRestart));
    EXPECT_EQ(RouteKey({WXK_F8, 0, Developer, KeySource::Tree}, context), Action(KeyAction::Skip));
    EXPECT_EQ(RouteKey({WXK_F5, 0, Ctrl | Alt, KeySource::Tree}, context), Action(KeyAction::Skip));
}

TEST(SnippetKeyRules, CharactersThatStartASearchAndShortcutCharacters) {
    // StartsSearch takes the character first and the key code second, the reverse of the order in
    // KeyPress.
    EXPECT_TRUE(StartsSearch('g', 'G', None));
    EXPECT_TRUE(StartsSearch('%', '5', Shift));
    EXPECT_TRUE(StartsSearch(0x20AC, 0, None)) << "beyond ASCII";
    EXPECT_TRUE(StartsSearch(8, WXK_BACK, None));
    EXPECT_TRUE(StartsSearch(127, WXK_DELETE, None));
    // Backspace and Delete start a search only without modifiers; space and Enter do not, and Ctrl
    // or Alt stops any key from starting one.
    EXPECT_FALSE(StartsSearch(8, WXK_BACK, Shift));
    EXPECT_FALSE(StartsSearch(' ', WXK_SPACE, None));
    EXPECT_FALSE(StartsSearch(13, WXK_RETURN, None));
    EXPECT_FALSE(StartsSearch(3, 'C', Ctrl));
    EXPECT_FALSE(StartsSearch('x', 'X', Alt));

    // Keypad digits map to their digit and letters map to upper case, which matches the upper-case
    // list.
    EXPECT_EQ(ShortcutCharacter(WXK_NUMPAD0, 0), wxUniChar('0'));
    EXPECT_EQ(ShortcutCharacter('q', 'q'), wxUniChar('Q'));
    // A key with no character gives the null character.
    EXPECT_EQ(ShortcutCharacter(WXK_F1, 0), wxUniChar(0));
}

} // namespace
