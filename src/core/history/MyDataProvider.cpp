/*
 * Opens or creates a keyed history database and brings older files up to the current layout, one
 * step after another. A file without `log` gets both tables and the default label list. A file
 * without `options` gets that table plus the `starred` and `tags` columns. A `log` of the older
 * column count gains `url`, which is then filled from its stored HTML clips. Options are single
 * key-value rows read and written by key, and `insertStatement`, which belongs to one connection,
 * is dropped before any rekey or close.
 */
#include "core/history/MyDataProvider.h"

#include "core/db/Savepoint.h"

#include "core/clip/ClipboardCapture.h"
#include "core/clip/MCContentDataBase.h"
#include "core/clip/StandardClipboardFormats.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace {

// The current layout. The texts are kept exactly: they are what sqlite_master holds for every file made so far.
const char* const CreateLogTable =
    "CREATE TABLE log(id INTEGER PRIMARY KEY AUTOINCREMENT,created TIMESTAMP not null default CURRENT_TIMESTAMP,"
    "title CHAR(55) not null default '',type INTEGER not null default 0,description  TEXT not null default '',"
    "data TEXT not null default '',datasize INTEGER not null default 0,appname CHAR(20) not null default '',"
    "apptitle CHAR(100) not null default '',starred INTEGER not null default 0,tags TEXT not null default ',',"
    "url TEXT not null default '');";
// The key is the primary key, so the INSERT OR REPLACE in WriteOptionsString replaces an existing
// row instead of adding a second one.
const char* const CreateOptionsTable =
    "CREATE TABLE options(key CHAR(30) PRIMARY KEY not null default '', value TEXT not null default '');";

// A `log` of this many columns predates source URLs.
constexpr int ColumnsBeforeUrl = 11;

constexpr int WrongOrMissingKey = 26;

// Translated through _(), so a new file's list depends on the interface language at the moment the
// file is created; the text keeps the ",a,b," list form.
wxString DefaultLabels() {
    return _(",Important,Work,Private,");
}

} // namespace

bool MyDataProvider::Open(const wxString& path, const wxString& key) {
    try {
        OpenConnection(path, key);
        if (!db->TableExists("log")) {
            // Both tables and the label list are made inside one savepoint. A file with `log` but
            // no `options` is then handled by the next branch instead of being taken as new.
            qm::Savepoint transaction(*db);
            db->ExecuteUpdate(CreateLogTable);
            db->ExecuteUpdate(CreateOptionsTable);
            WriteOptionsString("tags", DefaultLabels());
            transaction.Release();
            return true;
        }
        // Runs before the column count below, so that count already includes `starred` and `tags`
        // when they had to be added here.
        if (!db->TableExists("options")) {
            // A file from before labels.
            qm::Savepoint transaction(*db);
            db->ExecuteUpdate(CreateOptionsTable);
            WriteOptionsString("tags", DefaultLabels());
            db->ExecuteUpdate("Alter table log add starred INTEGER not null default 0;");
            db->ExecuteUpdate("Alter table log add tags TEXT not null default ',';");
            transaction.Release();
        }
        int columns = 0;
        {
            // SELECT * reports its column count even when `log` has no rows. The block closes the
            // result set before any ALTER TABLE runs on the same table.
            wxSQLite3ResultSet result = db->ExecuteQuery("SELECT * FROM log limit 1;");
            columns = result.GetColumnCount();
        }
        // Only an exact match migrates: a file that already has `url` (12 columns) skips this
        // step.
        if (columns == ColumnsBeforeUrl) {
            db->ExecuteUpdate("Alter table log add url TEXT not null default '';");
            // The fill uses its own savepoint and only logs its errors, so Open returns true even
            // when no url could be extracted.
            ProcessDatabaseAndFillUrlField();
        }
        return true;
    } catch (const wxSQLite3Exception& e) {
        // Only the low eight bits, the primary code, are compared, so an extended code built on 26
        // is also treated as a key problem.
        const int code = e.GetErrorCode() & 0xFF;
        // 26 is the normal outcome of a wrong or missing password: the tab asks for it again.
        if (code != WrongOrMissingKey)
            wxLogError("Can't open database: %s.\nError (%d): %s", path, code, e.GetMessage());
        // Also drops insertStatement, so a failed open leaves no statement tied to the connection.
        CloseDatabase();
        return false;
    }
}

void MyDataProvider::ReKey(const wxString& newKey) {
    wxASSERT_MSG(db && db->IsOpen(), "Database should be opened");
    // Every page is rewritten: no statement of ours stays prepared across it.
    insertStatement.reset();
    RekeyConnection(newKey);
}

void MyDataProvider::CloseDatabase() {
    // Reset before the base class closes the connection, because the statement was prepared on it.
    insertStatement.reset();
    MyDataProviderBase::CloseDatabase();
}

void MyDataProvider::ProcessDatabaseAndFillUrlField() {
    wxCHECK_RET(db && db->IsOpen(), "Database should be opened");
    try {
        qm::Savepoint transaction(*db);
        // Only rows of type 3 are read. The loop updates `log` while this select is still reading
        // it, all inside one savepoint.
        wxSQLite3Statement select = db->PrepareStatement("SELECT id, data FROM log WHERE type = 3;");
        wxSQLite3ResultSet rows = select.ExecuteQuery();
        // Looked up once, outside the loop, and reused for every row.
        const std::uint32_t htmlFormat = GetFormatIdByName("HTML Format");
        while (rows.NextRow()) {
            wxMemoryBuffer blob;
            rows.GetBlob(1, blob);
            const MCContentDataBase clip(blob, true);
            const std::shared_ptr<MCFormatData> html = clip.GetFormat(htmlFormat);
            if (!html)
                continue;
            const wxString url = ExtractSourceUrl(html->Bytes(), html->Size());
            if (url.empty())
                continue;
            // A new update is prepared for each clip that has a source url.
            wxSQLite3Statement update = db->PrepareStatement("UPDATE log SET url = ? WHERE id=?;");
            update.Bind(1, url);
            update.Bind(2, rows.GetInt(0));
            update.ExecuteUpdate();
        }
        // The reading statement is finished before the savepoint is released.
        rows.Finalize();
        transaction.Release();
    } catch (const wxSQLite3Exception& e) {
        wxLogError("ProcessDatabaseAndFillUrlField Error : Error (%d): %s", e.GetErrorCode() & 0xFF, e.GetMessage());
    }
}

wxString MyDataProvider::ReadOptionsString(const wxString& key) {
    wxCHECK_MSG(db && db->IsOpen(), wxString(), "Database should be opened");
    try {
        wxSQLite3Statement statement = db->PrepareStatement("SELECT value FROM options WHERE key = ?;");
        statement.Bind(1, key);
        wxSQLite3ResultSet result = statement.ExecuteQuery();
        // The primary key allows at most one row, so only the first is read.
        if (result.NextRow())
            return result.GetAsString(0);
    } catch (const wxSQLite3Exception& e) {
        wxLogError("Can't ReadOptionsString %s.\n Error (%d): %s", key, e.GetErrorCode() & 0xFF, e.GetMessage());
    }
    // A missing key and a failed read both give "", so a caller cannot tell them apart.
    return wxString();
}

bool MyDataProvider::WriteOptionsString(const wxString& key, const wxString& value) {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    try {
        wxSQLite3Statement statement = db->PrepareStatement("INSERT OR REPLACE INTO options VALUES(?, ?);");
        statement.Bind(1, key);
        statement.Bind(2, value);
        statement.ExecuteUpdate();
        return true;
    } catch (const wxSQLite3Exception& e) {
        wxLogError("Can't WriteOptionsString %s:%s.\n Error (%d): %s", key, value, e.GetErrorCode() & 0xFF,
                   e.GetMessage());
        return false;
    }
}
