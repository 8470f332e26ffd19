// Changes to the history: deleting, trimming and emptying, titles and stars, moving clips by swapping their rows,
// saving edited clips, compacting the file and writing an unencrypted copy of it.
#include "core/history/ClipIdList.h"
#include "core/db/DatabaseFileCopy.h"
#include "core/history/DuplicateCheckList.h"
#include "core/clip/MCContentData.h"
#include "core/history/MyDataProvider.h"
#include "core/db/Savepoint.h"

#include <wx/debug.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <sqlite3.h>

#include <climits>

namespace {

// Raised by the program itself when a row that must exist is missing; handled like the engine's errors.
constexpr int MissingRow = 100;

void LogError(const char* what, const wxSQLite3Exception& e) {
    wxLogError("%s.\n Error (%d): %s", what, e.GetErrorCode() & 0xFF, e.GetMessage());
}

} // namespace

bool MyDataProvider::DeleteClip(const std::vector<std::int32_t>& ids, DuplicateCheckList* pDuplicateCheck) {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    wxCHECK_MSG(pDuplicateCheck, false, "pDuplicateCheck is invalid");
    wxCHECK_MSG(ids.size(), false, "vector size is null");
    try {
        deletedSinceVacuum += db->ExecuteUpdate("DELETE FROM log WHERE id IN (" + qm::ClipIdListSql(ids));
    } catch (const wxSQLite3Exception& e) {
        LogError("Can't delete clip(s) from database", e);
        return false;
    }
    // A deleted clip must no longer keep its content from being captured again.
    for (std::int32_t id : ids)
        pDuplicateCheck->Refresh(id, this);
    return true;
}

bool MyDataProvider::DeleteNOldRecord(std::int32_t n) {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    try {
        // Counted here rather than through GetCountNotStarredClipInDatabase, whose failure would read as "none".
        const int unstarred = db->ExecuteScalar("SELECT count(id) FROM log where starred = 0;");
        if (unstarred == 0)
            return true;
        int deleted = 0;
        if (n < unstarred) {
            // Every unstarred clip older than the (n + 1)-th oldest unstarred one: exactly the n oldest.
            deleted = db->ExecuteUpdate(wxString::Format("DELETE FROM log where id < (SELECT Id FROM log where "
                                                         "starred = 0 order by id ASC limit %i, 1) AND starred = 0;",
                                                         static_cast<int>(n)));
        } else {
            deleted = db->ExecuteUpdate("DELETE FROM log WHERE starred = 0;");
        }
        deletedSinceVacuum += deleted;
        return true;
    } catch (const wxSQLite3Exception& e) {
        LogError("Can't delete old clips from database", e);
        return false;
    }
}

bool MyDataProvider::EmptyLog() {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    try {
        deletedSinceVacuum += db->ExecuteUpdate("DELETE FROM log WHERE starred = 0;");
        return true;
    } catch (const wxSQLite3Exception& e) {
        LogError("Can't EmptyLog", e);
        return false;
    }
}

bool MyDataProvider::SetClipTitle(std::int32_t clipId, const wxString& title) {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    try {
        wxSQLite3Statement statement = db->PrepareStatement("UPDATE log SET title=? WHERE id=?;");
        statement.Bind(1, title);
        statement.Bind(2, static_cast<int>(clipId));
        statement.ExecuteUpdate();
        return true;
    } catch (const wxSQLite3Exception& e) {
        LogError("Can't rename the title", e);
        return false;
    }
}

bool MyDataProvider::SetStarredFlag(const std::vector<std::int32_t>& ids, std::int32_t starred, const wxString& label) {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    wxCHECK_MSG(ids.size(), false, "vector size is null");
    try {
        const bool addLabel = starred != 0 && !label.empty();
        wxString sql = wxString::Format("UPDATE log SET starred = %i ", static_cast<int>(starred));
        if (starred == 0)
            sql += " , tags = ',' ";
        else if (addLabel)
            sql += " , tags = REPLACE(tags, ?, ',') || ? "; // drop it where it was, then append it
        sql += "WHERE id IN (" + qm::ClipIdListSql(ids);
        wxSQLite3Statement statement = db->PrepareStatement(sql);
        if (addLabel) {
            statement.Bind(1, "," + label + ",");
            statement.Bind(2, label + ",");
        }
        statement.ExecuteUpdate();
        return true;
    } catch (const wxSQLite3Exception& e) {
        LogError("Can't set starred flag", e);
        return false;
    }
}

bool MyDataProvider::SwapClipsData(std::int32_t a, std::int32_t b) {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    try {
        qm::Savepoint savepoint(*db);
        const int found = db->ExecuteScalar(wxString::Format("SELECT count(*) FROM log WHERE id IN (%i, %i);",
                                                             static_cast<int>(a), static_cast<int>(b)));
        if (found != 2)
            throw wxSQLite3Exception(MissingRow, "Result is empty");
        // Exchanging the ids moves every other column with its row unchanged, byte for byte, whatever its type.
        // The spare id lies below every id in use.
        const int spare = db->ExecuteScalar("SELECT min(id) - 1 FROM log;");
        wxSQLite3Statement move = db->PrepareStatement("UPDATE log SET id = ? WHERE id = ?;");
        const int steps[3][2] = {
            {spare, static_cast<int>(a)}, {static_cast<int>(a), static_cast<int>(b)}, {static_cast<int>(b), spare}};
        for (const auto& step : steps) {
            move.Reset();
            move.Bind(1, step[0]);
            move.Bind(2, step[1]);
            if (move.ExecuteUpdate() != 1)
                throw wxSQLite3Exception(MissingRow, "Result is empty");
        }
        savepoint.Release();
        return true;
    } catch (const wxSQLite3Exception& e) {
        LogError("Error", e);
        return false;
    }
}

bool MyDataProvider::UpdateDataForEditClip(const std::shared_ptr<MCContentData>& clip,
                                           DuplicateCheckList* pDuplicateCheck) {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    wxCHECK_MSG(clip, false, "clip is invalid");
    try {
        wxMemoryOutputStream out;
        if (!clip->SaveToStream(out, true) || out.GetLength() > INT_MAX)
            throw wxSQLite3Exception(SQLITE_TOOBIG, "The clip cannot be stored");
        const auto* blob = static_cast<const unsigned char*>(out.GetOutputStreamBuffer()->GetBufferStart());
        const int length = static_cast<int>(out.GetLength());

        wxSQLite3Statement statement = db->PrepareStatement(
            "UPDATE log SET title = ?, description = ?, data = ?, datasize = ?, type = ? WHERE id=?;");
        statement.Bind(1, clip->title);
        statement.Bind(2, clip->description);
        statement.Bind(3, blob, length);
        statement.Bind(4, length);
        statement.Bind(5, static_cast<int>(clip->type));
        statement.Bind(6, static_cast<int>(clip->id));
        // A clip deleted while it was being edited: the edit is not stored, so do not say it was.
        if (statement.ExecuteUpdate() == 0)
            throw wxSQLite3Exception(MissingRow, "Result is empty");
    } catch (const wxSQLite3Exception& e) {
        LogError("Can't UpdateDataForEditClip", e);
        return false;
    }
    // The list remembers the old content under this id; reload it so it holds what the row holds now.
    if (pDuplicateCheck)
        pDuplicateCheck->Refresh(clip->id, this);
    return true;
}

bool MyDataProvider::VacuumDB() {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    try {
        db->Vacuum();
        deletedSinceVacuum = 0;
        return true;
    } catch (const wxSQLite3Exception& e) {
        LogError("Can't vacuum database", e);
        return false;
    }
}

bool MyDataProvider::SaveDBToFile(const wxString& path) {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    try {
        // Renaming the copy over the open file would leave this connection writing to a deleted file.
        const char* own = sqlite3_db_filename(db->GetHandle(), "main");
        const qm::FileIdentity target = qm::FileIdentity::Of(path);
        const qm::FileIdentity open = own && *own ? qm::FileIdentity::Of(wxString::FromUTF8(own)) : qm::FileIdentity();
        if (target.exists && open.exists && target.device == open.device && target.inode == open.inode)
            throw wxSQLite3Exception(SQLITE_MISUSE, "The file is the open database itself");
        // Plain whatever the key of this connection; the target is replaced only by a complete copy.
        qm::WriteDatabaseFile(*db, path, wxString());
        return true;
    } catch (const wxSQLite3Exception& e) {
        wxLogError("Can't save database to file: %s.\nError (%d): %s", path, e.GetErrorCode() & 0xFF, e.GetMessage());
        return false;
    }
}
