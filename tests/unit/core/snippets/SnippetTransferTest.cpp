// What a snippet turns into on its way out: the text typed in, the targets of a drag, the drag's private token,
// and the items a deleted folder takes with it.
#include "unit/core/snippets/SnippetsFixture.h"

#include "core/clip/DropFiles.h"
#include "core/clip/MCContentDataBase.h"
#include "core/rtf/TextBuffer.h"
#include "core/snippets/SNDataBase.h"
#include "core/snippets/SnippetDragData.h"
#include "core/snippets/SnippetSubtree.h"
#include "core/snippets/SnippetTypeIn.h"

#include <algorithm>

using namespace qm::snippets;
using namespace qm::test;

namespace {

// Builds a single clip format from a numeric format id and raw bytes, for clips the tests assemble
// by hand.
std::shared_ptr<MCFormatData> Format(std::uint32_t id, const std::string& bytes) {
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(id);
    format->data.AppendData(bytes.data(), bytes.size());
    return format;
}

// Turns a target's payload into a string so it can be compared with literals.
std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(SnippetTypeIn, TextSnippetsAreExpandedWithSingleLineFeeds) {
    // Stands in for the expansion step: it replaces the first "{{ENVVAR HOME}}", 15 characters
    // long, with "/home/me" by start and end index.
    const auto expand = [](qm::TextBuffer& buffer) {
        const wxString text = buffer.GetText();
        const int at = text.Find("{{ENVVAR HOME}}");
        if (at != wxNOT_FOUND)
            buffer.Replace(at, at + 15, "/home/me");
    };
    // Each CRLF becomes a single LF, a lone LF stays, and the trailing lone CR is kept. With a
    // null expander, non-ASCII text comes back unchanged.
    EXPECT_EQ(TypeInTextOfTextSnippet("a\r\nb {{ENVVAR HOME}}\nc\r", expand), "a\nb /home/me\nc\r");
    EXPECT_EQ(TypeInTextOfTextSnippet(wxString::FromUTF8("Grüße €"), nullptr), wxString::FromUTF8("Grüße €"));
}

TEST(SnippetTypeIn, ClipsTypeTheirTextElseTheirWholeFileNames) {
    MCContentDataBase text;
    text.AddTextFormat("first\r\nsecond", 13);
    // An extra format holding other bytes does not displace the text, and the clip's CRLF is kept,
    // unlike in text snippets.
    text.AddFormat(Format(15, "ignored"));
    EXPECT_EQ(TypeInTextOfClip(text), "first\r\nsecond") << "clips are typed as they are";

    // A name of more than 1500 characters would show any cut. The expected output joins the names
    // with single line feeds.
    const wxString longName = "/tmp/" + wxString('n', 1500) + ".txt";
    wxArrayString names;
    names.Add("/tmp/a b.txt");
    names.Add(longName);
    MCContentDataBase files;
    auto list = std::make_shared<MCFormatData>();
    list->SetFormat(15);
    list->data = qm::MakeDropFiles(names);
    files.AddFormat(list);
    EXPECT_EQ(TypeInTextOfClip(files), "/tmp/a b.txt\n" + longName) << "no name is cut";

    MCContentDataBase other;
    other.AddFormat(Format(8, "not a picture"));
    // A clip with neither text nor a file list types nothing.
    EXPECT_EQ(TypeInTextOfClip(other), "");
}

TEST(SnippetDragData, TargetsAsTheClipboardServesThem) {
    MCContentDataBase clip;
    clip.AddTextFormat(wxString::FromUTF8("one\r\ntwo €"), 13);
    auto marker = std::make_shared<MCFormatData>();
    marker->name = "Clipboard Viewer Ignore";
    clip.AddFormat(marker);
    auto rtf = std::make_shared<MCFormatData>();
    rtf->name = "Rich Text Format";
    rtf->data.AppendData("{\\rtf1 x}", 9);
    clip.AddFormat(rtf);
    auto own = std::make_shared<MCFormatData>();
    own->name = kSnippetDragFormat;
    own->data.AppendData("forged", 6);
    clip.AddFormat(own);

    // The marker format and the forged copy of the drag format add no targets. The text is offered
    // under five names and the RTF under two, so index 5 is "text/rtf".
    const auto targets = MakeSnippetDragTargets(clip, nullptr);
    std::vector<std::string> names;
    for (const auto& t : targets)
        names.push_back(t.target);
    EXPECT_EQ(names, (std::vector<std::string>{"UTF8_STRING", "text/plain;charset=utf-8", "TEXT", "STRING",
                                               "text/plain", "text/rtf", "application/rtf"}));
    // The UTF-8 target turns CRLF into LF and encodes the euro sign as UTF-8.
    EXPECT_EQ(Text(targets[0].bytes), "one\ntwo \xE2\x82\xAC");
    EXPECT_EQ(Text(targets[5].bytes), "{\\rtf1 x}");
    EXPECT_FALSE(HasFileList(clip));

    wxArrayString paths;
    paths.Add("/tmp/a b.txt");
    MCContentDataBase files;
    auto list = std::make_shared<MCFormatData>();
    list->SetFormat(15);
    list->data = qm::MakeDropFiles(paths);
    files.AddFormat(list);
    // A file list gives exactly two targets. The first is a URI list with spaces percent-encoded
    // and CRLF endings; the second is a "copy" line followed by the URIs with no trailing line
    // end.
    const auto fileTargets = MakeSnippetDragTargets(files, nullptr);
    ASSERT_EQ(fileTargets.size(), 2u);
    EXPECT_EQ(Text(fileTargets[0].bytes), "file:///tmp/a%20b.txt\r\n");
    EXPECT_EQ(fileTargets[1].target, "x-special/gnome-copied-files");
    EXPECT_EQ(Text(fileTargets[1].bytes), "copy\nfile:///tmp/a%20b.txt");
    EXPECT_TRUE(HasFileList(files));
}

TEST(SnippetDragData, TheTokenNamesOneDragOfOneProcess) {
    const DragToken token{4242, 0x0102030405060708ull};
    const std::vector<std::uint8_t> bytes = EncodeDragToken(token);
    // The token encodes to 16 bytes and decodes back to an equal token.
    EXPECT_EQ(bytes.size(), 16u);
    EXPECT_EQ(DecodeDragToken(bytes.data(), bytes.size()), token);
    EXPECT_FALSE(DecodeDragToken(bytes.data(), 4)) << "an item handle's four bytes are no token";
    EXPECT_FALSE(DecodeDragToken(nullptr, 16));
    std::vector<std::uint8_t> forged = bytes;
    forged[0] = 'X';
    // Changing only the first byte makes decoding fail, as do a 4-byte buffer and a null pointer.
    EXPECT_FALSE(DecodeDragToken(forged.data(), forged.size()));
}

TEST(SnippetSubtree, EverythingBelowAFolderAndNothingBelowASnippet) {
    ManualClock clock;
    FakeOwnerTab tab;
    SNDataProvider provider(&tab, false, &clock);
    ASSERT_TRUE(provider.Open(Path(MakeTempDir("subtree") / "s.sdb"), wxString()));
    // Saves an item under the given parent and returns the id it was given on saving.
    auto add = [&](int type, int pid) {
        auto item = CreateSnippetItem(type);
        item->pid = pid;
        item->pos = 1;
        item->name = "x";
        EXPECT_TRUE(provider.SaveSnippetData(item));
        return item->id;
    };
    const int folder = add(SNT_FOLDER, 0);
    const int inner = add(SNT_FOLDER, folder);
    const int a = add(SNT_TEXT, folder);
    const int b = add(SNT_TEXT, inner);
    const int outside = add(SNT_TEXT, 0);
    // The result holds the nested folder, the direct snippet and the nested snippet, but not the
    // top-level one. The order is not fixed, hence the sort.
    std::vector<std::int32_t> ids = CollectDescendantIds(provider, folder);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{inner, a, b}));
    EXPECT_TRUE(CollectDescendantIds(provider, outside).empty());
    // A damaged file whose parents form a loop ends.
    provider.GetDatabase()->ExecuteUpdate(wxString::Format("UPDATE common SET pid = %i WHERE id = %i", b, folder));
    EXPECT_EQ(CollectDescendantIds(provider, folder).size(), 3u);
}

} // namespace
