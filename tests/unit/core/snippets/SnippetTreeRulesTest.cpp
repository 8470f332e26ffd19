// Where a dragged snippet lands and whether it may, and which items carry shortcut numbers.
#include "unit/core/snippets/SnippetViewFake.h"

#include "core/snippets/SnippetDropRules.h"
#include "core/snippets/SnippetNumbering.h"

#include <gtest/gtest.h>

using namespace qm::snippets;
using qm::test::ViewFake;

namespace {

// root: A, B, F (closed: F1, F2), G (open: G1), E (empty folder), Z
class DropRules : public ::testing::Test {
protected:
    // With the root as 1, the items are numbered A 2, B 3, F 4, F1 5, F2 6, G 7, G1 8, E 9 and Z
    // 10.
    void SetUp() override {
        tree.Snippet(1, "A");
        tree.Snippet(1, "B");
        const int f = tree.Folder(1, "F");
        tree.Snippet(f, "F1");
        tree.Snippet(f, "F2");
        const int g = tree.Folder(1, "G", true);
        tree.Snippet(g, "G1");
        tree.Folder(1, "E");
        tree.Snippet(1, "Z");
    }

    SnippetTreeItem At(const std::string& name) {
        // An empty name gives a default item, used both for "no item under the pointer" and for
        // "no item of ours dragged".
        return name.empty() ? SnippetTreeItem{} : ViewFake::Item(tree.ByName(name));
    }

    ViewFake tree;
};

TEST_F(DropRules, PositionsAndPermissionsOfTheEdgeCases) {
    struct Case {
        const char* what;
        std::string hit;
        // Set when the pointer is below every item; the hit item is then empty.
        bool nowhere;
        bool shift;
        std::string dragged;
        std::string after;  // expected insert-after item ("" none)
        std::string parent; // expected parent
        bool allowed;
    };
    // A drop that would leave the item where it is (onto its predecessor, onto itself, or the last
    // item dropped below all) is refused. Shift only goes into folders, and a folder never goes
    // into itself or its own child.
    const Case cases[] = {
        {"onto the item just before it", "A", false, false, "B", "A", "root", false},
        {"onto itself", "B", false, false, "B", "B", "root", false},
        {"after the next item", "B", false, false, "A", "B", "root", true},
        {"onto a closed folder: after it, at its level", "F", false, false, "A", "F", "root", true},
        {"Shift onto a closed folder: its last child", "F", false, true, "A", "F2", "F", true},
        {"Shift onto an empty folder: into it", "E", false, true, "A", "", "E", true},
        {"onto an open folder: its last child", "G", false, false, "A", "G1", "G", true},
        {"onto an open folder with Shift too", "G", false, true, "A", "G1", "G", true},
        {"below every item: the end of the top level", "", true, false, "A", "Z", "root", true},
        {"the last item below every item", "", true, false, "Z", "Z", "root", false},
        {"a folder onto its own child", "F1", false, false, "F", "F1", "F", false},
        {"a folder with Shift onto itself", "F", false, true, "F", "F2", "F", false},
        {"Shift onto a snippet: a snippet is no folder", "A", false, true, "Z", "", "A", false},
        {"a drag of no item of ours", "B", false, false, "", "B", "root", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second field is false because none of these cases hits an expand button.
        const DropHit hit{At(c.hit), false, c.nowhere};
        // The third argument tells the hover during a drag (true) from the drop itself (false);
        // every case here is a hover.
        const DropPosition position = GetDropPosition(tree, hit, true, c.shift, At(c.dragged));
        EXPECT_EQ(tree.Name(position.insertAfter), c.after.empty() ? "(none)" : c.after);
        EXPECT_EQ(tree.Name(position.parent), c.parent);
        EXPECT_FALSE(position.expand.IsOk());
        // Whether the drop may happen is decided separately from where it would land, so a refused
        // position still reports its parent and predecessor.
        EXPECT_EQ(IsDropAllowed(tree, position, At(c.dragged)), c.allowed);
    }
}

TEST_F(DropRules, TheButtonOfAClosedFolderOpensItWhileDraggingOverAndTheDropGoesIn) {
    const DropHit onButton{At("F"), true, false};
    // Hovering over the closed folder F's button asks to open F and places the drop after its last
    // child, F2.
    const DropPosition over = GetDropPosition(tree, onButton, true, false, At("A"));
    EXPECT_EQ(tree.Name(over.expand), "F");
    EXPECT_EQ(tree.Name(over.insertAfter), "F2");
    EXPECT_EQ(tree.Name(over.parent), "F");
    // The drop itself opens nothing; nor does the dragged folder's own button.
    EXPECT_FALSE(GetDropPosition(tree, onButton, false, false, At("A")).expand.IsOk());
    EXPECT_FALSE(GetDropPosition(tree, onButton, true, false, At("F")).expand.IsOk());
}

TEST(DropRulesEmpty, AnEmptyTreeTakesNothing) {
    ViewFake tree;
    // The tree holds only its root and the pointer is below everything, so there is no predecessor
    // and no parent.
    const DropPosition position = GetDropPosition(tree, {{}, false, true}, true, false, {});
    EXPECT_FALSE(position.insertAfter.IsOk());
    EXPECT_FALSE(position.parent.IsOk());
    // Item 1 is the root, which cannot be dropped into an empty tree.
    EXPECT_FALSE(IsDropAllowed(tree, position, ViewFake::Item(1)));
}

TEST(SnippetNumbering, TheFolderOfTheSelectionIsNumberedUpToTheShortcutList) {
    ViewFake tree;
    // Item 2 is the folder, 3 is "top" and s1 to s40 are items 4 to 43. The 30 shortcut characters
    // cap every plan at 30 items.
    const int folder = tree.Folder(1, "folder");
    tree.Snippet(1, "top");
    std::vector<int> children;
    for (int i = 1; i <= 40; ++i)
        children.push_back(tree.Snippet(folder, "s" + std::to_string(i)));
    const wxString list = "1234567890QWERTYUIOPSFGHJKLXBM";
    const int count = static_cast<int>(list.length());

    // A snippet inside a closed folder: its siblings, the first 30 of 40.
    NumberingPlan plan = PlanNumbering(tree, true, ViewFake::Item(children[4]), {}, count);
    // Selecting s5 inside the closed folder numbers its siblings from s1 and stops at s30.
    ASSERT_TRUE(plan.renumber);
    EXPECT_EQ(tree.Name(plan.first), "s1");
    ASSERT_EQ(plan.items.size(), 30u);
    EXPECT_EQ(tree.Name(plan.items.back()), "s30");
    // The same folder again: the numbering stands.
    EXPECT_FALSE(PlanNumbering(tree, true, ViewFake::Item(children[20]), plan.first, count).renumber);
    // The closed folder itself: the top level; opened, its own children.
    plan = PlanNumbering(tree, true, ViewFake::Item(folder), ViewFake::Item(children[0]), count);
    // The closed folder is a top-level item, so its level is numbered: the folder and "top", two
    // items. The previous first item was s1, so renumbering happens.
    EXPECT_EQ(tree.Name(plan.first), "folder");
    EXPECT_EQ(plan.items.size(), 2u);
    // Once the folder is expanded, selecting it numbers its own children instead.
    tree.nodes[folder].expanded = true;
    EXPECT_EQ(tree.Name(PlanNumbering(tree, true, ViewFake::Item(folder), {}, count).first), "s1");
    // Shortcuts off, or nothing selected: nothing changes.
    EXPECT_FALSE(PlanNumbering(tree, false, ViewFake::Item(children[0]), {}, count).renumber);
    EXPECT_FALSE(PlanNumbering(tree, true, {}, {}, count).renumber);

    const SnippetTreeItem first = ViewFake::Item(children[0]);
    // Shortcut indices count from the numbered first item: 0 gives s1 and 29 gives s30. The folder
    // has only 40 children (indices 0 to 39), so 40 gives nothing.
    EXPECT_EQ(tree.Name(ItemForShortcut(tree, true, first, 0)), "s1");
    EXPECT_EQ(tree.Name(ItemForShortcut(tree, true, first, 29)), "s30");
    EXPECT_FALSE(ItemForShortcut(tree, true, first, 40).IsOk()) << "past the last sibling";
    EXPECT_FALSE(ItemForShortcut(tree, false, first, 0).IsOk()) << "shortcuts off";
    EXPECT_FALSE(ItemForShortcut(tree, true, {}, 0).IsOk()) << "nothing numbered";

    // Images 5 to 34 take the list's characters in order: 5 gives '1', and 34 = 5 + 29 gives the
    // 30th character 'M'. Images 35 and up, or below 5, give no text.
    EXPECT_EQ(NumberTextForImage(5, list), "1");
    EXPECT_EQ(NumberTextForImage(34, list), "M");
    EXPECT_EQ(NumberTextForImage(35, list), "");
    EXPECT_EQ(NumberTextForImage(4, list), "") << "the clip type's image";
    EXPECT_EQ(NumberTextForImage(2, list), "");
}

} // namespace
