/*
 * Tests MyDataProvider's editing operations on the clip log through HistoryFixture: deleting,
 * trimming, emptying, vacuuming, titles, starring with tags, swapping rows, replacing edited
 * content and saving a copy of the database. The HistoryEdits fixture adds readers: Ids lists the
 * row ids, Row serialises one row with quote() so type and byte differences show, and Star sets
 * the starred flag and tags. Several tests pass a DuplicateCheckList to show that deletes and
 * edits change which content counts as already stored. LogCapture and AssertCapture check the
 * errors reported.
 */
#include "common/FileSizeLimit.h"
#include "unit/core/history/HistoryFixture.h"

#include <sqlite3.h>
#include <sys/stat.h>


#include <filesystem>
#include <fstream>

using namespace qm::test;

namespace {

class HistoryEdits : public HistoryFixture {
protected:
    // Ids come back in ascending order, so vectors compare directly.
    std::vector<int> Ids() {
        std::vector<int> ids;
        wxSQLite3ResultSet rows = provider.GetDatabase()->ExecuteQuery("SELECT id FROM log ORDER BY id");
        while (rows.NextRow())
            ids.push_back(rows.GetInt(0));
        return ids;
    }

    // Every column but the id, as SQLite's quoted literals, so types and bytes are compared too.
    std::string Row(int id) {
        wxSQLite3ResultSet rows = provider.GetDatabase()->ExecuteQuery(wxString::Format(
            "SELECT quote(created) || quote(title) || quote(type) || quote(description) || quote(data) || "
            "quote(datasize) || quote(appname) || quote(apptitle) || quote(starred) || quote(tags) || quote(url) "
            "FROM log WHERE id = %i",
            id));
        // A row that does not exist reads as "missing" instead of failing.
        return rows.NextRow() ? std::string(rows.GetString(0).utf8_str()) : std::string("missing");
    }

    // Two clips that differ in every column.
    void StoreTwoDifferentClips() {
        MCContentData first = TextClip("first", "editor");
        first.apptitle = "Editor window";
        first.url = "https://one.example";
        MCContentData second = TextClip("second text", "browser");
        second.type = ClipTypeHtml;
        second.apptitle = "Browser window";
        ASSERT_EQ(Store(first), 1);
        ASSERT_EQ(Store(second), 2);
        Exec("UPDATE log SET created = '2024-01-02 03:04:05', starred = 1, tags = ',Work,' WHERE id = 1");
        Exec("UPDATE log SET created = '2025-06-07 08:09:10' WHERE id = 2");
    }

    // Tags are kept as a comma-delimited list with a leading and trailing comma; "," is the empty
    // list.
    void Star(int id, const wxString& tags = ",") {
        wxSQLite3Statement s =
            provider.GetDatabase()->PrepareStatement("UPDATE log SET starred = 1, tags = ? WHERE id = ?");
        s.Bind(1, tags);
        s.Bind(2, id);
        s.ExecuteUpdate();
    }
};

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// Clips A, B and C get ids 1 to 3 and clip 2 is starred. Deleting 1 and 2 removes both starred and
// unstarred, leaves {3} and adds 2 to the deleted-since-vacuum counter. B then stores as new id 4,
// not the freed 2.
TEST_F(HistoryEdits, DeleteClipRemovesStarredAndUnstarredAndFreesTheirContent) {
    for (const char* text : {"A", "B", "C"})
        Store(text);
    Star(2);
    DuplicateCheckList list(5, &provider);
    // -1 means the content was rejected as a duplicate of a stored clip.
    ASSERT_EQ(provider.AddNewLogEntry(TextClip("B"), &list, true), -1);

    EXPECT_TRUE(provider.DeleteClip({1, 2}, &list));
    EXPECT_EQ(Ids(), (std::vector<int>{3}));
    EXPECT_EQ(provider.deletedSinceVacuum, 2);
    // The deleted content is no longer a duplicate; what is still stored is.
    EXPECT_EQ(provider.AddNewLogEntry(TextClip("B"), &list, true), 4);
    EXPECT_EQ(provider.AddNewLogEntry(TextClip("C"), &list, true), -1);
}

TEST_F(HistoryEdits, BrokenPreconditionsChangeNothing) {
    Store("A");
    DuplicateCheckList list(5, &provider);
    // Collects the failed-assert messages. Each of the four bad calls adds one, and the first
    // three messages are checked in order.
    AssertCapture asserts;
    EXPECT_FALSE(provider.DeleteClip({}, &list));
    EXPECT_FALSE(provider.DeleteClip({1}, nullptr));
    EXPECT_FALSE(provider.SetStarredFlag({}, 1, "Work"));
    EXPECT_FALSE(provider.UpdateDataForEditClip(nullptr, &list));
    ASSERT_EQ(asserts.Entries().size(), 4u);
    EXPECT_EQ(asserts.Entries()[0].message, "vector size is null");
    EXPECT_EQ(asserts.Entries()[1].message, "pDuplicateCheck is invalid");
    EXPECT_EQ(asserts.Entries()[2].message, "vector size is null");
    EXPECT_EQ(Ids(), (std::vector<int>{1}));
    EXPECT_EQ(provider.deletedSinceVacuum, 0);

    // Once the database is closed, both emptying the log and saving it fail.
    provider.CloseDatabase();
    EXPECT_FALSE(provider.EmptyLog());
    EXPECT_FALSE(provider.SaveDBToFile(path + ".copy"));
    EXPECT_EQ(asserts.Entries().back().message, "Database should be opened");
}

// Clips 1 to 5 are stored and 2 is starred. DeleteNOldRecord(n) removes the n oldest unstarred
// clips: n=2 removes 1 and 3, leaving {2,4,5}. Zero or a negative n removes nothing. An n of 4 or
// more removes every unstarred clip, and the counter grows by the number removed.
TEST_F(HistoryEdits, DeleteNOldRecordSkipsStarredClips) {
    struct Case {
        int n;
        std::vector<int> left;
    };
    for (const Case& c :
         {Case{2, {2, 4, 5}}, Case{0, {1, 2, 3, 4, 5}}, Case{-1, {1, 2, 3, 4, 5}}, Case{4, {2}}, Case{10, {2}}}) {
        SCOPED_TRACE(c.n);
        Exec("DELETE FROM log");
        // Clearing sqlite_sequence restarts the ids at 1 on each round, so the expected lists can
        // use fixed ids.
        Exec("DELETE FROM sqlite_sequence");
        for (const char* text : {"1", "2", "3", "4", "5"})
            Store(text);
        Star(2);
        provider.deletedSinceVacuum = 0;
        EXPECT_TRUE(provider.DeleteNOldRecord(c.n));
        EXPECT_EQ(Ids(), c.left);
        EXPECT_EQ(provider.deletedSinceVacuum, 5 - static_cast<int>(c.left.size()));
    }
    // Only starred clips: nothing to trim.
    EXPECT_TRUE(provider.DeleteNOldRecord(3));
    EXPECT_EQ(Ids(), (std::vector<int>{2}));
}

// Emptying removes the unstarred clips 1 and 3, whatever their tags, so the counter goes from 7 to
// 9.
TEST_F(HistoryEdits, EmptyLogKeepsTheStarredAndVacuumResetsTheCounter) {
    for (const char* text : {"1", "2", "3", "4"})
        Store(text);
    Star(2);
    Star(4, ",Work,");
    provider.deletedSinceVacuum = 7;
    EXPECT_TRUE(provider.EmptyLog());
    EXPECT_EQ(Ids(), (std::vector<int>{2, 4}));
    EXPECT_EQ(provider.deletedSinceVacuum, 9);

    // VACUUM cannot run inside a transaction: the counter keeps its value.
    LogCapture log;
    // Running VACUUM inside an open transaction fails and is logged with error 1.
    provider.BeginTransaction();
    EXPECT_FALSE(provider.VacuumDB());
    provider.RollbackTransaction();
    EXPECT_TRUE(log.Contains("Can't vacuum database.\n Error (1): "));
    EXPECT_EQ(provider.deletedSinceVacuum, 9);

    EXPECT_TRUE(provider.VacuumDB());
    EXPECT_EQ(provider.deletedSinceVacuum, 0);
    EXPECT_EQ(Ids(), (std::vector<int>{2, 4}));
}

// The title's quote, '%' and '_' are stored literally. A starred label is appended to the tag
// list, or moved to its end if already present. An empty label leaves the list unchanged, and
// unstarring resets it to ",". The last case shows '%' and '_' in a label are not wildcards when
// it is compared with existing tags.
TEST_F(HistoryEdits, TitleAndStarWithTheirLabels) {
    Store("a");
    EXPECT_TRUE(provider.SetClipTitle(1, "it's 100% _mine_"));
    EXPECT_EQ(Count("SELECT count(*) FROM log WHERE title = 'it''s 100% _mine_'"), 1);

    struct Case {
        const char* before;
        int starred;
        const char* label;
        const char* after;
    };
    for (const Case& c : {Case{",", 1, "Work", ",Work,"}, Case{",Work,", 1, "Private", ",Work,Private,"},
                          Case{",Private,Work,", 1, "Private", ",Work,Private,"}, Case{",Work,", 1, "", ",Work,"},
                          Case{",Work,", 0, "Work", ","}, Case{",50%,", 1, "5_%", ",50%,5_%,"}}) {
        SCOPED_TRACE(std::string(c.before) + " + " + c.label);
        // Each case resets starred and tags with SQL, so the cases do not depend on each other.
        Exec(wxString::Format("UPDATE log SET starred = 0, tags = '%s'", c.before));
        EXPECT_TRUE(provider.SetStarredFlag({1}, c.starred, wxString::FromUTF8(c.label)));
        EXPECT_EQ(provider.GetClipTags(1), wxString::FromUTF8(c.after));
        EXPECT_EQ(Count("SELECT starred FROM log WHERE id = 1"), c.starred);
    }
}

// Rows 1 and 2 exchange every column but the id; row 3 is untouched, and swapping again restores
// both.
TEST_F(HistoryEdits, SwapExchangesEverythingButTheIds) {
    StoreTwoDifferentClips();
    Store("third");
    const std::string one = Row(1), two = Row(2), three = Row(3);
    ASSERT_NE(one, two);

    EXPECT_TRUE(provider.SwapClipsData(1, 2));
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Row(1), two);
    EXPECT_EQ(Row(2), one);
    EXPECT_EQ(Row(3), three);

    EXPECT_TRUE(provider.SwapClipsData(2, 1));
    EXPECT_EQ(Row(1), one);
    EXPECT_EQ(Row(2), two);
    // Ids given out stay as they were: the next clip still gets a new one.
    EXPECT_EQ(Store("fourth"), 4);
}

// Covers a missing clip, a clip swapped with itself, a failed second write, and a swap inside the
// caller's transaction.
TEST_F(HistoryEdits, SwapIsAllOrNothing) {
    StoreTwoDifferentClips();
    const std::string one = Row(1), two = Row(2);
    LogCapture log;

    // A missing clip (or a clip swapped with itself) changes nothing.
    EXPECT_FALSE(provider.SwapClipsData(1, 9));
    EXPECT_FALSE(provider.SwapClipsData(1, 1));
    EXPECT_TRUE(log.Contains("Error.\n Error (100): "));
    EXPECT_TRUE(log.Contains("Result is empty"));

    // The second write fails: the first is undone.
    Exec("CREATE TABLE writes(n INTEGER)");
    Exec("INSERT INTO writes VALUES(0)");
    // The counter table lets exactly one UPDATE on log through. The first write raises n to 1, and
    // the second aborts with 'forced'.
    Exec("CREATE TRIGGER second_write_fails BEFORE UPDATE ON log BEGIN "
         "SELECT RAISE(ABORT, 'forced') WHERE (SELECT n FROM writes) >= 1; UPDATE writes SET n = n + 1; END");
    EXPECT_FALSE(provider.SwapClipsData(1, 2));
    EXPECT_TRUE(log.Contains("forced"));
    EXPECT_EQ(Row(1), one);
    EXPECT_EQ(Row(2), two);
    // After the failure, autocommit is back on, so the swap left no transaction open.
    EXPECT_TRUE(provider.GetDatabase()->GetAutoCommit());

    // Inside a transaction of the caller the swap is part of it.
    Exec("DROP TRIGGER second_write_fails");
    provider.BeginTransaction();
    EXPECT_TRUE(provider.SwapClipsData(1, 2));
    EXPECT_EQ(Row(1), two);
    provider.RollbackTransaction();
    EXPECT_EQ(Row(1), one);
}

// The edit replaces title, description, type and data, and keeps url, appname, starred, tags and
// created. The new data is "edited" as UTF-16 with its NUL: 6 × 2 + 2 = 14 bytes.
TEST_F(HistoryEdits, EditedClipReplacesTheStoredContent) {
    DuplicateCheckList list(5, &provider);
    MCContentData original = TextClip("original");
    original.url = "https://source.example";
    ASSERT_EQ(provider.AddNewLogEntry(original, &list, true), 1);
    Exec("UPDATE log SET starred = 1, tags = ',Work,'");
    const wxString created = provider.GetDatabase()->ExecuteQuery("SELECT created FROM log").GetString(0);

    auto edited = std::make_shared<MCContentData>(TextClip("edited"));
    edited->id = 1;
    edited->type = ClipTypeRichText;
    EXPECT_TRUE(provider.UpdateDataForEditClip(edited, &list));

    auto stored = provider.GetMCContentDataFromDB(1, true);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->title, "edited");
    EXPECT_EQ(stored->description, "edited");
    EXPECT_EQ(stored->type, ClipTypeRichText);
    ASSERT_TRUE(stored->GetFormat(13));
    EXPECT_EQ(stored->GetFormat(13)->Size(), 14u); // "edited" in UTF-16 with its NUL
    EXPECT_EQ(stored->url, "https://source.example");
    EXPECT_EQ(stored->appname, "editor");
    EXPECT_EQ(Count("SELECT count(*) FROM log WHERE datasize = length(data) AND starred = 1 AND tags = ',Work,'"), 1);
    EXPECT_EQ(provider.GetDatabase()->ExecuteQuery("SELECT created FROM log").GetString(0), created);

    // No row holds the original any more, so copying it again is stored; the edited content is the duplicate now.
    EXPECT_EQ(provider.AddNewLogEntry(TextClip("edited"), &list, true), -1);
    EXPECT_EQ(provider.AddNewLogEntry(TextClip("original"), &list, true), 2);

    // A clip deleted while it was edited is not reported as saved.
    LogCapture log;
    // Id 42 has no row, so the update matches nothing and reports failure.
    edited->id = 42;
    EXPECT_FALSE(provider.UpdateDataForEditClip(edited, nullptr));
    EXPECT_TRUE(log.Contains("Can't UpdateDataForEditClip.\n Error (100): "));
}

// Saves a keyed history with clip 3 deleted, clip 2 starred and an options entry. The copy must
// replace an existing file, start with the plain SQLite header, carry mode 0600, open with no key,
// and match the source's log, options and sqlite_sequence.
TEST_F(HistoryEdits, SavedCopyOfAnEncryptedHistoryOpensWithoutAKey) {
    const std::filesystem::path folder = MakeTempDir("save");
    const wxString encrypted = wxString::FromUTF8((folder / "secret.db").string());
    MyDataProvider source;
    ASSERT_TRUE(source.Open(encrypted, "pass word"));
    DuplicateCheckList none(0, nullptr);
    for (const char* text : {"alpha", "beta", "gamma"})
        ASSERT_GT(source.AddNewLogEntry(TextClip(text), &none, false), 0);
    source.GetDatabase()->ExecuteUpdate("DELETE FROM log WHERE id = 3");
    source.GetDatabase()->ExecuteUpdate("UPDATE log SET starred = 1, tags = ',Work,' WHERE id = 2");
    ASSERT_TRUE(source.WriteOptionsString("tags", ",Work,Home,"));

    // An earlier copy is replaced.
    const std::filesystem::path target = folder / "copy.db";
    std::ofstream(target) << "an earlier export";
    ASSERT_TRUE(source.SaveDBToFile(wxString::FromUTF8(target.string())));

    // The 16-byte literal includes the header's trailing NUL.
    EXPECT_TRUE(ReadFile(target).starts_with(std::string("SQLite format 3\0", 16)));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Exactly two entries, the source and the copy, so the save leaves no other file in the
    // folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);

    MyDataProvider copy;
    ASSERT_TRUE(copy.Open(wxString::FromUTF8(target.string()), ""));
    for (const char* sql :
         {"SELECT group_concat(id || ':' || description || ':' || starred || tags || ':' || hex(data), '|') FROM log",
          "SELECT group_concat(key || '=' || value) FROM options", "SELECT seq FROM sqlite_sequence"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(copy.GetDatabase()->ExecuteQuery(sql).GetString(0),
                  source.GetDatabase()->ExecuteQuery(sql).GetString(0));
    }
    // The source stays encrypted and in use.
    EXPECT_FALSE(ReadFile(folder / "secret.db").starts_with("SQLite format 3"));
    EXPECT_GT(source.AddNewLogEntry(TextClip("delta"), &none, false), 0);
}

// Each failed save must leave the earlier file's text in place and no extra file in the folder.
// Saving onto the open database itself must also fail, without harming that database.
TEST_F(HistoryEdits, FailedSaveLeavesTheEarlierFile) {
    const std::filesystem::path folder = MakeTempDir("save");
    const std::filesystem::path target = folder / "copy.db";
    std::ofstream(target) << "an earlier export";
    Store("short");
    Store(wxString('x', 300000));
    LogCapture log;

    // The disk fills up half-way through the copy.
    bool saved = false;
    {
        // A 300000-character clip cannot fit under a 64 KiB limit. The limit applies only inside
        // this scope, so later steps write normally.
        FileSizeLimit limit(64 * 1024);
        saved = provider.SaveDBToFile(wxString::FromUTF8(target.string()));
    }

    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.Contains("Can't save database to file: " + target.string() + ".\nError ("));
    EXPECT_TRUE(ReadFile(target) == "an earlier export");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    // The copy is refused only when it is committed (a deferred constraint): still nothing is replaced.
    Exec("CREATE TABLE parent(id INTEGER PRIMARY KEY)");
    Exec("CREATE TABLE child(parent INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)");
    Exec("INSERT INTO child VALUES(5)");
    // Foreign keys are turned on after the orphan row exists, so only committing the copy hits the
    // deferred constraint, with error 19.
    Exec("PRAGMA foreign_keys = ON");
    log.Clear();
    EXPECT_FALSE(provider.SaveDBToFile(wxString::FromUTF8(target.string())));
    // Turning the check off again lets the later stores in this test succeed despite the orphan
    // row.
    Exec("PRAGMA foreign_keys = OFF");
    EXPECT_TRUE(log.Contains("Can't save database to file: " + target.string() + ".\nError (19): "));
    EXPECT_TRUE(ReadFile(target) == "an earlier export");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    // Inside a transaction nothing would reach the copy before it replaced the file.
    provider.BeginTransaction();
    EXPECT_FALSE(provider.SaveDBToFile(wxString::FromUTF8(target.string())));
    provider.RollbackTransaction();
    EXPECT_TRUE(ReadFile(target) == "an earlier export");

    // The open database itself is never the target.
    EXPECT_FALSE(provider.SaveDBToFile(path));
    EXPECT_EQ(Count("SELECT count(*) FROM log"), 2);
    EXPECT_EQ(Store("after"), 3);
    MyDataProvider again;
    // A fresh connection sees all three rows, so the refused self-save left the file intact.
    ASSERT_TRUE(again.Open(path, ""));
    EXPECT_EQ(again.GetDatabase()->ExecuteScalar("SELECT count(*) FROM log"), 3);
}
