// Reading single clips of the history: for the clipboard, the editor, the quick-copy hotkeys, the snippet macros
// and the preview popup.
#include "core/history/ClipPreviewData.h"
#include "core/clip/MCContentData.h"
#include "core/history/MyDataProvider.h"

#include <wx/debug.h>
#include <wx/log.h>

namespace {

// Raised by the program itself when a row that must exist is missing; handled like the engine's errors.
constexpr int MissingRow = 100;

} // namespace

// Loads only the blob column of the row with this id and decodes it into a MCContentDataBase. A
// missing row is turned into a wxSQLite3Exception with MissingRow, so it takes the same path as
// engine errors: logged unless quiet, then nullptr. The logged code keeps only the low byte, the
// primary SQLite result code; for example, the extended code 2067 is shown as 19.
std::shared_ptr<MCContentDataBase> MyDataProvider::GetClipboardContentDataBase(std::int32_t clipId, bool quiet) {
    // With no open connection, wxCHECK_MSG returns nullptr before the database is touched.
    wxCHECK_MSG(db && db->IsOpen(), nullptr, "Database should be opened");
    try {
        wxSQLite3ResultSet rows = db->ExecuteQuery(wxString::Format("SELECT data FROM log WHERE id=%i;", clipId));
        if (!rows.NextRow())
            throw wxSQLite3Exception(MissingRow, "Result is empty");
        wxMemoryBuffer blob;
        rows.GetBlob(0, blob);
        return std::make_shared<MCContentDataBase>(blob, true);
    } catch (const wxSQLite3Exception& e) {
        if (!quiet)
            wxLogError("Can't get clipboard content from database.\n Error (%d): %s", e.GetErrorCode() & 0xFF,
                       e.GetMessage());
        return nullptr;
    }
}

// Reads the blob and all metadata columns of one row. With decode, the MCContentData constructor
// parses the blob; otherwise the bytes are kept unparsed in data. The metadata is filled after
// either branch, so both kinds of clip carry the same fields. Unlike the quiet readers, every
// error here is logged, and clip stays null when the row is missing.
std::shared_ptr<MCContentData> MyDataProvider::GetMCContentDataFromDB(std::int32_t clipId, bool decode) {
    wxCHECK_MSG(db && db->IsOpen(), nullptr, "Database should be opened");
    std::shared_ptr<MCContentData> clip;
    try {
        wxSQLite3ResultSet rows = db->ExecuteQuery(wxString::Format(
            "SELECT created, title, type, description, appname, apptitle, data, datasize, url FROM log WHERE id=%i;",
            clipId));
        if (!rows.NextRow())
            throw wxSQLite3Exception(MissingRow, "Result is empty");
        wxMemoryBuffer blob;
        // Column indexes follow the order of the SELECT list (data is the seventh), so changing
        // the query means changing every index below.
        rows.GetBlob(6, blob);
        if (decode) {
            clip = std::make_shared<MCContentData>(blob, true);
        } else {
            // Only the metadata and the stored bytes as they are, for callers that pass the blob on.
            clip = std::make_shared<MCContentData>();
            clip->data = blob;
        }
        // The id comes from the argument, not from the row.
        clip->id = clipId;
        clip->created = rows.GetDateTime(0);
        clip->title = rows.GetString(1, wxString());
        clip->type = rows.GetInt(2);
        clip->description = rows.GetString(3, wxString());
        clip->appname = rows.GetString(4, wxString());
        clip->apptitle = rows.GetString(5, wxString());
        // datasize is the size recorded at insert time; it is not recomputed from the blob.
        clip->datasize = rows.GetInt(7);
        clip->url = rows.GetString(8, wxString());
    } catch (const wxSQLite3Exception& e) {
        wxLogError("GetMCContentDataFromDB Error (%d): %s", e.GetErrorCode() & 0xFF, e.GetMessage());
    }
    return clip;
}

// Finds the neighbour of clipId by id order: newer takes the smallest larger id, otherwise the
// largest smaller one. With ids 3, 5 and 9 and clipId 5, newer gives 9 and older gives 3. Gaps in
// the ids do not matter. Having no neighbour returns nullptr without a log; only engine errors are
// logged.
std::shared_ptr<MCContentData> MyDataProvider::GetClipboardContentDataForQuickPaste(std::int32_t clipId, bool newer) {
    wxCHECK_MSG(db && db->IsOpen(), nullptr, "Database should be opened");
    try {
        const wxString tail = newer ? wxString::Format(">%i ORDER by id ASC limit 1;", clipId)
                                    : wxString::Format("<%i ORDER by id DESC limit 1;", clipId);
        // The prefix ends in "id", so the tail completes the condition, for example "... WHERE
        // id>5 ORDER by id ASC limit 1;".
        wxSQLite3ResultSet rows = db->ExecuteQuery("SELECT data, id, description, type FROM log WHERE id" + tail);
        if (!rows.NextRow())
            return nullptr;
        wxMemoryBuffer blob;
        rows.GetBlob(0, blob);
        auto clip = std::make_shared<MCContentData>(blob, true);
        // The id is read from the row because it is the neighbour's id, not clipId.
        clip->id = rows.GetInt(1);
        clip->description = rows.GetString(2, wxString());
        clip->type = rows.GetInt(3);
        return clip;
    } catch (const wxSQLite3Exception& e) {
        wxLogError("Can't get clipboard content from database.\n Error (%d): %s", e.GetErrorCode() & 0xFF,
                   e.GetMessage());
        return nullptr;
    }
}

// Counts back from the newest clip: "limit n, 1" skips n rows of the id-descending order, so n = 0
// is the newest and n = 2 the third newest. Every failure, including a missing row, gives nullptr
// silently.
std::shared_ptr<MCContentDataBase> MyDataProvider::GetClipboardContentDataForLastMinusNClip(std::int32_t n) {
    wxCHECK_MSG(db && db->IsOpen(), nullptr, "Database should be opened");
    try {
        wxSQLite3ResultSet rows =
            db->ExecuteQuery(wxString::Format("SELECT data FROM log ORDER by id DESC limit %i, 1;", n));
        if (!rows.NextRow())
            throw wxSQLite3Exception(MissingRow, "Result is empty");
        wxMemoryBuffer blob;
        rows.GetBlob(0, blob);
        return std::make_shared<MCContentDataBase>(blob, true);
    } catch (const wxSQLite3Exception&) {
        // The macros show nothing for a clip that is not there.
        return nullptr;
    }
}

// Gives an empty string for a closed database, a missing row or any engine error, so callers
// cannot tell these apart from an empty description.
wxString MyDataProvider::GetDescriptionById(std::int32_t clipId) {
    wxCHECK_MSG(db && db->IsOpen(), wxString(), "Database should be opened");
    try {
        wxSQLite3ResultSet rows =
            db->ExecuteQuery(wxString::Format("SELECT description FROM log WHERE id=%i;", clipId));
        if (!rows.NextRow())
            throw wxSQLite3Exception(MissingRow, "pResult next is empty");
        return rows.GetString("description", wxString());
    } catch (const wxSQLite3Exception&) {
        return wxString();
    }
}

// Fills preview from one row and returns true. It returns false when the row is missing, in which
// case preview is not written. Only created, description, appname, apptitle, url and, for starred
// clips, labels are assigned.
bool MyDataProvider::GetClipPreviewData(std::int32_t clipId, ClipPreviewData& preview) {
    wxCHECK_MSG(db && db->IsOpen(), false, "Database should be opened");
    try {
        wxSQLite3ResultSet rows = db->ExecuteQuery(wxString::Format(
            "SELECT created, description, appname, apptitle, tags, starred, url, id, type FROM log WHERE id=%i;",
            clipId));
        if (!rows.NextRow())
            return false;
        preview.created = rows.GetString(0, wxString());
        preview.description = rows.GetString(1, wxString());
        preview.appname = rows.GetString(2, wxString());
        preview.apptitle = rows.GetString(3, wxString());
        preview.url = rows.GetString(6, wxString());
        // Labels belong to starred clips only; ",Work,Private," is shown as "Work, Private".
        if (rows.GetInt(5) != 0) {
            wxString labels = rows.GetString(4, wxString());
            labels.Replace(",", ", ");
            // Trace: ",Work,Private," becomes ", Work, Private, " (17 characters), and Mid(2, 13)
            // drops the two leading and two trailing characters. A result of four characters or
            // fewer leaves labels unassigned.
            if (labels.length() > 4)
                preview.labels = labels.Mid(2, labels.length() - 4);
        }
        return true;
    } catch (const wxSQLite3Exception&) {
        return false;
    }
}
