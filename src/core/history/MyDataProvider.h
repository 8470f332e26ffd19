// The provider of a clipboard history database ("vorbel.db"): tables `log` (one row per clip) and `options`
// (key-value pairs of the database), created or brought up to the current layout by Open.
#pragma once

#include "core/db/MyDataProviderBase.h"

#include <wx/arrstr.h>

#include <cstdint>
#include <memory>
#include <vector>

class ClipMenuSink;
class ClipTreeSink;
class DuplicateCheckList;
class FilterHelper;
class MCContentData;
class MCContentDataBase;
struct ClipPreviewData;

class MyDataProvider : public MyDataProviderBase {
public:
    // Rows deleted since the last VACUUM; the history tab vacuums when it grows past its limit.
    int deletedSinceVacuum = 0;

    // Opens or creates the history database and brings an older layout up to the current one.
    // False (provider closed) on any failure; a wrong or missing key is not logged.
    bool Open(const wxString& path, const wxString& key) override;

    // Finalizes the statements kept for the connection, then closes it.
    void CloseDatabase() override;

    // Re-encrypts the open database with `newKey` ("" decrypts); a failure reaches the caller as an exception.
    void ReKey(const wxString& newKey) override;

    // Fills the `url` column from the stored HTML clips, all rows or none; run once by Open on an older file.
    void ProcessDatabaseAndFillUrlField();

    // The value stored under `key` in `options`, "" when missing or on failure.
    wxString ReadOptionsString(const wxString& key);

    // Stores `value` under `key` in `options`, replacing an existing value.
    bool WriteOptionsString(const wxString& key, const wxString& value);

    // Storing captured clips (MyDataProviderStore.cpp).

    // Stores the clip and remembers it in the list; -1 when nothing was stored (a duplicate when `checkDuplicates`
    // is set and the list holds the same stored bytes, or a failure).
    std::int32_t AddNewLogEntry(const MCContentData& clip, DuplicateCheckList* pDuplicateCheck, bool checkDuplicates);

    // Adds the `count` newest stored clips to the list, newest first, each at its front.
    bool FillDuplicateList(DuplicateCheckList* pDuplicateCheck, std::int32_t count);

    // Lists and counts (MyDataProviderQueries.cpp). A null or unset filter selects every clip.

    // Adds the root "Clip List" and the newest `limit` matching clips (all when below 1), newest first.
    bool FillTree(ClipTreeSink& tree, const std::shared_ptr<FilterHelper>& filter, std::int32_t limit);

    // Adds up to `limit` matching clips newer or older than `clipId`, newest first, without a root.
    bool FillTreeWithFewItem(ClipTreeSink& tree, const std::shared_ptr<FilterHelper>& filter, std::int32_t clipId,
                             bool newer, std::int32_t limit);

    // Adds the newest `count` clips (all when below 1) to the paste menu; false for a closed database.
    bool FillClipMenu(ClipMenuSink& menu, std::int32_t count);

    // Runs the whole statement the filter holds in `where` with its parameters.
    bool RunSQLUsingFilter(const std::shared_ptr<FilterHelper>& filter);

    std::int32_t GetCountClipInDatabase(const std::shared_ptr<FilterHelper>& filter);
    std::int32_t GetCountClipInDatabaseAfterSpecifiedItem(std::int32_t clipId,
                                                          const std::shared_ptr<FilterHelper>& filter);
    // max(id) - min(id) + 1 over the stored clips, a bound of their count that the primary key answers without
    // reading the table; 0 when there are none, -1 on failure.
    std::int64_t GetClipIdSpan();
    std::int32_t GetCountNotStarredClipInDatabase();
    std::int32_t GetCountStarredClipInDatabase();

    // "<count> - <application>" for the unstarred clips of each application, largest count first.
    wxArrayString GetListAppnamesAndCountForCleanupWizard();

    // The format names of the last `count` clips, each once, in ascending order.
    wxArrayString GetFormatNamesForLastXClips(std::int32_t count);

    // Edits and maintenance (MyDataProviderEdits.cpp).

    // Deletes the clips (starred ones too) and refreshes the duplicate list for each deleted id.
    bool DeleteClip(const std::vector<std::int32_t>& ids, DuplicateCheckList* pDuplicateCheck);

    // Deletes the `n` oldest unstarred clips (all of them when there are no more).
    bool DeleteNOldRecord(std::int32_t n);

    // Deletes every unstarred clip.
    bool EmptyLog();

    bool SetClipTitle(std::int32_t clipId, const wxString& title);

    // Sets the star of the clips; 0 also clears their labels, a non-zero value with `label` adds it at the end of
    // their label lists (moved there when it was already set).
    bool SetStarredFlag(const std::vector<std::int32_t>& ids, std::int32_t starred, const wxString& label);

    // Exchanges everything but the ids of two clips, both or neither.
    bool SwapClipsData(std::int32_t a, std::int32_t b);

    // Stores an edited clip's formats, title, description and type. The tab's duplicate list (may be null) is
    // refreshed, so the old content no longer counts as stored.
    bool UpdateDataForEditClip(const std::shared_ptr<MCContentData>& clip, DuplicateCheckList* pDuplicateCheck);

    // Compacts the file and resets deletedSinceVacuum.
    bool VacuumDB();

    // Writes an unencrypted copy of the database to `path`, replacing it only once the copy is complete.
    bool SaveDBToFile(const wxString& path);

    // Labels (MyDataProviderLabels.cpp): lists of the form ",a,b," ("," when empty).

    // The label list of a clip; "" when it is missing.
    wxString GetClipTags(std::int32_t clipId);

    // The label lists of the clips joined end to end.
    wxString GetClipTags(const std::vector<std::int32_t>& ids);

    // Removes the label from the clips' lists; an empty label removes all of them.
    bool RemoveTag(const std::vector<std::int32_t>& ids, const wxString& label);

    // Renames `oldLabel` to `newLabel` (deletes it when that is empty; both empty delete every label) in the
    // starred clips and in the database's label list, all or nothing.
    bool RenameOrDeleteTag(const wxString& oldLabel, const wxString& newLabel);

    // Single clips (MyDataProviderReads.cpp). Missing clips give an empty result.

    // The formats of a clip; a failure is logged unless `quiet`.
    std::shared_ptr<MCContentDataBase> GetClipboardContentDataBase(std::int32_t clipId, bool quiet);

    // A clip with its metadata; with `decode` clear its formats stay undecoded and `data` holds the stored bytes.
    std::shared_ptr<MCContentData> GetMCContentDataFromDB(std::int32_t clipId, bool decode);

    // The clip just newer or just older than `clipId`, with its id, description and type.
    std::shared_ptr<MCContentData> GetClipboardContentDataForQuickPaste(std::int32_t clipId, bool newer);

    // The clip with `n` newer clips above it (0 is the newest). Silent.
    std::shared_ptr<MCContentDataBase> GetClipboardContentDataForLastMinusNClip(std::int32_t n);

    // The description of a clip, "" when there is none. Silent.
    wxString GetDescriptionById(std::int32_t clipId);

    // Fills the text fields of the preview record; false when the clip is missing. Silent.
    bool GetClipPreviewData(std::int32_t clipId, ClipPreviewData& preview);

private:
    // The insert of every captured clip, prepared once per connection (null until the first one).
    std::unique_ptr<wxSQLite3Statement> insertStatement;
};
