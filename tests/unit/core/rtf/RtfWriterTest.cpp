/*
 * Checks that WriteRtf emits only seven-bit bytes and that ReadRtfBytes turns them back into an
 * equal RtfDocument. It then checks that writing that copy again repeats the same bytes.
 * SampleDocument packs escapes, non-ASCII and astral text, an empty paragraph and all four
 * alignments into one document.
 */
#include "core/rtf/RtfWriter.h"
#include "core/rtf/RtfReader.h"
#include "unit/core/rtf/RtfTestPrint.h"

#include <gtest/gtest.h>

using qm::RtfAlignment;
using qm::RtfCharFormat;
using qm::RtfDocument;

namespace {

bool IsSevenBit(const std::string& s) {
    for (unsigned char c : s) {
        if (c >= 0x80) {
            return false;
        }
    }
    return true;
}

RtfDocument SampleDocument() {
    RtfDocument doc;
    // The second name holds a semicolon, a backslash and braces, all of which are syntax inside an
    // RTF font table, so the round trip shows they are escaped.
    doc.fonts = {{"Arial", "swiss", 0, 0},
                 {wxString::FromUTF8("Шрифт; \\{x}"), "roman", 204, 0},
                 {"MS Gothic", "modern", 128, 932}};
    doc.colours = {{}, {false, 255, 0, 0}, {false, 1, 2, 3}};
    doc.defaultFont = 0;
    RtfCharFormat plain{.font = 0};
    RtfCharFormat fancy{.font = 1,
                        .size = 31,
                        .bold = true,
                        .italic = true,
                        .underline = true,
                        .strike = true,
                        .colour = 1,
                        .background = 2};
    RtfCharFormat jp{.font = 2, .size = 18};
    doc.paragraphs.clear();
    doc.paragraphs.push_back({RtfAlignment::Left,
                              {{plain, "1abc {x} \\y\\ 2"}, {fancy, wxString::FromUTF8("grün\tline\nbreak €😀")}},
                              fancy});
    doc.paragraphs.push_back({RtfAlignment::Centre, {}, jp});
    doc.paragraphs.push_back({RtfAlignment::Right, {{jp, wxString::FromUTF8("日本語 ?\x01")}}, plain});
    doc.paragraphs.push_back({RtfAlignment::Justify, {{plain, "end"}, {fancy, " z"}}, fancy});
    return doc;
}

} // namespace

TEST(RtfWriter, WritesSevenBitRtfThatReadsBackToTheSameDocument) {
    RtfDocument doc = SampleDocument();
    std::string rtf = qm::WriteRtf(doc);
    EXPECT_TRUE(IsSevenBit(rtf)) << rtf;
    EXPECT_NE(rtf.find("gr\\u252?n"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\u-10179?\\u-8704?"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("1abc \\{x\\} \\\\y\\\\ 2"), std::string::npos) << rtf;

    RtfDocument back;
    ASSERT_TRUE(qm::ReadRtfBytes(rtf, back));
    EXPECT_EQ(back, doc) << rtf;
    EXPECT_EQ(qm::WriteRtf(back), rtf);
}

TEST(RtfWriter, DocumentsWithoutTablesAndEmptyDocuments) {
    RtfDocument empty;
    RtfDocument back;
    ASSERT_TRUE(qm::ReadRtfBytes(qm::WriteRtf(empty), back));
    EXPECT_EQ(back, empty);

    RtfDocument plain = RtfDocument::FromPlainText("a\r\nb\n\nc");
    ASSERT_TRUE(qm::ReadRtfBytes(qm::WriteRtf(plain), back));
    // CRLF reads back as a single line break, and the empty line between b and c survives.
    EXPECT_EQ(back.GetText(), "a\nb\n\nc");
    EXPECT_EQ(back, plain);
}
