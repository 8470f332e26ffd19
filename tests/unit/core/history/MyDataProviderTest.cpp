/*
 * Checks that MyDataProviderBase and MyDataProvider behave correctly on real SQLite files in
 * temporary folders. Opening must create the current schema with private permissions, upgrade
 * older layouts in place, leave an up-to-date file byte-for-byte unchanged, and report failed
 * opens. Fixture files are built and filled through separate wxSQLite3 connections before a
 * provider opens them. Options strings, transactions, encryption and rekeying are driven only
 * through the provider's own calls. The encryption test registers a process-wide SQLite
 * auto-extension that records the expanded text of every statement, then asserts that no key text
 * appears in it.
 */
#include "core/history/MyDataProvider.h"
#include "common/LogCapture.h"
#include "common/TempHome.h"
#include "core/clip/MCContentDataBase.h"
#include "core/clip/StandardClipboardFormats.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <wx/mstream.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace fs = std::filesystem;

namespace {

// The exact CREATE text a new file must show in sqlite_master. The schema test compares strings
// for equality, so any change to the provider's log layout, even in spacing, has to be mirrored
// here.
const char* const CurrentLog =
    "CREATE TABLE log(id INTEGER PRIMARY KEY AUTOINCREMENT,created TIMESTAMP not null default CURRENT_TIMESTAMP,"
    "title CHAR(55) not null default '',type INTEGER not null default 0,description  TEXT not null default '',"
    "data TEXT not null default '',datasize INTEGER not null default 0,appname CHAR(20) not null default '',"
    "apptitle CHAR(100) not null default '',starred INTEGER not null default 0,tags TEXT not null default ',',"
    "url TEXT not null default '')";
// Also reused, with a trailing ";", to build the options table of the "before-urls" fixture.
const char* const CurrentOptions =
    "CREATE TABLE options(key CHAR(30) PRIMARY KEY not null default '', value TEXT not null default '')";

// The earliest layout: the first nine columns and no options table.
const char* const EarliestLog =
    "CREATE TABLE log(id INTEGER PRIMARY KEY AUTOINCREMENT,created TIMESTAMP not null default CURRENT_TIMESTAMP,"
    "title CHAR(55) not null default '',type INTEGER not null default 0,description  TEXT not null default '',"
    "data TEXT not null default '',datasize INTEGER not null default 0,appname CHAR(20) not null default '',"
    "apptitle CHAR(100) not null default '');";

// Goes through UTF-8 so that non-ASCII temporary paths reach wxString intact.
wxString Path(const fs::path& p) {
    return wxString::FromUTF8(p.string());
}

std::string U8(const wxString& s) {
    return std::string(s.utf8_str());
}

// Reads the whole file as raw bytes, for before/after comparisons and for checking the plain
// SQLite header.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds a fixture file from SQL with a plain connection (no provider involved).
void MakeFixture(const fs::path& file, const std::vector<std::string>& statements) {
    // A plain connection with no key, so fixtures are always unencrypted files that the provider
    // then opens and upgrades.
    wxSQLite3Database fixture;
    fixture.Open(Path(file));
    for (const std::string& sql : statements)
        fixture.ExecuteUpdate(wxString::FromUTF8(sql));
}

// A stored clip (compressed blob) holding one "HTML Format" format with these bytes.
wxMemoryBuffer HtmlClip(const std::string& html) {
    // Builds a clip with one format whose content is the given text, saves it with the flag the
    // comment above calls compressed, and copies the stream into a buffer.
    MCContentDataBase clip;
    clip.AddFormat(html.c_str(), GetFormatIdByName("HTML Format"));
    wxMemoryOutputStream out;
    clip.SaveToStream(out, true);
    // GetWriteBuf reserves the space and CopyTo fills it. UngetWriteBuf then sets the data length;
    // without that step GetDataLen stays 0, and AddClips would store an empty blob with datasize
    // 0.
    wxMemoryBuffer blob(out.GetLength());
    out.CopyTo(blob.GetWriteBuf(out.GetLength()), out.GetLength());
    blob.UngetWriteBuf(out.GetLength());
    return blob;
}

// Adds clips of the given type and blob to a fixture file; the columns exist in every layout.
void AddClips(const fs::path& file, const std::vector<std::pair<int, wxMemoryBuffer>>& clips) {
    wxSQLite3Database fixture;
    fixture.Open(Path(file));
    for (const auto& [type, blob] : clips) {
        // One prepared insert per clip, binding type, blob and byte count. New rows get the next
        // ids after any rows the fixture already holds.
        wxSQLite3Statement insert = fixture.PrepareStatement("INSERT INTO log(type, data, datasize) VALUES(?, ?, ?)");
        insert.Bind(1, type);
        insert.Bind(2, blob);
        insert.Bind(3, static_cast<int>(blob.GetDataLen()));
        insert.ExecuteUpdate();
    }
}

std::vector<std::string> ColumnNames(wxSQLite3Database& db) {
    std::vector<std::string> names;
    // Ordering by cid gives declaration order, so the comparison also catches columns that were
    // added in the wrong order.
    wxSQLite3ResultSet rs = db.ExecuteQuery("SELECT name FROM pragma_table_info('log') ORDER BY cid");
    while (rs.NextRow())
        names.push_back(U8(rs.GetAsString(0)));
    return names;
}

// Every SQL text any connection runs, caught through a trace installed on each new connection.
std::mutex traceMutex;
// Shared by all traced connections and filled from inside SQLite callbacks, hence the mutex.
std::vector<std::string> tracedSql;
int TraceStatement(unsigned, void*, void* stmt, void*) {
    // Expanded SQL has bound parameters substituted in, so a key passed as a parameter would still
    // be caught. A null result records nothing, and the returned string must be released with
    // sqlite3_free.
    if (char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt))) {
        std::lock_guard lock(traceMutex);
        tracedSql.emplace_back(sql);
        sqlite3_free(sql);
    }
    return 0;
}
// Auto-extension entry point, run for each connection opened while it is registered, including
// connections the provider opens internally. It turns on statement tracing for that connection.
int InstallTrace(sqlite3* db, char**, const sqlite3_api_routines*) {
    return sqlite3_trace_v2(db, SQLITE_TRACE_STMT, TraceStatement, nullptr);
}

} // namespace

// A bare base object has no connection. Status queries report closed, closing twice is harmless,
// and Open and ReKey each raise exactly one assert instead of doing anything.
TEST(MyDataProviderBase, WithoutConnection) {
    qm::test::AssertCapture asserts;
    MyDataProviderBase base;
    EXPECT_FALSE(base.IsOpen());
    EXPECT_FALSE(base.IsEncrypted());
    EXPECT_EQ(base.GetDatabase(), nullptr);
    base.CloseDatabase();
    base.CloseDatabase();

    EXPECT_FALSE(base.Open(Path(qm::test::MakeTempDir() / "x.db"), ""));
    base.ReKey("key");
    ASSERT_EQ(asserts.Entries().size(), 2u);
    EXPECT_EQ(asserts.Entries()[0].message, "MyDataProviderBase!!!");
    EXPECT_EQ(asserts.Entries()[1].message, "MyDataProviderBase!!!");
    EXPECT_FALSE(base.IsOpen());

    // Transactions without a connection report through the wrapper's exception, never a crash.
    EXPECT_THROW(base.BeginTransaction(), wxSQLite3Exception);
    // Commit and rollback without a connection throw just as begin does.
    EXPECT_THROW(base.CommitTransaction(), wxSQLite3Exception);
    EXPECT_THROW(base.RollbackTransaction(), wxSQLite3Exception);
}

// The parent folders do not exist beforehand; Open must create both levels.
TEST(MyDataProvider, NewFileHasTheCurrentLayoutAndIsPrivate) {
    const fs::path folder = qm::test::MakeTempDir() / "data" / "nested";
    const fs::path file = folder / "vorbel.db";
    MyDataProvider provider;
    ASSERT_TRUE(provider.Open(Path(file), ""));
    EXPECT_TRUE(provider.IsOpen());
    EXPECT_FALSE(provider.IsEncrypted());
    // The deletion counter starts at zero on a freshly opened file.
    EXPECT_EQ(provider.deletedSinceVacuum, 0);
    // A new file is seeded with the default tag list, which is the only options row.
    EXPECT_EQ(provider.ReadOptionsString("tags"), ",Important,Work,Private,");

    // Reading in rowid order pins both the exact schema text and the order in which objects are
    // created.
    wxSQLite3ResultSet rs =
        provider.GetDatabase()->ExecuteQuery("SELECT type, name, sql FROM sqlite_master ORDER BY rowid");
    std::vector<std::string> rows;
    while (rs.NextRow())
        rows.push_back(U8(rs.GetAsString(0)) + "|" + U8(rs.GetAsString(1)) + "|" + U8(rs.GetAsString(2)));
    // sqlite_sequence comes with AUTOINCREMENT, the autoindex with the options key; nothing else is ours.
    const std::vector<std::string> expected = {
        std::string("table|log|") + CurrentLog,
        "table|sqlite_sequence|CREATE TABLE sqlite_sequence(name,seq)",
        std::string("table|options|") + CurrentOptions,
        "index|sqlite_autoindex_options_1|",
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(provider.GetDatabase()->ExecuteScalar("SELECT count(*) FROM options"), 1);

    // Masking with 0777 keeps only the permission bits. The file must be owner read/write only,
    // and every created folder must be owner-only.
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The "data" level was created by the same Open, so it is held to the same mode.
    ASSERT_EQ(::stat(folder.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(MyDataProvider, OlderLayoutsAreBroughtUpToDate) {
    const std::vector<std::string> current = {"id",       "created", "title",    "type",    "description", "data",
                                              "datasize", "appname", "apptitle", "starred", "tags",        "url"};
    struct Case {
        const char* name;
        std::vector<std::string> statements;
        const char* labels;
    };
    // Two older layouts are covered. In "earliest", nine columns and no options table must gain
    // the default tags. In "before-urls", the earliest text has its closing ");" swapped for the
    // starred and tags columns, so only url is missing, and the existing ",Mine," option must be
    // kept.
    const std::vector<Case> cases = {
        {"earliest",
         {EarliestLog, "INSERT INTO log(created,title,type,description,data,datasize,appname,apptitle) VALUES"
                       "('2020-01-02 03:04:05','old',1,'old text',x'00',1,'app','window')"},
         ",Important,Work,Private,"},
        {"before-urls",
         {std::string(EarliestLog)
              .replace(std::string(EarliestLog).size() - 2, 2,
                       ",starred INTEGER not null default 0,tags TEXT not null default ',');"),
          std::string(CurrentOptions) + ";", "INSERT INTO options VALUES('tags', ',Mine,')",
          "INSERT INTO log(created,title,type,description,data,datasize,appname,apptitle,starred,tags) VALUES"
          "('2020-01-02 03:04:05','old',1,'old text',x'00',1,'app','window',1,',Mine,')"},
         ",Mine,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate temporary folder per case keeps the two fixture files apart.
        const fs::path file = qm::test::MakeTempDir(c.name) / "vorbel.db";
        MakeFixture(file, c.statements);
        // An HTML clip header that comes before the optional SourceURL line.
        const std::string header = "Version:0.9\r\nStartHTML:0000000105\r\n";
        // A short blob that cannot be read back as a stored clip. The upgrade must skip it without
        // logging anything.
        wxMemoryBuffer damaged;
        damaged.AppendData("\x1f\x8b\x08", 3);
        // Four clips follow the fixture row. Only the first is type 3 with a SourceURL line. The
        // second has no URL, the third cannot be read, and the fourth is type 1.
        AddClips(file, {{3, HtmlClip(header + "SourceURL:https://example.org/a?b=1\r\n<html>")},
                        {3, HtmlClip(header + "<html>")},
                        {3, damaged},
                        {1, HtmlClip(header + "SourceURL:https://example.org/text\r\n")}});
        // Captured across the whole upgrade, so any message, including one about the unreadable
        // blob, fails the test.
        qm::test::LogCapture log;
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(Path(file), ""));
        EXPECT_TRUE(log.Entries().empty());
        // The old columns come first, in order, followed by those added by the upgrade.
        EXPECT_EQ(ColumnNames(*provider.GetDatabase()), current);
        EXPECT_EQ(provider.ReadOptionsString("tags"), c.labels);
        wxSQLite3ResultSet rs = provider.GetDatabase()->ExecuteQuery(
            "SELECT id, created, title, description, appname, apptitle, url FROM log");
        // The pre-existing row must keep its id and every value through the upgrade, and get an
        // empty url.
        ASSERT_TRUE(rs.NextRow());
        EXPECT_EQ(rs.GetInt(0), 1);
        EXPECT_EQ(rs.GetAsString(1), "2020-01-02 03:04:05");
        EXPECT_EQ(rs.GetAsString(2), "old");
        EXPECT_EQ(rs.GetAsString(3), "old text");
        EXPECT_EQ(rs.GetAsString(4), "app");
        EXPECT_EQ(rs.GetAsString(5), "window");
        EXPECT_EQ(rs.GetAsString(6), "");
        // Only HTML clips (type 3) that carry a source URL get one.
        std::vector<std::string> urls;
        while (rs.NextRow())
            urls.push_back(U8(rs.GetAsString(6)));
        // The expected urls of the four added clips, in insert order.
        EXPECT_EQ(urls, (std::vector<std::string>{"https://example.org/a?b=1", "", "", ""}));
        // A second open finds nothing left to do.
        ASSERT_TRUE(provider.Open(Path(file), ""));
        // Reopening the already upgraded file on the same provider adds no further columns.
        EXPECT_EQ(ColumnNames(*provider.GetDatabase()).size(), current.size());
    }
}

// An open that finds the schema current must write nothing. The file bytes and modification time
// are compared across a second open.
TEST(MyDataProvider, OpeningACurrentFileChangesNothing) {
    const fs::path file = qm::test::MakeTempDir() / "vorbel.db";
    {
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(Path(file), ""));
        provider.GetDatabase()->ExecuteUpdate("INSERT INTO log(title) VALUES('kept')");
    }
    // Read after the first provider's scope has ended, so its connection is already closed.
    const std::string before = ReadFile(file);
    const auto stamp = fs::last_write_time(file);
    {
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(Path(file), ""));
        EXPECT_EQ(provider.GetDatabase()->ExecuteScalar("SELECT count(*) FROM log"), 1);
    }
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(fs::last_write_time(file), stamp);
}

TEST(MyDataProvider, FailedOpenIsLoggedAndLeavesTheProviderClosed) {
    const fs::path good = qm::test::MakeTempDir() / "vorbel.db";
    MyDataProvider provider;
    ASSERT_TRUE(provider.Open(Path(good), ""));

    // A "folder" that is a file: the new open fails, and the old connection is gone all the same.
    const fs::path bad = good / "inside.db";
    // Capture starts after the good open, so only entries from the failing open are counted.
    qm::test::LogCapture log;
    EXPECT_FALSE(provider.Open(Path(bad), ""));
    EXPECT_FALSE(provider.IsOpen());
    EXPECT_EQ(provider.GetDatabase(), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, wxLOG_Error);
    // rfind with position 0 is a prefix test. Only the path and the code are pinned, not SQLite's
    // wording after them.
    EXPECT_EQ(log.Entries()[0].text.rfind("Can't open database: " + bad.string() + ".\nError (14): ", 0), 0u)
        << log.Entries()[0].text;

    // Not a database at all: reported (unlike a wrong key, which has the same code only when keyed).
    const fs::path junk = good.parent_path() / "junk.db";
    // 4096 bytes of 'x' give a file without a valid SQLite header.
    std::ofstream(junk) << std::string(4096, 'x');
    log.Clear();
    EXPECT_FALSE(provider.Open(Path(junk), ""));
    EXPECT_FALSE(provider.IsOpen());
}

// Without an open, reading gives an empty string and writing gives false. Each call raises one
// assert.
TEST(MyDataProvider, OptionsStrings) {
    MyDataProvider provider;
    qm::test::AssertCapture asserts;
    EXPECT_EQ(provider.ReadOptionsString("tags"), "");
    EXPECT_FALSE(provider.WriteOptionsString("tags", ","));
    ASSERT_EQ(asserts.Entries().size(), 2u);
    EXPECT_NE(asserts.Entries()[0].condition.find("db && db->IsOpen()"), std::string::npos);
    EXPECT_EQ(asserts.Entries()[0].message, "Database should be opened");

    ASSERT_TRUE(provider.Open(Path(qm::test::MakeTempDir() / "vorbel.db"), ""));
    EXPECT_EQ(provider.ReadOptionsString("missing"), "");
    // Writing an existing key replaces its value rather than adding a second row.
    EXPECT_TRUE(provider.WriteOptionsString("tags", ",A,"));
    EXPECT_TRUE(provider.WriteOptionsString("tags", ",B,"));
    EXPECT_EQ(provider.ReadOptionsString("tags"), ",B,");
    // Keys are bound, so quotes in them are plain characters.
    const wxString quoted = wxString::FromUTF8("it's' OR '1'='1");
    EXPECT_TRUE(provider.WriteOptionsString(quoted, "v"));
    EXPECT_EQ(provider.ReadOptionsString(quoted), "v");
    // A prefix of the stored key finds nothing, so the whole quoted text is the key.
    EXPECT_EQ(provider.ReadOptionsString("it's"), "");
    // Two rows: "tags", overwritten twice, and the quoted key. Reading "missing" created no row.
    EXPECT_EQ(provider.GetDatabase()->ExecuteScalar("SELECT count(*) FROM options"), 2);
}

// The rolled-back insert is gone and the committed one stays. Committing with no transaction open
// throws.
TEST(MyDataProvider, Transactions) {
    MyDataProvider provider;
    ASSERT_TRUE(provider.Open(Path(qm::test::MakeTempDir() / "vorbel.db"), ""));
    provider.BeginTransaction();
    provider.GetDatabase()->ExecuteUpdate("INSERT INTO log(title) VALUES('a')");
    provider.RollbackTransaction();
    provider.BeginTransaction();
    provider.GetDatabase()->ExecuteUpdate("INSERT INTO log(title) VALUES('b')");
    provider.CommitTransaction();
    EXPECT_EQ(provider.GetDatabase()->ExecuteScalar("SELECT count(*) FROM log"), 1);
    EXPECT_THROW(provider.CommitTransaction(), wxSQLite3Exception);
}

TEST(MyDataProvider, EncryptedDatabase) {
    // Registered before any open, so the provider's connections in this test are traced too.
    ASSERT_EQ(sqlite3_auto_extension(reinterpret_cast<void (*)()>(InstallTrace)), SQLITE_OK);
    const fs::path file = qm::test::MakeTempDir() / "vorbel.db";
    const wxString password = wxString::FromUTF8("p'a\"ss; DROP TABLE log;-- Žluťoučký кот");
    const wxString second = wxString::FromUTF8("zweites 'Passwort'");
    // Substrings are listed as well, so a partial leak of either key is also caught.
    const std::string secrets[] = {U8(password), U8(second), "Žluť", "zweites"};
    qm::test::LogCapture log;
    {
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(Path(file), password));
        EXPECT_TRUE(provider.IsEncrypted());
        EXPECT_TRUE(provider.WriteOptionsString("secret", "value"));
    }
    // An unencrypted SQLite file starts with this header text, so its absence shows the pages are
    // encrypted.
    EXPECT_NE(ReadFile(file).substr(0, 15), "SQLite format 3");

    for (const wxString& key : {wxString(), wxString("wrong")}) {
        MyDataProvider provider;
        EXPECT_FALSE(provider.Open(Path(file), key));
        EXPECT_FALSE(provider.IsOpen());
    }
    EXPECT_TRUE(log.Entries().empty());

    {
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(Path(file), password));
        EXPECT_EQ(provider.ReadOptionsString("secret"), "value");
        // Changes the key of the open file in place.
        provider.ReKey(second);
        // The flag follows the open, not the rekey: owners reopen after a rekey.
        EXPECT_TRUE(provider.IsEncrypted());
    }
    {
        MyDataProvider provider;
        // After the rekey the old key fails and the new one opens the same data.
        EXPECT_FALSE(provider.Open(Path(file), password));
        ASSERT_TRUE(provider.Open(Path(file), second));
        EXPECT_EQ(provider.ReadOptionsString("secret"), "value");
        provider.ReKey("");
    }
    EXPECT_EQ(ReadFile(file).substr(0, 15), "SQLite format 3");
    {
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(Path(file), ""));
        EXPECT_FALSE(provider.IsEncrypted());
        EXPECT_EQ(provider.ReadOptionsString("secret"), "value");
    }
    EXPECT_TRUE(log.Entries().empty());
    // Unregistered before the checks so that connections in later tests are not traced. The trace
    // callback fills the vector under the same mutex that is locked below.
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(InstallTrace));

    std::lock_guard lock(traceMutex);
    // Guards against the loop below passing only because tracing never ran.
    EXPECT_FALSE(tracedSql.empty());
    for (const std::string& sql : tracedSql)
        for (const std::string& secret : secrets)
            EXPECT_EQ(sql.find(secret), std::string::npos) << sql;
}

TEST(MyDataProvider, RekeyFailureReachesTheCaller) {
    qm::test::AssertCapture asserts;
    MyDataProvider closed;
    // Rekeying without a connection surfaces as a wxSQLite3Exception.
    EXPECT_THROW(closed.ReKey("x"), wxSQLite3Exception);

    const fs::path file = qm::test::MakeTempDir() / "vorbel.db";
    MyDataProvider provider;
    ASSERT_TRUE(provider.Open(Path(file), ""));
    // Another connection holds the file locked: the rekey cannot write it.
    wxSQLite3Database other;
    other.Open(Path(file));
    // An exclusive transaction on a second connection blocks writes to the file. A busy timeout of
    // 0 makes the rekey fail at once instead of waiting.
    other.Begin(WXSQLITE_TRANSACTION_EXCLUSIVE);
    provider.GetDatabase()->SetBusyTimeout(0);
    qm::test::LogCapture log;
    EXPECT_THROW(provider.ReKey("x"), wxSQLite3Exception);
    // The failure reaches the caller as an exception and is not logged.
    EXPECT_TRUE(log.Entries().empty());
}
