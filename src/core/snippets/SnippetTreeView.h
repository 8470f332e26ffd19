// The snippets tree as the rules for dropping and numbering read it: items are the tree's own ids (opaque here),
// the null item is "none".
#pragma once

#include "core/snippets/SnippetSinks.h"

#include <optional>

namespace qm::snippets {

inline bool SameItem(SnippetTreeItem a, SnippetTreeItem b) {
    return a.id == b.id;
}

class SnippetTreeView {
public:
    virtual ~SnippetTreeView() = default;

    // The hidden root, which stands for the top level.
    virtual SnippetTreeItem GetRoot() = 0;
    virtual SnippetTreeItem GetParent(SnippetTreeItem item) = 0;
    virtual SnippetTreeItem GetFirstChild(SnippetTreeItem item) = 0;
    virtual SnippetTreeItem GetLastChild(SnippetTreeItem item) = 0;
    virtual SnippetTreeItem GetNextSibling(SnippetTreeItem item) = 0;
    virtual bool HasChildren(SnippetTreeItem item) = 0;
    virtual bool IsExpanded(SnippetTreeItem item) = 0;
    // The item's snippet id and type; none for an item without data.
    virtual std::optional<SnippetItemData> GetData(SnippetTreeItem item) = 0;
};

// True when `ancestor` lies on the parent chain above `item` (an item is not its own ancestor).
bool IsAncestorOf(SnippetTreeView& tree, SnippetTreeItem ancestor, SnippetTreeItem item);

} // namespace qm::snippets
