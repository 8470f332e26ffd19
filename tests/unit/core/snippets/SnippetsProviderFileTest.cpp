// The snippets provider's file side: loading, creating, upgrading, saving, encryption, backup and rekey.
#include "unit/core/snippets/SnippetsFixture.h"

#include "common/FileSizeLimit.h"
#include "common/LogCapture.h"
#include "core/db/CipherDatabase.h"
#include "core/db/PrivateFile.h"
#include "core/snippets/SNDataBase.h"

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qm::test;

namespace {

// Drives a real SNDataProvider on a temporary folder and a ManualClock to check the file side:
// what Open creates or upgrades, what SaveDatabase, BackupDatabase and ReKey put on disk, and what
// each leaves in the folder. The helpers in the anonymous namespace inspect the results without
// going through the provider. HasPlainHeader looks at the first bytes. FolderEntries lists the
// folder sorted, and FileRows reads the table on a connection of its own. The schema string builds
// a `common` table that lacks the description column, which the upgrade test expects the provider
// to add.
const char* const CommonWithoutDescription =
    "CREATE TABLE common(id INTEGER PRIMARY KEY AUTOINCREMENT,pid INTEGER not null default 0,pos INTEGER not null "
    "default 1000,type INTEGER not null default 2,name TEXT not null default '',data TEXT not null default '')";

// True only when the bytes start with the plain SQLite header, because rfind(..., 0) can match
// only at position 0. A keyed file or a zero-byte file gives false.
bool HasPlainHeader(const fs::path& file) {
    return ReadFileBytes(file).rfind("SQLite format 3", 0) == 0;
}

// Sorting makes the comparisons independent of directory_iterator's unspecified order.
// Dot-prefixed temporaries are listed too, which the cleanup test relies on.
std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Builds an unsaved text item. pos defaults to 1, so a second root item needs an explicit pos to
// sit after the first.
std::shared_ptr<SNDataBase> TextItem(const wxString& name, const wxString& text, int pid = 0, int pos = 1) {
    auto item = CreateSnippetItem(SNT_TEXT);
    item->pid = pid;
    item->pos = pos;
    item->name = name;
    item->data = text;
    return item;
}

// Opens `file` with a connection of our own, keyed when `key` is given; the rows of `common`.
std::string FileRows(const fs::path& file, const wxString& key = wxString()) {
    qm::CipherDatabase db;
    db.Open(Path(file), wxEmptyString, WXSQLITE_OPEN_READWRITE);
    // A failing ApplyKey (nonzero result) becomes a marker string, so a row comparison fails
    // visibly instead of reading an unkeyed file.
    if (!key.empty() && db.ApplyKey(key) != 0)
        return "<wrong key>";
    return Rows(db);
}

} // namespace

// A new file with the default name is created empty with owner-only permissions and holds fifteen
// demo rows in memory. Those rows reach disk only when the provider goes out of scope, and nothing
// else appears in the folder.
TEST(SnippetsProviderFile, NewDefaultFileGetsTheDemoRowsWrittenAtClose) {
    const fs::path file = MakeTempDir("snippets") / "snippets.sdb";
    ManualClock clock;
    {
        SNDataProvider provider(nullptr, false, &clock);
        ASSERT_TRUE(provider.Open(Path(file), wxString()));
        // Created empty and private at once; the rows come with the first save.
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(fs::file_size(file), 0u);
        // Masking with perms::all drops the special bits, so exactly owner read and write must
        // remain.
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        // dirty is set although nothing was edited, because the demo rows exist only in memory
        // until the first save.
        EXPECT_TRUE(provider.dirty);
        EXPECT_FALSE(provider.IsEncrypted());
        EXPECT_EQ(Rows(*provider.GetDatabase()), "1 0 1 2 How to use\n"
                                                 "2 0 2 2 How to delete demo text\n"
                                                 "3 0 3 0 Emails\n"
                                                 "4 3 1 0 Information\n"
                                                 "5 4 1 2 Website\n"
                                                 "6 4 2 2 Email\n"
                                                 "7 4 3 2 Name\n"
                                                 "8 3 2 0 Thanks...\n"
                                                 "9 8 1 2 Interest\n"
                                                 "10 8 2 2 Assistance\n"
                                                 "11 8 3 2 Feedback\n"
                                                 "12 3 3 2 Contact us\n"
                                                 "13 3 4 2 If you need help...\n"
                                                 "14 3 5 2 Acknowledge receipt\n"
                                                 "15 3 6 2 Delay\n");
        // Row 6 is the demo item "Email", read back through its data column by name.
        EXPECT_EQ(U8(provider.GetSnippetFieldText(6, "data")), "contact@example.com");
    }
    EXPECT_TRUE(HasPlainHeader(file));
    const std::string written = FileRows(file);
    // Counting newlines checks for 15 rows without repeating the whole listing.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 15);
    // No journal, temporary or backup file is left beside the database.
    EXPECT_EQ(FolderEntries(file.parent_path()), std::vector<std::string>{"snippets.sdb"});

    // Another name gets an empty table, and the ids are not reused after a reload.
    const fs::path other = file.parent_path() / "work.sdb";
    SNDataProvider provider(nullptr, false, &clock);
    ASSERT_TRUE(provider.Open(Path(other), wxString()));
    EXPECT_EQ(provider.GetCountChildForId(0), 0);
    auto a = TextItem("a", "x");
    auto b = TextItem("b", "y", 0, 2);
    ASSERT_TRUE(provider.SaveSnippetData(a) && provider.SaveSnippetData(b));
    ASSERT_TRUE(provider.DeleteSnippet(b->id));
    ASSERT_TRUE(provider.SaveDatabase());
    ASSERT_TRUE(provider.Open(Path(other), wxString()));
    auto c = TextItem("c", "z", 0, 2);
    ASSERT_TRUE(provider.SaveSnippetData(c));
    // a got id 1 and b got id 2. b was deleted and the file saved and reopened. c then gets 3, so
    // the id sequence survived the reload instead of handing out 2 again.
    EXPECT_EQ(c->id, 3);
}

// A keyed file shows neither the plain header nor the stored text. Opening it with a wrong key or
// with no key fails quietly, leaves the provider closed and does not touch the file.
TEST(SnippetsProviderFile, EncryptedFileHasNoPlainTextAndAWrongPasswordOpensNothingSilently) {
    const fs::path folder = MakeTempDir("snippets");
    const fs::path file = folder / "secret.sdb";
    ManualClock clock;
    {
        SNDataProvider provider(nullptr, false, &clock);
        ASSERT_TRUE(provider.Open(Path(file), wxString::FromUTF8("pässword")));
        EXPECT_TRUE(provider.IsEncrypted());
        ASSERT_TRUE(provider.SaveSnippetData(TextItem("greeting", "private words")));
        ASSERT_TRUE(provider.SaveDatabase());
        const std::string bytes = ReadFileBytes(file);
        EXPECT_FALSE(HasPlainHeader(file));
        EXPECT_EQ(bytes.find("private words"), std::string::npos);
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"secret.sdb"});
    }
    // Written under the same cipher a keyed connection of ours uses.
    EXPECT_EQ(FileRows(file, wxString::FromUTF8("pässword")), "1 0 1 2 greeting\n");

    // The empty key stands for opening a keyed file as if it were plain.
    for (const wxString& wrong : {wxString("wrong"), wxString()}) {
        LogCapture log;
        SNDataProvider provider(nullptr, false, &clock);
        EXPECT_FALSE(provider.Open(Path(file), wrong)) << U8(wrong);
        EXPECT_FALSE(provider.IsOpen());
        // The streamed front() is evaluated only when the expectation fails, that is, when the log
        // is not empty, so it never reads an empty vector.
        EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().text;
    }
    // The failed opens wrote nothing.
    EXPECT_EQ(FileRows(file, wxString::FromUTF8("pässword")), "1 0 1 2 greeting\n");

    SNDataProvider provider(nullptr, false, &clock);
    ASSERT_TRUE(provider.Open(Path(file), wxString::FromUTF8("pässword")));
    // After the failed attempts, the right key still opens the file and reads row 1.
    EXPECT_EQ(U8(provider.GetSnippetData(1)->data), "private words");
}

// A file with the old schema and an extra index is opened and marked dirty, and it reads back with
// an empty description. When the provider closes, the file is written back with the new column
// while the index is kept.
TEST(SnippetsProviderFile, OldFileIsUpgradedAndWrittenBackWithTheDescription) {
    const fs::path file = MakeTempDir("snippets") / "old.sdb";
    {
        // A bare wxSQLite3Database writes the old-format fixture. Its scope ends the connection
        // before the provider opens the file.
        wxSQLite3Database fixture;
        fixture.Open(Path(file));
        fixture.ExecuteUpdate(CommonWithoutDescription);
        fixture.ExecuteUpdate("INSERT INTO common (pid, pos, type, name, data) VALUES (0, 1, 2, 'n', 'd')");
        fixture.ExecuteUpdate("CREATE INDEX byparent ON common(pid)");
    }
    ManualClock clock;
    {
        SNDataProvider provider(nullptr, false, &clock);
        ASSERT_TRUE(provider.Open(Path(file), wxString()));
        EXPECT_TRUE(provider.dirty);
        auto item = provider.GetSnippetData(1);
        ASSERT_TRUE(item);
        EXPECT_EQ(U8(item->data), "d");
        EXPECT_EQ(U8(item->description), "");
    }
    wxSQLite3Database check;
    check.Open(Path(file));
    EXPECT_EQ(check.ExecuteScalar("SELECT count(*) FROM pragma_table_info('common') WHERE name = 'description'"), 1);
    EXPECT_EQ(check.ExecuteScalar("SELECT count(*) FROM sqlite_master WHERE name = 'byparent'"), 1);
    EXPECT_EQ(Rows(check), "1 0 1 2 n\n");
}

// A read-only provider refuses saves and deletes and throws on ReKey, and the refusals raise
// assertions. Even after two minutes, past the 60 s save delay, the newly created file is still
// zero bytes.
TEST(SnippetsProviderFile, ReadOnlyProviderNeverWrites) {
    const fs::path file = MakeTempDir("snippets") / "snippets.sdb";
    ManualClock clock;
    {
        qm::test::AssertCapture asserts;
        SNDataProvider provider(nullptr, true, &clock);
        ASSERT_TRUE(provider.Open(Path(file), wxString()));
        EXPECT_FALSE(provider.SaveSnippetData(TextItem("a", "b")));
        EXPECT_FALSE(provider.DeleteSnippet(1));
        EXPECT_THROW(provider.ReKey("new"), wxSQLite3Exception);
        clock.Advance(120000);
        EXPECT_FALSE(asserts.Entries().empty());
    }
    EXPECT_EQ(fs::file_size(file), 0u);
}

// The backup copies the in-memory state, unsaved row included, under the provider's key. dirty
// stays set because the main file is still unsaved. A backup into a missing folder fails and logs
// the source file's path.
TEST(SnippetsProviderFile, BackupHoldsUnsavedChangesUnderTheSameKey) {
    const fs::path folder = MakeTempDir("snippets");
    ManualClock clock;
    SNDataProvider provider(nullptr, false, &clock);
    ASSERT_TRUE(provider.Open(Path(folder / "s.sdb"), "key"));
    ASSERT_TRUE(provider.SaveSnippetData(TextItem("unsaved", "t")));
    ASSERT_TRUE(provider.BackupDatabase(Path(folder / "s.bak")));
    EXPECT_TRUE(provider.dirty);
    EXPECT_EQ(FileRows(folder / "s.bak", "key"), "1 0 1 2 unsaved\n");

    LogCapture log;
    EXPECT_FALSE(provider.BackupDatabase(Path(folder / "missing" / "s.bak")));
    // The message names the database being backed up, not the unreachable target, and is followed
    // by an error code.
    EXPECT_TRUE(log.Contains("Can't backup database: " + (folder / "s.sdb").string() + ".\nError ("));
}

// ReKey writes a new file. When that write fails under a file size limit, the old file stays
// byte-for-byte, and the old key, the pending change and the dirty flag all survive with no
// temporary left over. A successful ReKey stores the pending row too and clears dirty, and an
// empty key writes a plain file.
TEST(SnippetsProviderFile, RekeyReplacesTheFileOnlyWhenTheNewOneIsComplete) {
    const fs::path folder = MakeTempDir("snippets");
    const fs::path file = folder / "s.sdb";
    ManualClock clock;
    SNDataProvider provider(nullptr, false, &clock);
    ASSERT_TRUE(provider.Open(Path(file), "old"));
    // Big enough that the write of the new file runs into the size limit below.
    ASSERT_TRUE(provider.SaveSnippetData(TextItem("big", wxString('x', 200000))));
    ASSERT_TRUE(provider.SaveDatabase());
    const std::string before = ReadFileBytes(file);
    ASSERT_TRUE(provider.SaveSnippetData(TextItem("pending", "y")));
    {
        // The limit is scoped to this one ReKey. The 200000-character row cannot fit in 64 * 1024
        // = 65536 bytes.
        FileSizeLimit limit(64 * 1024);
        EXPECT_THROW(provider.ReKey("new"), wxSQLite3Exception);
    }
    // Byte equality shows the old file was not rewritten, which is stronger than reading the same
    // rows.
    EXPECT_EQ(ReadFileBytes(file), before);
    EXPECT_EQ(FileRows(file, "old"), "1 0 1 2 big\n");
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"s.sdb"});
    // The old key and the pending change stay: the next save writes both under the old key.
    EXPECT_EQ(provider.key, "old");
    EXPECT_TRUE(provider.dirty);
    ASSERT_TRUE(provider.SaveDatabase());
    EXPECT_EQ(FileRows(file, "old"), "1 0 1 2 big\n2 0 1 2 pending\n");

    // This ReKey succeeds and clears dirty, so it also saved the pending row, now readable only
    // under the new key.
    provider.ReKey("new");
    EXPECT_EQ(FileRows(file, "new"), "1 0 1 2 big\n2 0 1 2 pending\n");
    EXPECT_FALSE(provider.dirty);
    provider.ReKey(wxString());
    EXPECT_TRUE(HasPlainHeader(file));
    EXPECT_EQ(FileRows(file), "1 0 1 2 big\n2 0 1 2 pending\n");
}

// Saving through a symbolic link writes the row into the link's target, and the link itself
// remains a link afterwards.
TEST(SnippetsProviderFile, SaveFollowsASymbolicLink) {
    const fs::path folder = MakeTempDir("snippets");
    const fs::path real = folder / "real.sdb";
    const fs::path link = folder / "link.sdb";
    ManualClock clock;
    {
        // Opening and closing a provider creates real.sdb, so the link made next points at an
        // existing database file.
        SNDataProvider provider(nullptr, false, &clock);
        ASSERT_TRUE(provider.Open(Path(real), wxString()));
    }
    fs::create_symlink(real, link);
    SNDataProvider provider(nullptr, false, &clock);
    ASSERT_TRUE(provider.Open(Path(link), wxString()));
    ASSERT_TRUE(provider.SaveSnippetData(TextItem("a", "b")));
    ASSERT_TRUE(provider.SaveDatabase());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(FileRows(real), "1 0 1 2 a\n");
}

// Open removes a temporary that no process holds and keeps one that a running process holds. It
// leaves the look-alike names alone: wrong length, a dash, a three-letter suffix or another base
// name. After the holder is killed, the next Open removes its temporary too, and BackupDatabase
// does the same for its own target's stale temporary.
TEST(SnippetsProviderFile, TemporariesOfKilledSavesGoAtTheNextOpenWhileThoseOfRunningSavesStay) {
    const fs::path folder = MakeTempDir("snippets");
    const fs::path file = folder / "s.sdb";
    ManualClock clock;
    {
        SNDataProvider provider(nullptr, false, &clock);
        ASSERT_TRUE(provider.Open(Path(file), wxString()));
        ASSERT_TRUE(provider.SaveSnippetData(TextItem("a", "b")));
    }
    // Another process in the middle of a save: it holds its temporary until it is killed.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t saver = fork();
    ASSERT_GE(saver, 0);
    // The child holds a locked temporary for `file`, reports through the pipe whether it was
    // created, and then blocks in pause() until it is killed. _exit keeps the child from running
    // the test framework's teardown.
    if (saver == 0) {
        qm::LockedTemporaryFile temporary(file);
        const char byte = temporary.IsOk() ? 1 : 0;
        (void)!write(ready[1], &byte, 1);
        pause();
        _exit(0);
    }
    // With the parent's write end closed, read returns 0 instead of blocking if the child dies
    // before writing.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    ASSERT_EQ(byte, 1);
    // A temporary of a save that died long ago (nothing holds it), and names that only look alike.
    for (const char* name : {".s.sdb.Ab3xYz", ".s.sdb.bak", ".s.sdb.ABCDEFG", ".s.sdb.ab-cde", ".t.sdb.Ab3xYz"})
        std::ofstream(folder / name) << "x";
    std::vector<std::string> others{".s.sdb.ABCDEFG", ".s.sdb.ab-cde", ".s.sdb.bak", ".t.sdb.Ab3xYz", "s.sdb"};
    const std::vector<std::string> withSaver = FolderEntries(folder);
    // There are two entries beyond `others`: the dead save's temporary and the running save's
    // temporary, whose random name is not known here.
    ASSERT_EQ(withSaver.size(), others.size() + 2);

    SNDataProvider provider(nullptr, false, &clock);
    ASSERT_TRUE(provider.Open(Path(file), wxString()));
    std::vector<std::string> expected = others;
    // The running save's temporary is the one name that is neither the dead temporary nor a
    // look-alike, and it must survive this Open.
    for (const std::string& name : withSaver)
        if (name != ".s.sdb.Ab3xYz" && std::find(others.begin(), others.end(), name) == others.end())
            expected.push_back(name); // the running save's
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(folder), expected);

    // Once killed and reaped, the child no longer holds its temporary, so the following Open
    // removes it while the stored row stays intact.
    kill(saver, SIGKILL);
    ASSERT_EQ(waitpid(saver, nullptr, 0), saver);
    ASSERT_TRUE(provider.Open(Path(file), wxString()));
    EXPECT_EQ(FolderEntries(folder), others);
    EXPECT_EQ(FileRows(file), "1 0 1 2 a\n");

    // A backup cleans up after the backups before it that died, and leaves nothing of its own.
    std::ofstream(folder / ".s.bak.Q1w2E3") << "x";
    ASSERT_TRUE(provider.BackupDatabase(Path(folder / "s.bak")));
    others.push_back("s.bak");
    std::sort(others.begin(), others.end());
    EXPECT_EQ(FolderEntries(folder), others);
}
