#include "core/snippets/SNDataProvider.h"

#include "core/db/Savepoint.h"

#include "core/EventSources.h"
#include "core/db/PrivateFile.h"

#include <wx/config.h>
#include <wx/debug.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <sqlite3.h>

namespace {

// The text is kept exactly: it is what sqlite_master holds in every snippets file.
const char* const CreateCommonTable =
    "CREATE TABLE common(id INTEGER PRIMARY KEY AUTOINCREMENT,pid INTEGER not null default 0,pos INTEGER not null "
    "default 1000,type INTEGER not null default 2,name TEXT not null default '',data TEXT not null default '',"
    "description TEXT not null default '');";

constexpr int WrongOrMissingKey = 26;

// The file name that gets the demo snippets when it is new.
const char* const DefaultFileName = "snippets.sdb";

} // namespace

SNDataProvider::SNDataProvider(SnippetsOwnerTab* owner, bool readOnlyTab, qm::EventSources* eventSources)
    : readOnly(readOnlyTab), ownerTab(owner), sources(eventSources ? *eventSources : qm::GetToolkitEventSources()) {
    reloadTimer = sources.MakeTimer([this] { OnTimerReloadDB(); });
    saveTimer = sources.MakeTimer([this] { OnTimerSaveDB(); });
}

SNDataProvider::~SNDataProvider() {
    SNDataProvider::CloseDatabase();
    saveTimer.reset();
    reloadTimer.reset();
}

void SNDataProvider::CloseDatabase() {
    if (db && db->IsOpen())
        SaveDatabase();
    MyDataProviderBase::CloseDatabase();
    StopReloadTimer();
    watcher.reset();
}

bool SNDataProvider::Open(const wxString& path, const wxString& newKey) {
    CloseDatabase();
    fileName = path;
    key = newKey;
    encrypted = false;

    bool watch = false;
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        watch = config->ReadBool("/Options/WatchSnippetsDB", false);
        if (ownerTab)
            watch = config->ReadBool(ownerTab->GetTabPath() + "/WatchSnippetsDB", watch);
    }

    try {
        OpenConnection(":memory:", wxString());
        // After the connection: opening it closes whatever the provider held, watcher included.
        if (watch)
            StartFileWatcher(true);
        // A missing file is created (empty and private) now; the memory database then starts empty.
        if (!qm::PreparePrivateFile(fileName))
            throw wxSQLite3Exception(SQLITE_CANTOPEN, _("The database file or its folder cannot be created."));
        // Saves that died (a killed process) left their temporaries beside the file; running ones hold theirs.
        qm::RemoveStaleTemporaryFiles(fileName);
        qm::LoadDatabaseFile(*db, fileName, key);
        knownFile = qm::FileIdentity::Of(fileName);
        dirty = false;
        encrypted = !key.empty();

        if (db->TableExists("common")) {
            bool hasDescription = false;
            {
                wxSQLite3ResultSet columns = db->ExecuteQuery("PRAGMA table_info(common);");
                while (columns.NextRow())
                    if (columns.GetString("name") == "description")
                        hasDescription = true;
            }
            if (!hasDescription) {
                db->ExecuteUpdate("Alter table common add description TEXT not null default '';");
                if (!readOnly)
                    NeedSaveDatabase();
            }
        } else {
            qm::Savepoint transaction(*db);
            db->ExecuteUpdate(CreateCommonTable);
            if (fileName.EndsWith(DefaultFileName) && !readOnly)
                CreateDemoSnippets();
            transaction.Release();
            if (!readOnly)
                NeedSaveDatabase();
        }
        return true;
    } catch (const wxSQLite3Exception& e) {
        const int code = e.GetErrorCode() & 0xFF;
        // 26 is the normal outcome of a wrong or missing password: the tab asks for it again.
        if (code != WrongOrMissingKey)
            wxLogError("Can't open database: %s.\nError (%d): %s", path, code, e.GetMessage());
        // A half-loaded memory database must never be written over the file.
        dirty = false;
        encrypted = false;
        CloseDatabase();
        return false;
    }
}

bool SNDataProvider::IsEncrypted() {
    return IsOpen() && encrypted;
}

void SNDataProvider::ReKey(const wxString& newKey) {
    if (readOnly) {
        wxFAIL_MSG("Database should be writable");
        throw wxSQLite3Exception(SQLITE_READONLY, _("The snippets database is open read-only."));
    }
    if (!db || !db->IsOpen())
        throw wxSQLite3Exception(SQLITE_MISUSE, "Database should be opened");
    // The old file is replaced only by a complete new one: when the write fails, the file, the key and the
    // pending changes stay as they were, and the caller hears of it.
    qm::WriteDatabaseFile(*db, fileName, newKey);
    key = newKey;
    encrypted = !newKey.empty();
    knownFile = qm::FileIdentity::Of(fileName);
    ownSaveInProgress = true;
    dirty = false;
}

void SNDataProvider::NeedSaveDatabase() {
    wxCHECK_RET(!readOnly, wxString());
    dirty = true;
    saveTimer->StartOnce(SaveDelayMs);
}

bool SNDataProvider::SaveDatabase() {
    if (readOnly || !dirty)
        return true;
    if (!db || !db->IsOpen())
        return false;
    try {
        qm::WriteDatabaseFile(*db, fileName, key);
    } catch (const wxSQLite3Exception& e) {
        wxLogError("Can't save database: %s.\nError (%d): %s", fileName, e.GetErrorCode() & 0xFF, e.GetMessage());
        // Nothing of ours reached the file: the next change seen there is someone else's.
        ownSaveInProgress = false;
        return false;
    }
    knownFile = qm::FileIdentity::Of(fileName);
    ownSaveInProgress = true;
    dirty = false;
    return true;
}

bool SNDataProvider::BackupDatabase(const wxString& target) {
    if (!db || !db->IsOpen())
        return false;
    try {
        qm::WriteDatabaseFile(*db, target, key);
        return true;
    } catch (const wxSQLite3Exception& e) {
        wxLogError("Can't backup database: %s.\nError (%d): %s", fileName, e.GetErrorCode() & 0xFF, e.GetMessage());
        return false;
    }
}

void SNDataProvider::StartFileWatcher(bool on) {
    if (!on) {
        StopReloadTimer();
        watcher.reset();
        return;
    }
    watcher.reset();
    wxFileName file(fileName);
    file.MakeAbsolute();
    watcher =
        sources.WatchFolder(file.GetPath(), [this](const qm::FolderChange& change) { OnSnippetsFileChanged(change); });
}

void SNDataProvider::OnSnippetsFileChanged(const qm::FolderChange& change) {
    bool ours = false;
    switch (change.kind) {
    case qm::FolderChange::Create:
    case qm::FolderChange::Modify:
        ours = IsOwnFile(change.path);
        break;
    case qm::FolderChange::Rename:
        // Programs that write safely replace the file by renaming a new one over it.
        ours = IsOwnFile(change.newPath);
        break;
    default:
        break;
    }
    if (ours)
        reloadTimer->StartOnce(ReloadDelayMs);
}

void SNDataProvider::OnTimerSaveDB() {
    wxCHECK_RET(db && db->IsOpen(), "Database should be opened");
    wxCHECK_RET(!readOnly, "Database should be writable");
    try {
        db->Vacuum();
    } catch (const wxSQLite3Exception&) {
        // Only keeps the file small; the save below is what matters.
    }
    SaveDatabase();
}

void SNDataProvider::OnTimerReloadDB() {
    // The file as we last read or wrote it: the events came from our own save.
    const bool unchanged = qm::FileIdentity::Of(fileName) == knownFile;
    ownSaveInProgress = false;
    if (unchanged)
        return;
    if (ownerTab && ownerTab->HasOpenEditors()) {
        reloadTimer->StartOnce(ReloadRetryMs);
        return;
    }
    // The tab replaces this provider when it reloads; it only queues the reload, and nothing here runs after.
    if (ownerTab)
        ownerTab->PostReloadDatabaseAfterFileChange();
}

void SNDataProvider::StopReloadTimer() {
    if (reloadTimer)
        reloadTimer->Stop();
}

bool SNDataProvider::IsOwnFile(const wxString& path) const {
    return !path.empty() && wxFileName(path).SameAs(wxFileName(fileName));
}
