// Labels of starred clips and the database's label list, both kept as ",a,b," (the empty list is ",").
// Labels are replaced with REPLACE on the comma-framed name, which matches text literally: "Work" never touches
// "Homework", and "%" or "_" in a name stand only for themselves.
#include "core/history/ClipIdList.h"
#include "core/history/MyDataProvider.h"
#include "core/db/Savepoint.h"

#include <wx/debug.h>
#include <wx/log.h>

namespace {

void LogError(const char* what, const wxSQLite3Exception& e) {
    wxLogError("%s.\n Error (%d): %s", what, e.GetErrorCode() & 0xFF, e.GetMessage());
}

const wxString LabelsKey = "tags";

} // namespace

wxString MyDataProvider::GetClipTags(std::int32_t clipId) {
    wxCHECK_MSG(db && db->IsOpen(), wxString(), "Database should be opened");
    try {
        wxSQLite3ResultSet rows =
            db->ExecuteQuery(wxString::Format("SELECT tags FROM log WHERE id = %i;", static_cast<int>(clipId)));
        if (rows.NextRow())
            return rows.GetString(0, wxString());
    } catch (const wxSQLite3Exception& e) {
        LogError("Can't GetClipTags", e);
    }
    return wxString();
}

wxString MyDataProvider::GetClipTags(const std::vector<std::int32_t>& ids) {
    wxCHECK_MSG(db && db->IsOpen(), wxString(), "Database should be opened");
    try {
        wxSQLite3ResultSet rows = db->ExecuteQuery("SELECT tags FROM log WHERE id IN (" + qm::ClipIdListSql(ids));
        wxString tags;
        while (rows.NextRow())
            tags += rows.GetString(0, wxString());
        return tags;
    } catch (const wxSQLite3Exception& e) {
        LogError("Can't GetClipTags", e);
        return wxString();
    }
}

bool MyDataProvider::RemoveTag(const std::vector<std::int32_t>& ids, const wxString& label) {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    wxCHECK_MSG(ids.size(), false, "vector size is null");
    try {
        const wxString list = qm::ClipIdListSql(ids);
        if (label.empty()) {
            db->ExecuteUpdate("UPDATE log SET tags = ',' WHERE id IN (" + list);
        } else {
            wxSQLite3Statement statement =
                db->PrepareStatement("UPDATE log SET tags = REPLACE(tags, ?, ',') WHERE id IN (" + list);
            statement.Bind(1, "," + label + ",");
            statement.ExecuteUpdate();
        }
        return true;
    } catch (const wxSQLite3Exception& e) {
        LogError("Can't remove tag", e);
        return false;
    }
}

bool MyDataProvider::RenameOrDeleteTag(const wxString& oldLabel, const wxString& newLabel) {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    try {
        // The clips and the list change together: a list that kept a label no clip has any more (or the
        // reverse) would show the user something that is not there.
        qm::Savepoint savepoint(*db);
        wxString labels = ",";
        if (oldLabel.empty()) {
            db->ExecuteUpdate("UPDATE log SET tags = ',' WHERE starred = 1;");
        } else {
            const wxString oldText = "," + oldLabel + ",";
            const wxString newText = newLabel.empty() ? wxString(",") : "," + newLabel + ",";
            wxSQLite3Statement clips =
                db->PrepareStatement("UPDATE log SET tags = REPLACE(tags, ?, ?) WHERE starred = 1;");
            clips.Bind(1, oldText);
            clips.Bind(2, newText);
            clips.ExecuteUpdate();

            // Read here, not through ReadOptionsString: its failure would look like an empty list and be written
            // back over the user's labels.
            wxSQLite3Statement read = db->PrepareStatement("SELECT value FROM options WHERE key = ?;");
            read.Bind(1, LabelsKey);
            wxSQLite3ResultSet row = read.ExecuteQuery();
            if (row.NextRow())
                labels = row.GetString(0, wxString(","));
            row.Finalize();
            labels.Replace(oldText, newText);
        }
        wxSQLite3Statement write = db->PrepareStatement("INSERT OR REPLACE INTO options VALUES(?, ?);");
        write.Bind(1, LabelsKey);
        write.Bind(2, labels);
        write.ExecuteUpdate();
        savepoint.Release();
        return true;
    } catch (const wxSQLite3Exception& e) {
        LogError("Can't RenameOrDeleteTag", e);
        return false;
    }
}
