// The label list of a history database as the label manager edits it: the stored form ",a,b,", names as the user
// may type them, and the list operations that need no window.
#pragma once

#include <wx/string.h>

#include <vector>

namespace qm::history {

// The labels of a stored list in order: split at "," with "\" as escape character, empty parts left out.
std::vector<wxString> SplitLabelList(const wxString& stored);

// The stored form: "," followed by each label and a "," ("," for no labels).
wxString JoinLabelList(const std::vector<wxString>& labels);

// A typed name as a label: every "," and "\" removed (either would change how the stored list splits), blanks
// trimmed at both ends. Empty when nothing is left.
wxString CleanLabelName(const wxString& typed);

// The index of the label equal to `name` without regard to case; -1 when there is none.
int FindLabelNoCase(const std::vector<wxString>& labels, const wxString& name);

// The non-empty labels in ordinal, case-sensitive order ("Zeta" before "alpha"), or the reverse.
std::vector<wxString> SortLabels(const std::vector<wxString>& labels, bool descending);

// The item to select once item `index` was deleted and `remaining` items are left: the same index, the one before
// it when the last one was deleted, -1 when none is left.
int SelectionAfterDelete(int remaining, int index);

} // namespace qm::history
