// A wxSQLite3 connection that can be keyed through SQLite3 Multiple Ciphers.
// Debian's wxSQLite3 has no codec of its own, so keys go to the engine directly on the connection's handle.
#pragma once

#include <wx/wxsqlite3.h>

struct sqlite3;

namespace qm {

class CipherDatabase : public wxSQLite3Database {
public:
    // The engine's handle of the open connection (null when closed).
    sqlite3* GetHandle();

    // Keys the open connection with the UTF-8 bytes of `password` (chacha20 pinned first) and checks it by
    // reading the schema. Returns SQLite's result code: SQLITE_OK, SQLITE_NOTADB (26) for a wrong key, or
    // SQLITE_MISUSE when the engine has no cipher (the key would be ignored).
    int ApplyKey(const wxString& password);

    // Pins chacha20 as the cipher of every database this connection keys from now on (also those attached with
    // a KEY clause). SQLite's result code.
    int PinCipher();

    // Re-encrypts the open database with `password`; an empty password decrypts it. SQLite's result code.
    int Rekey(const wxString& password);

    // True once a non-empty key has been applied to this connection; a later rekey leaves it as it is.
    bool IsKeyed() const { return m_keyed; }

private:
    bool m_keyed = false;
};

} // namespace qm
