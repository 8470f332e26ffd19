// Lists and counts read from the history: the tree, the paste menu, the cleanup wizard and the options pages.
#include "core/history/ClipSinks.h"
#include "core/history/FilterHelper.h"
#include "core/clip/MCContentDataBase.h"
#include "core/history/MyDataProvider.h"

#include <wx/debug.h>
#include <wx/log.h>

#include <set>

namespace {

// The rows of the tree, newest first, handed on in that order.
void AppendRows(wxSQLite3ResultSet& rows, ClipTreeSink& tree) {
    // Column indexes follow the select list "id, title, type, starred, url" used by both tree
    // queries; changing that list means changing these indexes too.
    while (rows.NextRow()) {
        const wxString url = rows.GetString(4, wxString());
        const int starred = rows.GetInt(3);
        const int type = rows.GetInt(2);
        const int id = rows.GetInt(0);
        const wxString title = rows.GetString(1, wxString());
        tree.AppendClipItem(title, id, type, starred, url);
    }
}

// Runs a count statement with the filter's parameters bound when it has a condition.
int RunCount(wxSQLite3Database& db, const wxString& sql, const FilterHelper* filter) {
    // The filter text is already part of `sql`; its ? placeholders are numbered from 1, which is
    // the numbering BindParameters uses.
    wxSQLite3Statement statement = db.PrepareStatement(sql);
    if (filter)
        filter->BindParameters(statement);
    wxSQLite3ResultSet rows = statement.ExecuteQuery();
    // count() always returns one row; the 0 is only a fallback.
    return rows.NextRow() ? rows.GetInt(0) : 0;
}

} // namespace

bool MyDataProvider::FillTree(ClipTreeSink& tree, const std::shared_ptr<FilterHelper>& filter, std::int32_t limit) {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    try {
        // The root is added before the query runs, so it is present even when the query fails.
        tree.AddRootClipItem("Clip List", 0);
        const bool filtered = filter && filter->IsSet();
        // A limit of 0 or below leaves the LIMIT clause out and lists every matching clip.
        const wxString limitClause = limit >= 1 ? wxString::Format("LIMIT %i", limit) : wxString();
        // The filter's condition is pasted into the SQL as text; its values are bound afterwards
        // by BindParameters.
        const wxString condition = filtered ? "WHERE " + filter->where : wxString();
        wxSQLite3Statement statement = db->PrepareStatement(wxString::Format(
            "SELECT id, title, type, starred, url FROM log %s ORDER BY id DESC %s;", condition, limitClause));
        if (filtered)
            filter->BindParameters(statement);
        wxSQLite3ResultSet rows = statement.ExecuteQuery();
        AppendRows(rows, tree);
        return true;
    } catch (const wxSQLite3Exception& e) {
        wxLogError("FillTree error (%d): %s", e.GetErrorCode() & 0xFF, e.GetMessage());
        return false;
    }
}

bool MyDataProvider::FillTreeWithFewItem(ClipTreeSink& tree, const std::shared_ptr<FilterHelper>& filter,
                                         std::int32_t clipId, bool newer, std::int32_t limit) {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    try {
        const bool filtered = filter && filter->IsSet();
        const wxString extra = filtered ? " AND ( " + filter->where + " ) " : wxString();
        // `clipId` is written straight into the text. Example for older clips: clipId 10 with
        // limit 3 lists ids 9, 8 and 7, if they exist and match.
        const wxString condition = wxString::Format("WHERE id %s %i %s", newer ? ">" : "< ", clipId, extra);
        wxSQLite3Statement statement = db->PrepareStatement(wxString::Format(
            "SELECT id, title, type, starred, url FROM log %s ORDER BY id DESC LIMIT %i;", condition, limit));
        if (filtered)
            filter->BindParameters(statement);
        wxSQLite3ResultSet rows = statement.ExecuteQuery();
        AppendRows(rows, tree);
        return true;
    } catch (const wxSQLite3Exception& e) {
        wxLogError("FillTreeWithFewItem error (%d): %s", e.GetErrorCode() & 0xFF, e.GetMessage());
        return false;
    }
}

bool MyDataProvider::FillClipMenu(ClipMenuSink& menu, std::int32_t count) {
    // The paste menu asks whether a tab's history is there at all, so a closed one is no fault.
    if (!db || !db->IsOpen())
        return false;
    try {
        const wxString limitClause = count >= 1 ? wxString::Format("LIMIT %i", count) : wxString();
        wxSQLite3Statement statement =
            db->PrepareStatement(wxString::Format("SELECT id, type, title FROM log ORDER BY id DESC %s;", limitClause));
        wxSQLite3ResultSet rows = statement.ExecuteQuery();
        while (rows.NextRow())
            menu.AddClipMenuItem(rows.GetInt(0), rows.GetInt(1), rows.GetString(2, wxString()));
        return true;
    } catch (const wxSQLite3Exception& e) {
        wxLogError("FillClipMenu error (%d): %s", e.GetErrorCode() & 0xFF, e.GetMessage());
        return false;
    }
}

bool MyDataProvider::RunSQLUsingFilter(const std::shared_ptr<FilterHelper>& filter) {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    wxCHECK_MSG(filter && filter->IsSet(), false, "Filter can't be empty");
    try {
        // Here `where` holds a whole statement, not only a condition. Any rows it returns are
        // thrown away; only its effect on the database counts.
        wxSQLite3Statement statement = db->PrepareStatement(filter->where);
        filter->BindParameters(statement);
        statement.ExecuteQuery();
        return true;
    } catch (const wxSQLite3Exception& e) {
        wxLogError("Can't RunSQLUsingFilter.\n Error (%d): %s", e.GetErrorCode() & 0xFF, e.GetMessage());
        return false;
    }
}

std::int32_t MyDataProvider::GetCountClipInDatabase(const std::shared_ptr<FilterHelper>& filter) {
    wxCHECK_MSG(db && db->IsOpen(), 0, "Database should be opened");
    const bool filtered = filter && filter->IsSet();
    try {
        if (filtered)
            return RunCount(*db, "SELECT count(id) FROM log WHERE " + filter->where, filter.get());
        // With no filter, no parameters are bound.
        return RunCount(*db, "SELECT count(id) FROM log;", nullptr);
    } catch (const wxSQLite3Exception& e) {
        wxLogError("GetCountClipInDatabase Error : %s.\n Error (%d): %s", filtered ? filter->where : wxString(),
                   e.GetErrorCode() & 0xFF, e.GetMessage());
        // A failure also returns 0, the same as an empty history.
        return 0;
    }
}

std::int32_t MyDataProvider::GetCountClipInDatabaseAfterSpecifiedItem(std::int32_t clipId,
                                                                      const std::shared_ptr<FilterHelper>& filter) {
    wxCHECK_MSG(db && db->IsOpen(), 0, "Database should be opened");
    const bool filtered = filter && filter->IsSet();
    try {
        // The condition is parenthesised as the tree's own query does it, so an OR inside it counts the same rows.
        if (filtered)
            return RunCount(
                *db, wxString::Format("SELECT count(id) FROM log WHERE id > %i AND (", clipId) + filter->where + ")",
                filter.get());
        // Without a filter, `clipId` alone decides: for example, with ids 1 to 20 and clipId 15,
        // the count is 5.
        return RunCount(*db, wxString::Format("SELECT count(id) FROM log WHERE id > %i;", clipId), nullptr);
    } catch (const wxSQLite3Exception& e) {
        wxLogError("GetCountClipInDatabaseAfterSpecifiedItem Error : %s.\n Error (%d): %s",
                   filtered ? filter->where : wxString(), e.GetErrorCode() & 0xFF, e.GetMessage());
        return 0;
    }
}

std::int64_t MyDataProvider::GetClipIdSpan() {
    wxCHECK_MSG(db && db->IsOpen(), -1, "Database should be opened");
    try {
        // Each on its own: SQLite answers a lone min() or max() from the key, but both in one query read every row.
        wxSQLite3ResultSet row = db->ExecuteQuery("SELECT (SELECT min(id) FROM log), (SELECT max(id) FROM log);");
        // On an empty `log`, min(id) is NULL, which is reported as 0.
        if (!row.NextRow() || row.IsNull(0))
            return 0;
        // Example: ids from 5 to 12 give 12 - 5 + 1 = 8, however many ids in between were deleted.
        return row.GetInt64(1).GetValue() - row.GetInt64(0).GetValue() + 1;
    } catch (const wxSQLite3Exception& e) {
        wxLogError("GetClipIdSpan Error (%d): %s", e.GetErrorCode() & 0xFF, e.GetMessage());
        return -1;
    }
}

std::int32_t MyDataProvider::GetCountNotStarredClipInDatabase() {
    wxCHECK_MSG(db && db->IsOpen(), 0, "Database should be opened");
    try {
        return RunCount(*db, "SELECT count(id) FROM log where starred = 0;", nullptr);
    } catch (const wxSQLite3Exception& e) {
        wxLogError("GetCountNotStarredClipInDatabase Error (%d): %s", e.GetErrorCode() & 0xFF, e.GetMessage());
        return 0;
    }
}

std::int32_t MyDataProvider::GetCountStarredClipInDatabase() {
    wxCHECK_MSG(db && db->IsOpen(), 0, "Database should be opened");
    try {
        // Counts with "> 0" while the unstarred count uses "= 0"; between them the two cover every
        // row with a non-negative `starred`.
        return RunCount(*db, "SELECT count(id) FROM log where starred > 0;", nullptr);
    } catch (const wxSQLite3Exception& e) {
        wxLogError("GetCountStarredClipInDatabase Error (%d): %s", e.GetErrorCode() & 0xFF, e.GetMessage());
        return 0;
    }
}

wxArrayString MyDataProvider::GetListAppnamesAndCountForCleanupWizard() {
    wxArrayString entries;
    wxCHECK_MSG(db && db->IsOpen(), entries, "Database should be opened");
    try {
        // `appname` is declared not null, so COUNT(appname) equals the number of rows in each
        // group.
        wxSQLite3ResultSet rows = db->ExecuteQuery("SELECT appname, COUNT(appname) FROM log WHERE starred = 0 GROUP BY "
                                                   "appname order by COUNT(appname) DESC");
        while (rows.NextRow())
            entries.Add(rows.GetAsString(1) + " - " + rows.GetAsString(0));
    } catch (const wxSQLite3Exception& e) {
        wxLogError("Can't GetListAppnamesAndCountForCleanupWizard from database .\n Error (%d): %s",
                   e.GetErrorCode() & 0xFF, e.GetMessage());
    }
    return entries;
}

wxArrayString MyDataProvider::GetFormatNamesForLastXClips(std::int32_t count) {
    wxArrayString names;
    wxCHECK_MSG(db && db->IsOpen(), names, "Database should be opened");
    try {
        // The std::set removes repeated names and orders them by wxString comparison, which gives
        // the ascending result.
        std::set<wxString> unique;
        wxSQLite3ResultSet rows =
            db->ExecuteQuery(wxString::Format("SELECT data FROM log ORDER by id DESC limit %i", count));
        while (rows.NextRow()) {
            int length = 0;
            const unsigned char* blob = rows.GetBlob(0, length);
            MCContentDataBase clip;
            clip.LoadFromBuffer(blob, static_cast<size_t>(length), true);
            for (const auto& format : clip.formats)
                unique.insert(format->name);
        }
        for (const wxString& name : unique)
            names.Add(name);
    } catch (const wxSQLite3Exception& e) {
        wxLogError("Can't get clipboard content from database.\n Error (%d): %s", e.GetErrorCode() & 0xFF,
                   e.GetMessage());
        // A failure part way through returns an empty list rather than the names gathered so far.
        names.clear();
    }
    return names;
}
