/*
 * Owns one heap-allocated CipherDatabase through the protected db pointer, which is null whenever
 * no connection is held. OpenConnection replaces any held connection and CloseDatabase releases
 * it. The transaction calls reach it through RequireDatabase, which throws instead of
 * dereferencing null. Open and ReKey only assert here.
 */
#include "core/db/MyDataProviderBase.h"

#include "core/db/PrivateFile.h"
#include "core/db/SqliteCipher.h"
#include "core/db/UnicodeSqlFunctions.h"

#include <wx/debug.h>
#include <wx/intl.h>

#include <sqlite3.h>

namespace {
wxString ResultText(int rc) {
    return wxString::FromUTF8(sqlite3_errstr(rc));
}
} // namespace

MyDataProviderBase::~MyDataProviderBase() {
    MyDataProviderBase::CloseDatabase();
}

void MyDataProviderBase::CloseDatabase() {
    if (!db)
        return;
    // Close errors are swallowed so the connection object is always deleted and db reset, which
    // leaves the provider able to open again.
    try {
        if (db->IsOpen())
            db->Close();
    } catch (const wxSQLite3Exception&) {
        // A connection that cannot close cleanly is still released below.
    }
    delete db;
    db = nullptr;
}

bool MyDataProviderBase::Open(const wxString&, const wxString&) {
    wxFAIL_MSG("MyDataProviderBase!!!");
    return false;
}

qm::CipherDatabase* MyDataProviderBase::GetDatabase() {
    return db;
}

bool MyDataProviderBase::IsOpen() {
    return db && db->IsOpen();
}

bool MyDataProviderBase::IsEncrypted() {
    return db && db->IsKeyed();
}

void MyDataProviderBase::ReKey(const wxString&) {
    wxFAIL_MSG("MyDataProviderBase!!!");
}

void MyDataProviderBase::BeginTransaction() {
    RequireDatabase().Begin();
}

void MyDataProviderBase::RollbackTransaction() {
    RequireDatabase().Rollback(wxEmptyString);
}

void MyDataProviderBase::CommitTransaction() {
    RequireDatabase().Commit();
}

qm::CipherDatabase& MyDataProviderBase::RequireDatabase() {
    if (!db)
        throw wxSQLite3Exception(SQLITE_MISUSE, "Database should be opened");
    return *db;
}

void MyDataProviderBase::OpenConnection(const wxString& path, const wxString& key) {
    CloseDatabase();
    // Checked before any file is made, so asking for a key the engine cannot apply leaves no new
    // plain file behind.
    if (!key.empty() && !qm::IsCipherAvailable())
        throw wxSQLite3Exception(SQLITE_MISUSE, qm::GetCipherUnavailableMessage());
    // Before the connection exists: the automatic extension reaches only connections opened after it.
    RegisterUnicodeSqlFunctions();
    // Creates the file with mode 0600, and missing folders with 0700, before the engine opens it,
    // so the engine finds it already existing.
    if (!qm::PreparePrivateFile(path))
        throw wxSQLite3Exception(SQLITE_CANTOPEN, _("The database file or its folder cannot be created."));
    db = new qm::CipherDatabase;
    db->Open(path, wxEmptyString, WXSQLITE_OPEN_READWRITE | WXSQLITE_OPEN_CREATE);
    if (!key.empty()) {
        // The wrapper's own keyed open has no codec in this build: the key goes to the engine directly.
        if (int rc = db->ApplyKey(key); rc != SQLITE_OK)
            throw wxSQLite3Exception(rc, ResultText(rc));
    }
}

void MyDataProviderBase::RekeyConnection(const wxString& newKey) {
    qm::CipherDatabase& connection = RequireDatabase();
    // Checked here as well, so the caller gets the descriptive message rather than the bare
    // SQLITE_MISUSE text that Rekey would lead to.
    if (!qm::IsCipherAvailable())
        throw wxSQLite3Exception(SQLITE_MISUSE, qm::GetCipherUnavailableMessage());
    if (int rc = connection.Rekey(newKey); rc != SQLITE_OK)
        throw wxSQLite3Exception(rc, ResultText(rc));
}
