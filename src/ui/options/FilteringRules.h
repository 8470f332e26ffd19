// What the Filtering pages decide, as plain functions, so tests reach them without a display: how the
// application lists and the ignored formats are read and written, and which names a list takes.
#pragma once

#include <wx/string.h>

#include <vector>

namespace qm::options {

// ---- Application lists ("path*path*") ----

// The stored paths in order; empty pieces are skipped, duplicates kept.
std::vector<wxString> SplitApplicationList(const wxString& stored);
// Every path followed by "*"; the empty list is the empty string.
wxString JoinApplicationList(const std::vector<wxString>& paths);
// The row text of a path: what follows its last "/" or "\" (as the capture filter compares it).
wxString ApplicationFileName(const wxString& path);
// A path the list can keep: not empty and without "*", which separates the entries.
bool IsStorableApplicationPath(const wxString& path);
// True when a listed path has the same file name, letter case aside.
bool ContainsApplicationName(const std::vector<wxString>& paths, const wxString& path);

// ---- Ignored formats ("\nname\nname\n") ----

// The names in order: empty pieces skipped, a name already read (letter case aside) skipped; never trimmed.
std::vector<wxString> SplitFormatList(const wxString& stored);
// A line feed, then every name followed by a line feed: the empty list is "\n", never the empty string.
wxString JoinFormatList(const std::vector<wxString>& names);
// The default list, one row per distinct name.
std::vector<wxString> DefaultFormatList();
bool ContainsFormatName(const std::vector<wxString>& names, const wxString& name);
// The candidates not listed yet, in their order.
std::vector<wxString> UnlistedFormatNames(const std::vector<wxString>& candidates, const std::vector<wxString>& listed);

} // namespace qm::options
