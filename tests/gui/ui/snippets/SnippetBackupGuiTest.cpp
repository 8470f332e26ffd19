// Backups of a snippets tab with a clock moved by hand: the first check a minute after loading, the schedule by
// "/Period" and "/LastBackup", the file's name and mode, encrypted backups, a closed database, and the messages of
// a backup made on request.
#include "gui/ui/snippets/SnippetWindowsFixture.h"

#include "common/LogCapture.h"

#include <algorithm>
#include <fstream>

#include <sys/stat.h>

using namespace qm::test;
using kit::Pump;

namespace {

namespace fs = std::filesystem;

// Fixed wall-clock time in seconds that the backup code reads as "now", so backup names and stamps
// can be predicted; for example, the first backup's stamp is expected at kNow - 30,000.
constexpr std::int64_t kNow = 1'780'000'000; // 2026-05-28

// Gives each test two separate clocks: `clock` drives the tab's timers in milliseconds, and the
// field `now` is the wall time in seconds seen by the backup code, so a test can move one without
// the other.
class SnippetBackupGuiTest : public SnippetWindowsFixture {
protected:
    void SetUp() override {
        SnippetWindowsFixture::SetUp();
        // The fixture keeps ownership of the manual clock through `clock`; `sources` only borrows
        // the pointer, so it stays valid for as long as the fixture lives.
        clock = std::make_unique<ManualClock>();
        sources = clock.get();
        // The lambda reads `now` on every call instead of copying it, so a test that changes `now`
        // later is seen by the next backup check.
        GetSnippetBackupEnvironment().Now = [this] { return now; };
    }

    // Lists the backup folder's files sorted by path, so index 0 is the oldest name; if the folder
    // does not exist the list is empty, which lets tests check for "no backup" without creating
    // it.
    std::vector<fs::path> Backups() {
        std::vector<fs::path> files;
        if (fs::exists(backupFolder()))
            for (const auto& entry : fs::directory_iterator(backupFolder()))
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    // -12345 is only a sentinel for a missing entry, so a test can tell "never stamped" apart from
    // any real stamp, including 0.
    long LastBackup() { return wxConfigBase::Get()->ReadLong("/Tab/1/LastBackup", -12345); }

    std::int64_t now = kNow;
};

TEST_F(SnippetBackupGuiTest, TheFirstCheckComesAMinuteAfterLoadingThenEveryDay) {
    fs::create_directories(backupFolder());
    Start({Seed("snippets.sdb", StandardItems())});
    // 59,999 ms is one short of a minute, so the first check has not run yet; the single extra
    // millisecond below fires it.
    clock->Advance(59'999);
    EXPECT_TRUE(Backups().empty());
    clock->Advance(1);
    const auto backups = Backups();
    ASSERT_EQ(backups.size(), 1u) << "a new tab is backed up by its first check";
    const wxString expected =
        "snippets backup " + wxDateTime(static_cast<time_t>(kNow)).Format("%Y-%m-%d %H-%M-%S") + ".sdb";
    EXPECT_EQ(Path(backups[0].filename()), expected);
    // The stamp written is 30,000 s before `now`, not `now` itself, so a later check measures its
    // period from that earlier point.
    EXPECT_EQ(LastBackup(), kNow - 30'000);
    EXPECT_EQ(retentionRuns, 1);
    struct stat info {};
    ASSERT_EQ(stat(backups[0].c_str(), &info), 0);
    // Masking with 0777 keeps only the permission bits; 0600 means the owner can read and write
    // and nobody else has any access.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "backups are private";
    EXPECT_NE(FileRows(backups[0]).find("Signature"), std::string::npos);

    // A day later, with "/Period" 1: the stamp lies 24 h + 30,000 s back.
    wxConfigBase::Get()->Write("/Tab/1/Period", 1L);
    // Wall time jumps a full day while the timer clock moves one millisecond short of a day, so
    // only the next millisecond can start the daily check; the elapsed time is then 86,400 +
    // 30,000 s, which exceeds a 1-day period.
    now += 86'400;
    clock->Advance(86'400'000 - 1);
    EXPECT_EQ(Backups().size(), 1u);
    clock->Advance(1);
    EXPECT_EQ(Backups().size(), 2u);
    EXPECT_EQ(LastBackup(), now - 30'000);
}

TEST_F(SnippetBackupGuiTest, ThePeriodDecidesAndAFutureStampBacksUp) {
    Start({Seed("snippets.sdb", StandardItems())});
    // Each row sets the tab's period and stamp, runs one check directly, and states whether a
    // backup should follow; with the 3-day default, a stamp 259,199 s old is still inside the
    // period, while one 259,200 s old is due.
    struct Case {
        const char* period; // "/Tab/1/Period"; null: the global default of 3 days
        std::int64_t last;
        bool backup;
    } cases[] = {
        {"1", kNow - 30'000, false},
        {"0", 0, false},
        {"-1", 0, false},
        {"1", kNow + 3'600, true}, // in the future: the clock was set back
        {nullptr, kNow - 3 * 86'400 + 1, false},
        {nullptr, kNow - 3 * 86'400, true},
    };
    for (const Case& c : cases) {
        wxConfigBase* config = wxConfigBase::Get();
        // The old entry is deleted first so that a row with a null period falls back to the
        // default instead of keeping the previous row's value.
        config->DeleteEntry("/Tab/1/Period");
        if (c.period)
            config->Write("/Tab/1/Period", wxString(c.period));
        config->Write("/Tab/1/LastBackup", static_cast<long>(c.last));
        // `retentionRuns` grows by one for each backup attempt, so the difference before and after
        // the check tells whether a backup was tried.
        const int attempts = retentionRuns;
        // Stopping the timer first means that IsRunning afterwards proves the check itself
        // restarted it.
        tab->backupTimer->Stop();
        GetSnippetDialogs().CheckPeriodicBackup(*tab);
        const char* period = c.period ? c.period : "default";
        EXPECT_EQ(retentionRuns, attempts + (c.backup ? 1 : 0)) << period << " " << c.last;
        EXPECT_EQ(LastBackup(), c.backup ? kNow - 30'000 : c.last) << period << " " << c.last;
        EXPECT_TRUE(tab->backupTimer->IsRunning()) << "the next check in 24 hours";
    }
    // Both backing-up rows run at the same `now`, so they produce one name and one file.
    EXPECT_EQ(Backups().size(), 1u) << "both backups of the same second have one name";

    // With no tab period, a global period of 0 prevents any backup even though a stamp of 0 is
    // long overdue.
    wxConfigBase::Get()->Write("/Options/Backup/Period", 0L);
    wxConfigBase::Get()->DeleteEntry("/Tab/1/Period");
    wxConfigBase::Get()->Write("/Tab/1/LastBackup", 0L);
    const int attempts = retentionRuns;
    GetSnippetDialogs().CheckPeriodicBackup(*tab);
    EXPECT_EQ(retentionRuns, attempts) << "the global period applies when the tab has none";
}

TEST_F(SnippetBackupGuiTest, AClosedDatabaseIsNeverBackedUp) {
    Start({Seed("locked.sdb", StandardItems(), "pw")});
    ASSERT_FALSE(tab->IsDatabaseOpen());
    // A locked tab is turned away before any work: `attempted` stays false, and no file, message,
    // retention run or stamp follows.
    const SnippetBackupResult result = GetSnippetDialogs().BackupDatabase(*tab, true);
    EXPECT_FALSE(result.attempted);
    GetSnippetDialogs().CheckPeriodicBackup(*tab);
    EXPECT_TRUE(Backups().empty());
    EXPECT_TRUE(messages.empty()) << "no message at all";
    EXPECT_EQ(retentionRuns, 0) << "nor the retention step";
    EXPECT_EQ(LastBackup(), -12345);
}

TEST_F(SnippetBackupGuiTest, AnEncryptedBackupOpensOnlyWithItsPasswordAndAFileWithoutExtensionKeepsTheDot) {
    Start({Seed("secret", StandardItems(), "pw")});
    tab->LoadDatabase("pw");
    ASSERT_TRUE(tab->IsDatabaseOpen());
    const SnippetBackupResult result = GetSnippetDialogs().BackupDatabase(*tab, false);
    ASSERT_TRUE(result.ok);
    // The seed file "secret" has no extension, so the backup name ends in the dot that would come
    // before one.
    EXPECT_TRUE(result.path.EndsWith("."));
    const auto backups = Backups();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(Path(backups[0]), result.path);
    // FileRows reports "(cannot open)" when the database cannot be read, here because no password
    // was given.
    EXPECT_EQ(FileRows(backups[0]), "(cannot open)") << "not without the password";
    EXPECT_NE(FileRows(backups[0], "pw").find("Signature"), std::string::npos);
    EXPECT_TRUE(messages.empty()) << "not interactive";
}

TEST_F(SnippetBackupGuiTest, TheMessagesOfABackupOnRequest) {
    Start({Seed("snippets.sdb", StandardItems())});
    std::vector<long> styles;
    std::vector<wxString> captions;
    // Every message box is recorded, and `messageAnswer` is returned as the button pressed, so the
    // test decides how each box is answered.
    SetMessageBoxHandler([&](const wxString& message, const wxString& caption, long style, wxWindow*) {
        messages.push_back(message);
        captions.push_back(caption);
        styles.push_back(style);
        return messageAnswer;
    });
    messageAnswer = wxCANCEL;
    Command(MENU_ID_SN_BACKUP);
    ASSERT_EQ(messages.size(), 1u);
    const auto backups = Backups();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(messages[0],
              "The database backup was completed successfully.\n\n" + Path(backups[0]) + "\n\nOpen folder?");
    EXPECT_EQ(captions[0], wxTheApp->GetAppDisplayName());
    EXPECT_EQ(styles[0], wxOK | wxCANCEL | wxCANCEL_DEFAULT);
    EXPECT_TRUE(openedFolders.empty()) << "Cancel opens nothing";

    // Moving one second ahead gives the second backup its own name instead of reusing the first
    // one's.
    now += 1;
    messageAnswer = wxOK;
    Command(MENU_ID_SN_BACKUP);
    ASSERT_EQ(openedFolders.size(), 1u);
    EXPECT_EQ(openedFolders[0], Path(backupFolder()));

    // A folder that cannot be written.
    GetSnippetBackupEnvironment().BackupFolder = [this](const wxString&) { return Path(folder / "a-file"); };
    std::ofstream(folder / "a-file") << "x";
    const long stamp = LastBackup();
    now += 1;
    LogCapture log;
    Command(MENU_ID_SN_BACKUP);
    // Index 2 is the third box, after the two success messages.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2], "Backup failed");
    EXPECT_EQ(captions[2], "Message");
    EXPECT_EQ(styles[2], wxOK | wxCENTRE);
    EXPECT_EQ(LastBackup(), stamp) << "a failure writes no stamp";
    // Three commands gave three retention runs; the failed attempt counts too.
    EXPECT_EQ(retentionRuns, 3) << "the retention step follows every attempt";
}

} // namespace
