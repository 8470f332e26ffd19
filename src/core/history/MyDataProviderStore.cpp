// Storing captured clips into the history, and the duplicate check's view of the newest stored clips.
#include "core/history/DuplicateCheckList.h"
#include "core/clip/MCContentData.h"
#include "core/history/MyDataProvider.h"

#include <wx/debug.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <sqlite3.h>

#include <climits>

std::int32_t MyDataProvider::AddNewLogEntry(const MCContentData& clip, DuplicateCheckList* pDuplicateCheck,
                                            bool checkDuplicates) {
    wxCHECK_MSG(db && db->IsOpen(), -1, "Database should be opened");
    wxCHECK_MSG(pDuplicateCheck, -1, "pDuplicateCheck is invalid");

    try {
        wxMemoryOutputStream out;
        // A clip the stored format cannot carry (more than 65535 formats, a format of 4 GB) is refused whole
        // rather than stored cut short.
        if (!clip.SaveToStream(out, true) || out.GetLength() > INT_MAX)
            throw wxSQLite3Exception(SQLITE_TOOBIG, "The clip is too big to be stored");
        const auto* blob = static_cast<const unsigned char*>(out.GetOutputStreamBuffer()->GetBufferStart());
        const size_t length = out.GetLength();

        if (checkDuplicates && pDuplicateCheck->IsDuplicate(blob, length))
            return -1;

        // Prepared once per connection: preparing it again cost a sixth of every capture.
        if (!insertStatement)
            insertStatement = std::make_unique<wxSQLite3Statement>(db->PrepareStatement(
                "INSERT INTO log (created, title, type, description, data, datasize, appname, apptitle, url) VALUES "
                "(datetime('now', 'localtime'), ?, ?, ?, ?, ?, ?, ?, ?);"));
        wxSQLite3Statement& statement = *insertStatement;
        statement.Bind(1, clip.title);
        statement.Bind(2, static_cast<int>(clip.type));
        statement.Bind(3, clip.description);
        statement.Bind(4, blob, static_cast<int>(length));
        statement.Bind(5, wxLongLong(static_cast<wxLongLong_t>(length)));
        statement.Bind(6, clip.appname);
        statement.Bind(7, clip.apptitle);
        statement.Bind(8, clip.url);
        statement.ExecuteUpdate();
        // The statement would otherwise keep its copy of the blob (a picture can be large) until the next clip.
        statement.ClearBindings();

        const wxLongLong rowId = db->GetLastRowId();
        wxASSERT_MSG(rowId >= INT_MIN && rowId <= INT_MAX, "wxLongLong to long conversion loss of precision");
        const auto id = static_cast<std::int32_t>(rowId.GetValue());
        pDuplicateCheck->Add(id, blob, length);
        return id;
    } catch (const wxSQLite3Exception& e) {
        insertStatement.reset(); // prepared afresh next time, whatever state the failure left it in
        wxLogError("Can't insert clip into database.\n Error (%d): %s", e.GetErrorCode() & 0xFF, e.GetMessage());
        return -1;
    }
}

bool MyDataProvider::FillDuplicateList(DuplicateCheckList* pDuplicateCheck, std::int32_t count) {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    wxCHECK_MSG(pDuplicateCheck, false, "pDuplicateCheck is invalid");
    try {
        wxSQLite3ResultSet rows =
            db->ExecuteQuery(wxString::Format("SELECT id, data FROM log ORDER BY id DESC LIMIT %i;", count));
        while (rows.NextRow()) {
            int length = 0;
            const unsigned char* blob = rows.GetBlob("data", length);
            const int id = rows.GetInt("id", 0);
            // Newest first, each at the front: the list ends oldest first and its owner turns it round.
            pDuplicateCheck->Add(id, blob, static_cast<size_t>(length));
        }
        return true;
    } catch (const wxSQLite3Exception& e) {
        wxLogError("Can't fill FillDuplicateList.\n Error (%d): %s", e.GetErrorCode() & 0xFF, e.GetMessage());
        return false;
    }
}
