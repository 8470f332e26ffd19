#include "core/rtf/RtfTextBuffer.h"
#include "core/rtf/RtfReader.h"
#include "core/rtf/TextBuffer.h"
#include "unit/core/rtf/RtfTestPrint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using qm::RtfAlignment;
using qm::RtfTextBuffer;

TEST(RtfTextBuffer, ReplacedTextTakesTheFormatOfTheFirstReplacedCharacter) {
    RtfTextBuffer buffer;
    ASSERT_TRUE(buffer.LoadRtfBytes(std::string(R"({\rtf1 ab{\b cd}{\i ef}gh})")));
    ASSERT_EQ(buffer.GetText(), "abcdefgh");

    buffer.Replace(3, 5, "XYZ"); // from the bold "d" into the italic "e"
    EXPECT_EQ(buffer.GetText(), "abcXYZfgh");
    const auto& runs = buffer.GetDocument().paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[1].text, "cXYZ");
    EXPECT_TRUE(runs[1].format.bold);
    EXPECT_EQ(runs[2].text, "f");
    EXPECT_TRUE(runs[2].format.italic);

    buffer.Replace(0, 1, "");  // deleting leaves the neighbours as they were
    buffer.Replace(1, 1, "+"); // an insertion takes the format of the character before it
    EXPECT_EQ(buffer.GetText(), "b+cXYZfgh");
    EXPECT_FALSE(buffer.GetDocument().paragraphs[0].runs[0].format.bold);
    EXPECT_EQ(buffer.GetDocument().paragraphs[0].runs[0].text, "b+");
}

TEST(RtfTextBuffer, LineBreaksInValuesMakeParagraphsAndDeletedMarksMergeThem) {
    RtfTextBuffer buffer;
    ASSERT_TRUE(buffer.LoadRtfBytes(std::string(R"({\rtf1\qc one {\b two}\par\pard\qr three})")));
    buffer.Replace(4, 5, "A\r\nB\rC\nD"); // the bold "t"
    EXPECT_EQ(buffer.GetText(), "one A\nB\nC\nDwo\nthree");
    const auto& paragraphs = buffer.GetDocument().paragraphs;
    ASSERT_EQ(paragraphs.size(), 5u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(paragraphs[i].alignment, RtfAlignment::Centre) << i;
    }
    EXPECT_TRUE(paragraphs[1].runs[0].format.bold);
    EXPECT_EQ(paragraphs[3].runs[0].text, "Dwo");

    buffer.Replace(2, 16, "|"); // from the "e" of "one" to the "h" of "three": the last paragraph's mark stays
    EXPECT_EQ(buffer.GetText(), "on|ree");
    ASSERT_EQ(paragraphs.size(), 1u);
    EXPECT_EQ(paragraphs[0].alignment, RtfAlignment::Right);

    buffer.Replace(-5, 100, "");
    EXPECT_EQ(buffer.GetText(), "");
    buffer.Replace(0, 0, "x\n");
    EXPECT_EQ(buffer.GetText(), "x\n");
}

TEST(RtfTextBuffer, WhatTheTextDoesNotShowStaysAsItWas) {
    const std::string picture = R"({\pict\pngblip\picw10\pich10 89504e470d0a1a0a})";
    const std::string link = R"({\field{\*\fldinst HYPERLINK "https://example.com/"}{\fldrslt site}})";
    const std::string styles = R"({\stylesheet{\s1\b Heading;}})";
    RtfTextBuffer buffer;
    ASSERT_TRUE(buffer.LoadRtfBytes(R"({\rtf1\ansi)" + styles + R"(\s1 Title\par )" + picture + " see " + link +
                                    R"(\par\sl360\li720 old\b\'e4 x})"));
    ASSERT_EQ(buffer.GetText(), wxString::FromUTF8("Title\n see site\noldä x"));
    buffer.Replace(0, 5, "New");                     // before the picture
    buffer.Replace(14, 17, wxString::FromUTF8("ü")); // "old" of the indented paragraph
    buffer.Replace(15, 16, "");                      // the "ä" right after a control word: " x" keeps its space
    EXPECT_EQ(buffer.GetText(), wxString::FromUTF8("New\n see site\nü x"));
    const std::string rtf = buffer.SaveRtf();
    for (const std::string& kept : {picture, link, styles, std::string("\\sl360\\li720 ")}) {
        EXPECT_NE(rtf.find(kept), std::string::npos) << kept << "\n" << rtf;
    }
}

TEST(RtfTextBuffer, NonRtfIsLoadedAsPlainText) {
    RtfTextBuffer buffer;
    EXPECT_FALSE(buffer.LoadRtf(wxString("just\ntext")));
    EXPECT_EQ(buffer.GetText(), "just\ntext");
    EXPECT_FALSE(buffer.LoadRtfBytes(std::string("\xe4\xf6")));
    EXPECT_EQ(buffer.GetText(), wxString::FromUTF8("äö"));
    EXPECT_FALSE(buffer.LoadRtfBytes(std::string("\xed\xa0\x80"))) << "an encoded surrogate is not UTF-8";
    EXPECT_EQ(buffer.GetText(), wxString::FromUTF8("í\xC2\xA0\xC2\x80"));
}

namespace {

bool IsSevenBit(const std::string& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

TEST(RtfTextBuffer, EditsNextToASymbolBeyondAsciiKeepTheDocument) {
    RtfTextBuffer buffer;
    ASSERT_TRUE(buffer.LoadRtf(wxString::FromUTF8("{\\rtf1 \\éz}")));
    EXPECT_EQ(buffer.GetText(), "z");
    buffer.Replace(0, 0, "X");
    EXPECT_EQ(buffer.GetText(), "Xz");
    RtfTextBuffer back;
    ASSERT_TRUE(back.LoadRtfBytes(buffer.SaveRtf()));
    EXPECT_EQ(back.GetText(), "Xz");

    // The symbol goes from the 7-bit form, and a control word before it stays a word of its own.
    ASSERT_TRUE(buffer.LoadRtf(wxString::FromUTF8("{\\rtf1 {\\b\\é z}\\i\\€1}")));
    EXPECT_EQ(buffer.GetText(), " z1");
    EXPECT_TRUE(buffer.GetDocument().paragraphs[0].runs[0].format.bold);
    EXPECT_TRUE(IsSevenBit(buffer.SaveRtf())) << buffer.SaveRtf();
}

// RTF readers take bytes beyond ASCII in the document's code page: what leaves a buffer loaded from text is 7-bit,
// and reads back with the same characters under any \uc.
TEST(RtfTextBuffer, CharactersBeyondAsciiLeaveAsUnicodeEscapes) {
    struct Case {
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        {"{\\rtf1 Café 😀 €}", "Café 😀 €"},
        {"{\\rtf1\\uc0 é1 {\\uc2 ü2}ö3}", "é1 ü2ö3"},
        {"{\\rtf1 a\\u233 é b}", "aé b"}, // the literal is the escape's fallback: it stays one character
        {"{\\rtf1{\\fonttbl{\\f0 Médium;}}\\f0 x}ä", "x"},
    };
    for (const auto& c : cases) {
        RtfTextBuffer buffer;
        ASSERT_TRUE(buffer.LoadRtf(wxString::FromUTF8(c.rtf))) << c.rtf;
        EXPECT_EQ(buffer.GetText(), wxString::FromUTF8(c.text)) << c.rtf;
        buffer.Replace(0, 0, wxString::FromUTF8("ß"));
        const std::string saved = buffer.SaveRtf();
        EXPECT_TRUE(IsSevenBit(saved)) << saved;
        qm::RtfDocument back;
        ASSERT_TRUE(qm::ReadRtfBytes(saved, back));
        EXPECT_EQ(back.GetText(), wxString::FromUTF8("ß") + wxString::FromUTF8(c.text)) << saved;
        EXPECT_EQ(back, buffer.GetDocument());
    }
    RtfTextBuffer fonts;
    ASSERT_TRUE(fonts.LoadRtf(wxString::FromUTF8(cases[3].rtf)));
    EXPECT_EQ(fonts.GetDocument().fonts.at(0).face, wxString::FromUTF8("Médium"));
}

// Random edits on a rich-text buffer give the same text as on a plain one, and the result survives writing.
TEST(RtfTextBuffer, RandomEditsMatchAPlainTextBuffer) {
    std::mt19937 rng(11);
    const wxString pieces[] = {"a", "bc", "\n", "x\r\ny", "", wxString::FromUTF8("ü€😀"), "{}\\", "\t"};
    for (int round = 0; round < 40; ++round) {
        RtfTextBuffer rich;
        ASSERT_TRUE(rich.LoadRtfBytes(std::string(R"({\rtf1 ab{\b cd\par e}{\i f\line g}\qc h\par\par i})")));
        qm::PlainTextBuffer plain(rich.GetText());
        for (int step = 0; step < 60; ++step) {
            long length = static_cast<long>(plain.GetText().length());
            long from = std::uniform_int_distribution<long>(-1, length + 1)(rng);
            long to = std::uniform_int_distribution<long>(from - 1, length + 2)(rng);
            wxString value = pieces[rng() % std::size(pieces)];
            rich.Replace(from, to, value);
            value.Replace("\r\n", "\n");
            plain.Replace(from, to, value);
            ASSERT_EQ(rich.GetText(), plain.GetText()) << round << "/" << step;
        }
        qm::RtfDocument back;
        ASSERT_TRUE(qm::ReadRtfBytes(rich.SaveRtf(), back));
        EXPECT_EQ(back, rich.GetDocument());
    }
}
