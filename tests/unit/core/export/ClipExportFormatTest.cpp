/*
 * Tests the text helpers behind clip export: line-end conversion, the header of a single-file
 * export, per-clip file names, cleaning of export names, and which clip types and image extensions
 * are exported. No database is involved; each call is checked against literal expected values.
 */
#include "core/export/ClipExportFormat.h"

#include <gtest/gtest.h>

using namespace qm::exporting;

// A lone CR is dropped, a lone LF becomes CRLF, and an existing CRLF is kept. So "\r\r\n\n" loses
// its first CR, keeps the CRLF and turns the final LF into CRLF.
TEST(ClipExportFormat, LineEndsBecomeCrLf) {
    EXPECT_EQ(ToCrLf("a\r\nb"), "a\r\nb");
    EXPECT_EQ(ToCrLf("a\rb"), "ab");
    EXPECT_EQ(ToCrLf("a\nb\n"), "a\r\nb\r\n");
    EXPECT_EQ(ToCrLf("\r\r\n\n"), "\r\n\r\n");
    EXPECT_EQ(ToCrLf(wxString::FromUTF8("ü\n€")), wxString::FromUTF8("ü\r\n€"));
}

// The header is a tab-indented line with the date, a blank line, then a 55-character rule. The
// rule has '=' at even positions and '-' at odd ones, and the header ends with that rule and a
// blank line.
TEST(ClipExportFormat, HeaderHasTheDateAndTheRule) {
    const wxString header = SingleFileHeader("Wed 01 May 2024 14:03:59");
    EXPECT_TRUE(header.StartsWith("\tSaved from Quillmere Wed 01 May 2024 14:03:59\n\n"));
    // The two AfterFirst calls skip the date line and the blank line, landing on the rule.
    const wxString rule = header.AfterFirst('\n').AfterFirst('\n').BeforeFirst('\n');
    EXPECT_EQ(rule.length(), 55u);
    for (size_t i = 0; i < rule.length(); ++i)
        EXPECT_EQ(rule[i], i % 2 ? '-' : '=') << i;
    EXPECT_TRUE(header.EndsWith(rule + "\n\n"));
}

// A name is the id, a dot, the cleaned title cut to 20 characters, then the extension. ':', '/',
// the other reserved characters, newlines and tabs become '_'. Trailing dots are stripped before
// the cut: "ends with dots..." loses them, but "nineteen characters." keeps the dot left at the
// cut. 😀 counts as one of the 20 characters. An empty title gives "1234..txt".
TEST(ClipExportFormat, FileNames) {
    struct Case {
        int id;
        wxString title;
        wxString name;
    };
    const Case cases[] = {
        {1234, "Report: Q1/Q2 figures and totals", "1234.Report_ Q1_Q2 figure.txt"},
        {1234, "", "1234..txt"},
        {7, "a*b?c\\d\"e<f>g|h", "7.a_b_c_d_e_f_g_h.txt"},
        {8, "ends with dots...", "8.ends with dots.txt"},
        {9, "nineteen characters. more", "9.nineteen characters..txt"},
        {10, "line\nbreak\ttab", "10.line_break_tab.txt"},
        {11, wxString::FromUTF8("Grüße 😀 aus Köln, sehr lang"), wxString::FromUTF8("11.Grüße 😀 aus Köln, se.txt")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PerClipFileName(c.id, c.title, ".txt"), c.name) << c.title;
    // ':' becomes the given replacement, and a name with nothing usable left comes back empty.
    EXPECT_EQ(CleanExportName("QuillmereExport-2024-05-01 14:03:59.txt", "."),
              "QuillmereExport-2024-05-01 14.03.59.txt");
    EXPECT_EQ(CleanExportName("...", "."), "");
    EXPECT_EQ(CleanExportName("??", "."), "");
}

// The first flag exports types 1 to 3, the second only type 5 and the third only type 4, and type
// 0 is never exported. Image choices 0, 1 and 2 give png, bmp and jpg, and an out-of-range choice
// falls back to png.
TEST(ClipExportFormat, WhichTypesAreExported) {
    for (int type = 0; type <= 5; ++type) {
        const bool text = type >= 1 && type <= 3;
        EXPECT_EQ(IsExportedType(type, true, false, false), text) << type;
        EXPECT_EQ(IsExportedType(type, false, true, false), type == 5) << type;
        EXPECT_EQ(IsExportedType(type, false, false, true), type == 4) << type;
    }
    EXPECT_FALSE(IsExportedType(0, true, true, true));
    EXPECT_EQ(ImageExtensionOfChoice(0), ".png");
    EXPECT_EQ(ImageExtensionOfChoice(1), ".bmp");
    EXPECT_EQ(ImageExtensionOfChoice(2), ".jpg");
    EXPECT_EQ(ImageExtensionOfChoice(-1), ".png");
}
