/*
 * Tests the rules behind the clip editor window: the info text listing a clip's properties and
 * formats, type names and the labels line, and which save actions are enabled. It also covers how
 * an edit rewrites a clip's formats, how texts and file lists are read out of stored bytes, and
 * how pictures are fitted to the space they have. HtmlClip gives a fixed clip that several tests
 * compare against exact strings.
 */
#include "ui/history/ClipEditRules.h"

#include "core/clip/DropFiles.h"
#include "core/clip/MCContentData.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/clip/Utf16Text.h"

#include <gtest/gtest.h>

#include <string>

using namespace qm::history;

namespace {

MCContentData HtmlClip() {
    MCContentData clip;
    clip.id = 42;
    clip.type = ClipTypeHtml;
    clip.title = "Hello";
    clip.appname = "firefox";
    clip.apptitle = "A page";
    clip.url = "https://example.org/";
    clip.created = wxDateTime(7, wxDateTime::Mar, 2024, 9, 5, 3);
    // "Hello" in UTF-16 plus its NUL is 6 units, 12 bytes; the HTML string is stored as its 12
    // bytes without a NUL.
    clip.AddTextFormat("Hello", CF_UNICODETEXT);                      // 12 bytes
    clip.AddFormat("<b>Hello</b>", GetFormatIdByName("HTML Format")); // 12 bytes
    return clip;
}

std::string RawBytes(const MCFormatData& format) {
    return std::string(reinterpret_cast<const char*>(format.Bytes()), format.Size());
}

} // namespace

TEST(ClipEditRules, InfoTextOfAnEditableClipMarksTheFormatsSavingDrops) {
    const MCContentData clip = HtmlClip();
    const unsigned html = GetFormatIdByName("HTML Format");
    const wxString expected = wxString() +
                              "Type: HTML\nApplication: firefox\nTitle: A page\nURL: https://example.org/" +
                              "\nLabels: Work, Private\nCreated: 2024-03-07 09:05:03\nid: 42\n\nList of formats:" +
                              "\n   Size: 12,    Format: 13  -  CF_UNICODETEXT " +
                              wxString::Format("\n* Size: 12,    Format: %u  -  HTML Format ", html) +
                              "\n\n !!! (*) - Data in this format will be lost when saving !!!";
    // With the third argument true, the HTML format is starred as lost on save. The tags
    // ",Work,Private," give the Labels line.
    EXPECT_EQ(BuildClipInfoText(clip, ",Work,Private,", true), expected);
}

TEST(ClipEditRules, InfoTextOfATitleOnlyClipMarksNothing) {
    MCContentData clip;
    // Shown as the unsigned 32-bit value of -1.
    clip.id = -1; // shown unsigned
    clip.type = ClipTypeImage;
    clip.created = wxDateTime(31, wxDateTime::Dec, 1999, 23, 59, 59);
    clip.AddFormat("BM", CF_DIB);
    const wxString info = BuildClipInfoText(clip, ",", false);
    EXPECT_EQ(info, "Type: Image\nApplication: \nTitle: \nURL: \nCreated: 1999-12-31 23:59:59\nid: 4294967295"
                    "\n\nList of formats:\n   Size: 2,    Format: 8  -  CF_DIB ");

    clip.created = wxDateTime(); // a date the database could not read
    // An invalid date leaves the Created value empty.
    EXPECT_NE(BuildClipInfoText(clip, ",", false).Find("\nCreated: \nid: "), wxNOT_FOUND);
}

TEST(ClipEditRules, TypeNamesAndLabelsLine) {
    const std::vector<std::pair<int, std::string>> types = {
        {0, "Unknown data format"}, {1, "Plain text"}, {2, "Rich Text (RTF)"},     {3, "HTML"},
        {4, "List of files"},       {5, "Image"},      {6, "Unknown data format"}, {-1, "Unknown data format"}};
    for (const auto& [type, name] : types)
        EXPECT_EQ(ClipTypeName(type).utf8_string(), name) << type;

    const std::vector<std::pair<std::string, std::optional<std::string>>> labels = {
        {"", std::nullopt}, {",", std::nullopt}, {",a,", "a"}, {",Work,Private,", "Work, Private"},
        {",,", ""},         {"ab", ""}};
    for (const auto& [tags, part] : labels) {
        const std::optional<wxString> got = LabelsInfoPart(tags);
        ASSERT_EQ(got.has_value(), part.has_value()) << tags;
        if (part) {
            EXPECT_EQ(got->utf8_string(), *part) << tags;
        }
    }
    // Tags of "," leave the Labels line out.
    EXPECT_EQ(BuildClipInfoText(HtmlClip(), ",", true).Find("Labels"), wxNOT_FOUND);
}

TEST(ClipEditRules, SavesAreEnabledByTitleAndText) {
    struct Case {
        const char* title;
        bool editable;
        bool rich;
        const char* text;
        bool save, plain, title_;
    };
    // Save needs a title that is not blank and, for an editable clip, text that is not blank.
    // saveAsPlainText further needs a rich clip, and saveTitle needs only a title that is not
    // blank.
    const Case cases[] = {
        {"t", true, false, "x", true, false, true},      {"   ", true, false, "x", false, false, false},
        {" \t ", false, false, "", false, false, false}, {"t", true, false, " \n ", false, false, true},
        {"t", false, false, "", true, false, true},      {"t", true, true, "x", true, true, true},
        {"t", true, true, "  ", false, false, true},     {"", true, true, "x", false, false, false},
    };
    for (const Case& c : cases) {
        const SaveEnabling e = GetSaveEnabling(c.title, c.editable, c.rich, c.text);
        EXPECT_EQ(e.save, c.save) << "'" << c.title << "' '" << c.text << "'";
        EXPECT_EQ(e.saveAsPlainText, c.plain) << "'" << c.title << "' '" << c.text << "'";
        EXPECT_EQ(e.saveTitle, c.title_) << "'" << c.title << "' '" << c.text << "'";
    }
}

TEST(ClipEditRules, AnEditedTextClipKeepsOnlyItsTextOrTextAndRtf) {
    MCContentData clip = HtmlClip();
    // With no RTF given, the HTML clip becomes plain text with only a CF_UNICODETEXT format.
    ApplyTextEdit(clip, "New title", "Hi\nthere", std::nullopt);
    EXPECT_EQ(clip.type, ClipTypeText);
    EXPECT_EQ(clip.title, "New title");
    EXPECT_EQ(clip.description, "Hi\nthere");
    ASSERT_EQ(clip.formats.size(), 1u);
    EXPECT_EQ(clip.formats[0]->id, CF_UNICODETEXT);
    EXPECT_EQ(ClipUnicodeText(clip), "Hi\nthere");
    // "Hi\nthere" is 8 characters, so with the NUL that is 9 UTF-16 units, 18 bytes.
    EXPECT_EQ(clip.formats[0]->Size(), 18u) << "UTF-16 with its NUL";

    const wxString rtf = "{\\rtf1\\ansi Hi\\par there}";
    // Giving RTF makes the clip rich text, with the text first and the RTF second.
    ApplyTextEdit(clip, "Rich", "Hi\r\nthere", rtf);
    EXPECT_EQ(clip.type, ClipTypeRichText);
    ASSERT_EQ(clip.formats.size(), 2u);
    EXPECT_EQ(clip.formats[0]->id, CF_UNICODETEXT);
    EXPECT_EQ(clip.formats[1]->name, "Rich Text Format");
    EXPECT_EQ(RawBytes(*clip.formats[1]), rtf.utf8_string()) << "no NUL after the RTF";
    EXPECT_EQ(ClipRtfText(clip), rtf);
}

TEST(ClipEditRules, TextsAreReadUpToTheirNul) {
    MCContentData clip;
    EXPECT_EQ(ClipUnicodeText(clip), "");
    EXPECT_FALSE(ClipRtfText(clip).has_value());
    EXPECT_EQ(ClipFileListText(clip), "");

    auto rtf = std::make_shared<MCFormatData>();
    rtf->SetFormat(GetFormatIdByName("Rich Text Format"));
    // Reading stops at the NUL, so "tail" is left out.
    const char bytes[] = "{\\rtf1 caf\xe9}\0tail";
    rtf->data.AppendData(bytes, sizeof bytes - 1);
    clip.AddFormat(rtf);
    EXPECT_EQ(ClipRtfText(clip), wxString::FromUTF8("{\\rtf1 caf\xc3\xa9}")) << "not UTF-8: one character per byte";

    MCContentData text;
    auto unicode = std::make_shared<MCFormatData>();
    unicode->SetFormat(CF_UNICODETEXT);
    // The NUL unit after "a" ends the text, and "b" is not read.
    const unsigned char wide[] = {'a', 0, 0, 0, 'b', 0};
    unicode->data.AppendData(wide, sizeof wide);
    text.AddFormat(unicode);
    EXPECT_EQ(ClipUnicodeText(text), "a");
}

TEST(ClipEditRules, FileListsShowWholeNames) {
    const wxString longName = "/home/u/" + wxString('x', 2000);
    MCContentData clip;
    auto drop = std::make_shared<MCFormatData>();
    drop->SetFormat(CF_HDROP);
    wxArrayString names;
    names.Add("/tmp/a b.txt");
    names.Add(longName);
    drop->data = qm::MakeDropFiles(names);
    clip.AddFormat(drop);
    // Names come back whole, even the 2008-character one, after a header and two blank lines.
    EXPECT_EQ(ClipFileListText(clip), "List of copied files:\n\n\n/tmp/a b.txt\n" + longName);
}

TEST(ClipEditRules, PicturesFitKeepingTheirProportions) {
    EXPECT_EQ(FitPictureSize({100, 50}, {400, 300}), wxSize(100, 50)) << "small enough: as it is";
    // 800 x 400 scaled by one half fits the 400 width, giving 400 x 200; the 300 x 900 picture is
    // scaled by a third to fit the 300 height.
    EXPECT_EQ(FitPictureSize({800, 400}, {400, 300}), wxSize(400, 200));
    EXPECT_EQ(FitPictureSize({300, 900}, {400, 300}), wxSize(100, 300));
    EXPECT_EQ(FitPictureSize({600, 450}, {400, 300}), wxSize(400, 300));
    // With no room, the result is held at 1 x 1.
    EXPECT_EQ(FitPictureSize({800, 400}, {-20, -5}), wxSize(1, 1)) << "no room at all";

    EXPECT_FALSE(IsPictureTooLarge({8000, 8000}));
    // A picture is too large when either side is above 8000.
    EXPECT_TRUE(IsPictureTooLarge({8001, 10}));
    EXPECT_TRUE(IsPictureTooLarge({9000, 100}));
    EXPECT_TRUE(IsPictureTooLarge({100, 8001}));
}

TEST(ClipEditRules, WindowTitle) {
    EXPECT_EQ(EditorWindowTitle("Quillmere", "My clip"), "Quillmere: My clip");
}
