// Backups on disk: listing by modification time, the retention choice, and what a file offered for restoring is.
#include "unit/core/snippets/SnippetsFixture.h"

#include "common/FileSizeLimit.h"
#include "core/db/CipherDatabase.h"
#include "core/snippets/SNDataBase.h"
#include "core/snippets/SnippetRestore.h"

#include <fstream>
#include <sys/stat.h>
#include <utime.h>

namespace fs = std::filesystem;
using namespace qm::test;
using namespace qm::snippets;

namespace {

// Creates the file with one byte if it is absent, then sets both its access and modification times
// to the given hour and minute of one fixed day, so the listing order can only come from the time
// stamps and not from the names.
void Touch(const fs::path& file, int hour, int minute = 0) {
    if (!fs::exists(file))
        std::ofstream(file) << "x";
    const time_t when = wxDateTime(15, wxDateTime::Mar, 2026, hour, minute).GetTicks();
    utimbuf times{when, when};
    // ASSERT_EQ in a void helper only leaves the helper on failure, so the calling test goes on
    // running after a failed time change.
    ASSERT_EQ(::utime(file.c_str(), &times), 0);
}

// Walks the map in its key order, which the tests below expect to be oldest first, and keeps only
// each file's name without its folder.
std::vector<std::string> Names(const BackupMap& map) {
    std::vector<std::string> names;
    for (const auto& [time, file] : map)
        names.push_back(file.GetFullName().utf8_string());
    return names;
}

// A snippets file with one snippet, written as the program writes it.
fs::path SnippetsFile(const fs::path& file, const wxString& key, const wxString& name = "kept") {
    // A fresh hand-moved clock means no timer can fire while the file is written; the provider has
    // no owner tab.
    ManualClock clock;
    SNDataProvider provider(nullptr, false, &clock);
    EXPECT_TRUE(provider.Open(Path(file), key));
    auto item = CreateSnippetItem(SNT_TEXT);
    item->name = name;
    item->data = "text";
    EXPECT_TRUE(provider.SaveSnippetData(item));
    // Saving the item and then the database puts the snippet on disk before the provider goes away
    // at the end of the helper.
    EXPECT_TRUE(provider.SaveDatabase());
    return file;
}

} // namespace

TEST(SnippetRestore, BackupsListOldestFirstByModificationTimeAndMatchTheirDatabaseOnly) {
    const fs::path folder = MakeTempDir("backups");
    // The three dated backups are touched out of order (10, 11, 9), so neither creation order nor
    // name order can produce the expected list.
    Touch(folder / "snippets backup 2026-03-15 10-00-00.sdb", 10);
    Touch(folder / "snippets backup 2026-03-15 11-00-00.sdb", 11);
    Touch(folder / "snippets backup 2026-03-15 09-00-00.sdb", 9);
    // Same time as the 10:00 one: one entry.
    Touch(folder / "snippets backup copy.sdb", 10);
    // Not ours: other database, other case, other extension, hidden, a folder.
    Touch(folder / "notes backup 2026-03-15 08-00-00.sdb", 8);
    // The name match is case-sensitive: a capital first letter no longer matches the database's
    // name.
    Touch(folder / "Snippets backup 2026-03-15 08-00-00.sdb", 8);
    Touch(folder / "snippets backup 2026-03-15 08-00-00.SDB", 8);
    Touch(folder / "snippets backup 2026-03-15 08-00-00.db", 8);
    // A leading dot excludes the file even though the rest of its name and its extension match.
    Touch(folder / ".snippets backup hidden.sdb", 8);
    // A directory whose name looks like a backup must not be listed.
    fs::create_directory(folder / "snippets backup dir.sdb");

    // The database path need not exist: the backups picked are "snippets backup …" files with the
    // database's ".sdb" extension.
    const BackupMap map = ListBackupFiles(Path(folder), "/data/snippets.sdb");
    // Only three distinct times remain (9, 10 and 11), because the copy touched at 10:00 shares
    // its key with the dated 10:00 backup.
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(Names(map).front(), "snippets backup 2026-03-15 09-00-00.sdb");
    EXPECT_EQ(Names(map).back(), "snippets backup 2026-03-15 11-00-00.sdb");
    // A folder that does not exist gives an empty map rather than an error.
    EXPECT_TRUE(ListBackupFiles(Path(folder / "missing"), "/data/snippets.sdb").empty());
}

TEST(SnippetRestore, RetentionKeepsTheNewestAndDeletesTheRestNewestFirst) {
    BackupMap map;
    // Keys are 0, 1000, … 4000 milliseconds, so backup i is the i-th oldest and backup 4 is the
    // newest.
    for (int i = 0; i < 5; ++i)
        map[wxDateTime(wxLongLong(1000LL * i))] = wxFileName("/b", wxString::Format("s backup %d.sdb", i));
    struct Case {
        long keep;
        std::vector<wxString> deleted;
    } cases[] = {
        {5, {}},
        {9, {}},
        {-1, {}},
        {3, {"/b/s backup 1.sdb", "/b/s backup 0.sdb"}},
        {0, {"/b/s backup 4.sdb", "/b/s backup 3.sdb", "/b/s backup 2.sdb", "/b/s backup 1.sdb", "/b/s backup 0.sdb"}},
    };
    // A keep count of 5 or more, or a negative one, deletes nothing. Keep 3 of 5 deletes the two
    // oldest, listing 1 before 0. Keep 0 deletes all five, from 4 down to 0.
    for (const Case& c : cases)
        EXPECT_EQ(OldBackupsToDelete(map, "/b", "/data/s.sdb", c.keep), c.deleted) << "keep " << c.keep;
    // The path takes the database's extension.
    EXPECT_EQ(OldBackupsToDelete(map, "/b", "/data/s.db", 4), std::vector<wxString>{"/b/s backup 0.db"});
}

TEST(SnippetRestore, SourceCheckTellsGoodFilesFromEverythingElseWithoutChangingThem) {
    const fs::path folder = MakeTempDir("restore");
    // The live database, saved under key "pw"; every case below is checked against this path and
    // key.
    const fs::path database = SnippetsFile(folder / "snippets.sdb", "pw");
    const fs::path plain = SnippetsFile(folder / "plain.sdb", wxString());
    const fs::path keyed = SnippetsFile(folder / "keyed.sdb", "pw");
    // Saved under a different key, this file is expected to report OpensNeither when checked with
    // "pw".
    const fs::path other = SnippetsFile(folder / "other.sdb", "another");
    const fs::path truncated = folder / "truncated.sdb";
    {
        // A 50000-character snippet makes the file large enough that keeping only its first half
        // gives a file the check reports as Damaged rather than OpensNeither.
        const std::string bytes = ReadFileBytes(SnippetsFile(folder / "big.sdb", wxString(), wxString('x', 50000)));
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    const fs::path history = folder / "vorbel.sdb";
    {
        qm::CipherDatabase db;
        // A real database with an empty key whose only table is `log`, not `common`, is expected
        // to be NotSnippets.
        db.Open(Path(history), wxEmptyString, WXSQLITE_OPEN_READWRITE | WXSQLITE_OPEN_CREATE);
        db.ExecuteUpdate("CREATE TABLE log(id INTEGER PRIMARY KEY, data BLOB)");
    }
    const fs::path random = folder / "random.sdb";
    {
        std::ofstream out(random, std::ios::binary);
        // Fills 8192 bytes that the program never wrote, so the file opens as nothing it knows.
        for (int i = 0; i < 8192; ++i)
            out.put(static_cast<char>((i * 7919 + 13) % 251));
    }
    fs::create_directory(folder / "dir.sdb");
    // A symbolic link to the live database must still be recognised as the database itself.
    fs::create_symlink(database, folder / "link.sdb");

    struct Case {
        fs::path file;
        RestoreSource expected;
    } cases[] = {
        {keyed, RestoreSource::Good},
        {plain, RestoreSource::Good},
        {other, RestoreSource::OpensNeither},
        {random, RestoreSource::OpensNeither},
        {truncated, RestoreSource::Damaged},
        {history, RestoreSource::NotSnippets},
        {folder / "missing.sdb", RestoreSource::Missing},
        {folder / "dir.sdb", RestoreSource::Missing},
        {database, RestoreSource::IsDatabase},
        {folder / "link.sdb", RestoreSource::IsDatabase},
    };
    for (const Case& c : cases) {
        // The bytes are read before the check so the file can be compared afterwards. Directories
        // and missing files have nothing to compare and skip the comparison.
        const std::string before = fs::is_regular_file(c.file) ? ReadFileBytes(c.file) : std::string();
        EXPECT_EQ(CheckRestoreSource(Path(c.file), Path(database), "pw"), c.expected) << c.file;
        if (!before.empty()) {
            EXPECT_EQ(ReadFileBytes(c.file), before) << c.file;
        }
    }
    // The check must not create a file for a missing path, nor leave a journal beside a database
    // it opened.
    EXPECT_FALSE(fs::exists(folder / "missing.sdb")) << "the check creates nothing";
    EXPECT_FALSE(fs::exists(folder / "keyed.sdb-journal"));
}

TEST(SnippetRestore, StagedCopyReplacesTheDatabaseOnlyOnCommitAndLeavesNothingWhenItFails) {
    const fs::path folder = MakeTempDir("restore");
    const fs::path database = SnippetsFile(folder / "snippets.sdb", wxString(), "old");
    // A 200000-character name makes the source larger than the 64 KiB limit used below.
    const fs::path source = SnippetsFile(folder / "source.sdb", wxString(), wxString('n', 200000));
    const std::string old = ReadFileBytes(database);
    // Counts every entry in the folder, so a staged temporary file left behind shows up as an
    // extra entry.
    const auto countEntries = [&] { return std::distance(fs::directory_iterator(folder), fs::directory_iterator()); };
    const long entries = countEntries();

    {
        // While this limit object lives, staging the larger source is expected to fail and report
        // a non-empty error.
        FileSizeLimit limit(64 * 1024);
        StagedRestore staged(Path(source), Path(database));
        EXPECT_FALSE(staged.IsOk());
        EXPECT_FALSE(staged.GetError().empty());
        // Commit after a failed staging returns false and leaves the database untouched.
        EXPECT_FALSE(staged.Commit());
    }
    EXPECT_EQ(ReadFileBytes(database), old);
    EXPECT_EQ(countEntries(), entries) << "no temporary file left";

    {
        StagedRestore dropped(Path(source), Path(database));
        EXPECT_TRUE(dropped.IsOk());
        // A successful staging adds exactly one file next to the database; destroying it without
        // Commit removes that file again.
        EXPECT_EQ(countEntries(), entries + 1);
    }
    EXPECT_EQ(countEntries(), entries) << "an uncommitted copy goes";
    EXPECT_EQ(ReadFileBytes(database), old);

    struct stat before {};
    ::stat(database.c_str(), &before);
    StagedRestore staged(Path(source), Path(database));
    ASSERT_TRUE(staged.IsOk()) << staged.GetError();
    ASSERT_TRUE(staged.Commit()) << staged.GetError();
    EXPECT_EQ(ReadFileBytes(database), ReadFileBytes(source));
    struct stat after {};
    ::stat(database.c_str(), &after);
    EXPECT_NE(after.st_ino, before.st_ino);
    // The committed database is readable and writable by its owner only.
    EXPECT_EQ(after.st_mode & 0777, 0600u);
    // After Commit the staged file has taken the database's place, so the entry count is back
    // where it started.
    EXPECT_EQ(countEntries(), entries);
}
