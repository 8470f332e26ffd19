#include "core/db/DatabaseFileCopy.h"

#include "core/db/CipherDatabase.h"
#include "core/db/PrivateFile.h"
#include "core/db/Savepoint.h"
#include "core/db/SqliteCipher.h"

#include <wx/wxsqlite3.h>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qm {

namespace {

wxString QuoteName(const wxString& name) {
    wxString quoted = name;
    quoted.Replace("\"", "\"\"");
    return "\"" + quoted + "\"";
}

// The stored CREATE text names its object without a schema; this puts `schema` in front of that name. The
// engine keeps the text normalised ("CREATE TABLE ", "CREATE UNIQUE INDEX ", ...), so the prefixes are exact.
wxString QualifyCreate(const wxString& sql, const wxString& schema) {
    static const char* const prefixes[] = {"CREATE TABLE ", "CREATE UNIQUE INDEX ", "CREATE INDEX ", "CREATE VIEW ",
                                           "CREATE TRIGGER "};
    for (const char* prefix : prefixes) {
        wxString rest;
        if (sql.StartsWith(prefix, &rest))
            return prefix + QuoteName(schema) + "." + rest;
    }
    throw wxSQLite3Exception(SQLITE_ERROR, "Unsupported schema object: " + sql.Left(40));
}

struct SchemaObject {
    wxString type;
    wxString name;
    wxString sql;
};

std::vector<SchemaObject> ReadSchema(wxSQLite3Database& db, const wxString& schema) {
    std::vector<SchemaObject> objects;
    wxSQLite3ResultSet rows = db.ExecuteQuery("SELECT type, name, sql FROM " + QuoteName(schema) +
                                              ".sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE "
                                              "'sqlite\\_%' ESCAPE '\\' ORDER BY rowid");
    while (rows.NextRow())
        objects.push_back({rows.GetString(0), rows.GetString(1), rows.GetString(2)});
    return objects;
}

// Copies everything of schema `from` into the empty schema `to` of the same connection, in one transaction.
void CopySchemaAndRows(wxSQLite3Database& db, const wxString& from, const wxString& to) {
    const std::vector<SchemaObject> objects = ReadSchema(db, from);
    // Inside a transaction of the caller nothing would reach the file before it is renamed.
    if (!db.GetAutoCommit())
        throw wxSQLite3Exception(SQLITE_MISUSE, "cannot copy a database inside a transaction");
    // Not wxSQLite3Transaction: its Commit rolls back a failed COMMIT and reports nothing, and the half-written
    // copy would then replace the file.
    Savepoint transaction(db);
    for (const SchemaObject& object : objects)
        if (object.type == "table")
            db.ExecuteUpdate(QualifyCreate(object.sql, to));
    for (const SchemaObject& object : objects)
        if (object.type == "table")
            db.ExecuteUpdate("INSERT INTO " + QuoteName(to) + "." + QuoteName(object.name) + " SELECT * FROM " +
                             QuoteName(from) + "." + QuoteName(object.name));
    // The counters keep ids of deleted rows from being given out again.
    if (db.TableExists("sqlite_sequence", from) && db.TableExists("sqlite_sequence", to)) {
        db.ExecuteUpdate("DELETE FROM " + QuoteName(to) + ".sqlite_sequence");
        db.ExecuteUpdate("INSERT INTO " + QuoteName(to) + ".sqlite_sequence (name, seq) SELECT name, seq FROM " +
                         QuoteName(from) + ".sqlite_sequence");
    }
    // After the rows, so triggers do not fire on the copy.
    for (const char* type : {"index", "view", "trigger"})
        for (const SchemaObject& object : objects)
            if (object.type == type)
                db.ExecuteUpdate(QualifyCreate(object.sql, to));
    transaction.Release();
}

void Attach(CipherDatabase& db, const wxString& path, const wxString& key) {
    if (!key.empty()) {
        if (!IsCipherAvailable())
            throw wxSQLite3Exception(SQLITE_MISUSE, GetCipherUnavailableMessage());
        if (int rc = db.PinCipher(); rc != SQLITE_OK)
            throw wxSQLite3Exception(rc, wxString::FromUTF8(sqlite3_errstr(rc)));
        wxSQLite3Statement attach = db.PrepareStatement("ATTACH ?1 AS disk KEY ?2");
        attach.Bind(1, path);
        // The key is the password's UTF-8 bytes, bound as a blob so nothing re-encodes them.
        const wxScopedCharBuffer bytes = key.utf8_str();
        attach.Bind(2, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.length()));
        attach.ExecuteUpdate();
    } else {
        // Without a KEY clause the engine would give the file the key of the main database.
        wxSQLite3Statement attach = db.PrepareStatement("ATTACH ?1 AS disk KEY ''");
        attach.Bind(1, path);
        attach.ExecuteUpdate();
    }
}

// Detaches "disk" when the scope ends, also on an exception.
class AttachedDisk {
public:
    AttachedDisk(CipherDatabase& db, const wxString& path, const wxString& key) : m_db(db) { Attach(db, path, key); }
    ~AttachedDisk() {
        try {
            m_db.ExecuteUpdate("DETACH disk");
        } catch (const wxSQLite3Exception&) {
            // Only reached after an earlier failure, which is the one reported.
        }
    }
    AttachedDisk(const AttachedDisk&) = delete;
    AttachedDisk& operator=(const AttachedDisk&) = delete;

private:
    CipherDatabase& m_db;
};

long long Nanoseconds(const struct timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

} // namespace

void LoadDatabaseFile(CipherDatabase& memory, const wxString& path, const wxString& key) {
    AttachedDisk disk(memory, path, key);
    CopySchemaAndRows(memory, "disk", "main");
}

void WriteDatabaseFile(CipherDatabase& memory, const wxString& target, const wxString& key) {
    const std::filesystem::path file = ResolveWriteTarget(target);
    // What earlier writes to this target left when their process died.
    RemoveStaleTemporaryFiles(target);
    LockedTemporaryFile temporary(file);
    if (!temporary.IsOk())
        throw wxSQLite3Exception(SQLITE_CANTOPEN,
                                 wxString::Format("Can't create a temporary file: %s",
                                                  wxString::FromUTF8(std::strerror(temporary.GetError()))));
    {
        AttachedDisk disk(memory, wxString::FromUTF8(temporary.Path()), key);
        // A fresh file has nothing a journal could protect; failing leaves only the temporary file to remove.
        memory.ExecuteUpdate("PRAGMA disk.journal_mode = MEMORY");
        CopySchemaAndRows(memory, "main", "disk");
    }
    if (::rename(temporary.Path().c_str(), file.c_str()) != 0)
        throw wxSQLite3Exception(
            SQLITE_IOERR, wxString::Format("Can't replace the file: %s", wxString::FromUTF8(std::strerror(errno))));
    temporary.Release();
}

FileIdentity FileIdentity::Of(const wxString& path) {
    FileIdentity identity;
    struct stat st {};
    if (::stat(path.utf8_str(), &st) != 0)
        return identity;
    identity.exists = true;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = st.st_size;
    identity.modifiedNs = Nanoseconds(st.st_mtim);
    identity.changedNs = Nanoseconds(st.st_ctim);
    return identity;
}

} // namespace qm
