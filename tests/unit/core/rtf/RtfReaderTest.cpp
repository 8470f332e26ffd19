/*
 * Tests the RTF reader, which turns RTF held either as bytes (`ReadRtfBytes`) or as text
 * (`ReadRtf`) into an `RtfDocument` of fonts, colours and paragraphs of formatted runs. The cases
 * cover formatting and group scope, code-page decoding chosen by document, font and charset,
 * Unicode escapes with their fallbacks, skipped destinations, and input that is malformed or not
 * RTF at all. `TextOf` reads bytes and returns the plain text, so most checks are tables of RTF
 * and expected text.
 */
#include "core/rtf/RtfReader.h"

#include <gtest/gtest.h>

#include <string>

using qm::ReadRtf;
using qm::ReadRtfBytes;
using qm::RtfAlignment;
using qm::RtfDocument;

namespace {

// A failed read is recorded, but the text of whatever was read is still returned.
wxString TextOf(const std::string& rtf) {
    RtfDocument doc;
    EXPECT_TRUE(ReadRtfBytes(rtf, doc)) << rtf;
    return doc.GetText();
}

// The expected strings are UTF-8 literals, converted here so they compare as characters.
wxString W(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

} // namespace

TEST(RtfReader, ReadsTablesRunsAndParagraphs) {
    RtfDocument doc;
    ASSERT_TRUE(ReadRtfBytes(
        std::string(R"({\rtf1\ansi\deff1{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss\fcharset0 Arial;}})"
                    R"({\colortbl;\red255\green0\blue0;\red0\green0\blue128;})"
                    "\r\n"
                    R"(\fs20 Plain {\b\i bold\b0  it} \cf1\highlight2 red\par)"
                    R"(\pard\qc\ul Centre\ulnone\par\qr\strike x})"),
        doc));
    // Only the font table's two entries, with face and family name taken from each entry.
    ASSERT_EQ(doc.fonts.size(), 2u);
    EXPECT_EQ(doc.fonts[0].face, "Times New Roman");
    EXPECT_EQ(doc.fonts[0].family, "roman");
    EXPECT_EQ(doc.fonts[1].face, "Arial");
    EXPECT_EQ(doc.defaultFont, 1);
    // The leading ";" of the colour table makes entry 0 "automatic", so `\cf1` and `\highlight2`
    // index the red and dark blue entries.
    ASSERT_EQ(doc.colours.size(), 3u);
    EXPECT_TRUE(doc.colours[0].automatic);
    EXPECT_EQ(doc.colours[1], (qm::RtfColour{false, 255, 0, 0}));
    EXPECT_EQ(doc.colours[2], (qm::RtfColour{false, 0, 0, 128}));

    // Each `\par` becomes "\n". The raw CR LF in the source is not text.
    EXPECT_EQ(doc.GetText(), "Plain bold it red\nCentre\nx");
    ASSERT_EQ(doc.paragraphs.size(), 3u);
    const auto& runs = doc.paragraphs[0].runs;
    // A new run starts at each format change, which gives "Plain ", "bold", " it", " ", "red".
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "Plain ");
    EXPECT_EQ(runs[0].format.font, 1);
    EXPECT_EQ(runs[0].format.size, 20);
    EXPECT_EQ(runs[1].text, "bold");
    EXPECT_TRUE(runs[1].format.bold && runs[1].format.italic);
    // In "\b0  it" the first space ends the control word and only the second is text.
    EXPECT_EQ(runs[2].text, " it");
    EXPECT_TRUE(!runs[2].format.bold && runs[2].format.italic);
    EXPECT_EQ(runs[3].text, " ");
    EXPECT_EQ(runs[4].text, "red");
    EXPECT_EQ(runs[4].format.colour, 1);
    EXPECT_EQ(runs[4].format.background, 2);
    EXPECT_EQ(doc.paragraphs[0].alignment, RtfAlignment::Left);
    EXPECT_EQ(doc.paragraphs[1].alignment, RtfAlignment::Centre);
    EXPECT_TRUE(doc.paragraphs[1].runs[0].format.underline);
    // `\qr` after `\par` without `\pard` still sets the third paragraph's alignment.
    EXPECT_EQ(doc.paragraphs[2].alignment, RtfAlignment::Right);
    EXPECT_TRUE(doc.paragraphs[2].runs[0].format.strike);
}

TEST(RtfReader, DecodesCodePageBytes) {
    struct Case {
        const char* rtf;
        const char* text;
    } cases[] = {
        {R"({\rtf1\ansi\ansicpg1252 K\'e4se \'80 \'93q\'94})", "Käse € “q”"},
        {R"({\rtf1\ansi{\fonttbl{\f0\fnil\fcharset204 Times;}}\f0 \'cf\'f0\'e8\'e2\'e5\'f2})", "Привет"},
        {R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0\fnil\fcharset1 X;}}\f0 \'cf\'f0})", "Пр"},
        {R"({\rtf1\ansi\ansicpg1251 \'cf})", "П"},
        {R"({\rtf1\ansi{\fonttbl{\f0\fnil\fcharset0\cpg1253 X;}}\f0 \'e1})", "α"},
        {R"({\rtf1\ansi{\fonttbl{\f0\fnil\fcharset161 X;}{\f1\fnil\fcharset0 Y;}}\f0 \'e1\f1 \'e1})", "αá"},
        {R"({\rtf1\ansi{\fonttbl{\f0\fnil\fcharset128 MS Gothic;}}\f0 \'82\'a0\'83A})", "あア"},
        {R"({\rtf1\ansi{\fonttbl{\f0\fnil\fcharset134 SimSun;}}\f0 \'c4\'e3\'ba\'c3})", "你好"},
        {R"({\rtf1\mac \'8a})", "ä"},
        {R"({\rtf1\ansi{\fonttbl{\f0\fnil\fcharset204 \'c0\'e1;}}\f0 x})", "x"},
    };
    // The code page comes from `\ansicpg`, a font's `\fcharset`, a font's `\cpg`, or `\mac`, as
    // each case selects.
    for (const auto& c : cases) {
        EXPECT_EQ(TextOf(c.rtf), W(c.text)) << c.rtf;
    }
    RtfDocument doc;
    // Case 9's font name is given as code-page bytes; the face must be decoded with that font's
    // own charset.
    ReadRtfBytes(std::string(cases[9].rtf), doc);
    EXPECT_EQ(doc.fonts.at(0).face, W("Аб"));
}

TEST(RtfReader, UnicodeEscapesWithFallbacksAndSurrogates) {
    struct Case {
        const char* rtf;
        const char* text;
    } cases[] = {
        {R"({\rtf1 gr\u252?n})", "grün"},
        {R"({\rtf1 \u8364\'80 x})", "€ x"},
        {R"({\rtf1\uc2 \u8364??x})", "€x"},
        {R"({\rtf1\uc2 \u8364\'80\'80x})", "€x"},
        {R"({\rtf1\uc0 \u228 x})", "äx"},
        {R"({\rtf1 {\uc3 \u228 ab}c})", "äc"},
        {R"({\rtf1 \u-3913?})", "\xef\x82\xb7"},
        {R"({\rtf1 \u-10179?\u-8704?!})", "😀!"},
        {R"({\rtf1 \u-10179? x})", "\xef\xbf\xbd x"},
        {R"({\rtf1 \u-8704?y})", "\xef\xbf\xbdy"},
        {R"({\rtf1 a\u0?b})", "ab"},
        {R"({\rtf1 \u99999999999?z})", "\xef\xbf\xbfz"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextOf(c.rtf), W(c.text)) << c.rtf;
    }
}

TEST(RtfReader, FieldsKeepTheirResultAndDestinationsAreSkipped) {
    struct Case {
        const char* rtf;
        const char* text;
    } cases[] = {
        {R"({\rtf1 see {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt here}}.})", "see here."},
        {R"({\rtf1 p{\field{\fldinst PAGE}{\fldrslt 3}}})", "p3"},
        {R"({\rtf1 a{\*\generator Foo;}{\*\unknown{junk}}b})", "ab"},
        {R"({\rtf1{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}}a})", "a"},
        {R"({\rtf1{\header H}{\footerl F}{\footnote N}a{\pict\pngblip 89504e47}b})", "ab"},
        {R"({\rtf1 a{\pict\bin4 }{}\}b})", "ab"},
        {R"({\rtf1 a{\*\shppict{\pict\bin3 }}}}}b})", "ab"},
        {R"({\rtf1 a{\v hidden}b\v c\v0 d})", "abd"},
        {R"({\rtf1 {\upr{ansi}{\*\ud{uni\u228?}}}})", "uniä"},
    };
    // Fields keep their `\fldrslt` text. Starred, info, style, header, footnote and picture groups
    // are skipped, as is `\v` hidden text up to `\v0`. In "\bin4 }{}\" the four bytes after the
    // space are data, so only "ab" remains.
    for (const auto& c : cases) {
        EXPECT_EQ(TextOf(c.rtf), W(c.text)) << c.rtf;
    }
}

TEST(RtfReader, SymbolsAndSpecialCharacters) {
    // `\tab`, `\line` and `\~` map to tab, line break and no-break space. The dash, bullet and
    // quote words map to their typographic characters.
    EXPECT_EQ(TextOf(R"({\rtf1 a\tab b\line c\~d\emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})"),
              W("a\tb\nc\u00a0d—–•‘’“”"));
    // `\-` (optional hyphen) is dropped and `\_` becomes a non-breaking hyphen.
    EXPECT_EQ(TextOf(R"({\rtf1 \{x\}\\ co\-op non\_break})"), W("{x}\\ coop non‑break"));
    // A backslash before a line break acts as a paragraph break.
    EXPECT_EQ(TextOf("{\\rtf1 a\\\r\nb}"), "a\nb");
    // Raw line breaks are ignored, while a raw tab is kept as text.
    EXPECT_EQ(TextOf("{\\rtf1 a\r\nb\tc}"), "ab\tc");
    // Each `\cell` ends with a tab and each `\row` with a line break.
    EXPECT_EQ(TextOf(R"({\rtf1 \trowd a\cell b\cell\row c})"), "a\tb\t\nc");
}

TEST(RtfReader, ControlSymbolBeyondAsciiTakesTheWholeCharacter) {
    // An unknown symbol shows nothing; no byte of its character may be left over to show as text.
    RtfDocument doc;
    // Read from text, an unknown symbol consumes its whole character, whatever its length.
    ASSERT_TRUE(ReadRtf(W("{\\rtf1 \\éz\\€y\\😀x}"), doc));
    EXPECT_EQ(doc.GetText(), "zyx");
    // Under a double-byte code page, both bytes of the character after the backslash are consumed.
    EXPECT_EQ(TextOf("{\\rtf1\\ansi\\ansicpg932 \\\x82\xA0z}"), "z") << "a double-byte character";
    EXPECT_EQ(TextOf("{\\rtf1\\ansi\\ansicpg1252 \\\xE9z}"), "z");
    // Under a single-byte page only one byte is consumed, so the second byte of the pair shows as
    // its own character.
    EXPECT_EQ(TextOf("{\\rtf1\\ansi\\ansicpg1252 \\\xC3\xA9z}"), W("©z")) << "a single-byte page: one byte";
}

TEST(RtfReader, RejectsWhatIsNotRtfAndReadsTextHeldRtf) {
    RtfDocument doc;
    // Text that does not start with the RTF header is rejected.
    EXPECT_FALSE(ReadRtfBytes(std::string("plain text"), doc));
    EXPECT_FALSE(ReadRtfBytes(std::string(""), doc));
    EXPECT_FALSE(ReadRtfBytes(std::string("{\\rt"), doc));
    // After failed reads the document holds no text.
    EXPECT_EQ(doc.GetText(), "");
    // Reading from text accepts leading whitespace before the header and non-ASCII characters in
    // the body.
    EXPECT_TRUE(ReadRtf(W("  {\\rtf1 grün \\u8364?}"), doc));
    EXPECT_EQ(doc.GetText(), W("grün €"));
}

TEST(RtfReader, MalformedInputIsReadAsFarAsItGoes) {
    struct Case {
        std::string rtf;
        const char* text;
    } cases[] = {
        {R"({\rtf1 abc)", "abc"},
        {R"({\rtf1 {\b abc)", "abc"},
        {R"({\rtf1 a}}}b)", "a"},
        {R"({\rtf1 a\)", "a"},
        {R"({\rtf1 a\'4)", "a"},
        {R"({\rtf1 a\'4x\'zzb})", "axzzb"},
        {R"({\rtf1 a\bin999999999999999 b})", "a"},
        {R"({\rtf1 a\bin-5 b})", "ab"},
        {R"({\rtf1 a\fs-4 b\uc-3\u228?c\cf-1 d\f-1 e})", "abä?cde"},
        {R"({\rtf1 a\abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz b})", "ab"},
        {R"({\rtf1 {\fonttbl{\f0 Arial)", ""},
        {R"({\rtf1 {\colortbl\red999;\red-5 x})", ""},
        {R"({\rtf1 \u-10179?)", "\xef\xbf\xbd"},
        {std::string("{\\rtf1 a\0b}", 11), "ab"},
        {"{\\rtf1 " + std::string(200000, '{') + "deep" + std::string(200000, '}') + "}", "deep"},
        {"{\\rtf1 " + std::string(200000, '{') + "unclosed", "unclosed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextOf(c.rtf), W(c.text)) << c.rtf.substr(0, 80);
    }
}

TEST(RtfReader, FormattingIsScopedByGroupsAndResetByPlainAndPard) {
    RtfDocument doc;
    // `\ql` inside the group is undone when the group closes, `\plain` resets character
    // formatting, and `\pard` resets the alignment of the next paragraph.
    ASSERT_TRUE(
        ReadRtfBytes(std::string(R"({\rtf1{\fonttbl{\f0 A;}{\f1 B;}}\qc\f1\b x{\i\ql y}z\plain w\par\pard v})"), doc));
    const auto& runs = doc.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "x");
    EXPECT_EQ(runs[0].format.font, 1);
    EXPECT_TRUE(runs[1].format.italic && runs[1].format.bold);
    EXPECT_EQ(runs[2].text, "z");
    EXPECT_FALSE(runs[2].format.italic);
    EXPECT_EQ(runs[3].text, "w");
    // `\plain` leaves every character property at its default, with font 0.
    EXPECT_EQ(runs[3].format, qm::RtfCharFormat{.font = 0});
    // The paragraph ends centred because the group's `\ql` no longer applies at `\par`.
    EXPECT_EQ(doc.paragraphs[0].alignment, RtfAlignment::Centre);
    EXPECT_EQ(doc.paragraphs[1].alignment, RtfAlignment::Left);
}
