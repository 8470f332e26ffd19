/*
 * Checks the ways a stored clip is read back: its decoded content, the full record with or without
 * its stored bytes, its neighbours for quick paste, the nth clip back from the newest, its
 * description and its preview data. Tests store clips through the fixture, adjust columns with
 * direct SQL and compare the text format through TextOf. A missing row gives a null pointer, an
 * empty string or false, in most calls without a log entry. On a closed database each read also
 * raises the assertion "Database should be opened".
 */
#include "core/history/ClipPreviewData.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/clip/Utf16Text.h"
#include "unit/core/history/HistoryFixture.h"

using namespace qm::test;

namespace {

class HistoryReads : public HistoryFixture {};

// The text of a clip's CF_UNICODETEXT format.
wxString TextOf(const MCContentDataBase& clip) {
    // Decodes the format's bytes as little-endian UTF-16; "<no text>" is returned when the clip
    // lacks the format, so the comparison fails with a readable value.
    auto format = clip.GetFormat(CF_UNICODETEXT);
    return format ? qm::DecodeUtf16Le(format->Bytes(), format->Size()) : wxString("<no text>");
}

} // namespace

TEST_F(HistoryReads, ContentOfAClipAndOfAMissingOne) {
    const int id = Store("hello");
    auto clip = provider.GetClipboardContentDataBase(id, false);
    ASSERT_TRUE(clip);
    EXPECT_EQ(TextOf(*clip), "hello");

    LogCapture log;
    // With true, a missing id returns null without logging; with false, the same miss is logged
    // once.
    EXPECT_FALSE(provider.GetClipboardContentDataBase(99, true));
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(provider.GetClipboardContentDataBase(99, false));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(log.Contains("Can't get clipboard content from database.\n Error (100): "));
    EXPECT_TRUE(log.Contains("Result is empty"));
}

TEST_F(HistoryReads, FullClipDecodedOrWithItsStoredBytes) {
    MCContentData stored = TextClip("body", "notepad");
    stored.apptitle = "Untitled";
    stored.url = "https://u";
    const int id = Store(stored);
    Exec("UPDATE log SET created = '2024-05-01 10:11:12'");

    // With true, the formats are decoded and the raw data buffer stays empty.
    auto decoded = provider.GetMCContentDataFromDB(id, true);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(TextOf(*decoded), "body");
    EXPECT_EQ(decoded->id, id);
    EXPECT_EQ(decoded->title, "body");
    EXPECT_EQ(decoded->description, "body");
    EXPECT_EQ(decoded->type, ClipTypeText);
    EXPECT_EQ(decoded->appname, "notepad");
    EXPECT_EQ(decoded->apptitle, "Untitled");
    EXPECT_EQ(decoded->url, "https://u");
    ASSERT_TRUE(decoded->created.IsValid());
    EXPECT_EQ(decoded->created.Format("%Y-%m-%d %H:%M:%S"), "2024-05-01 10:11:12");
    EXPECT_EQ(decoded->data.GetDataLen(), 0u);

    // With false, the stored bytes stay in data, with datasize equal to their length and no
    // decoded formats; MCContentDataBase(data, true) decodes them afterwards.
    auto raw = provider.GetMCContentDataFromDB(id, false);
    ASSERT_TRUE(raw);
    EXPECT_TRUE(raw->formats.empty());
    EXPECT_EQ(raw->datasize, static_cast<int>(raw->data.GetDataLen()));
    MCContentDataBase again(raw->data, true);
    EXPECT_EQ(TextOf(again), "body");

    Exec("UPDATE log SET created = 'not a date'");
    // An unparsable created value gives an invalid date rather than a failed read.
    EXPECT_FALSE(provider.GetMCContentDataFromDB(id, false)->created.IsValid());

    LogCapture log;
    EXPECT_FALSE(provider.GetMCContentDataFromDB(id + 1, true));
    EXPECT_TRUE(log.Contains("GetMCContentDataFromDB Error (100): "));
}

TEST_F(HistoryReads, QuickPasteNeighboursSkipDeletedClips) {
    for (const char* text : {"1", "2", "3", "4", "5"})
        Store(text);
    Exec("DELETE FROM log WHERE id IN (3, 4)");
    LogCapture log;
    // Nothing is newer than 5, so asking for the next newer clip gives null.
    EXPECT_FALSE(provider.GetClipboardContentDataForQuickPaste(5, true));
    // With false, the read steps to the next older clip that exists, skipping deleted ids 4 and 3
    // to reach 2; the result carries description, type and text but no title.
    auto older = provider.GetClipboardContentDataForQuickPaste(5, false);
    ASSERT_TRUE(older);
    EXPECT_EQ(older->id, 2);
    EXPECT_EQ(older->description, "2");
    EXPECT_EQ(older->type, ClipTypeText);
    EXPECT_EQ(TextOf(*older), "2");
    EXPECT_TRUE(older->title.empty());
    auto newer = provider.GetClipboardContentDataForQuickPaste(2, true);
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->id, 5);
    // Nothing is older than id 1.
    EXPECT_FALSE(provider.GetClipboardContentDataForQuickPaste(1, false));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(HistoryReads, LastMinusNCountsBackFromTheNewest) {
    for (const char* text : {"1", "2", "3"})
        Store(text);
    LogCapture log;
    struct Case {
        int n;
        const char* text;
    };
    // n counts back from the newest: 0 gives clip 3 and 2 gives clip 1, while 3 runs past the
    // oldest and gives null without logging.
    for (const Case& c : {Case{0, "3"}, Case{2, "1"}}) {
        auto clip = provider.GetClipboardContentDataForLastMinusNClip(c.n);
        ASSERT_TRUE(clip);
        EXPECT_EQ(TextOf(*clip), c.text);
    }
    EXPECT_FALSE(provider.GetClipboardContentDataForLastMinusNClip(3));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(HistoryReads, DescriptionIsEmptyForAMissingClip) {
    const int id = Store("described");
    EXPECT_EQ(provider.GetDescriptionById(id), "described");
    Exec("DELETE FROM log");
    LogCapture log;
    EXPECT_EQ(provider.GetDescriptionById(id), "");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(HistoryReads, PreviewShowsLabelsOfStarredClipsOnly) {
    MCContentData clip = TextClip("preview text", "notepad");
    clip.apptitle = "doc.txt";
    clip.url = "https://u";
    const int starred = Store(clip);
    const int plain = Store(clip);
    const int emptyLabels = Store(clip);
    Exec(wxString::Format("UPDATE log SET starred = 1, tags = ',Work,Private,' WHERE id = %i", starred));
    Exec(wxString::Format("UPDATE log SET starred = 0, tags = ',Work,' WHERE id = %i", plain));
    // Only a starred clip with at least one label shows labels; the unstarred clip and the one
    // with "," show none.
    Exec(wxString::Format("UPDATE log SET starred = 1, tags = ',' WHERE id = %i", emptyLabels));
    Exec("UPDATE log SET created = '2024-05-01 10:11:12'");

    ClipPreviewData preview;
    ASSERT_TRUE(provider.GetClipPreviewData(starred, preview));
    // The stored ",Work,Private," is shown as "Work, Private".
    EXPECT_EQ(preview.labels, "Work, Private");
    EXPECT_EQ(preview.appname, "notepad");
    EXPECT_EQ(preview.apptitle, "doc.txt");
    EXPECT_EQ(preview.url, "https://u");
    EXPECT_EQ(preview.created, "2024-05-01 10:11:12");
    EXPECT_EQ(preview.description, "preview text");

    for (int id : {plain, emptyLabels}) {
        ClipPreviewData other;
        ASSERT_TRUE(provider.GetClipPreviewData(id, other));
        EXPECT_EQ(other.labels, "");
    }

    ClipPreviewData untouched;
    untouched.description = "kept";
    LogCapture log;
    // A missing id returns false and leaves the passed structure as it was.
    EXPECT_FALSE(provider.GetClipPreviewData(99, untouched));
    EXPECT_EQ(untouched.description, "kept");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(HistoryReads, ClosedProviderGivesFailureValues) {
    provider.CloseDatabase();
    AssertCapture asserts;
    ClipPreviewData preview;
    EXPECT_FALSE(provider.GetClipboardContentDataBase(1, true));
    EXPECT_FALSE(provider.GetMCContentDataFromDB(1, true));
    EXPECT_FALSE(provider.GetClipboardContentDataForQuickPaste(1, true));
    EXPECT_FALSE(provider.GetClipboardContentDataForLastMinusNClip(0));
    EXPECT_EQ(provider.GetDescriptionById(1), "");
    EXPECT_FALSE(provider.GetClipPreviewData(1, preview));
    RecordingTree tree;
    EXPECT_FALSE(provider.FillTree(tree, nullptr, 0));
    EXPECT_EQ(tree.roots, 0);
    EXPECT_EQ(provider.GetCountClipInDatabase(nullptr), 0);
    EXPECT_TRUE(provider.GetFormatNamesForLastXClips(5).empty());
    // Nine calls, one assertion each; unlike the broken-filter case, FillTree adds no root here.
    ASSERT_EQ(asserts.Entries().size(), 9u);
    for (const auto& a : asserts.Entries())
        EXPECT_EQ(a.message, "Database should be opened");
}
