// The shortcut numbers of the snippets tree: the items of the folder the user is in carry the characters of the
// shortcut list ("1234567890QWERTYUIOPSFGHJKLXBM"), in sibling order, as long as there are characters.
#pragma once

#include "core/snippets/SnippetTreeView.h"

#include <wx/string.h>

#include <vector>

namespace qm::snippets {

// Image index of the first number image; images below it stand for the snippet types.
inline constexpr int kFirstNumberImage = 5;

struct NumberingPlan {
    bool renumber = false;              // false: the current numbering stands
    SnippetTreeItem first;              // the new first numbered item (none: nothing is numbered)
    std::vector<SnippetTreeItem> items; // the items to number, in order, from image kFirstNumberImage on
};

// The numbering after the selection changed or a folder opened or closed: the children of the selected item when
// it is expanded, otherwise its siblings, at most `count` of them. Nothing changes when shortcuts are off, nothing
// is selected, or the same first child is numbered already.
NumberingPlan PlanNumbering(SnippetTreeView& tree, bool useShortcuts, SnippetTreeItem selected,
                            SnippetTreeItem currentFirst, int count);

// The n-th (0-based) numbered item: `n` steps along the siblings from the first numbered one; none when shortcuts
// are off or the siblings end first.
SnippetTreeItem ItemForShortcut(SnippetTreeView& tree, bool useShortcuts, SnippetTreeItem firstNumbered, int n);

// The shortcut character an item with this image index shows, "" when the image is no number image.
wxString NumberTextForImage(int image, const wxString& shortcutList);

} // namespace qm::snippets
