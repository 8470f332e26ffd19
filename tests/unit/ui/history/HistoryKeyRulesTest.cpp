// The history tab's key table: every rule with the window the key was pressed in.
#include "ui/history/HistoryKeyRules.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

using namespace qm::history;
using A = HistoryKeyAction;
using S = HistoryKeySource;

namespace {

// Modifier masks from the wxWidgets flags, so every case states exactly which modifiers were held.
// kAll means Ctrl, Alt and Shift together.
constexpr int kNone = wxMOD_NONE;
constexpr int kCtrl = wxMOD_CONTROL;
constexpr int kShift = wxMOD_SHIFT;
constexpr int kAlt = wxMOD_ALT;
constexpr int kCtrlShift = wxMOD_CONTROL | wxMOD_SHIFT;
constexpr int kAll = wxMOD_CONTROL | wxMOD_ALT | wxMOD_SHIFT;

// Each context below changes one field of the base context. A rule that depends on that field then
// shows up as a different route for the same key.
TEST(HistoryKeys, Table) {
    HistoryKeyContext context;
    // A shortcut's route index is its position in this string: '1' is 0, '3' is 2 and 'Q' is 10,
    // matching the Ctrl cases.
    context.shortcutList = "1234567890QWERTYUIOPSFGHJKLXBM";
    // godMode enables the Ctrl+Alt+Shift F5 to F7 developer keys. Without it F5 is skipped, though
    // F12 still shows statistics from the base context.
    HistoryKeyContext god = context;
    god.godMode = true;
    // With useShortcuts off, Ctrl+1 is skipped, while Ctrl+Shift+3 still posts its command. The
    // flag therefore gates only the Ctrl shortcut rule.
    HistoryKeyContext noShortcuts = context;
    noShortcuts.useShortcuts = false;
    // Turning off both paste flags keeps Ctrl+Q selecting index 10 but with activate false.
    // Shift+Enter on the list then posts a different command id than in the base context.
    HistoryKeyContext copyDefault = context;
    copyDefault.pastingIsDefault = false;
    copyDefault.pasteAfterShortcut = false;
    // With a filter pending, plain Enter in the list or a text field applies the filter. Enter on
    // the reset button still posts that button's command.
    HistoryKeyContext pending = context;
    pending.filterPending = true;
    // showLessChecked is the only difference that moves Ctrl+F1 to the other command id.
    HistoryKeyContext less = context;
    less.showLessChecked = true;
    // labelViews bounds the Ctrl+Shift label digits. With 3 labels, '4' to '6' post commands and
    // '7' and '0' are skipped. With 7 labels, '9' and '0' post too. With the base context, '4' is
    // skipped.
    HistoryKeyContext threeLabels = context;
    threeLabels.labelViews = 3;
    HistoryKeyContext sevenLabels = context;
    sevenLabels.labelViews = 7;

    // Each case pairs the key code, the character it produced and the modifiers with the window
    // that received it. ctx is a reference, so the contexts above must outlive the table. Routes
    // list only their leading fields, and the rest keep their defaults. The digit cases carry the
    // shifted symbol as unicode, such as '!' for '1', and still route.
    const struct {
        int key, unicode, mods;
        S source;
        const HistoryKeyContext& ctx;
        HistoryKeyRoute route;
    } cases[] = {
        // 1. Ctrl+Alt+Shift: the developer keys, statistics without GodMode too.
        {WXK_F5, 0, kAll, S::List, god, {A::DeveloperLanguage}},
        {WXK_F6, 0, kAll, S::List, god, {A::DeveloperTheme}},
        {WXK_F7, 0, kAll, S::Other, god, {A::DeveloperRestart}},
        {WXK_F5, 0, kAll, S::List, context, {A::Skip}},
        {WXK_F12, 0, kAll, S::List, context, {A::ShowStatistics}},
        {'X', 'X', kAll, S::List, god, {A::Skip}},
        // 2. Ctrl and a shortcut character: select, and paste when asked.
        {'1', '1', kCtrl, S::List, context, {A::Shortcut, 0, 0, true}},
        {WXK_NUMPAD3, '3', kCtrl, S::SearchText, context, {A::Shortcut, 0, 2, true}},
        {'Q', 'Q', kCtrl, S::List, copyDefault, {A::Shortcut, 0, 10, false}},
        {'1', '1', kCtrl, S::List, noShortcuts, {A::Skip}},
        // 3. Shift+Enter on the list.
        {WXK_RETURN, 13, kShift, S::List, context, {A::PostCommand, 11009}},
        {WXK_NUMPAD_ENTER, 13, kShift, S::List, copyDefault, {A::PostCommand, 11010}},
        {WXK_RETURN, 13, kShift, S::SearchText, context, {A::Skip}},
        // 4. Ctrl+Shift.
        {'C', 'C', kCtrlShift, S::List, context, {A::PostCommand, 11010}},
        {WXK_INSERT, 0, kCtrlShift, S::List, context, {A::PostCommand, 11010}},
        {'V', 'V', kCtrlShift, S::List, context, {A::PostCommand, 11009}},
        {'A', 'A', kCtrlShift, S::List, context, {A::SelectAll}},
        {'V', 'V', kCtrlShift, S::SearchText, context, {A::Skip}},
        {'1', '!', kCtrlShift, S::List, context, {A::PostCommand, 11234}},
        {'2', '@', kCtrlShift, S::SearchText, context, {A::PostCommand, 11235}},
        {'3', '#', kCtrlShift, S::Other, noShortcuts, {A::PostCommand, 11236}},
        // The label views: 4 to 9 and 0, as far as there are labels.
        {'4', '$', kCtrlShift, S::List, threeLabels, {A::PostCommand, 11237}},
        {'6', '^', kCtrlShift, S::SearchText, threeLabels, {A::PostCommand, 11239}},
        {'7', '&', kCtrlShift, S::List, threeLabels, {A::Skip}},
        {'4', '$', kCtrlShift, S::List, context, {A::Skip}},
        {'9', '(', kCtrlShift, S::Other, sevenLabels, {A::PostCommand, 11242}},
        {'0', ')', kCtrlShift, S::List, sevenLabels, {A::PostCommand, 11243}},
        {'0', ')', kCtrlShift, S::List, threeLabels, {A::Skip}},
        // 5. Shift+PageUp and PageDown grow the selection.
        {WXK_PAGEUP, 0, kShift, S::List, context, {A::ExtendSelection, 0, -1}},
        {WXK_PAGEDOWN, 0, kShift, S::SearchText, context, {A::ExtendSelection, 0, 1}},
        {WXK_UP, 0, kShift, S::List, context, {A::Skip}},
        // 6. Ctrl.
        {'C', 'C', kCtrl, S::List, context, {A::PostCommand, 11008}},
        {WXK_INSERT, 0, kCtrl, S::List, context, {A::PostCommand, 11008}},
        {'C', 'C', kCtrl, S::SearchText, context, {A::Skip}},
        {WXK_DELETE, 0, kCtrl, S::List, context, {A::PostCommand, 11012}},
        {WXK_NUMPAD_DECIMAL, 0, kCtrl, S::List, context, {A::PostCommand, 11012}},
        {WXK_DELETE, 0, kCtrl, S::SearchText, context, {A::Skip}},
        {'A', 'A', kCtrl, S::List, context, {A::SelectAll}},
        {'A', 'A', kCtrl, S::SearchText, context, {A::Skip}},
        {WXK_LEFT, 0, kCtrl, S::List, context, {A::HidePreview}},
        {WXK_RIGHT, 0, kCtrl, S::List, context, {A::ShowPreview}},
        {WXK_RIGHT, 0, kCtrl, S::SearchText, context, {A::Skip}},
        {WXK_UP, 0, kCtrl, S::SearchText, context, {A::PostCommand, 11026}},
        {WXK_DOWN, 0, kCtrl, S::List, context, {A::PostCommand, 11027}},
        {WXK_F1, 0, kCtrl, S::List, context, {A::PostCommand, 11342}},
        {WXK_F1, 0, kCtrl, S::List, less, {A::PostCommand, 11343}},
        {WXK_F9, 0, kCtrl, S::Other, context, {A::PostButton, 11020}},
        {'Z', 'Z', kCtrl, S::List, context, {A::Skip}},
        // 7. Other modifiers.
        {'4', '4', kAlt, S::List, context, {A::Skip}},
        {'G', 'G', kAlt, S::List, context, {A::Skip}},
        // 8. No modifier.
        {WXK_RETURN, 13, kNone, S::List, pending, {A::ApplyFilter}},
        {WXK_NUMPAD_ENTER, 13, kNone, S::TitleText, pending, {A::ApplyFilter}},
        {WXK_RETURN, 13, kNone, S::ResetButton, pending, {A::PostButton, 11019}},
        {WXK_LEFT, 0, kNone, S::List, context, {A::PostCommand, 11008}},
        {WXK_RIGHT, 0, kNone, S::List, context, {A::PostCommand, 11007}},
        {WXK_LEFT, 0, kNone, S::SearchText, context, {A::Skip}},
        {WXK_DOWN, 0, kNone, S::SearchText, context, {A::FocusList}},
        {WXK_UP, 0, kNone, S::AppText, context, {A::FocusList}},
        {WXK_DOWN, 0, kNone, S::List, context, {A::Skip}},
        {WXK_UP, 0, kNone, S::ResetButton, context, {A::Skip}},
        {WXK_RETURN, 13, kNone, S::ResetButton, context, {A::PostButton, 11019}},
        {WXK_RETURN, 13, kNone, S::ClearButton, context, {A::PostButton, 11020}},
        {WXK_NUMPAD_ENTER, 13, kNone, S::ClearButton, context, {A::Skip}},
        {WXK_RETURN, 13, kNone, S::List, context, {A::Skip}},
        {WXK_SPACE, ' ', kNone, S::List, context, {A::Skip}},
        {WXK_F9, 0, kNone, S::SearchText, context, {A::PostButton, 11019}},
        {'X', 'x', kNone, S::List, context, {A::StartSearch}},
        {'5', '%', kShift, S::List, context, {A::StartSearch}},
        {'5', '%', kShift, S::SearchText, context, {A::Skip}},
        {WXK_NUMPAD7, '7', kNone, S::List, context, {A::StartSearch}},
        {WXK_NUMPAD_DIVIDE, '/', kNone, S::List, context, {A::StartSearch}},
        {WXK_BACK, 8, kNone, S::List, context, {A::StartSearch}},
        {WXK_DELETE, 127, kNone, S::List, context, {A::StartSearch}},
        {'X', 'x', kNone, S::SearchText, context, {A::Skip}},
        {WXK_F2, 0, kNone, S::List, context, {A::Skip}},
        {WXK_MENU, 0, kNone, S::List, context, {A::ItemMenu}},
        {WXK_WINDOWS_MENU, 0, kNone, S::List, context, {A::ItemMenu}},
        {WXK_MENU, 0, kNone, S::SearchText, context, {A::Skip}},
    };
    // n is the row's position in the table, so SCOPED_TRACE names the failing case.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        HistoryKeyPress key{c.key, c.unicode, c.mods, c.source};
        const HistoryKeyRoute got = DecideHistoryKey(key, c.ctx);
        // Every field of the route is compared on its own, with the action cast to int so a
        // mismatch prints as a number.
        EXPECT_EQ(static_cast<int>(got.action), static_cast<int>(c.route.action));
        EXPECT_EQ(got.commandId, c.route.commandId);
        EXPECT_EQ(got.index, c.route.index);
        EXPECT_EQ(got.activate, c.route.activate);
    }
}

// A numpad digit yields its digit even with unicode 0. The letter key 'Q' yields uppercase 'Q'
// though the unicode is 'q'. F1 yields 0, which matches no shortcut.
TEST(HistoryKeys, ShortcutCharacter) {
    EXPECT_EQ(HistoryShortcutCharacter(WXK_NUMPAD0, 0), wxUniChar('0'));
    EXPECT_EQ(HistoryShortcutCharacter('Q', 'q'), wxUniChar('Q'));
    EXPECT_EQ(HistoryShortcutCharacter(WXK_F1, 0), wxUniChar(0));
}

} // namespace
