// What the database tab pages decide, as plain functions over the configuration, so tests reach them without a
// display: the caps Save applies, whether a database file is another tab's, the group a new tab takes, and the
// checked renames that swap two "/Tab/%i" groups or close the gap a deleted one leaves.
#pragma once

#include "ui/shell/MainFrameRules.h"

#include <wx/string.h>

#include <optional>
#include <utility>
#include <vector>

class wxConfigBase;

namespace qm::options {

inline constexpr long kMaxCountStoredItems = 100000;
inline constexpr long kMaxBackupPeriod = 100;
inline constexpr long kMaxStoredBackups = 1000;

// A grid number as Save stores it: taken as unsigned, so a negative entry becomes the cap, and capped.
long CapAsUnsigned(long value, long cap);

// A database path as this system compares it: absolute and normal ("~", "." and ".." resolved); letter case counts.
wxString NormalizedDBPath(const wxString& path);
bool IsSameDBPath(const wxString& a, const wxString& b);

// True when the database file of some "/Tab/%i" group (read with the group's kind) is `path`; `exceptGroup` is
// left out, so a page can ask about every tab but its own.
bool IsDBPathUsedByOtherTab(wxConfigBase& config, const wxString& path, const qm::shell::PathFolders& folders,
                            const wxString& exceptGroup = wxString());

// "/Tab/N" with the smallest N from 1 for which neither a group nor an entry exists.
wxString FreeTabGroup(wxConfigBase& config);
// The name a new tab gets from its database file: the file name without folder and extension.
wxString TabNameFromFile(const wxString& path);
// The keys New tab writes, in their order: a snippets tab, active, named, on `storedPath`, not read-only.
void WriteNewSnippetsTabGroup(wxConfigBase& config, const wxString& group, const wxString& name,
                              const wxString& storedPath);

// The group used inside one swap or renumbering only ("/Tab/" + this).
inline constexpr const char* kTemporaryTabGroup = "TEMPTEMPTEMP";

// Exchanges every key of two "/Tab/%i" groups by three renames through the temporary group. A leftover temporary
// group is removed first; a failed rename undoes the ones before it and is logged. True when the groups changed
// places; false leaves the configuration as it was.
bool SwapTabGroups(wxConfigBase& config, const wxString& groupA, const wxString& groupB);

// Deletes `deleted` and moves each of `following` (in order) to the number the one before it left free. Returns
// the moves done (old path, new path); on a failed rename everything is undone, the deleted group included, and
// nothing is returned.
std::optional<std::vector<std::pair<wxString, wxString>>>
DeleteAndRenumberTabGroups(wxConfigBase& config, const wxString& deleted, const std::vector<wxString>& following);

} // namespace qm::options
