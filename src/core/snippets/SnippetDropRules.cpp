#include "core/snippets/SnippetDropRules.h"

#include "core/snippets/SNDataBase.h"

namespace qm::snippets {

bool IsAncestorOf(SnippetTreeView& tree, SnippetTreeItem ancestor, SnippetTreeItem item) {
    if (!ancestor.IsOk() || !item.IsOk())
        return false;
    for (SnippetTreeItem up = tree.GetParent(item); up.IsOk(); up = tree.GetParent(up))
        if (SameItem(up, ancestor))
            return true;
    return false;
}

DropPosition GetDropPosition(SnippetTreeView& tree, const DropHit& hit, bool draggingOver, bool shiftDown,
                             SnippetTreeItem dragged) {
    DropPosition position;
    position.insertAfter = hit.item;
    if (draggingOver && hit.item.IsOk() && hit.onButton && tree.HasChildren(hit.item) && !SameItem(hit.item, dragged))
        position.expand = hit.item;

    if (!position.insertAfter.IsOk()) {
        // Below every item: the end of the top level.
        position.insertAfter = tree.GetLastChild(tree.GetRoot());
    }
    SnippetTreeItem target = position.insertAfter;
    // A folder opened by this very move counts as open.
    const bool open = target.IsOk() && (tree.IsExpanded(target) || SameItem(target, position.expand));
    if (target.IsOk() && tree.HasChildren(target) && open && !hit.nowhere) {
        // On an open folder: in it, as its last child.
        position.insertAfter = tree.GetLastChild(target);
    } else if (target.IsOk() && shiftDown) {
        if (tree.HasChildren(target)) {
            position.insertAfter = tree.GetLastChild(target);
        } else {
            // Into a closed or empty folder (the permission rule refuses a snippet as the parent).
            position.parent = target;
            position.insertAfter = {};
        }
    }
    if (!position.parent.IsOk() && position.insertAfter.IsOk())
        position.parent = tree.GetParent(position.insertAfter);
    return position;
}

bool IsDropAllowed(SnippetTreeView& tree, const DropPosition& position, SnippetTreeItem dragged) {
    const SnippetTreeItem after = position.insertAfter;
    const SnippetTreeItem parent = position.parent;
    if (!dragged.IsOk())
        return false;
    if (!after.IsOk() && !parent.IsOk())
        return false;
    if (SameItem(dragged, after))
        return false;
    // Right after the item before it: it would stay where it is.
    if (after.IsOk() && SameItem(tree.GetNextSibling(after), dragged))
        return false;
    if (!after.IsOk() && SameItem(dragged, parent))
        return false;
    if (IsAncestorOf(tree, dragged, after.IsOk() ? after : parent))
        return false;
    const std::optional<SnippetItemData> folder = tree.GetData(parent);
    return folder && folder->type == SNT_FOLDER;
}

} // namespace qm::snippets
