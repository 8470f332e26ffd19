/*
 * Reports whether a password reads a database file by opening it read-only, without the create
 * flag, and reading its schema, keyed only when a password is given.
 */
#include "core/db/DatabasePasswordCheck.h"

#include "core/db/CipherDatabase.h"

#include <wx/wxsqlite3.h>

#include <sqlite3.h>

#include <sys/stat.h>

namespace qm {

PasswordCheck CheckDatabasePassword(const wxString& path, const wxString& password) {
    struct stat st {};
    if (::stat(path.utf8_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return PasswordCheck::NoFile;
    CipherDatabase db;
    try {
        db.Open(path, wxEmptyString, WXSQLITE_OPEN_READONLY);
    } catch (const wxSQLite3Exception&) {
        return PasswordCheck::NoFile;
    }
    // With no password, an encrypted file fails the schema read with SQLITE_NOTADB, which is
    // reported as WrongPassword.
    const int rc = password.empty()
                       ? sqlite3_exec(db.GetHandle(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr)
                       : db.ApplyKey(password);
    if (rc == SQLITE_OK)
        return PasswordCheck::Opens;
    return rc == SQLITE_NOTADB ? PasswordCheck::WrongPassword : PasswordCheck::NoFile;
}

} // namespace qm
