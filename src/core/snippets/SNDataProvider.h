// The provider of one snippets database. The whole file is loaded into an in-memory database (decrypted with
// the tab's password); every change is made there and marks the provider dirty, and the memory database is
// written back to the file, whole and atomically, a minute after the last change and at close. Optionally the
// file's folder is watched, and an outside change of the file makes the owning tab reload it 10 s later.
#pragma once

#include "core/db/DatabaseFileCopy.h"
#include "core/db/MyDataProviderBase.h"
#include "core/snippets/SnippetSinks.h"

#include <cstdint>
#include <memory>

class SNDataBase;

namespace qm {
class EventSources;
class FolderWatch;
class OneShotTimer;
struct FolderChange;
} // namespace qm

class SNDataProvider : public MyDataProviderBase {
public:
    static constexpr int SaveDelayMs = 60000;
    static constexpr int ReloadDelayMs = 10000;
    static constexpr int ReloadRetryMs = 1000;

    bool dirty = false;             // the memory database holds changes not yet written to the file
    bool readOnly = false;          // no change is allowed and nothing is ever written
    wxString fileName;              // the database file
    wxString key;                   // the password of the file; empty: not encrypted
    bool ownSaveInProgress = false; // set by a successful save until the next reload check
    SnippetsOwnerTab* ownerTab = nullptr;

    // A provider without connection; `sources` gives the timers and the watcher (the toolkit's by default).
    SNDataProvider(SnippetsOwnerTab* owner, bool readOnlyTab, qm::EventSources* sources = nullptr);
    ~SNDataProvider() override;

    // Saves pending changes, closes the memory database and stops watching. The save timer is left running; it
    // only reports the missing connection if it fires.
    void CloseDatabase() override;

    // Loads the file at `path` (created empty when missing) with `key` into a new memory database, creating or
    // upgrading table `common`. Temporaries that killed saves left beside the file are removed. False on failure,
    // without connection; a wrong or missing key is not logged.
    bool Open(const wxString& path, const wxString& newKey) override;

    // True when the file was opened with a password.
    bool IsEncrypted() override;

    // Writes the whole database (pending changes included) to the file under `newKey` ("" stores it plain) and
    // keeps that key. The old file stays in place until the new one is complete. Throws wxSQLite3Exception when the
    // write fails (or the provider is read-only or closed); the file, the old key and the pending changes then stay.
    void ReKey(const wxString& newKey) override;

    // Marks the memory database changed and (re)starts the 60 s save timer.
    void NeedSaveDatabase();

    // Writes the memory database to the file when it is dirty; true when nothing needed writing or it was
    // written. A failure is logged and leaves the provider dirty.
    bool SaveDatabase();

    // Writes a copy of the memory database (unsaved changes included) to `target`, under `key`.
    bool BackupDatabase(const wxString& target);

    // Starts (replacing any watcher) or stops watching the file's folder.
    void StartFileWatcher(bool on);
    bool IsWatching() const { return watcher != nullptr; }

    // Handlers of the watcher and the two timers.
    void OnSnippetsFileChanged(const qm::FolderChange& change);
    void OnTimerSaveDB();
    void OnTimerReloadDB();

    // Row operations (SNDataProviderRows.cpp).

    // The item of the row `snippetId`; empty when missing or on failure.
    std::shared_ptr<SNDataBase> GetSnippetData(std::int32_t snippetId);
    // Inserts the item (id -1, which then gets the new row id) or updates its row.
    bool SaveSnippetData(const std::shared_ptr<SNDataBase>& item);
    // Deletes the item with everything below it and moves its later siblings up by one.
    bool DeleteSnippet(std::int32_t snippetId);
    // Copies the item with everything below it under `newParentId`; the copy keeps the item's position. The id
    // of the copy, 0 on failure or when the target lies inside the item itself.
    std::int32_t CopySnippet(std::int32_t snippetId, std::int32_t newParentId);
    // Copies an item of another snippets database with everything below it to the end of the top level here.
    std::int32_t CopySnippetFromOtherDB(SNDataProvider* pdb, std::int32_t snippetId);
    // The number of items directly in folder `parentId` (0: the top level).
    std::int32_t GetCountChildForId(std::int32_t parentId);
    // The demo folders and snippets of a new default file.
    void CreateDemoSnippets();
    // Text of one column (`field`: a column name of `common`) of a row; "" when missing or on failure.
    wxString GetSnippetFieldText(std::int32_t snippetId, const wxString& field);
    int ExecuteScalarHelper(const wxString& sql, const wxString& whatFailed);
    int ExecuteUpdateHelper(const wxString& sql, const wxString& whatFailed);

    // Tree and menu fills (SNDataProviderTree.cpp).

    // Adds the items of folder `parentId` under `parent`, folders recursively. Without a parent item it refills
    // the whole tree under a new root. `search` is a LIKE pattern, "" for everything: then folders always
    // qualify, but a folder left without matches is dropped again.
    bool FillTree(SnippetTreeSink& tree, SnippetTreeItem parent, std::int32_t parentId, const wxString& search);
    // Adds the item `snippetId` under `parent`, after `previous` or at the end, with its whole subtree.
    SnippetTreeItem InsertItemInTree(SnippetTreeSink& tree, SnippetTreeItem parent, SnippetTreeItem previous,
                                     std::int32_t snippetId);
    // Adds the items of folder `parentId` to the paste menu, folders as submenus; false for a closed database.
    bool FillClipMenu(SnippetMenuSink& owner, wxMenu* menu, std::int32_t parentId);
    // Numbers the children of `folder` 1, 2, 3 ... in tree order.
    void UpdateFolderPosFromTree(SnippetTreeSink& tree, SnippetTreeItem folder);

private:
    void StopReloadTimer();
    bool IsOwnFile(const wxString& path) const;
    bool WouldCopyIntoItself(std::int32_t snippetId, std::int32_t newParentId);
    std::int32_t CopyOneSnippet(std::int32_t snippetId, std::int32_t newParentId);
    std::int32_t CopyOneFromOther(SNDataProvider& other, std::int32_t snippetId, std::int32_t parentId,
                                  std::int32_t position);
    void DeleteDescendants(std::int32_t snippetId);

    qm::EventSources& sources;
    std::unique_ptr<qm::FolderWatch> watcher;
    std::unique_ptr<qm::OneShotTimer> reloadTimer;
    std::unique_ptr<qm::OneShotTimer> saveTimer;
    bool encrypted = false;
    // The file as this provider last read or wrote it: a reload check that finds it so was caused by ourselves.
    qm::FileIdentity knownFile;
};
