/*
 * Plans and reads the tree's shortcut numbering. PlanNumbering picks the folder whose children get
 * numbered and lists them. ItemForShortcut walks from the first numbered item to the n-th.
 * NumberTextForImage turns a number image back into its character. The caller keeps the first
 * numbered item between calls and passes it to both walks.
 */
#include "core/snippets/SnippetNumbering.h"

namespace qm::snippets {

NumberingPlan PlanNumbering(SnippetTreeView& tree, bool useShortcuts, SnippetTreeItem selected,
                            SnippetTreeItem currentFirst, int count) {
    NumberingPlan plan;
    if (!useShortcuts || !selected.IsOk())
        return plan;
    const SnippetTreeItem folder = tree.IsExpanded(selected) ? selected : tree.GetParent(selected);
    const SnippetTreeItem first = folder.IsOk() ? tree.GetFirstChild(folder) : SnippetTreeItem{};
    // Comparing first children means moving the selection within the same folder keeps the
    // numbering unchanged.
    if (SameItem(first, currentFirst))
        return plan;
    plan.renumber = true;
    plan.first = first;
    for (SnippetTreeItem item = first; item.IsOk() && static_cast<int>(plan.items.size()) < count;
         item = tree.GetNextSibling(item))
        plan.items.push_back(item);
    return plan;
}

SnippetTreeItem ItemForShortcut(SnippetTreeView& tree, bool useShortcuts, SnippetTreeItem firstNumbered, int n) {
    if (!useShortcuts || n < 0)
        return {};
    SnippetTreeItem item = firstNumbered;
    for (int i = 0; i < n && item.IsOk(); ++i)
        item = tree.GetNextSibling(item);
    return item;
}

wxString NumberTextForImage(int image, const wxString& shortcutList) {
    // Image 5 gives index 0, the list's first character; image 4, or an index past the list's end,
    // gives "".
    const int index = image - kFirstNumberImage;
    if (index < 0 || static_cast<size_t>(index) >= shortcutList.length())
        return wxString();
    return wxString(shortcutList[static_cast<size_t>(index)]);
}

} // namespace qm::snippets
