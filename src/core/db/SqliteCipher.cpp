/*
 * Detects whether the linked SQLite engine is SQLite3 Multiple Ciphers by calling its version
 * function, and caches that answer once per process for callers that must refuse keys.
 */
#include "core/db/SqliteCipher.h"

#include <wx/intl.h>
#include <wx/wxsqlite3.h>

namespace qm {

bool CheckSqlite3mc(wxSQLite3Database& db) {
    if (!db.IsOpen())
        return false;
    try {
        wxSQLite3ResultSet rs = db.ExecuteQuery("SELECT sqlite3mc_version()");
        // Any failure, such as the function being unknown, counts as no cipher rather than as an
        // error.
        return rs.NextRow() && !rs.GetAsString(0).empty();
    } catch (const wxSQLite3Exception&) {
        return false;
    }
}

bool IsCipherAvailable() {
    static const bool available = [] {
        try {
            wxSQLite3Database db;
            db.Open(":memory:");
            return CheckSqlite3mc(db);
        } catch (const wxSQLite3Exception&) {
            return false;
        }
    }();
    return available;
}

wxString GetCipherUnavailableMessage() {
    return _("Database encryption is not available in this build (SQLite3 Multiple Ciphers is not linked); "
             "encrypted databases cannot be opened or created.");
}

} // namespace qm
