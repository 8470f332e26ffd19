// When the commands of a snippets tab are enabled, which are checked, and the texts of the two commands whose
// label follows the filter.
#pragma once

#include <wx/string.h>

#include <optional>

namespace qm::snippets {

struct SnippetTabState {
    bool databaseOpen = false;
    bool readOnly = false;
    bool encrypted = false;
    bool filtering = false;     // the search text is not empty
    bool hasItem = false;       // the tree has a current item with data
    bool itemIsSnippet = false; // ... and it is not a folder
    bool hasPreviousSibling = false;
    bool hasNextSibling = false;
    bool otherTabReady = false; // another snippets tab is open and writable
    bool collapseAfterPasting = false;
    bool useShortcuts = false;

    // Open and writable.
    bool IsReady() const { return databaseOpen && !readOnly; }
};

struct CommandUi {
    bool enabled = false;
    std::optional<bool> checked;
    std::optional<wxString> text; // a new menu text (translated label, a tab, the accelerator)
};

// The state of one command of the tab (ids 12003 to 12022); disabled for any other id.
CommandUi GetCommandUi(int commandId, const SnippetTabState& state);

} // namespace qm::snippets
