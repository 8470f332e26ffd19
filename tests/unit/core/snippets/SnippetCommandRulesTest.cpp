// When the snippets tab's commands are enabled, checked and what they read.
#include "core/snippets/SnippetCommandRules.h"
#include "core/snippets/SnippetIds.h"

#include <gtest/gtest.h>

using namespace qm::snippets;

namespace {

// Sets every flag a usable snippet selection needs; each case below starts here and changes one or
// two flags.
SnippetTabState Ready() {
    SnippetTabState s;
    s.databaseOpen = true;
    s.hasItem = true;
    s.itemIsSnippet = true;
    s.hasPreviousSibling = true;
    s.hasNextSibling = true;
    return s;
}

TEST(SnippetCommandRules, EnabledStates) {
    const int ids[] = {MENU_ID_SN_PASTE,
                       MENU_ID_SN_COPY,
                       MENU_ID_SN_TYPE_IN,
                       MENU_ID_SN_ADD,
                       MENU_ID_SN_EDIT,
                       MENU_ID_SN_DELETE,
                       MENU_ID_SN_MOVE_UP,
                       MENU_ID_SN_MOVE_DOWN,
                       MENU_ID_SN_RESTORE,
                       MENU_ID_SN_BACKUP,
                       MENU_ID_SN_LOCK_DATABASE,
                       MENU_ID_SN_SHORTCUTS,
                       MENU_ID_SN_COPY_TO_DATABASE};
    struct Case {
        const char* what;
        SnippetTabState state;
        // Enabled, in the order of `ids`: paste copy typein add edit delete up down restore backup lock shortcuts
        // copy-to-database.
        std::string expected;
    };
    std::vector<Case> cases;
    // Even when ready, lock (eleventh) and copy-to-database (last) stay off; they come on only in
    // the case that adds encryption and another ready tab.
    cases.push_back({"ready, a snippet with siblings", Ready(), "1111111111010"});
    SnippetTabState s = Ready();
    s.readOnly = true;
    // Besides the four commands in the label, shortcuts also stays on.
    cases.push_back({"read-only: paste, copy, type in, back up", s, "1110000001010"});
    s = Ready();
    s.filtering = true;
    cases.push_back({"filtering: no add, no moves; edit and delete stay", s, "1110110011010"});
    s = Ready();
    s.itemIsSnippet = false;
    cases.push_back({"a folder: no paste, copy or type-in", s, "0001111111010"});
    s = Ready();
    s.hasItem = false;
    s.itemIsSnippet = false;
    // With nothing selected, add, restore, back up and shortcuts remain.
    cases.push_back({"nothing selected", s, "0001000011010"});
    s = Ready();
    s.hasPreviousSibling = false;
    cases.push_back({"the first child", s, "1111110111010"});
    s = Ready();
    s.hasNextSibling = false;
    cases.push_back({"the last child", s, "1111111011010"});
    s = Ready();
    s.encrypted = true;
    s.otherTabReady = true;
    cases.push_back({"encrypted, another tab ready", s, "1111111111111"});
    s = SnippetTabState{};
    s.encrypted = true;
    // A default state with encryption set stands for a locked database: every command, even
    // shortcuts, is off.
    cases.push_back({"locked", s, "0000000000000"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string enabled;
        for (int id : ids)
            enabled += GetCommandUi(id, c.state).enabled ? '1' : '0';
        EXPECT_EQ(enabled, c.expected);
    }
    EXPECT_FALSE(GetCommandUi(12013, Ready()).enabled) << "a timer id is no command";
}

TEST(SnippetCommandRules, ChecksAndTexts) {
    SnippetTabState s = Ready();
    // Both texts carry their accelerator after a tab and change when filtering is on.
    EXPECT_EQ(*GetCommandUi(MENU_ID_SN_CLEAR_FILTER, s).text, "&Collapse all\tF9");
    EXPECT_EQ(*GetCommandUi(MENU_ID_SN_SHOW_CURRENT, s).text, "&Collapse all but this\tCtrl+F9");
    s.filtering = true;
    EXPECT_EQ(*GetCommandUi(MENU_ID_SN_CLEAR_FILTER, s).text, "&Clear filter\tF9");
    EXPECT_EQ(*GetCommandUi(MENU_ID_SN_SHOW_CURRENT, s).text, "&Clear filter and show current\tCtrl+F9");
    s = SnippetTabState{};
    // Clear filter stays enabled even in a default state, where no database is open.
    EXPECT_TRUE(GetCommandUi(MENU_ID_SN_CLEAR_FILTER, s).enabled) << "always";
    // checked and text are optionals, so dereferencing is valid only for commands that set them;
    // paste sets neither, as the last two checks show.
    EXPECT_FALSE(*GetCommandUi(MENU_ID_SN_COLLAPSE_AFTER_PASTING, s).checked);
    s.collapseAfterPasting = true;
    s.useShortcuts = true;
    EXPECT_TRUE(GetCommandUi(MENU_ID_SN_COLLAPSE_AFTER_PASTING, s).enabled);
    EXPECT_TRUE(*GetCommandUi(MENU_ID_SN_COLLAPSE_AFTER_PASTING, s).checked);
    EXPECT_TRUE(*GetCommandUi(MENU_ID_SN_SHORTCUTS, s).checked);
    EXPECT_FALSE(GetCommandUi(MENU_ID_SN_PASTE, s).checked.has_value());
    EXPECT_FALSE(GetCommandUi(MENU_ID_SN_PASTE, s).text.has_value());
}

} // namespace
