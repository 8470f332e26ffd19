// Where a snippet dragged inside the snippets tree would land, and whether it may land there.
#pragma once

#include "core/snippets/SnippetTreeView.h"

namespace qm::snippets {

// What the tree's hit test reported for the pointer.
struct DropHit {
    SnippetTreeItem item;  // the item under the pointer; none below the last item
    bool onButton = false; // on the item's expand button
    bool nowhere = false;  // the hit test reported no place at all
};

struct DropPosition {
    SnippetTreeItem insertAfter; // the snippet goes right after this item; none: as the parent's last child
    SnippetTreeItem parent;      // the folder that receives it
    SnippetTreeItem expand;      // a closed folder to open while dragging over its button; none otherwise
};

// The position for a pointer over the tree. `draggingOver` is set while the drag moves (it may open folders),
// `shiftDown` while Shift is held (a drop into a closed folder), `dragged` is the tree's own dragged item.
DropPosition GetDropPosition(SnippetTreeView& tree, const DropHit& hit, bool draggingOver, bool shiftDown,
                             SnippetTreeItem dragged);

// Whether `dragged` may be dropped at the position: not onto itself or the place it is at, never into its own
// subtree, and only into a folder.
bool IsDropAllowed(SnippetTreeView& tree, const DropPosition& position, SnippetTreeItem dragged);

} // namespace qm::snippets
