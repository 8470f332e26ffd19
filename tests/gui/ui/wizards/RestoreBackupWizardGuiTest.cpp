// The restore dialog over a real snippets tab: backups listed newest first, retention, sources that must leave
// tab, unsaved edit and file alone (truncated, a history database, random bytes answered No, a full disk), a
// good restore, a backup under another password, and the backup-first run whose retention deletes the very backup
// being restored.
#include "gui/ui/snippets/SnippetsTabFixture.h"
#include "gui/ui/wizards/WizardsTestSupport.h"

#include "common/FileSizeLimit.h"
#include "common/LogCapture.h"
#include "core/db/CipherDatabase.h"
#include "ui/wizards/RestoreBackupWizard.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <fstream>
#include <sys/stat.h>
#include <utime.h>

namespace fs = std::filesystem;
using namespace qm;
using namespace qm::test;
using wiz::Press;
using wiz::RunModal;

namespace {

// A backup routine as the program has it: a copy of the tab's database in its backup folder, then the retention.
class BackingUpDialogs : public AnsweringDialogs {
public:
    // Records each call's `interactive` flag in `backups`, so tests can count backup requests and
    // check their mode. The copy always goes to the same 12-00-00 name in the tab's backup folder,
    // and retention runs right after it. With StoreXBackups=3 and seeded backups at 8, 9 and 10,
    // this fourth file pushes the 08 one out, which the last test relies on.
    SnippetBackupResult BackupDatabase(SNFrame& tab, bool interactive) override {
        backups.push_back(interactive);
        // With no open database nothing is copied, but the call has already been recorded above.
        if (!tab.IsDatabaseOpen())
            return {};
        const wxString path = GetTabBackupPath(tab.tabPath) + "/snippets backup 2026-03-15 12-00-00.sdb";
        const bool ok = tab.GetSnippetsProvider()->BackupDatabase(path);
        DeleteOldBackups(&tab);
        return {true, ok, path};
    }
};

// Sets both access and modification time to `hour`:00 local time on one fixed day. The dialog and
// retention then see the seeded backups in hour order, whatever order they were written in.
void SetTime(const fs::path& file, int hour) {
    const time_t when = wxDateTime(15, wxDateTime::Mar, 2026, hour, 0).GetTicks();
    utimbuf times{when, when};
    ASSERT_EQ(::utime(file.c_str(), &times), 0);
}

// The inode tells a file rewritten in place (same inode) from one replaced by a new file (new
// inode). The bad-source test expects the former and the good restore the latter.
ino_t Inode(const fs::path& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st.st_ino;
}

class RestoreBackupWizardGuiTest : public SnippetsTabFixture {
protected:
    // The fixture's own setup must run first. After that, every backup the code asks for goes
    // through `backingUp`, and tab 1 is set to keep three backups in folder/Backup.
    void SetUp() override {
        SnippetsTabFixture::SetUp();
        SetSnippetDialogs(&backingUp);
        backupFolder = folder / "Backup";
        fs::create_directories(backupFolder);
        UseConfig("[Tab/1]\nBackupPath=" + backupFolder.string() + "\nStoreXBackups=3\n");
    }

    // A backup of the standard content plus one snippet named after it, dated `hour`:00.
    fs::path Backup(int hour, const wxString& key = wxString()) {
        // %02d pads the hour, so hour 9 gives 09-00-00 and the list texts match the names the
        // tests expect.
        const std::string name = wxString::Format("snippets backup 2026-03-15 %02d-00-00.sdb", hour).utf8_string();
        auto items = StandardItems();
        // The extra snippet, for example "From 11" for hour 11, lets a test see which backup the
        // tab ended up showing.
        items.push_back(Text(wxString::Format("From %02d", hour), "x"));
        // `key` goes to Seed as the database password; the other-password test passes "other".
        const fs::path seeded = Seed(name, items, key);
        const fs::path file = backupFolder / name;
        // Moves the seeded file into the backup folder, where the dialog and retention look for
        // it.
        fs::rename(seeded, file);
        SetTime(file, hour);
        return file;
    }

    // Opens the tab over its database with an unsaved edit.
    fs::path StartWithUnsavedEdit() {
        const fs::path database = Seed("snippets.sdb", StandardItems());
        Start({database});
        // The edit is saved into the provider only, which leaves it dirty; the good restore later
        // shows it was never written to the file.
        auto item = CreateSnippetItem(SNT_TEXT);
        item->name = "Unsaved";
        item->data = "kept until restored";
        EXPECT_TRUE(tab->GetSnippetsProvider()->SaveSnippetData(item));
        EXPECT_TRUE(tab->GetSnippetsProvider()->dirty);
        return database;
    }

    // The tab is both parent and owner of the dialog, and each call makes a fresh dialog.
    std::unique_ptr<RestoreBackupWizard> Open() {
        return std::make_unique<RestoreBackupWizard>(tab, tab, ID_RESTORE_DIALOG, "Restore");
    }

    // Rows named `name` in the tab's open database (0 when it is not open).
    int CountNamed(const char* name) {
        // Returns 0 when there is no provider or its database is closed. After a restore that
        // leaves the tab locked, the count therefore reads 0 instead of failing.
        SNDataProvider* provider = tab->GetSnippetsProvider();
        if (!provider || !provider->IsOpen())
            return 0;
        return provider->ExecuteScalarHelper(wxString::Format("SELECT count(*) FROM common WHERE name = '%s'", name),
                                             "count");
    }

    // SetValue on a radio button sends no event, so the radio event is sent by hand. This switches
    // the dialog into custom-file mode before the path is typed.
    static void UseCustomFile(RestoreBackupWizard& dialog, const fs::path& file) {
        dialog.customFileRadio->SetValue(true);
        Press(&dialog, ID_RESTORE_CUSTOM_FILE, wxEVT_RADIOBUTTON, 1);
        dialog.customFileText->SetValue(Path(file));
    }

    // Sorted so that two listings compare equal whatever order the directory yields. It lists only
    // the top level of `folder`.
    std::vector<std::string> FolderEntries() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    BackingUpDialogs backingUp;
    fs::path backupFolder;
};

// The backups are made out of hour order (10, 11, 9), so the list order cannot come from the order
// of creation.
TEST_F(RestoreBackupWizardGuiTest, BackupsListNewestFirstAndTheNewestIsSelected) {
    Backup(10);
    Backup(11);
    Backup(9);
    Start({Seed("snippets.sdb", StandardItems())});
    // Each pass builds a new dialog, first under the light theme (setting 1) and then under the
    // dark one (setting 2).
    for (bool dark : {false, true}) {
        ApplyThemeSetting(dark ? 2 : 1);
        SetThemePalette(FillThemePalette(dark));
        auto dialog = Open();
        ASSERT_EQ(dialog->backupList->GetItemCount(), 3);
        EXPECT_EQ(dialog->backupList->GetItemText(0), "snippets backup 2026-03-15 11-00-00.sdb");
        EXPECT_EQ(dialog->backupList->GetItemText(2), "snippets backup 2026-03-15 09-00-00.sdb");
        // GetNextItem from -1 with the selected-state mask gives the first selected row, so 0
        // means the newest backup is preselected.
        EXPECT_EQ(dialog->backupList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
        EXPECT_EQ(
            RunModal(*dialog,
                     [&] {
                         EXPECT_TRUE(dialog->restoreButton->IsEnabled());
                         EXPECT_FALSE(dialog->customFileText->IsEnabled());
                         EXPECT_FALSE(dialog->browseButton->IsEnabled());
                         EXPECT_GT(dialog->backupList->GetColumnWidth(0), 200);
                         // Opening the folder is checked in the light pass only; the recorder
                         // exists only within this block.
                         if (!dark) {
                             wiz::RecordingXdgOpen xdgOpen;
                             Press(dialog.get(), ID_RESTORE_OPEN_FOLDER);
                             // The recorder may see the call only after events have run, so events
                             // are pumped for up to 10 s.
                             EXPECT_TRUE(kit::PumpUntil([&] { return !xdgOpen.Opened().empty(); }, 10000));
                             // Guards front() in case the wait above timed out.
                             if (!xdgOpen.Opened().empty()) {
                                 EXPECT_NE(xdgOpen.Opened().front().find(backupFolder.string()), std::string::npos)
                                     << xdgOpen.Opened().front();
                             }
                         }
                         kit::GrabScreen(dark ? "restore_backup_dialog_dark" : "restore_backup_dialog");
                         // As in UseCustomFile, the radio event is sent by hand. With no path
                         // typed yet, Restore must stay disabled.
                         dialog->customFileRadio->SetValue(true);
                         Press(dialog.get(), ID_RESTORE_CUSTOM_FILE, wxEVT_RADIOBUTTON, 1);
                         kit::Pump(150);
                         EXPECT_FALSE(dialog->restoreButton->IsEnabled()) << "no custom file yet";
                         EXPECT_TRUE(dialog->browseButton->IsEnabled());
                         EXPECT_FALSE(dialog->backupList->IsEnabled());
                         // Cancelling makes RunModal return wxID_CANCEL, which the outer check
                         // expects.
                         dialog->EndModal(wxID_CANCEL);
                     }),
            wxID_CANCEL);
    }
}

// Five backups at hours 5 to 9 with StoreXBackups=3. Retention deletes the two oldest, 05 and 06,
// and keeps 07, 08 and 09.
TEST_F(RestoreBackupWizardGuiTest, RetentionKeepsTheNewestOfTheTab) {
    for (int hour = 5; hour <= 9; ++hour)
        Backup(hour);
    Start({Seed("snippets.sdb", StandardItems())});
    DeleteOldBackups(tab);
    EXPECT_EQ(GetBackupFiles(tab).size(), 3u);
    EXPECT_FALSE(fs::exists(backupFolder / "snippets backup 2026-03-15 05-00-00.sdb"));
    EXPECT_FALSE(fs::exists(backupFolder / "snippets backup 2026-03-15 06-00-00.sdb"));
    EXPECT_TRUE(fs::exists(backupFolder / "snippets backup 2026-03-15 07-00-00.sdb"));
    // Here the tab section has no StoreXBackups and [Options/Backup] sets -1; the three remaining
    // files all stay.
    UseConfig("[Options/Backup]\nStoreXBackups=-1\n[Tab/1]\nBackupPath=" + backupFolder.string() + "\n");
    DeleteOldBackups(tab);
    EXPECT_EQ(GetBackupFiles(tab).size(), 3u) << "negative keeps all";
    // A count of 0 for the tab deletes every backup of the tab.
    UseConfig("[Tab/1]\nBackupPath=" + backupFolder.string() + "\nStoreXBackups=0\n");
    DeleteOldBackups(tab);
    EXPECT_TRUE(GetBackupFiles(tab).empty());
}

// The file's bytes, its inode and the folder listing are taken before any source is tried, so each
// case below can be checked against them.
TEST_F(RestoreBackupWizardGuiTest, BadSourcesLeaveTabUnsavedEditAndFileAsTheyWere) {
    const fs::path database = StartWithUnsavedEdit();
    const std::string before = ReadFileBytes(database);
    const ino_t inode = Inode(database);
    const std::vector<std::string> entries = FolderEntries();

    // Half of a valid database holding one 60000-character snippet. The scratch big.sdb stays in
    // the folder and is part of `all`.
    const fs::path truncated = folder / "truncated.sdb";
    {
        const std::string bytes = ReadFileBytes(Seed("big.sdb", {Text("Big", wxString('b', 60000))}));
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    // A readable SQLite file with only a log table and an options table. The block closes it
    // before the dialog reads it.
    const fs::path history = folder / "vorbel.sdb";
    {
        CipherDatabase db;
        db.Open(Path(history), wxEmptyString, WXSQLITE_OPEN_READWRITE | WXSQLITE_OPEN_CREATE);
        db.ExecuteUpdate("CREATE TABLE log(id INTEGER PRIMARY KEY, data BLOB)");
        db.ExecuteUpdate("CREATE TABLE options(name TEXT, value TEXT)");
    }
    // 16384 bytes from a fixed arithmetic sequence. The dialog treats this file as a database
    // under some other password.
    const fs::path random = folder / "random.sdb";
    {
        std::ofstream out(random, std::ios::binary);
        for (int i = 0; i < 16384; ++i)
            out.put(static_cast<char>((i * 7919 + 13) % 251));
    }
    // Its 300000-character snippet makes the file larger than the 64 KiB limit used in the
    // disk-full case, so copying it fails.
    const fs::path large = Seed("large.sdb", {Text("Large", wxString('l', 300000))});
    // Taken after all sources exist, so the check in each case catches only files that a restore
    // leaves behind.
    const std::vector<std::string> all = FolderEntries();

    // Any question the dialog asks during these cases is answered No.
    messageAnswer = wxNO;
    // Each case names the source, a text expected in a message or the log, and whether the press
    // runs under the file-size limit.
    struct Case {
        fs::path source;
        std::string expected; // in the message, or in the log
        bool diskFull = false;
    } cases[] = {
        {truncated, "is damaged"},
        {history, "is not a snippets database"},
        {random, "does not open with this tab's password"},
        {database, "is the database of this tab itself"},
        {large, "Restore database: can't copy file.", true},
    };
    // Messages and the log capture start fresh for each case, so any text matched belongs to that
    // case alone.
    for (const Case& c : cases) {
        messages.clear();
        LogCapture log;
        auto dialog = Open();
        EXPECT_EQ(RunModal(*dialog,
                           [&] {
                               UseCustomFile(*dialog, c.source);
                               if (c.diskFull) {
                                   // The limit lives only in this block around the press, so the
                                   // checks after it run without it.
                                   FileSizeLimit limit(64 * 1024);
                                   Press(dialog.get(), ID_RESTORE_RESTORE);
                               } else {
                                   Press(dialog.get(), ID_RESTORE_RESTORE);
                               }
                               // A refused source keeps the dialog open. Ending it with -2 tells
                               // that apart from the dialog closing itself, which returns 0.
                               EXPECT_TRUE(dialog->IsModal()) << c.source;
                               dialog->EndModal(-2);
                           }),
                  -2);
        // A case passes if its text appears either in a message or only in the log.
        const bool said =
            log.Contains(c.expected) || std::any_of(messages.begin(), messages.end(), [&](const wxString& m) {
                return m.utf8_string().find(c.expected) != std::string::npos;
            });
        EXPECT_TRUE(said) << c.source << ": " << (messages.empty() ? std::string() : messages.back().utf8_string());
        // Same bytes and same inode mean the tab's file was neither rewritten nor replaced.
        EXPECT_EQ(ReadFileBytes(database), before) << c.source;
        EXPECT_EQ(Inode(database), inode);
        EXPECT_EQ(FolderEntries(), all) << "no temporary file left by " << c.source;
        EXPECT_TRUE(tab->IsDatabaseOpen());
        // The tab stays open and dirty, and the unsaved row is still in the open database, so a
        // refused restore never drops the edit.
        EXPECT_TRUE(tab->GetSnippetsProvider()->dirty) << "the unsaved edit stays";
        EXPECT_EQ(CountNamed("Unsaved"), 1);
    }
    // The name rule of the dialog itself.
    for (const char* name : {"notes.SDB", "notes.db"}) {
        LogCapture log;
        auto dialog = Open();
        RunModal(*dialog, [&] {
            UseCustomFile(*dialog, folder / name);
            Press(dialog.get(), ID_RESTORE_RESTORE);
            EXPECT_TRUE(dialog->IsModal());
            dialog->EndModal(-2);
        });
        EXPECT_TRUE(log.Contains("invalid file name")) << name;
    }
    // None of the refused cases reached a backup request.
    EXPECT_TRUE(backingUp.backups.empty()) << "nothing asked for a backup";
}

TEST_F(RestoreBackupWizardGuiTest, AGoodBackupReplacesTheFileAndTheTabShowsIt) {
    const fs::path backup = Backup(11);
    const fs::path database = StartWithUnsavedEdit();
    const ino_t inode = Inode(database);
    auto dialog = Open();
    // The only backup, hour 11, is preselected, so pressing Restore restores it and the dialog
    // closes itself with 0.
    EXPECT_EQ(RunModal(*dialog, [&] { Press(dialog.get(), ID_RESTORE_RESTORE); }), 0);
    // The file now matches the backup byte for byte and has a new inode, so it was replaced by
    // another file rather than written over.
    EXPECT_EQ(ReadFileBytes(database), ReadFileBytes(backup));
    EXPECT_NE(Inode(database), inode);
    struct stat st {};
    ::stat(database.c_str(), &st);
    // The replacing file is readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The tab reopens on the restored file. Its marker snippet is found, the unsaved row is gone
    // and the provider is no longer dirty.
    EXPECT_TRUE(tab->IsDatabaseOpen());
    EXPECT_TRUE(Find("From 11").IsOk());
    EXPECT_EQ(CountNamed("Unsaved"), 0) << "the unsaved edit was dropped, not written";
    EXPECT_FALSE(tab->GetSnippetsProvider()->dirty);
}

TEST_F(RestoreBackupWizardGuiTest, ABackupUnderAnotherPasswordIsRestoredAfterABackupAndOpensWithIt) {
    // The backup is encrypted with "other", unlike the tab's database. With Yes as the answer to
    // the dialog's question, the restore goes ahead after one backup.
    const fs::path backup = Backup(11, "other");
    const fs::path database = StartWithUnsavedEdit();
    messageAnswer = wxYES;
    auto dialog = Open();
    EXPECT_EQ(RunModal(*dialog, [&] { Press(dialog.get(), ID_RESTORE_RESTORE); }), 0);
    ASSERT_EQ(backingUp.backups.size(), 1u) << "the current database was backed up first";
    // The backup went to the fixed name BackingUpDialogs uses and holds the unsaved row, so the
    // edit survives there even though the restore drops it.
    EXPECT_EQ(FileRows(backupFolder / "snippets backup 2026-03-15 12-00-00.sdb").find("Unsaved") != std::string::npos,
              true);
    EXPECT_EQ(ReadFileBytes(database), ReadFileBytes(backup));
    // The restored file needs the other password, so the tab stays closed until LoadDatabase is
    // called with it.
    EXPECT_FALSE(tab->IsDatabaseOpen()) << "the password panel asks";
    tab->LoadDatabase("other");
    EXPECT_TRUE(tab->IsDatabaseOpen());
    EXPECT_TRUE(Find("From 11").IsOk());
}

TEST_F(RestoreBackupWizardGuiTest, BackingUpFirstCannotDeleteTheBackupBeingRestored) {
    // Seeded in the order 9, 10, 8, but dated so that the 08 backup is the oldest and is listed
    // last, at row 2.
    Backup(9);
    Backup(10);
    const fs::path oldest = Backup(8);
    // Read before the run, because retention deletes this very file during it.
    const std::string restored = ReadFileBytes(oldest);
    const fs::path database = StartWithUnsavedEdit();
    auto dialog = Open();
    EXPECT_EQ(RunModal(*dialog,
                       [&] {
                           // Row 2 is picked instead of the preselected newest row.
                           dialog->backupList->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                           EXPECT_EQ(dialog->backupList->GetItemText(2), "snippets backup 2026-03-15 08-00-00.sdb");
                           // With this box ticked, Restore asks for a backup first.
                           dialog->backupFirstCheck->SetValue(true);
                           Press(dialog.get(), ID_RESTORE_RESTORE);
                       }),
              0);
    // One backup, requested with interactive false. Adding it made four files against a limit of
    // three, so the 08 one was deleted.
    EXPECT_EQ(backingUp.backups, std::vector<bool>{false});
    EXPECT_FALSE(fs::exists(oldest)) << "retention removed it";
    // The database still ends up with the 08 content, although the file it came from is gone.
    EXPECT_EQ(ReadFileBytes(database), restored);
    EXPECT_TRUE(Find("From 08").IsOk());
}

} // namespace
