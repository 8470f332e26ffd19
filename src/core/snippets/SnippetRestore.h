// Snippets backups on disk: finding a database's backups, choosing the old ones to delete, and bringing a backup
// (or any snippets file) back in place of the database without ever leaving the database half-written.
#pragma once

#include "core/db/PrivateFile.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <map>
#include <memory>
#include <vector>

namespace qm::snippets {

// Backups by last-modification time (millisecond precision), oldest first; files of the same time share an entry.
using BackupMap = std::map<wxDateTime, wxFileName>;

// The plain, visible files in `folder` named like "<database name> backup *.<database extension>" (letter case
// counts), each under its modification time; a later file of the same time replaces the earlier one. Empty when the
// folder cannot be read.
BackupMap ListBackupFiles(const wxString& folder, const wxString& databasePath);

// The backups past the `keep` newest, newest first, as the paths to delete (folder, the entry's name, the database's
// extension). None when the map holds no more than `keep` entries, compared unsigned: a negative `keep` keeps all.
std::vector<wxString> OldBackupsToDelete(const BackupMap& backups, const wxString& folder, const wxString& databasePath,
                                         long keep);

// What a file offered for restoring is.
enum class RestoreSource {
    Good,         // a sound snippets database that opens with the tab's password or without one
    Missing,      // no such file, or not a regular file
    Unreadable,   // it cannot be read
    IsDatabase,   // the database itself
    OpensNeither, // neither the tab's password nor none opens it: random bytes, or a backup under another password
    Damaged,      // it opens but fails the engine's quick check
    NotSnippets,  // a database without table "common" (a history database, an empty file)
};

// Examines `source` without changing it: read-only, never created.
RestoreSource CheckRestoreSource(const wxString& source, const wxString& databasePath, const wxString& key);

// A copy of a file in a private temporary file beside the database it is to replace; removed unless committed.
class StagedRestore {
public:
    // Copies `source` now; IsOk and GetError tell how it went.
    StagedRestore(const wxString& source, const wxString& databasePath);
    bool IsOk() const { return m_ok; }
    const wxString& GetError() const { return m_error; }
    // Renames the copy over the database (a symbolic link there is followed); false with GetError on failure, when
    // the database is as it was.
    bool Commit();

private:
    std::unique_ptr<LockedTemporaryFile> m_temp;
    wxString m_target;
    wxString m_error;
    bool m_ok = false;
};

} // namespace qm::snippets
