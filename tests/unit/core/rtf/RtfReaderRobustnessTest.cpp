// Mutated and random RTF: the reader always ends, and what it reads survives the writer unchanged.
#include "core/rtf/TextBuffer.h"
#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfTextBuffer.h"
#include "core/rtf/RtfWriter.h"
#include "unit/core/rtf/RtfTestPrint.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kSeeds = {
    R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\fnil\fcharset204 Times;}})"
    R"({\colortbl;\red255\green0\blue0;}\pard\qc\f0\fs24 Hello {\b bold}\cf1 red\par\f1 \'cf\'f0\par})",
    R"({\rtf1 {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}} \u-10179?\u-8704? {\pict\bin3 abc}x})",
    R"({\rtf1{\fonttbl{\f0\fcharset128 G;}}\f0\uc2 \u12354\'82\'a0\'82\'a0 {\upr{a}{\*\ud{b}}}\line\tab})",
    R"({\rtf1{\info{\title t}}{\stylesheet{\s1 H;}}{\header h}\v hidden\v0 shown\~\emdash\{\}\\})",
};

// Fragments spliced in by `Mutate`: cut-off escapes, out-of-range and negative parameters,
// oversized `\bin` counts, raw high bytes, a NUL and extra headers.
const std::vector<std::string> kTokens = {
    "{",
    "}",
    "\\",
    "\\'",
    "\\'e",
    "\\'e4",
    "\\u",
    "\\u-",
    "\\u65535?",
    "\\u-10179?",
    "\\u-8704?",
    "\\uc9 ",
    "\\uc0",
    "\\bin",
    "\\bin5 ",
    "\\bin2000000000 ",
    "\\bin-7",
    "\\*",
    "\\fonttbl",
    "\\colortbl",
    "\\f",
    "\\f99 ",
    "\\f-1",
    "\\par",
    "\\line",
    "\\upr",
    "\\ud",
    "\\pict",
    "\\fcharset128 ",
    "\\fcharset204",
    "\\ansicpg65001",
    "\\ansicpg936",
    "\\cpg950",
    "\\v",
    "\\v0",
    "\\plain",
    "\\pard",
    "\\qc",
    "\\b",
    "\\b0",
    "\\fs99999999999",
    "\\red300",
    ";",
    "\\field",
    "\\fldrslt",
    "\\fldinst",
    "\x82",
    "\xa0",
    "\xff",
    "\xc3\xa4",
    "\r\n",
    "?",
    std::string(1, '\0'),
    "{\\*\\x ",
    "\\rtf1",
    "{\\rtf1 ",
};

// Applies 1 to 8 random edits. Token insertion has two of the six branches, so it is chosen twice
// as often as each other edit.
std::string Mutate(std::string s, std::mt19937& rng) {
    // Returns 0 for `n == 0`, so a distribution with upper bound `n - 1` (which would wrap for
    // `size_t`) is never built.
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    int edits = 1 + static_cast<int>(pick(8));
    for (int e = 0; e < edits; ++e) {
        switch (pick(6)) {
        case 0: // flip a byte
            if (!s.empty()) {
                s[pick(s.size())] = static_cast<char>(pick(256));
            }
            break;
        case 1:
        case 2: // insert a token
            s.insert(pick(s.size() + 1), kTokens[pick(kTokens.size())]);
            break;
        case 3: // delete a range
            if (!s.empty()) {
                size_t at = pick(s.size());
                // `erase` with a count past the end removes only up to the end of the string.
                s.erase(at, pick(16) + 1);
            }
            break;
        case 4: // duplicate a range
            // The size cap stops repeated duplication from growing the input without bound.
            if (!s.empty() && s.size() < 20000) {
                size_t at = pick(s.size());
                s.insert(pick(s.size() + 1), s.substr(at, pick(64) + 1));
            }
            break;
        case 5: // truncate
            // May cut the text to any length from 0 up to its full size.
            s.resize(pick(s.size() + 1));
            break;
        }
    }
    return s;
}

bool IsSevenBit(const std::string& s) {
    for (unsigned char c : s) {
        if (c >= 0x80) {
            return false;
        }
    }
    return true;
}

// The writer's output must be pure 7-bit, must parse again, and must read back into a document
// equal to the one written.
void CheckRoundTrip(const qm::RtfDocument& doc, const std::string& input) {
    std::string written = qm::WriteRtf(doc);
    ASSERT_TRUE(IsSevenBit(written)) << input;
    qm::RtfDocument back;
    ASSERT_TRUE(qm::ReadRtfBytes(written, back)) << input;
    ASSERT_EQ(back, doc) << "input: " << input << "\nwritten: " << written;
}

} // namespace

// Mutated input may no longer be RTF. A failed read is skipped, but any successful read must then
// survive the writer.
TEST(RtfReaderRobustness, MutatedDocumentsReadAndSurviveTheWriter) {
    std::mt19937 rng(20261213);
    for (int i = 0; i < 20000; ++i) {
        std::string input = Mutate(kSeeds[static_cast<size_t>(i) % kSeeds.size()], rng);
        qm::RtfDocument doc;
        if (!qm::ReadRtfBytes(input, doc)) {
            continue;
        }
        // A successful read always yields at least one paragraph, even for empty content.
        ASSERT_FALSE(doc.paragraphs.empty());
        CheckRoundTrip(doc, input);
        // Edits on the RTF itself change the text as edits on plain text do.
        if (i % 4 == 0) {
            qm::RtfTextBuffer rich;
            ASSERT_TRUE(rich.LoadRtfBytes(input));
            qm::PlainTextBuffer plain(rich.GetText());
            for (int step = 0; step < 6; ++step) {
                long length = static_cast<long>(plain.GetText().length());
                long from = std::uniform_int_distribution<long>(0, length)(rng);
                long to = std::uniform_int_distribution<long>(from, length)(rng);
                wxString value = step % 3 == 0 ? wxString() : wxString::FromUTF8("v\\{é😀\n");
                rich.Replace(from, to, value);
                plain.Replace(from, to, value);
                ASSERT_EQ(rich.GetText(), plain.GetText()) << "input: " << input << "\nnow: " << rich.SaveRtf();
            }
        }
        // The same bytes held as text take the other way through the reader.
        qm::RtfDocument fromText;
        // Decoding as ISO-8859-1 turns each byte into one character of the same value. The read's
        // result is ignored, but whatever it produced must still round-trip.
        qm::ReadRtf(wxString(input.data(), wxConvISO8859_1, input.size()), fromText);
        CheckRoundTrip(fromText, input);
        // An `ASSERT` inside `CheckRoundTrip` only leaves that helper, so the loop stops here
        // after a fatal failure.
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST(RtfReaderRobustness, RandomBytesBehindTheHeader) {
    std::mt19937 rng(7);
    // `sizeof - 1` below keeps the terminating NUL of the literal out of the picks.
    const char alphabet[] = "{}\\'*;?0123456789abcdefu- \r\n\x80\xff";
    for (int i = 0; i < 5000; ++i) {
        std::string input = "{\\rtf1 ";
        size_t length = rng() % 400;
        for (size_t k = 0; k < length; ++k) {
            // One character in four, on average, is an arbitrary byte rather than one from the
            // alphabet.
            input += rng() % 4 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % (sizeof(alphabet) - 1)];
        }
        qm::RtfDocument doc;
        // With a valid header in front, every random tail must be accepted.
        ASSERT_TRUE(qm::ReadRtfBytes(input, doc));
        CheckRoundTrip(doc, input);
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST(RtfReaderRobustness, HugeInputsStayBounded) {
    qm::RtfDocument doc;
    // Nesting far beyond the kept depth, closed and unclosed, with formatting at every level.
    std::string deep = "{\\rtf1 ";
    for (int i = 0; i < 100000; ++i) {
        deep += "{\\b ";
    }
    deep += "x";
    // The unclosed groups past the kept depth still apply bold to the text.
    ASSERT_TRUE(qm::ReadRtfBytes(deep, doc));
    EXPECT_EQ(doc.GetText(), "x");
    EXPECT_TRUE(doc.paragraphs[0].runs[0].format.bold);
    // A long run of escapes that never complete, and a \bin that claims more than there is.
    std::string escapes = "{\\rtf1 " + std::string(100000, '\\') + "\\'";
    ASSERT_TRUE(qm::ReadRtfBytes(escapes, doc));
    // 4294967296 is one more than the largest 32-bit value. A count cut to 32 bits would be 0 and
    // let the "z"s show; here they must all be swallowed.
    ASSERT_TRUE(qm::ReadRtfBytes("{\\rtf1 a\\bin4294967296 " + std::string(1000, 'z'), doc));
    EXPECT_EQ(doc.GetText(), "a");
}
