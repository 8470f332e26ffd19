// The encryption engine behind wxSQLite3: SQLite3 Multiple Ciphers, linked into the executable.
#pragma once

#include <wx/string.h>

class wxSQLite3Database;

namespace qm {

// True when `db` (open) runs on SQLite3 Multiple Ciphers, i.e. `SELECT sqlite3mc_version()` answers.
bool CheckSqlite3mc(wxSQLite3Database& db);

// Checks once per process on a scratch in-memory connection; the result is cached.
// Keyed databases must be refused when this is false: a key would silently be ignored.
bool IsCipherAvailable();

// The error text shown when a keyed operation is refused because the engine has no cipher.
wxString GetCipherUnavailableMessage();

} // namespace qm
