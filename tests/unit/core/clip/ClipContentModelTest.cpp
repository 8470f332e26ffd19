/*
 * Tests the clip content model. MCContentData holds a list of shared format records, and
 * DetectContentType chooses the clip type from which format ids are present. MakeDescription and
 * MakeTitle then derive the description and title from the chosen type's format, with the global
 * TitleLength as the title limit. MakeTextContent, AddFormat on MCContentDataBase,
 * ReduceToPlainText and the TraceMCContentDataBase summary are tested too. Format data are built
 * as raw bytes: UTF-16LE text, a DIB header, or file lists from MakeDropFiles. The fixture sets
 * TitleLength to 70 for each test and back to 50 afterwards.
 */
#include "core/clip/DropFiles.h"
#include "core/LiveOptions.h"
#include "core/clip/MCContentData.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/clip/Utf16Text.h"

#include <gtest/gtest.h>

namespace {

// HTML and RTF have no fixed constant, so their ids are looked up by registered name.
std::uint32_t HtmlId() {
    return GetFormatIdByName("HTML Format");
}
std::uint32_t RtfId() {
    return GetFormatIdByName("Rich Text Format");
}

// A clip holding empty formats with these ids.
MCContentData ClipWith(std::initializer_list<std::uint32_t> ids) {
    // Empty data is enough when only the ids matter.
    MCContentData clip;
    for (auto id : ids)
        clip.AddFormat("", id);
    return clip;
}

// The first bytes of a BITMAPINFOHEADER with this width and height.
wxMemoryBuffer DibHeader(std::int32_t width, std::int32_t height) {
    // A 40-byte header: size 40 first, then width and height as little-endian 32-bit values at
    // offsets 4 and 8 (negatives in two's complement), 1 plane at 12, 32 bits per pixel at 14, and
    // the rest zero.
    std::uint8_t h[40] = {40};
    for (int i = 0; i < 4; ++i) {
        h[4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(width) >> (8 * i));
        h[8 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(height) >> (8 * i));
    }
    h[12] = 1;
    h[14] = 32;
    wxMemoryBuffer b(0);
    b.AppendData(h, sizeof h);
    return b;
}

std::shared_ptr<MCFormatData> FormatOf(std::uint32_t id, const wxMemoryBuffer& bytes) {
    auto f = std::make_shared<MCFormatData>();
    f->SetFormat(id);
    f->data = bytes;
    return f;
}

wxArrayString Names(std::initializer_list<const char*> names) {
    wxArrayString out;
    for (const char* name : names)
        out.Add(wxString::FromUTF8(name));
    return out;
}

// Decodes the record's bytes as UTF-16LE.
wxString TextOf(const MCFormatData& f) {
    return qm::DecodeUtf16Le(f.Bytes(), f.Size());
}

class ClipContentModel : public ::testing::Test {
protected:
    void SetUp() override { TitleLength = 70; }
    void TearDown() override { TitleLength = 50; }
};

} // namespace

TEST_F(ClipContentModel, ContentTypeFollowsTheFormatsPresent) {
    struct Case {
        std::vector<std::uint32_t> ids;
        int type;
    };
    // An image with HTML stays an image until Unicode text joins them, which makes it HTML; a file
    // list beats HTML, RTF with text is rich text, text with a DIB is text, and CF_TEXT with
    // CF_LOCALE, or nothing, is other.
    const std::vector<Case> cases = {
        {{CF_DIBV5, HtmlId()}, ClipTypeImage}, // a picture from a browser brings HTML along
        {{CF_DIB, HtmlId()}, ClipTypeImage},      {{CF_DIBV5, HtmlId(), CF_UNICODETEXT}, ClipTypeHtml},
        {{HtmlId(), CF_HDROP}, ClipTypeFiles},    {{RtfId(), CF_UNICODETEXT}, ClipTypeRichText},
        {{CF_UNICODETEXT, CF_DIB}, ClipTypeText}, {{CF_DIB}, ClipTypeImage},
        {{CF_TEXT, CF_LOCALE}, ClipTypeOther},    {{}, ClipTypeOther},
    };
    for (const auto& c : cases) {
        MCContentData clip;
        for (auto id : c.ids)
            clip.AddFormat("", id);
        // On failure the trace of the clip is printed; the type is both returned and stored in the
        // clip.
        EXPECT_EQ(clip.DetectContentType(), c.type) << TraceMCContentDataBase(std::make_shared<MCContentData>(clip));
        EXPECT_EQ(clip.type, c.type);
    }
}

TEST_F(ClipContentModel, TitleCutsAtTitleLengthAndBlanksControlCharacters) {
    MCContentData clip;
    // Exactly 70 characters fits in the title untouched.
    clip.AddTextFormat(wxString('x', 70), CF_UNICODETEXT);
    clip.DetectContentType();
    clip.MakeDescription();
    EXPECT_EQ(clip.title, wxString('x', 70));

    clip.formats.clear();
    // 71 characters: the description keeps them all, and the title keeps 70 and adds "...".
    clip.AddTextFormat(wxString('y', 71), CF_UNICODETEXT);
    clip.MakeDescription();
    EXPECT_EQ(clip.description, wxString('y', 71));
    EXPECT_EQ(clip.title, wxString('y', 70) + "...");

    clip.formats.clear();
    // Each tab, CR and LF becomes one space in the title, so CRLF gives two, while the description
    // keeps the original characters.
    clip.AddTextFormat("a\tb\r\nc", CF_UNICODETEXT);
    clip.MakeDescription();
    EXPECT_EQ(clip.title, "a b  c");
    EXPECT_EQ(clip.description, "a\tb\r\nc");

    // MakeTitle works from the existing description, so three tabs with a limit of 3 give three
    // spaces and then "...".
    TitleLength = 3;
    clip.description = "\t\t\tlong";
    clip.MakeTitle();
    EXPECT_EQ(clip.title, "   ...");
}

TEST_F(ClipContentModel, TextDescriptionStopsAtNulAndNeverPassesTheData) {
    MCContentData clip;
    clip.type = ClipTypeHtml;
    auto odd = std::make_shared<MCFormatData>();
    odd->SetFormat(CF_UNICODETEXT);
    // UTF-16LE "o" and "k", then a NUL unit; everything after it is ignored. The description comes
    // from CF_UNICODETEXT even though the type is HTML.
    const std::uint8_t bytes[] = {'o', 0, 'k', 0, 0, 0, 'x', 0, 'y'};
    odd->data.AppendData(bytes, sizeof bytes);
    clip.AddFormat(odd);
    clip.MakeDescription();
    EXPECT_EQ(clip.description, "ok");

    // Three bytes hold one whole code unit and one stray byte, which is not read.
    odd->data.SetDataLen(3); // odd length, no NUL
    clip.MakeDescription();
    EXPECT_EQ(clip.description, "o");

    // An empty buffer gives an empty description; with no formats at all the fallback message
    // appears.
    clip.formats = {FormatOf(CF_UNICODETEXT, wxMemoryBuffer(0))};
    clip.MakeDescription();
    EXPECT_EQ(clip.description, "");

    clip.formats.clear();
    clip.MakeDescription();
    EXPECT_EQ(clip.description, "Unable to create a description and title.");
}

TEST_F(ClipContentModel, DescriptionsOfOtherTypes) {
    MCContentData clip = ClipWith({CF_TEXT});
    clip.appname = "app";
    clip.apptitle = "Window";
    // For the other type the description names the source application and window.
    clip.type = ClipTypeOther;
    clip.MakeDescription();
    EXPECT_EQ(clip.description, "Unknown data format: Data copied from app - Window");

    // A type value outside the known ones.
    clip.type = 9;
    clip.MakeDescription();
    EXPECT_EQ(clip.description, "Unsupported data format");

    clip.type = ClipTypeFiles;
    // The file-list description is a heading, blank lines, then one path per line.
    clip.formats = {FormatOf(CF_HDROP, qm::MakeDropFiles(Names({"/tmp/a.txt", "/home/b c"})))};
    clip.MakeDescription();
    EXPECT_EQ(clip.description, "List of copied files:\n\n\n/tmp/a.txt\n/home/b c");
    // An empty file-list buffer cannot be parsed, so the fallback text appears.
    clip.formats = {FormatOf(CF_HDROP, wxMemoryBuffer(0))};
    clip.MakeDescription();
    EXPECT_EQ(clip.description, "List of copied files: Can't get information about files:(");
}

TEST_F(ClipContentModel, ImageDescriptionGivesSizeAndSource) {
    struct Case {
        std::int32_t width, height;
        const char* appname;
        const char* apptitle;
        const char* description;
    };
    // "Image WxH", plus " copied from app" only when an application name is set and " : title"
    // only with both; a width of zero or less gives the fallback, while a negative height is
    // accepted.
    const std::vector<Case> cases = {
        {640, 480, "", "", "Image 640x480"},
        {640, -480, "gimp", "", "Image 640x-480 copied from gimp"},
        {3, 2, "gimp", "Untitled", "Image 3x2 copied from gimp : Untitled"},
        {2, 2, "", "Untitled", "Image 2x2"},
        {0, 10, "gimp", "x", "Image: Unable to retrieve image information."},
        {-5, 10, "", "", "Image: Unable to retrieve image information."},
    };
    for (const auto& c : cases) {
        MCContentData clip;
        clip.type = ClipTypeImage;
        clip.appname = c.appname;
        clip.apptitle = c.apptitle;
        clip.AddFormat(FormatOf(CF_DIB, DibHeader(c.width, c.height)));
        clip.MakeDescription();
        EXPECT_EQ(clip.description, c.description);
    }
    // CF_DIBV5 wins over CF_DIB; a header too short to hold the size gives the fallback.
    MCContentData clip;
    clip.type = ClipTypeImage;
    clip.AddFormat(FormatOf(CF_DIB, DibHeader(1, 1)));
    clip.AddFormat(FormatOf(CF_DIBV5, DibHeader(7, 9)));
    clip.MakeDescription();
    EXPECT_EQ(clip.description, "Image 7x9");
    // 11 bytes end one byte short of the height field at offsets 8 to 11.
    wxMemoryBuffer shortHeader = DibHeader(7, 9);
    shortHeader.SetDataLen(11);
    clip.formats = {FormatOf(CF_DIB, shortHeader)};
    clip.MakeDescription();
    EXPECT_EQ(clip.description, "Image: Unable to retrieve image information.");
}

TEST_F(ClipContentModel, MakeTextContentAndAddFormats) {
    // Even empty text gets a two-byte NUL terminator.
    auto empty = MakeTextContent("");
    ASSERT_EQ(empty->formats.size(), 1u);
    EXPECT_EQ(empty->formats[0]->Size(), 2u);
    EXPECT_EQ(empty->formats[0]->name, "CF_UNICODETEXT");

    // A character outside the BMP takes two code units.
    auto text = MakeTextContent(wxString::FromUTF8("h\xC3\xA9\xF0\x9F\x98\x80"));
    // One code unit each for "h" and "é", two for the emoji, plus the terminator: 5 units, 10
    // bytes.
    EXPECT_EQ(text->formats[0]->Size(), 10u);
    EXPECT_EQ(TextOf(*text->formats[0]), wxString::FromUTF8("h\xC3\xA9\xF0\x9F\x98\x80"));

    MCContentDataBase clip;
    // A narrow string is stored without a terminator, so 3 bytes; nullptr gives an empty record.
    clip.AddFormat("abc", CF_TEXT);
    clip.AddFormat(nullptr, CF_OEMTEXT);
    EXPECT_EQ(clip.GetFormat(CF_TEXT)->Size(), 3u);
    EXPECT_EQ(clip.GetFormat(CF_OEMTEXT)->Size(), 0u);
    // An absent format gives nullptr.
    EXPECT_EQ(clip.GetFormat(CF_DIB), nullptr);

    // Copies share the records.
    MCContentDataBase copy = clip;
    EXPECT_EQ(copy.formats[0].get(), clip.formats[0].get());
}

TEST_F(ClipContentModel, ReduceToPlainText) {
    auto files = std::make_shared<MCContentDataBase>();
    // The file list and HTML become a single CF_UNICODETEXT with the paths joined by CRLF and no
    // trailing separator.
    files->AddFormat(FormatOf(CF_HDROP, qm::MakeDropFiles(Names({"/a", "/b"}))));
    files->AddFormat("x", HtmlId());
    ReduceToPlainText(files);
    ASSERT_EQ(files->formats.size(), 1u);
    EXPECT_EQ(files->formats[0]->id, CF_UNICODETEXT);
    EXPECT_EQ(TextOf(*files->formats[0]), "/a\r\n/b");

    auto noNames = std::make_shared<MCContentDataBase>();
    // An empty file list gives text holding only the terminator.
    noNames->AddFormat(FormatOf(CF_HDROP, qm::MakeDropFiles(Names({}))));
    ReduceToPlainText(noNames);
    ASSERT_EQ(noNames->formats.size(), 1u);
    EXPECT_EQ(noNames->formats[0]->Size(), 2u);

    // Existing Unicode text records are kept in their order, and the RTF and file-list records are
    // dropped.
    auto mixed = std::make_shared<MCContentDataBase>();
    mixed->AddFormat("x", RtfId());
    mixed->AddTextFormat("one", CF_UNICODETEXT);
    mixed->AddFormat(FormatOf(CF_HDROP, qm::MakeDropFiles(Names({"/a"}))));
    mixed->AddTextFormat("two", CF_UNICODETEXT);
    ReduceToPlainText(mixed);
    ASSERT_EQ(mixed->formats.size(), 2u);
    EXPECT_EQ(TextOf(*mixed->formats[0]), "one");
    EXPECT_EQ(TextOf(*mixed->formats[1]), "two");

    // An image alone leaves no formats.
    auto picture = std::make_shared<MCContentDataBase>();
    picture->AddFormat(FormatOf(CF_DIB, DibHeader(1, 1)));
    ReduceToPlainText(picture);
    EXPECT_TRUE(picture->formats.empty());
}

TEST_F(ClipContentModel, TraceListsEveryFormat) {
    EXPECT_EQ(TraceMCContentDataBase(std::make_shared<MCContentDataBase>()), "TraceMCContentDataBase: data is empty");
    // "Hi" takes 6 bytes (two units plus the terminator) and "abc" 3, 9 in all; 13 and 1 are the
    // numeric ids of CF_UNICODETEXT and CF_TEXT.
    auto clip = MakeTextContent("Hi");
    clip->AddFormat("abc", CF_TEXT);
    EXPECT_EQ(TraceMCContentDataBase(clip), "There are 2 formats in current clip, summary data size is 9"
                                            "\n size: 6, format: 13, name: CF_UNICODETEXT "
                                            "\n size: 3, format: 1, name: CF_TEXT ");
}
