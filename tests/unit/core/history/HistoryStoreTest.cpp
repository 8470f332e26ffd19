/*
 * Checks storing clips with AddNewLogEntry and the DuplicateCheckList that decides whether a
 * capture repeats a recent one. The list holds up to a window of recent clips read from the
 * provider. A checked store whose formats match an entry returns -1 and writes nothing, while an
 * unchecked store writes anyway and is still recorded. Tests also cover what the stored row holds,
 * how the list follows deletions and size changes, and that ids are not reused. They also check
 * that storing carries on across a rekey, a vacuum and a reopen, and that failures store nothing.
 */
#include "core/clip/StandardClipboardFormats.h"
#include "unit/core/history/HistoryFixture.h"

#include <wx/datetime.h>
#include <wx/mstream.h>

using namespace qm::test;

namespace {

class HistoryStore : public HistoryFixture {};

// Returns the bytes SaveToStream(out, true) produces for the clip; the test expects the data
// column to hold exactly these.
std::vector<unsigned char> BlobOf(const MCContentData& clip) {
    wxMemoryOutputStream out;
    EXPECT_TRUE(clip.SaveToStream(out, true));
    std::vector<unsigned char> bytes(out.GetLength());
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

} // namespace

TEST_F(HistoryStore, DuplicateWindowDecidesWhatARepeatedClipDoes) {
    struct Case {
        size_t window;
        int rows;
        int thirdId;
    };
    // Window 5 still remembers A, so the third store is refused and returns -1. Window 1 remembers
    // only B, so A is stored again as id 3, and window 0 remembers nothing.
    for (const Case& c : {Case{5, 2, -1}, Case{1, 3, 3}, Case{0, 3, 3}}) {
        SCOPED_TRACE(c.window);
        Exec("DELETE FROM log");
        // Clearing sqlite_sequence restarts ids at 1 for each case, since deleting rows alone
        // leaves the counter where it was.
        Exec("DELETE FROM sqlite_sequence");
        DuplicateCheckList list(c.window, &provider);
        EXPECT_EQ(provider.AddNewLogEntry(TextClip("A"), &list, true), 1);
        EXPECT_EQ(provider.AddNewLogEntry(TextClip("B"), &list, true), 2);
        EXPECT_EQ(provider.AddNewLogEntry(TextClip("A"), &list, true), c.thirdId);
        EXPECT_EQ(Count("SELECT count(*) FROM log"), c.rows);
        // The list never grows past its window.
        EXPECT_LE(list.GetEntries().size(), c.window);
    }
}

TEST_F(HistoryStore, RowHoldsTheCompressedClipAndItsMetadataVerbatim) {
    // Quotes, a SQL fragment and a percent sign must reach the row unchanged, and the log table
    // must still be there afterwards.
    MCContentData clip = TextClip("x'); DROP TABLE log; --", "app's \"name\"");
    clip.apptitle = "Window: 100%";
    clip.url = "https://example.org/?a=1&b='2'";
    clip.type = ClipTypeHtml;
    const wxDateTime before = wxDateTime::Now();
    const int id = Store(clip);
    ASSERT_EQ(id, 1);

    wxSQLite3ResultSet row = provider.GetDatabase()->ExecuteQuery(
        "SELECT created, title, type, description, data, datasize, appname, apptitle, url, starred, tags FROM log");
    ASSERT_TRUE(row.NextRow());
    wxDateTime created;
    ASSERT_TRUE(created.ParseFormat(row.GetString(0), "%Y-%m-%d %H:%M:%S"));
    // created is stamped at store time, so a few seconds of tolerance cover the store itself.
    EXPECT_LE((created - before).GetSeconds().GetValue(), 5);
    EXPECT_GE((created - before).GetSeconds().GetValue(), -1);
    EXPECT_EQ(row.GetString(1), clip.title);
    EXPECT_EQ(row.GetInt(2), ClipTypeHtml);
    EXPECT_EQ(row.GetString(3), clip.description);
    int length = 0;
    const unsigned char* data = row.GetBlob(4, length);
    // data holds the SaveToStream output, and datasize holds its length.
    EXPECT_EQ(std::vector<unsigned char>(data, data + length), BlobOf(clip));
    EXPECT_EQ(row.GetInt(5), length);
    EXPECT_EQ(row.GetString(6), clip.appname);
    EXPECT_EQ(row.GetString(7), clip.apptitle);
    EXPECT_EQ(row.GetString(8), clip.url);
    // A new clip is unstarred and has no labels.
    EXPECT_EQ(row.GetInt(9), 0);
    EXPECT_EQ(row.GetString(10), ",");
}

TEST_F(HistoryStore, OnlyTheFormatsMakeADuplicate) {
    DuplicateCheckList list(5, &provider);
    MCContentData first = TextClip("same", "editor");
    first.AddFormat("<b>same</b>", GetFormatIdByName("HTML Format"));
    ASSERT_GT(provider.AddNewLogEntry(first, &list, true), 0);

    MCContentData otherSource = TextClip("same", "browser");
    otherSource.AddFormat("<b>same</b>", GetFormatIdByName("HTML Format"));
    otherSource.title = "another title";
    otherSource.apptitle = "another window";
    // A different app, title and window title still make a duplicate, since only the formats are
    // compared.
    EXPECT_EQ(provider.AddNewLogEntry(otherSource, &list, true), -1);

    MCContentData otherOrder;
    otherOrder.AddFormat("<b>same</b>", GetFormatIdByName("HTML Format"));
    otherOrder.AddTextFormat("same", 13);
    // The same formats added in the other order count as a new clip.
    EXPECT_GT(provider.AddNewLogEntry(otherOrder, &list, true), 0);

    MCContentData oneMore = first;
    oneMore.AddFormat("extra", GetFormatIdByName("Extra Format"));
    // One extra format also makes the clip new.
    EXPECT_GT(provider.AddNewLogEntry(oneMore, &list, true), 0);
}

TEST_F(HistoryStore, UncheckedCaptureIsStoredAndGuardsTheNextOne) {
    DuplicateCheckList list(5, &provider);
    ASSERT_EQ(provider.AddNewLogEntry(TextClip("A"), &list, true), 1);
    // With false, even a repeat is stored, and the list records it as its newest entry, so the
    // checked A after it is refused.
    EXPECT_EQ(provider.AddNewLogEntry(TextClip("A"), &list, false), 2);
    EXPECT_EQ(list.GetEntries().front().id, 2);
    EXPECT_EQ(provider.AddNewLogEntry(TextClip("A"), &list, true), -1);
    EXPECT_EQ(Count("SELECT count(*) FROM log"), 2);
}

TEST_F(HistoryStore, ListFollowsDeletionsAndItsSize) {
    for (const char* text : {"1", "2", "3", "4", "5", "6"})
        Store(text);
    DuplicateCheckList list(3, &provider);
    auto ids = [&list] {
        std::vector<int> v;
        for (const auto& e : list.GetEntries())
            v.push_back(e.id);
        return v;
    };
    // On creation the list reads the newest clips from the provider, newest first, up to its size
    // of 3.
    EXPECT_EQ(ids(), (std::vector<int>{6, 5, 4}));

    // Too old to be remembered: the list stays as it is.
    Exec("DELETE FROM log WHERE id = 2");
    list.Refresh(2, &provider);
    EXPECT_EQ(ids(), (std::vector<int>{6, 5, 4}));

    // A remembered clip goes: the list is read again and reaches one clip further back.
    Exec("DELETE FROM log WHERE id = 5");
    list.Refresh(5, &provider);
    EXPECT_EQ(ids(), (std::vector<int>{6, 4, 3}));
    MCContentData deleted = TextClip("5");
    // With its entry gone from the list, "5" is stored again as a new clip, id 7.
    EXPECT_GT(provider.AddNewLogEntry(deleted, &list, true), 0);

    list.SetMaxCount(10, &provider);
    // A larger size rereads the list: the five remaining clips, since 2 and 5 are gone.
    EXPECT_EQ(ids(), (std::vector<int>{7, 6, 4, 3, 1}));
    list.SetMaxCount(0, &provider);
    EXPECT_TRUE(list.GetEntries().empty());
    // With size 0, the list ignores Add.
    list.Add(8, "x", 1);
    EXPECT_TRUE(list.GetEntries().empty());
}

TEST_F(HistoryStore, IdsAreNeverReused) {
    EXPECT_EQ(Store("a"), 1);
    EXPECT_EQ(Store("b"), 2);
    Exec("DELETE FROM log WHERE id = 2");
    // Deleted id 2 is not handed out again; the next id is 3.
    EXPECT_EQ(Store("c"), 3);
}

TEST_F(HistoryStore, StoringGoesOnAcrossARekeyAVacuumAndIntoTheNextFileOpened) {
    // The insert is prepared once per connection: it must follow the provider to each one.
    EXPECT_EQ(Store("one"), 1);
    provider.ReKey("secret");
    EXPECT_EQ(Store("two"), 2);
    ASSERT_TRUE(provider.VacuumDB());
    EXPECT_EQ(Store("three"), 3);
    // A different file starts its own ids at 1, and the provider's insert now runs against that
    // file.
    ASSERT_TRUE(provider.Open(wxString::FromUTF8((MakeTempDir("other") / "vorbel.db").string()), ""));
    EXPECT_EQ(Store("elsewhere"), 1);
    provider.CloseDatabase();
    // Reopening the first file needs the new key and shows all three rows, so the rekey and the
    // vacuum kept the data.
    ASSERT_TRUE(provider.Open(path, "secret"));
    wxSQLite3ResultSet rows = provider.GetDatabase()->ExecuteQuery("SELECT description FROM log ORDER BY id");
    std::vector<wxString> descriptions;
    while (rows.NextRow())
        descriptions.push_back(rows.GetString(0));
    EXPECT_EQ(descriptions, (std::vector<wxString>{"one", "two", "three"}));
}

TEST_F(HistoryStore, RefusedPreconditionsAndFailuresStoreNothing) {
    AssertCapture asserts;
    LogCapture log;
    // A null list is refused with an assertion before anything is stored.
    EXPECT_EQ(provider.AddNewLogEntry(TextClip("A"), nullptr, false), -1);
    ASSERT_EQ(asserts.Entries().size(), 1u);
    EXPECT_EQ(asserts.Entries()[0].message, "pDuplicateCheck is invalid");

    // More formats than a stored clip can carry: refused whole rather than stored cut short.
    DuplicateCheckList list(5, &provider);
    MCContentData tooMany;
    // The loop adds MaxStoredFormats + 1 formats, one more than a stored clip can hold.
    for (size_t i = 0; i <= MCContentDataBase::MaxStoredFormats; ++i)
        tooMany.AddFormat("x", CF_TEXT);
    EXPECT_EQ(provider.AddNewLogEntry(tooMany, &list, false), -1);
    EXPECT_EQ(Count("SELECT count(*) FROM log"), 0);
    EXPECT_TRUE(log.Contains("Can't insert clip into database.\n Error (18): "));

    Exec("DROP TABLE log");
    // With the log table dropped the insert fails, and the list does not record the failed clip.
    EXPECT_EQ(provider.AddNewLogEntry(TextClip("A"), &list, false), -1);
    EXPECT_TRUE(log.Contains("Can't insert clip into database.\n Error (1): "));
    EXPECT_TRUE(list.GetEntries().empty());

    provider.CloseDatabase();
    EXPECT_EQ(provider.AddNewLogEntry(TextClip("A"), &list, false), -1);
    EXPECT_EQ(asserts.Entries().back().message, "Database should be opened");
}
