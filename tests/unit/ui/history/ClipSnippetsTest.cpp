// Snippets made of history clips: each kind of command on text, rich text and picture clips, and several clips
// stored in a new folder, read back from a real snippets database.
#include "ui/history/ClipSnippets.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/rtf/RtfReader.h"
#include "core/snippets/SNDataBase.h"
#include "unit/core/history/HistoryFixture.h"
#include "unit/core/snippets/SnippetsFixture.h"

#include <gtest/gtest.h>

using namespace qm::history;
using namespace qm::test;

namespace {

class ClipSnippetsTest : public HistoryFixture {
protected:
    int StoreRtf() {
        MCContentData clip = TextClip("bold words");
        clip.AddFormat("{\\rtf1\\ansi {\\b bold} words}", GetFormatIdByName("Rich Text Format"));
        clip.type = ClipTypeRichText;
        return Store(clip);
    }

    int StorePicture() {
        MCContentData clip;
        clip.AddFormat("not really a bitmap", 8);
        clip.type = ClipTypeImage;
        clip.description = "Image";
        return Store(clip);
    }
};

TEST_F(ClipSnippetsTest, EachCommandMakesItsKind) {
    const int text = Store("line one\r\nline two");
    const int rtf = StoreRtf();
    const int picture = StorePicture();

    auto asText = MakeSnippetFromClip(provider, text, ClipTypeText, 11339, "title");
    EXPECT_EQ(asText->type, SNT_TEXT);
    EXPECT_EQ(asText->data, "line one\r\nline two");
    EXPECT_EQ(asText->name, "title");

    auto asClip = MakeSnippetFromClip(provider, text, ClipTypeText, 11338, "title");
    ASSERT_EQ(asClip->type, SNT_CLIP);
    EXPECT_EQ(asClip->description, "line one\r\nline two");
    EXPECT_EQ(static_cast<SNDataClip&>(*asClip).content->formats.size(), 1u);

    // Rich text: the clip's own RTF, else its text written as RTF that reads back as the text.
    auto ownRtf = MakeSnippetFromClip(provider, rtf, ClipTypeRichText, 11340, "r");
    EXPECT_EQ(ownRtf->type, SNT_RTF);
    EXPECT_EQ(ownRtf->data, "{\\rtf1\\ansi {\\b bold} words}");
    EXPECT_EQ(ownRtf->description, "bold words");
    auto madeRtf = MakeSnippetFromClip(provider, text, ClipTypeText, 11340, "r");
    EXPECT_TRUE(madeRtf->data.StartsWith("{\\rtf1"));
    qm::RtfDocument doc;
    ASSERT_TRUE(qm::ReadRtf(madeRtf->data, doc));
    EXPECT_EQ(doc.GetText(), "line one\nline two");
    EXPECT_EQ(madeRtf->description, "line one\r\nline two");

    // A picture is always a clip snippet.
    for (int command : {11338, 11339, 11340})
        EXPECT_EQ(MakeSnippetFromClip(provider, picture, ClipTypeImage, command, "p")->type, SNT_CLIP) << command;

    // A clip that is gone gives an empty snippet of the asked kind.
    LogCapture quiet;
    auto gone = MakeSnippetFromClip(provider, 999, ClipTypeText, 11340, "gone");
    EXPECT_EQ(gone->type, SNT_RTF);
    EXPECT_TRUE(gone->data.empty());
}

TEST_F(ClipSnippetsTest, SeveralClipsGoIntoANewFolderAfterTheTopLevelItems) {
    ManualClock clock;
    FakeOwnerTab owner;
    SNDataProvider snippets(&owner, false, &clock);
    ASSERT_TRUE(snippets.Open(Path(MakeTempDir("snippets") / "snippets.sdb"), wxString()));
    auto existing = CreateSnippetItem(SNT_TEXT);
    existing->pid = 0;
    existing->pos = 1;
    existing->name = "already there";
    ASSERT_TRUE(snippets.SaveSnippetData(existing));
    const int topLevel = snippets.GetCountChildForId(0); // a new file may hold the demo snippets too

    std::vector<std::shared_ptr<SNDataBase>> items;
    for (const char* text : {"one", "two", "three"})
        items.push_back(MakeSnippetFromClip(provider, Store(text), ClipTypeText, 11339, text));
    const std::int32_t folder = SaveSnippetsInNewFolder(snippets, items, "Sun Dec 13 21:00:00 2026");
    ASSERT_GT(folder, 0);
    const auto stored = snippets.GetSnippetData(folder);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, SNT_FOLDER);
    EXPECT_EQ(stored->pid, 0);
    EXPECT_EQ(stored->pos, topLevel + 1);
    EXPECT_EQ(snippets.GetCountChildForId(folder), 3);
    for (size_t i = 0; i < items.size(); ++i) {
        const auto child = snippets.GetSnippetData(items[i]->id);
        ASSERT_TRUE(child);
        EXPECT_EQ(child->pid, folder);
        EXPECT_EQ(child->pos, static_cast<int>(i) + 1);
    }
    EXPECT_EQ(snippets.GetSnippetData(items[2]->id)->data, "three");
}

} // namespace
