/*
 * Rules for the database tab groups "/Tab/1", "/Tab/2" and so on in the configuration. They cap
 * values, compare database paths, find the first free group, write a new snippets group, and
 * reorder groups. Swaps and deletions use only group renames through the temporary group
 * kTemporaryTabGroup, made while TabRootPath holds the configuration path at "/Tab". When a rename
 * fails, the earlier ones are undone in reverse so the groups end up as they began.
 */
#include "ui/options/DatabaseTabRules.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace qm::options {

namespace {

constexpr const char* kTabRoot = "/Tab";

// Keeps the configuration at "/Tab" for the renames (which take names, not paths) and puts the old path back.
class TabRootPath {
public:
    // Renames are relative to the current path, so the path is set here and the destructor puts it
    // back on every return.
    explicit TabRootPath(wxConfigBase& config) : config(config), old(config.GetPath()) { config.SetPath(kTabRoot); }
    ~TabRootPath() { config.SetPath(old); }
    TabRootPath(const TabRootPath&) = delete;
    TabRootPath& operator=(const TabRootPath&) = delete;

private:
    wxConfigBase& config;
    wxString old;
};

// The group's name below "/Tab": its number.
wxString NumberOf(const wxString& group) {
    // Skips the 5 characters of "/Tab/", so "/Tab/3" gives "3"; the argument must be a full group
    // path.
    return group.Mid(5);
}

bool Rename(wxConfigBase& config, const wxString& from, const wxString& to) {
    // RenameGroup fails when the source group is missing or the target already exists; the failure
    // is logged.
    if (config.RenameGroup(from, to))
        return true;
    wxLogError("Renaming the tab group %s/%s to %s/%s failed", kTabRoot, from, kTabRoot, to);
    return false;
}

void RemoveLeftoverTemporaryGroup(wxConfigBase& config) {
    // A temporary group left behind would make the rename to its name fail, so it is deleted
    // first.
    if (!config.HasGroup(kTemporaryTabGroup))
        return;
    wxLogDebug("Removing the leftover tab group %s/%s", kTabRoot, kTemporaryTabGroup);
    config.DeleteGroup(kTemporaryTabGroup);
}

} // namespace

long CapAsUnsigned(long value, long cap) {
    // A negative value becomes a huge unsigned one and so is capped too: CapAsUnsigned(-1, 999)
    // gives 999, and CapAsUnsigned(500, 999) gives 500.
    const unsigned long asUnsigned = static_cast<unsigned long>(value);
    return asUnsigned > static_cast<unsigned long>(cap) ? cap : value;
}

wxString NormalizedDBPath(const wxString& path) {
    // An empty path stays empty instead of being made absolute.
    if (path.empty())
        return path;
    wxFileName name(path);
    // Dots, relative paths and "~" are resolved, but case is left alone, so paths that differ only
    // in case count as different.
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    return name.GetFullPath();
}

bool IsSameDBPath(const wxString& a, const wxString& b) {
    return NormalizedDBPath(a) == NormalizedDBPath(b);
}

bool IsDBPathUsedByOtherTab(wxConfigBase& config, const wxString& path, const qm::shell::PathFolders& folders,
                            const wxString& exceptGroup) {
    const wxString wanted = NormalizedDBPath(path);
    // Stops at the first missing number, so groups after a gap are not checked. exceptGroup must
    // be in the same "/Tab/n" form to be skipped.
    for (long n = 1; qm::shell::TabGroupExists(config, n); ++n) {
        const wxString group = wxString::Format("/Tab/%ld", n);
        if (group == exceptGroup)
            continue;
        const int kind = static_cast<int>(config.ReadLong(group + "/type", 1));
        if (NormalizedDBPath(qm::shell::DatabasePathForTab(config, group, kind, folders)) == wanted)
            return true;
    }
    return false;
}

wxString FreeTabGroup(wxConfigBase& config) {
    // Returns the first missing number: with 1, 2 and 4 present, it gives "/Tab/3".
    long n = 1;
    while (qm::shell::TabGroupExists(config, n))
        ++n;
    return wxString::Format("/Tab/%ld", n);
}

wxString TabNameFromFile(const wxString& path) {
    // The file name without folder or extension: "/data/notes.db" gives "notes".
    return wxFileName(path).GetName();
}

void WriteNewSnippetsTabGroup(wxConfigBase& config, const wxString& group, const wxString& name,
                              const wxString& storedPath) {
    // The new group is written as type 2, active and writable.
    config.Write(group + "/type", 2L);
    config.Write(group + "/active", true);
    config.Write(group + "/TabName", name);
    config.Write(group + "/DBPath", storedPath);
    config.Write(group + "/ReadOnly", false);
}

bool SwapTabGroups(wxConfigBase& config, const wxString& groupA, const wxString& groupB) {
    const wxString a = NumberOf(groupA), b = NumberOf(groupB);
    TabRootPath root(config);
    RemoveLeftoverTemporaryGroup(config);
    // Swapping "/Tab/1" and "/Tab/2" renames 2 to the temporary name, 1 to 2, then the temporary
    // group to 1. A failure at any step undoes the steps before it.
    if (!Rename(config, b, kTemporaryTabGroup))
        return false;
    if (!Rename(config, a, b)) {
        Rename(config, kTemporaryTabGroup, b);
        return false;
    }
    if (!Rename(config, kTemporaryTabGroup, a)) {
        Rename(config, b, a);
        Rename(config, kTemporaryTabGroup, b);
        return false;
    }
    return true;
}

std::optional<std::vector<std::pair<wxString, wxString>>>
DeleteAndRenumberTabGroups(wxConfigBase& config, const wxString& deleted, const std::vector<wxString>& following) {
    std::vector<std::pair<wxString, wxString>> moves;
    {
        TabRootPath root(config);
        RemoveLeftoverTemporaryGroup(config);
        // The deleted group waits under the temporary name, so a failure can put it back.
        if (!Rename(config, NumberOf(deleted), kTemporaryTabGroup))
            return std::nullopt;
        wxString free = deleted;
        bool failed = false;
        // Each following group moves down into the number freed before it. Deleting "/Tab/2" with
        // 3 and 4 following moves 3 to 2 and 4 to 3, recording each move as an (old, new) pair.
        for (const wxString& group : following) {
            if (!Rename(config, NumberOf(group), NumberOf(free))) {
                failed = true;
                break;
            }
            moves.emplace_back(group, free);
            free = group;
        }
        if (failed) {
            // Moves are undone newest first, then the deleted group gets its number back; the
            // caller receives no moves.
            for (auto it = moves.rbegin(); it != moves.rend(); ++it)
                Rename(config, NumberOf(it->second), NumberOf(it->first));
            Rename(config, kTemporaryTabGroup, NumberOf(deleted));
            return std::nullopt;
        }
        // Deleted only once every rename has succeeded.
        config.DeleteGroup(kTemporaryTabGroup);
    }
    return moves;
}

} // namespace qm::options
