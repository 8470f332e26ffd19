// What the snippet windows decide without a display: titles, kinds, macro texts, the date-format help and the clip
// preview.
#include "core/snippets/SnippetEditorRules.h"
#include "core/clip/DropFiles.h"
#include "core/clip/MCContentDataBase.h"
#include "core/clip/StandardClipboardFormats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace qm::snippets;

namespace {

// Builds total zero bytes and writes a little-endian header size, width and height at offsets 0, 4
// and 8, so a buffer shorter than the header it names can be made on purpose.
std::vector<std::uint8_t> DibHeader(std::uint32_t headerSize, std::int32_t width, std::int32_t height, size_t total) {
    std::vector<std::uint8_t> bytes(total, 0);
    auto put = [&](size_t at, std::uint32_t v) {
        // Stops at the vector's end, so a short total drops the tail of a field instead of writing
        // out of range.
        for (int i = 0; i < 4 && at + i < bytes.size(); ++i)
            bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(0, headerSize);
    put(4, static_cast<std::uint32_t>(width));
    put(8, static_cast<std::uint32_t>(height));
    // Planes at 12 and bit count at 14 are written only when byte 14 exists.
    if (total > 14) {
        bytes[12] = 1;  // planes
        bytes[14] = 24; // bits per pixel
    }
    return bytes;
}

// Wraps raw bytes as a clipboard format with the given id.
std::shared_ptr<MCFormatData> Format(std::uint32_t id, const void* bytes, size_t size) {
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(id);
    format->data.AppendData(bytes, size);
    return format;
}

// A 2 x 2 bottom-up 24-bit picture.
std::vector<std::uint8_t> SmallDib() {
    std::vector<std::uint8_t> dib = DibHeader(40, 2, 2, 40);
    // Each row holds two 3-byte pixels (6 bytes) padded to 8, a multiple of four, giving 40 + 16 =
    // 56 bytes in all.
    for (int row = 0; row < 2; ++row)
        for (int b = 0; b < 8; ++b)
            dib.push_back(static_cast<std::uint8_t>(b < 6 ? 200 : 0));
    return dib;
}

TEST(SnippetEditorRules, NewSnippetTitleIsTheFirstLineCutTo50) {
    const wxString eighty(wxString('x', 30) + wxString('y', 50));
    // Eighty characters, 30 x's then 50 y's; cutting after 50 keeps all the x's and 20 y's.
    EXPECT_EQ(NewSnippetTitleFromText(eighty), wxString('x', 30) + wxString('y', 20));
    EXPECT_EQ(NewSnippetTitleFromText("first\r\nsecond"), "first");
    EXPECT_EQ(NewSnippetTitleFromText("first\nsecond"), "first");
    EXPECT_EQ(NewSnippetTitleFromText(""), "");
    // A leading newline makes the first line, and so the title, empty.
    EXPECT_EQ(NewSnippetTitleFromText("\nsecond"), "");
    EXPECT_EQ(NewSnippetTitleFromText(wxString::FromUTF8("Grüße")), wxString::FromUTF8("Grüße"));
}

TEST(SnippetEditorRules, BlankTitlesAndKinds) {
    EXPECT_TRUE(IsBlankTitle(""));
    EXPECT_TRUE(IsBlankTitle("  \t "));
    EXPECT_FALSE(IsBlankTitle(" a "));
    EXPECT_EQ(NewSnippetType(true, false, false, false), 0);
    EXPECT_EQ(NewSnippetType(false, true, false, false), 1);
    EXPECT_EQ(NewSnippetType(false, false, true, false), 2);
    EXPECT_EQ(NewSnippetType(false, false, false, true), 4);
    EXPECT_EQ(NewSnippetType(false, false, false, false), 2) << "no kind chosen gives Text";
}

TEST(SnippetEditorRules, MacroTextsAreExact) {
    const std::vector<std::pair<int, const char*>> expected = {
        {12302, "{{DATE}}"},         {12303, "{{TIME}}"},        {12305, "{{EXTIME %H:%M}}"},
        {12306, "{{EXTIME %c}}"},    {12307, "{{EXTIME %#x}}"},  {12308, "{{EXTIME %#c}}"},
        {12309, "{{EXTIME %A}}"},    {12311, "{{ENVVAR name}}"}, {12312, "{{RANDOM 1, 100}}"},
        {12313, "{{REMARK note}}"},  {12314, "{{CLIPTEXT}}"},    {12315, "{{CLIPTEXT 1}}"},
        {12316, "{{CLIPTEXT = 1}}"},
    };
    for (const auto& [id, text] : expected)
        EXPECT_EQ(MacroInsertText(id), wxString(text)) << id;
    // Ids with no fixed text give an empty result; this includes 12304, the custom-format entry of
    // the date menu.
    for (int id : {12300, 12301, 12304, 12310, 12317, 12318})
        EXPECT_FALSE(MacroInsertText(id)) << id;
    // The custom pattern is wrapped with a space before the closing braces, and the test pins that
    // space.
    EXPECT_EQ(CustomExTimeMacro("%d.%m.%Y"), "{{EXTIME %d.%m.%Y }}");
}

TEST(SnippetEditorRules, DateTimeLabelsShowTheOpeningTime) {
    const wxDateTime at(5, wxDateTime::Mar, 2024, 17, 4, 9);
    // The empty first argument and a fixed time make the labels predictable; item 2 shows 17:04:09
    // as hours and minutes only.
    const auto items = DateTimeMenuItems(wxString(), at);
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[2], (std::pair<int, wxString>(12305, "EXTIME : 17:04")));
    EXPECT_EQ(items[0].first, 12302);
    EXPECT_TRUE(items[0].second.StartsWith("DATE : "));
    EXPECT_EQ(items[7], (std::pair<int, wxString>(12304, "EXTIME : Custom format...")));
}

TEST(SnippetEditorRules, HelpTextByteForByte) {
    const std::string help = ExTimeHelpText().utf8_string();
    // rfind from position 0 can only match at the start, so this is a starts-with check.
    EXPECT_EQ(help.rfind("%a\tAbbreviated weekday name\n%A\tFull weekday name\n", 0), 0u);
    EXPECT_NE(help.find("%d\tDay of the month as a decimal number (01 \xE2\x80\x93 31)\n"), std::string::npos);
    EXPECT_NE(help.find("unknown\n\n%n\tA newline character\n%t\tA horizontal tab character\n"), std::string::npos);
    EXPECT_TRUE(help.ends_with("%%\tPercent sign (%)\n"));
    size_t lines = 0;
    for (char c : help)
        lines += c == '\n';
    EXPECT_EQ(lines, 24u) << "23 entries and one empty line";
}

TEST(SnippetEditorRules, DibHeaderSizeOnlyFromAWholeHeader) {
    auto size = [](const std::vector<std::uint8_t>& b) { return ReadDibHeaderSize(b.data(), b.size()); };
    EXPECT_EQ(size(DibHeader(40, 300, 200, 40)), (PictureSize{300, 200}));
    // A negative height marks a top-down picture, and the size reports its magnitude.
    EXPECT_EQ(size(DibHeader(40, 300, -200, 40)), (PictureSize{300, 200})) << "top-down";
    EXPECT_EQ(size(DibHeader(124, 30, 20, 124)), (PictureSize{30, 20}));
    EXPECT_FALSE(size(DibHeader(124, 30, 20, 60))) << "a V5 header cut short";
    EXPECT_FALSE(size(DibHeader(40, 30, 20, 12)));
    EXPECT_FALSE(size(DibHeader(20, 30, 20, 40))) << "no such header";
    EXPECT_FALSE(ReadDibHeaderSize(nullptr, 0));
    std::vector<std::uint8_t> core = {12, 0, 0, 0, 7, 0, 0xFB, 0xFF, 1, 0, 24, 0};
    // A 12-byte header is accepted as well, and the test expects 7 by 5 from it.
    EXPECT_EQ(size(core), (PictureSize{7, 5}));
}

TEST(SnippetEditorRules, PreviewOrder) {
    const std::vector<std::uint8_t> dib = SmallDib();
    const std::uint32_t rtfId = GetFormatIdByName("Rich Text Format");
    const char* rtf = "{\\rtf1 x}";
    wxArrayString names;
    names.Add("/tmp/" + wxString('n', 1500));
    names.Add("/tmp/b c.txt");
    const wxMemoryBuffer drop = qm::MakeDropFiles(names);
    const std::vector<std::uint8_t> cut = DibHeader(124, 30, -20, 124);

    // Formats go in as text, RTF, file list and picture at indices 0 to 3. Each step below removes
    // the current winner, showing the preference order: picture, rich text, text, files.
    MCContentDataBase all;
    all.AddTextFormat("text", CF_UNICODETEXT);
    all.AddFormat(rtf, rtfId);
    all.AddFormat(Format(CF_HDROP, drop.GetData(), drop.GetDataLen()));
    all.AddFormat(Format(CF_DIB, dib.data(), dib.size()));
    ClipPreview p = ChooseClipPreview(all);
    EXPECT_EQ(p.kind, ClipPreviewKind::Picture);
    EXPECT_EQ(p.text, "Image 2x2");
    EXPECT_EQ(p.picture.width, 2);

    all.formats.pop_back();
    p = ChooseClipPreview(all);
    EXPECT_EQ(p.kind, ClipPreviewKind::RichText);
    EXPECT_EQ(p.text, rtf);

    all.formats.erase(all.formats.begin() + 1);
    p = ChooseClipPreview(all);
    EXPECT_EQ(p.kind, ClipPreviewKind::Text);
    EXPECT_EQ(p.text, "text");

    all.formats.erase(all.formats.begin());
    p = ChooseClipPreview(all);
    EXPECT_EQ(p.kind, ClipPreviewKind::Files);
    // The file list starts with a fixed line and two blank lines, and each name appears whole,
    // even one of over 1500 characters.
    EXPECT_EQ(p.text, "List of copied files:\n\n\n/tmp/" + wxString('n', 1500) + "\n/tmp/b c.txt") << "names whole";

    MCContentDataBase header; // pixels missing: only the header speaks
    header.AddFormat(Format(CF_DIBV5, cut.data(), cut.size()));
    p = ChooseClipPreview(header);
    EXPECT_EQ(p.kind, ClipPreviewKind::BitmapHeader);
    EXPECT_EQ(p.text, "Image 30x20");

    // Twenty bytes cannot hold the 40-byte header they name, so neither a picture nor a header
    // preview is possible.
    const std::vector<std::uint8_t> shortHeader = DibHeader(40, 30, 20, 20);
    MCContentDataBase broken;
    broken.AddFormat(Format(CF_DIB, shortHeader.data(), shortHeader.size()));
    EXPECT_EQ(ChooseClipPreview(broken).kind, ClipPreviewKind::Nothing);
    EXPECT_EQ(ChooseClipPreview(MCContentDataBase()).kind, ClipPreviewKind::Nothing);
}

TEST(SnippetEditorRules, PreviewPictureScaling) {
    const PictureSize area{900, 225};
    const PictureSize fallback{600, 150};
    EXPECT_EQ(PreviewPictureSize({300, 100}, area, fallback), (PictureSize{300, 100})) << "never enlarged";
    // Height sets the scale at 225/4000, which would leave the width near 0.06, so the width is
    // raised to 1.
    EXPECT_EQ(PreviewPictureSize({1, 4000}, area, fallback), (PictureSize{1, 225})) << "width stays at least 1";
    // The scale is min(900/1800, 225/225) = 0.5, giving 900 x 112.5, which rounds to 113.
    EXPECT_EQ(PreviewPictureSize({1800, 225}, area, fallback), (PictureSize{900, 113}));
    // A 0 x 0 area falls back to 600 x 150, and 1200 x 300 scaled by 0.5 fills that exactly.
    EXPECT_EQ(PreviewPictureSize({1200, 300}, {0, 0}, fallback), (PictureSize{600, 150})) << "not laid out yet";
}

} // namespace
