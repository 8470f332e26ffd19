/*
 * Finds backups by name pattern and modification time, picks the old ones to delete, and restores
 * a file in steps. CheckRestoreSource classifies the candidate without writing. StagedRestore
 * copies it into a locked temporary file beside the database's resolved write target and syncs it
 * to disk. Commit then renames the copy over the target. The rename is the only step that touches
 * the database, so any failure before it leaves the database as it was.
 */
#include "core/snippets/SnippetRestore.h"

#include "core/db/CipherDatabase.h"
#include "core/db/DatabaseFileCopy.h"

#include <wx/dir.h>
#include <wx/intl.h>
#include <wx/wxsqlite3.h>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::snippets {

namespace {

// Modification time in milliseconds; the toolkit's own reading stops at seconds.
bool ModificationTime(const wxString& path, wxDateTime& time) {
    struct stat st {};
    if (::stat(path.utf8_str(), &st) != 0)
        return false;
    // Seconds and nanoseconds are combined into milliseconds: tv_sec 1000 with tv_nsec 250000000
    // gives 1000250.
    const long long ms = static_cast<long long>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    time = wxDateTime(wxLongLong(ms));
    return true;
}

// Opens `path` read-only (never creating it) with `key`; SQLite's result of reading its schema.
int OpenReadOnly(CipherDatabase& db, const wxString& path, const wxString& key) {
    try {
        db.Open(path, wxEmptyString, WXSQLITE_OPEN_READONLY);
    } catch (const wxSQLite3Exception& e) {
        // Masking with 0xFF reduces an extended result code to its primary code. A zero code
        // becomes SQLITE_CANTOPEN, so a failed open never reads as SQLITE_OK.
        return e.GetErrorCode() & 0xFF ? e.GetErrorCode() & 0xFF : SQLITE_CANTOPEN;
    }
    // With a key, ApplyKey's result is the answer. Without one, reading sqlite_master makes the
    // engine read the file, so a non-database file shows up here as SQLITE_NOTADB.
    if (!key.empty())
        return db.ApplyKey(key);
    return sqlite3_exec(db.GetHandle(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

wxString ErrnoText(int error) {
    return wxString::FromUTF8(std::strerror(error));
}

} // namespace

BackupMap ListBackupFiles(const wxString& folder, const wxString& databasePath) {
    BackupMap backups;
    const wxFileName database(databasePath);
    if (!wxDir::Exists(folder))
        return backups;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return backups;
    // For "snippets.db" the pattern is "snippets backup *.db".
    const wxString pattern = database.GetName() + " backup *." + database.GetExt();
    wxString name;
    for (bool found = dir.GetFirst(&name, pattern, wxDIR_FILES); found; found = dir.GetNext(&name)) {
        const wxFileName file(folder, name);
        wxDateTime time;
        // Files whose time cannot be read are left out; a file with the same time as an earlier
        // one overwrites its entry.
        if (ModificationTime(file.GetFullPath(), time))
            backups[time] = file;
    }
    return backups;
}

std::vector<wxString> OldBackupsToDelete(const BackupMap& backups, const wxString& folder, const wxString& databasePath,
                                         long keep) {
    std::vector<wxString> paths;
    // Unsigned, as the count is: a negative setting is a very large number and deletes nothing.
    const unsigned long kept = static_cast<unsigned long>(keep);
    if (backups.size() <= kept)
        return paths;
    const wxString extension = wxFileName(databasePath).GetExt();
    // With 7 backups and keep 5, older is 2. The iterator stops at the third entry, and walking
    // back yields the second and then the first, newest first.
    const size_t older = backups.size() - kept;
    auto entry = backups.begin();
    std::advance(entry, older);
    while (entry != backups.begin()) {
        --entry;
        // The path is rebuilt from the folder, the entry's name and the database's extension, not
        // taken from the stored file name.
        paths.push_back(folder + wxFileName::GetPathSeparator() + entry->second.GetName() + "." + extension);
    }
    return paths;
}

RestoreSource CheckRestoreSource(const wxString& source, const wxString& databasePath, const wxString& key) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes; a folder or a device is
    // Missing.
    if (::stat(source.utf8_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return RestoreSource::Missing;
    if (::access(source.utf8_str(), R_OK) != 0)
        return RestoreSource::Unreadable;
    const FileIdentity database = FileIdentity::Of(databasePath);
    // Device and inode are compared, so the database reached through another path or a hard link
    // is still recognized.
    if (database.exists && database.device == st.st_dev && database.inode == st.st_ino)
        return RestoreSource::IsDatabase;

    CipherDatabase db;
    int rc = OpenReadOnly(db, source, key);
    if (rc == SQLITE_NOTADB && !key.empty()) {
        // A plain file is restored as well: the tab then opens without a password.
        db.Close();
        rc = OpenReadOnly(db, source, wxString());
    }
    if (rc == SQLITE_NOTADB)
        return RestoreSource::OpensNeither;
    // Only SQLITE_CANTOPEN and SQLITE_PERM count as unreadable; every other failure counts as
    // damaged.
    if (rc != SQLITE_OK)
        return rc == SQLITE_CANTOPEN || rc == SQLITE_PERM ? RestoreSource::Unreadable : RestoreSource::Damaged;
    try {
        // A sound database makes quick_check return the single row "ok"; anything else, or no row,
        // counts as damage.
        wxSQLite3ResultSet check = db.ExecuteQuery("PRAGMA quick_check");
        if (!check.NextRow() || check.GetAsString(0) != "ok")
            return RestoreSource::Damaged;
        check.Finalize();
        // A database with no table named "common" is not a snippets database.
        if (db.ExecuteScalar("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'common'") == 0)
            return RestoreSource::NotSnippets;
    } catch (const wxSQLite3Exception&) {
        return RestoreSource::Damaged;
    }
    return RestoreSource::Good;
}

StagedRestore::StagedRestore(const wxString& source, const wxString& databasePath) {
    // The copy is made beside the resolved target, so the later rename stays in one directory and
    // replaces the real file rather than a symbolic link to it.
    const std::filesystem::path target = ResolveWriteTarget(databasePath);
    m_target = wxString::FromUTF8(target.string());
    m_temp = std::make_unique<LockedTemporaryFile>(target);
    if (!m_temp->IsOk()) {
        m_error = wxString::Format(_("A temporary file beside %s cannot be made: %s"), m_target,
                                   ErrnoText(m_temp->GetError()));
        m_temp.reset();
        return;
    }
    const int in = ::open(source.utf8_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        m_error = wxString::Format(_("%s cannot be read: %s"), source, ErrnoText(errno));
        m_temp.reset();
        return;
    }
    // The temporary file is reopened by path and truncated, so the copy starts from an empty file.
    const int out = ::open(m_temp->Path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    int error = out < 0 ? errno : 0;
    char buffer[65536];
    // A read interrupted by EINTR is retried, and a read of 0 bytes ends the copy. The inner loop
    // writes until each chunk is fully written, retrying interrupted writes.
    while (error == 0) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got && error == 0;) {
            const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno != EINTR)
                error = errno;
            else if (put > 0)
                done += put;
        }
    }
    // The data are synced before the rename can point the database's name at them. An error from
    // fsync or close counts too, but only the first error is kept.
    if (error == 0 && ::fsync(out) != 0)
        error = errno;
    if (out >= 0 && ::close(out) != 0 && error == 0)
        error = errno;
    ::close(in);
    // Dropping m_temp discards the partial copy; m_ok stays false, so Commit refuses.
    if (error != 0) {
        m_error = wxString::Format(_("%s cannot be copied to %s: %s"), source, m_target, ErrnoText(error));
        m_temp.reset();
        return;
    }
    m_ok = true;
}

bool StagedRestore::Commit() {
    if (!m_ok || !m_temp)
        return false;
    // The rename replaces the target in one step. On failure m_temp is kept and the database is
    // untouched.
    if (::rename(m_temp->Path().c_str(), m_target.utf8_str()) != 0) {
        m_error = wxString::Format(_("%s cannot be replaced: %s"), m_target, ErrnoText(errno));
        return false;
    }
    // Release comes before reset so that destroying the temporary-file object no longer removes
    // the file that now carries the target's name.
    m_temp->Release();
    m_temp.reset();
    return true;
}

} // namespace qm::snippets
