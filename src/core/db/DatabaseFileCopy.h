// Whole-database copies between an in-memory database and a file that may be encrypted. The cipher engine can
// neither key a ":memory:" database nor back up between an encrypted and a plain one, so the file is attached
// to the memory connection with its key and schema and rows are copied by SQL.
#pragma once

#include <wx/string.h>

#include <sys/types.h>

namespace qm {

class CipherDatabase;

// Loads the file at `path` into the empty, plain main database of `memory`: tables, rows, the AUTOINCREMENT
// counters, then indexes, views and triggers, in one transaction. `key` "" reads a plain file. Throws
// wxSQLite3Exception; a wrong or missing key gives code 26. An empty file loads as an empty database.
void LoadDatabaseFile(CipherDatabase& memory, const wxString& path, const wxString& key);

// Writes the main database of `memory` (any connection, also a keyed one) to `target` under `key` ("" writes it
// plain): a private temporary file in the target's folder is filled in one transaction and then renamed over the
// target, so the target is either the old file or the complete new one. A symbolic link is followed to the file it
// names. Throws wxSQLite3Exception; no temporary file is left behind, and those of earlier writes whose process
// died are removed.
void WriteDatabaseFile(CipherDatabase& memory, const wxString& target, const wxString& key);

// What tells one version of a file from another: a rewrite in place changes its times, a replacement by rename
// its inode.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    long long changedNs = 0;

    static FileIdentity Of(const wxString& path);
    bool operator==(const FileIdentity&) const = default;
};

} // namespace qm
