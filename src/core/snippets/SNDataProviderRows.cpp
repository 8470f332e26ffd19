// Row operations of the snippets provider on table `common` of its memory database.
#include "core/snippets/SNDataProvider.h"

#include "core/db/Savepoint.h"

#include "core/clip/MCContentDataBase.h"
#include "core/snippets/SNDataBase.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <sqlite3.h>

#include <climits>
#include <set>
#include <vector>

namespace {

// Codes the wrapper gives a query that found no row.
constexpr int NoRowForGet = 2111;
constexpr int NoRowForField = 2110;
constexpr int NoRowInOther = 2134;

// Shared by inserts in SaveSnippetData and CopyOneFromOther; `id` is left out so AUTOINCREMENT
// assigns it, and the six parameters are bound in this column order, 1 to 6.
const char* const InsertRow = "INSERT INTO common (pid, pos, type, name, data, description) VALUES (?, ?, ?, ?, ?, ?);";

// A query that found no row; reported with the wrapper's code for it.
struct MissingRow {
    // The wrapper's own code, reported by Fail as it stands, without the 0xFF mask applied to
    // SQLite codes.
    int code;
};

// Thrown as a plain object, not as a wxSQLite3Exception, so each caller that throws it needs its
// own catch for MissingRow next to the SQLite one.
MissingRow NoRow(int code) {
    return MissingRow{code};
}

// Raises a wxFAIL_MSG assertion and returns; nothing is thrown, so callers still return their
// failure value afterwards.
void Fail(const wxString& whatFailed, int code, const wxString& message) {
    wxFAIL_MSG(wxString::Format("%s.\n Error (%d): %s", whatFailed, code, message));
}

// Keeps only the low byte, the primary SQLite result code: an extended code such as 266 is
// reported as 266 & 0xFF = 10.
void Fail(const wxString& whatFailed, const wxSQLite3Exception& e) {
    Fail(whatFailed, e.GetErrorCode() & 0xFF, e.GetMessage());
}

void Fail(const wxString& whatFailed, const MissingRow& missing) {
    Fail(whatFailed, missing.code, "Result is empty");
}

// All ids are collected before the caller acts on them, so deletes and inserts never run while
// this query is still being stepped. No ORDER BY: the order is whatever SQLite returns.
std::vector<std::int32_t> ChildIds(wxSQLite3Database& db, std::int32_t parentId) {
    std::vector<std::int32_t> ids;
    wxSQLite3ResultSet rows = db.ExecuteQuery(wxString::Format("SELECT id FROM common WHERE pid = %i", parentId));
    while (rows.NextRow())
        ids.push_back(rows.GetInt(0));
    return ids;
}

// The stored clip format of the content, bound as a blob.
void BindClip(wxSQLite3Statement& statement, int index, const MCContentDataBase& content) {
    // Serialises the clip into memory with the same `true` flag that GetSnippetData passes to
    // LoadFromBuffer. Bind takes an int length, so a stream over INT_MAX bytes is refused instead
    // of truncated; both failures throw SQLITE_TOOBIG into the caller's SQLite handler.
    wxMemoryOutputStream out;
    if (!content.SaveToStream(out, true))
        throw wxSQLite3Exception(SQLITE_TOOBIG, "The clip cannot be stored");
    const size_t length = out.GetLength();
    if (length > INT_MAX)
        throw wxSQLite3Exception(SQLITE_TOOBIG, "The clip is too big to be stored");
    const auto* bytes = static_cast<const unsigned char*>(out.GetOutputStreamBuffer()->GetBufferStart());
    statement.Bind(index, bytes, static_cast<int>(length));
}

} // namespace

// The row's `type` picks the item class through CreateSnippetItem. A clip reads `data` as a blob
// into its content; every other item reads it as text. A missing row or an SQLite error is
// asserted through Fail and gives an empty pointer.
std::shared_ptr<SNDataBase> SNDataProvider::GetSnippetData(std::int32_t snippetId) {
    wxCHECK_MSG(db && db->IsOpen(), {}, "Database should be opened");
    try {
        wxSQLite3ResultSet row = db->ExecuteQuery(wxString::Format("SELECT * FROM common WHERE id = %i;", snippetId));
        if (!row.NextRow())
            throw NoRow(NoRowForGet);
        // A NULL `type` reads as 0, so such a row becomes a folder.
        std::shared_ptr<SNDataBase> item = CreateSnippetItem(row.GetInt("type", 0));
        item->id = snippetId;
        // Only items created as SNDataClip take the blob path; the header keeps their `content`
        // non-null, so it is dereferenced without a check.
        if (auto clip = std::dynamic_pointer_cast<SNDataClip>(item)) {
            wxMemoryBuffer blob;
            row.GetBlob("data", blob);
            clip->content->LoadFromBuffer(blob, true);
        } else {
            item->data = row.GetString("data", wxString());
        }
        item->name = row.GetString("name", wxString());
        item->description = row.GetString("description", wxString());
        item->pid = row.GetInt("pid", 0);
        item->pos = row.GetInt("pos", 0);
        return item;
    } catch (const MissingRow& missing) {
        Fail("Can't get DATA for snippet", missing);
        return {};
    } catch (const wxSQLite3Exception& e) {
        Fail("Can't get DATA for snippet", e);
        return {};
    }
}

bool SNDataProvider::SaveSnippetData(const std::shared_ptr<SNDataBase>& item) {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    wxCHECK_MSG(!readOnly, false, "Database should be writable");
    wxCHECK_MSG(item, false, "SaveSnippetData: no item");
    try {
        // This one flag chooses the statement text and decides whether parameter 7, the id for
        // WHERE, is bound.
        const bool insert = item->id == -1;
        wxSQLite3Statement statement = db->PrepareStatement(
            insert
                ? InsertRow
                : "UPDATE common SET pid = ?,  pos = ?, type = ?, name = ?, data = ?, description = ? WHERE id = ?;");
        statement.Bind(1, item->pid);
        statement.Bind(2, item->pos);
        statement.Bind(3, item->type);
        statement.Bind(4, item->name);
        if (auto clip = std::dynamic_pointer_cast<SNDataClip>(item))
            BindClip(statement, 5, *clip->content);
        else
            statement.Bind(5, item->data);
        statement.Bind(6, item->description);
        if (!insert)
            statement.Bind(7, item->id);
        const int changed = statement.ExecuteUpdate();
        // The row went meanwhile (the file was restored or replaced under an open editor): nothing was stored.
        if (!insert && changed == 0) {
            wxLogDebug("SaveSnippetData: snippet %i no longer exists", item->id);
            return false;
        }
        // The row id of the INSERT just run, which AUTOINCREMENT gave; it is written back so that
        // later saves of the same item update its row.
        if (insert)
            item->id = static_cast<std::int32_t>(db->GetLastRowId().GetValue());
        NeedSaveDatabase();
        return true;
    } catch (const wxSQLite3Exception& e) {
        Fail("Can't SAVE DATA for snippet", e);
        return false;
    }
}

bool SNDataProvider::DeleteSnippet(std::int32_t snippetId) {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    wxCHECK_MSG(!readOnly, false, "Database should be writable");
    try {
        qm::Savepoint transaction(*db);
        // Must run before the row is deleted: both subqueries read the item's own pid and pos.
        // Example: siblings at 1, 2, 3, 4 with the item at 2 become 1, 2, 3. The helper reports
        // its own failure and returns 0, so the deletion goes on even then.
        ExecuteUpdateHelper(wxString::Format("UPDATE common SET pos = pos-1 WHERE pid = (SELECT pid FROM common WHERE "
                                             "id = %i) AND pos > (SELECT pos FROM common WHERE id = %i);",
                                             snippetId, snippetId),
                            "Can't PositionDecrementAfterID");
        DeleteDescendants(snippetId);
        db->ExecuteUpdate(wxString::Format("DELETE FROM common WHERE id = %i", snippetId));
        // Reached only when every step succeeded; an exception skips Release and goes straight to
        // the catch.
        transaction.Release();
        NeedSaveDatabase();
        return true;
    } catch (const wxSQLite3Exception& e) {
        Fail("Can't delete snippet", e);
        return false;
    }
}

// Depth first: each child's subtree is deleted before the child's own row. Siblings are not
// renumbered here, since the whole subtree goes.
void SNDataProvider::DeleteDescendants(std::int32_t snippetId) {
    for (std::int32_t child : ChildIds(*db, snippetId)) {
        DeleteDescendants(child);
        db->ExecuteUpdate(wxString::Format("DELETE FROM common WHERE id = %i", child));
    }
}

// Follows pid upward from the target until the top level (0). Example: copying item 5 into 9,
// where 9's parent is 7 and 7's parent is 5, meets 5 and gives true. A target of 0 or a missing
// row ends the walk with false.
bool SNDataProvider::WouldCopyIntoItself(std::int32_t snippetId, std::int32_t newParentId) {
    // Walks up from the target; the set also ends a loop of parents in a damaged file.
    std::set<std::int32_t> seen;
    for (std::int32_t id = newParentId; id != 0 && seen.insert(id).second;) {
        if (id == snippetId)
            return true;
        wxSQLite3ResultSet row = db->ExecuteQuery(wxString::Format("SELECT pid FROM common WHERE id = %i", id));
        if (!row.NextRow())
            return false;
        id = row.GetInt(0);
    }
    return false;
}

std::int32_t SNDataProvider::CopySnippet(std::int32_t snippetId, std::int32_t newParentId) {
    wxCHECK_MSG(db && db->IsOpen(), 0, "Database should be opened");
    wxCHECK_MSG(!readOnly, 0, "Database should be writable");
    try {
        // The children are listed after the copy exists, so a copy inside the item itself would never end.
        if (WouldCopyIntoItself(snippetId, newParentId))
            throw wxSQLite3Exception(SQLITE_CONSTRAINT, "A folder cannot be copied into itself");
        qm::Savepoint transaction(*db);
        // The copy keeps the original `pos`, so under the new parent it may share a position with
        // an existing sibling.
        const std::int32_t copyId = CopyOneSnippet(snippetId, newParentId);
        transaction.Release();
        NeedSaveDatabase();
        return copyId;
    } catch (const wxSQLite3Exception& e) {
        Fail("Can't copy snippet", e);
        return 0;
    }
}

std::int32_t SNDataProvider::CopyOneSnippet(std::int32_t snippetId, std::int32_t newParentId) {
    // INSERT ... SELECT duplicates the row inside SQLite, a clip blob included. The copy first
    // keeps the old pid, and the UPDATE below then moves it.
    db->ExecuteUpdate(wxString::Format("INSERT INTO common (pid, pos, type, name, data, description) SELECT pid, pos, "
                                       "type, name, data, description FROM common WHERE id = %i",
                                       snippetId));
    const auto copyId = static_cast<std::int32_t>(db->GetLastRowId().GetValue());
    db->ExecuteUpdate(wxString::Format("UPDATE common SET pid = %i WHERE id = %i", newParentId, copyId));
    // The children of the original are copied under the new copy, recursively, each keeping its
    // own pos.
    for (std::int32_t child : ChildIds(*db, snippetId))
        CopyOneSnippet(child, copyId);
    return copyId;
}

std::int32_t SNDataProvider::CopySnippetFromOtherDB(SNDataProvider* pdb, std::int32_t snippetId) {
    wxCHECK_MSG(db && db->IsOpen(), 0, "Database should be opened");
    wxCHECK_MSG(!readOnly, 0, "Database should be writable");
    wxCHECK_MSG(pdb && pdb->db && pdb->db->IsOpen(), 0, "Database should be opened");
    try {
        // The savepoint covers only this database; the other one is just read.
        qm::Savepoint transaction(*db);
        const std::int32_t count = ExecuteScalarHelper(
            wxString::Format("SELECT count(id) FROM common WHERE pid = %i;", 0), "Can't GetCountChildForId");
        // Appended after the last top-level item: with 4 items at the top level, the copy goes to
        // position 5.
        const std::int32_t copyId = CopyOneFromOther(*pdb, snippetId, 0, count + 1);
        transaction.Release();
        NeedSaveDatabase();
        return copyId;
    } catch (const MissingRow& missing) {
        Fail("Can't copy snippet to other database", missing);
        return 0;
    } catch (const wxSQLite3Exception& e) {
        Fail("Can't copy snippet to other database", e);
        return 0;
    }
}

// Two connections cannot share an INSERT ... SELECT, so each row is read from `other` and bound
// into a prepared insert here. A missing row throws MissingRow, which CopySnippetFromOtherDB
// catches.
std::int32_t SNDataProvider::CopyOneFromOther(SNDataProvider& other, std::int32_t snippetId, std::int32_t parentId,
                                              std::int32_t position) {
    wxSQLite3ResultSet row = other.db->ExecuteQuery(
        wxString::Format("SELECT type, name, data, description FROM common WHERE id = %i;", snippetId));
    if (!row.NextRow())
        throw NoRow(NoRowInOther);
    const int type = row.GetInt(0, 0);
    wxSQLite3Statement statement = db->PrepareStatement(InsertRow);
    statement.Bind(1, parentId);
    statement.Bind(2, position);
    statement.Bind(3, type);
    statement.Bind(4, row.GetString(1, wxString()));
    // A clip's data is copied as a blob so its bytes are not read as text; every other type is
    // copied as a string.
    if (type == SNT_CLIP) {
        wxMemoryBuffer blob;
        row.GetBlob(2, blob);
        statement.Bind(5, blob);
    } else {
        statement.Bind(5, row.GetString(2, wxString()));
    }
    statement.Bind(6, row.GetString(3, wxString()));
    statement.ExecuteUpdate();
    const auto copyId = static_cast<std::int32_t>(db->GetLastRowId().GetValue());
    // Children are renumbered 1, 2, 3 in ChildIds order instead of keeping their stored pos.
    std::int32_t childPosition = 1;
    for (std::int32_t child : ChildIds(*other.db, snippetId))
        CopyOneFromOther(other, child, copyId, childPosition++);
    return copyId;
}

// A failed query also gives 0, the same as an empty folder.
std::int32_t SNDataProvider::GetCountChildForId(std::int32_t parentId) {
    wxCHECK_MSG(db && db->IsOpen(), 0, "Database should be opened");
    return ExecuteScalarHelper(wxString::Format("SELECT count(id) FROM common WHERE pid = %i;", parentId),
                               "Can't GetCountChildForId");
}

wxString SNDataProvider::GetSnippetFieldText(std::int32_t snippetId, const wxString& field) {
    wxCHECK_MSG(db && db->IsOpen(), wxString(), "Database should be opened");
    try {
        // The column name becomes part of the SQL text: only the columns of the table are accepted.
        static const std::set<wxString> columns = {"id", "pid", "pos", "type", "name", "data", "description"};
        if (!columns.count(field))
            throw wxSQLite3Exception(SQLITE_ERROR, "No such column: " + field);
        wxSQLite3ResultSet row =
            db->ExecuteQuery(wxString::Format("SELECT %s FROM common WHERE id = %i", field, snippetId));
        if (!row.NextRow())
            throw NoRow(NoRowForField);
        // Numeric columns come back as their text form.
        return row.GetString(0, wxString());
    } catch (const MissingRow& missing) {
        Fail("Can't get ToolTip for snippet", missing);
        return wxString();
    } catch (const wxSQLite3Exception& e) {
        Fail("Can't get ToolTip for snippet", e);
        return wxString();
    }
}

// A closed database (null db) and a failed query both give 0. The failure is only asserted through
// Fail, so callers cannot tell it from a real 0.
int SNDataProvider::ExecuteScalarHelper(const wxString& sql, const wxString& whatFailed) {
    try {
        return db ? db->ExecuteScalar(sql) : 0;
    } catch (const wxSQLite3Exception& e) {
        Fail(whatFailed, e);
        return 0;
    }
}

// Returns the number of changed rows, or 0 when there is no database or after a failure asserted
// through Fail.
int SNDataProvider::ExecuteUpdateHelper(const wxString& sql, const wxString& whatFailed) {
    try {
        return db ? db->ExecuteUpdate(sql) : 0;
    } catch (const wxSQLite3Exception& e) {
        Fail(whatFailed, e);
        return 0;
    }
}
