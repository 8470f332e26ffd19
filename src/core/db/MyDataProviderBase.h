// The common base of the history and snippets database providers: one owned connection, keyed through
// SQLite3 Multiple Ciphers, with closing, rekeying and transactions behind one virtual interface.
//
// Error convention of every provider operation: a missing connection is a debug assertion
// ("db && db->IsOpen()", "Database should be opened") followed by the failure value; statements run inside one
// handler for wxSQLite3Exception that logs "<what failed>.\n Error (%d): %s" (code & 0xFF, message) at error
// level and returns the failure value; SQLite's code 26 (wrong or missing key) is never reported by Open.
#pragma once

#include "core/db/CipherDatabase.h"

#include <wx/string.h>

class MyDataProviderBase {
public:
    MyDataProviderBase() = default;
    MyDataProviderBase(const MyDataProviderBase&) = delete;
    MyDataProviderBase& operator=(const MyDataProviderBase&) = delete;

    // Closes and deletes the connection, if any.
    virtual ~MyDataProviderBase();

    // Closes and deletes the connection; the provider can be opened again afterwards. Harmless without one.
    virtual void CloseDatabase();

    // Opens the database at `path` with `key` ("" for none); every concrete provider overrides it.
    virtual bool Open(const wxString& path, const wxString& key);

    // The connection, null while the provider holds none.
    virtual qm::CipherDatabase* GetDatabase();

    // True when a connection is held and open.
    virtual bool IsOpen();

    // True when the connection was opened with a non-empty key (a later rekey does not change it).
    virtual bool IsEncrypted();

    // Changes the key of the open database; every concrete provider overrides it.
    virtual void ReKey(const wxString& newKey);

    // Plain "begin transaction" on the connection; the wrapper's exception reaches the caller.
    virtual void BeginTransaction();

    // Rolls back the whole open transaction; the wrapper's exception reaches the caller.
    virtual void RollbackTransaction();

    // Commits the open transaction; the wrapper's exception reaches the caller.
    virtual void CommitTransaction();

protected:
    // Closes any held connection, then opens `path` read-write (created when missing, private to the user) and
    // applies `key` when it is not empty. Throws wxSQLite3Exception: code 26 for a wrong or missing key,
    // SQLITE_MISUSE when a key is given but the engine has no cipher (never write such a file in clear).
    void OpenConnection(const wxString& path, const wxString& key);

    // Re-encrypts the open connection with `newKey` ("" decrypts); throws wxSQLite3Exception on failure.
    void RekeyConnection(const wxString& newKey);

    // The held connection, or a wxSQLite3Exception when there is none.
    qm::CipherDatabase& RequireDatabase();

    qm::CipherDatabase* db = nullptr;
};
