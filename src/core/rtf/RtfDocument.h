// A rich-text document as the editor and the snippets see it: paragraphs of runs of formatted text, with the font
// and colour tables they refer to. Positions are character indexes into GetText(), where paragraphs are joined by
// "\n", as a rich-text control counts them.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

namespace qm {

enum class RtfAlignment { Left, Centre, Right, Justify };

struct RtfFont {
    wxString face;
    wxString family = "nil"; // the \f<family> word: nil, roman, swiss, modern, script, decor, tech, bidi
    int charset = 1;         // \fcharsetN; 1 is "default"
    int codePage = 0;        // \cpgN; 0 when not given
    bool operator==(const RtfFont&) const = default;
};

struct RtfColour {
    bool automatic = true; // the table's empty entry: the default text colour, or no background
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const RtfColour&) const = default;
};

struct RtfCharFormat {
    int font = -1; // index into the font table; -1 when the document has none
    int size = 24; // half-points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int colour = 0;     // index into the colour table; 0 (or an automatic entry) is the default colour
    int background = 0; // index into the colour table; 0 is none
    bool operator==(const RtfCharFormat&) const = default;
};

struct RtfRun {
    RtfCharFormat format;
    wxString text; // never empty in a normalised document; "\n" here is a line break inside the paragraph
    bool operator==(const RtfRun&) const = default;
};

struct RtfParagraph {
    RtfAlignment alignment = RtfAlignment::Left;
    std::vector<RtfRun> runs;
    RtfCharFormat markFormat; // the format of the paragraph's end, which an empty paragraph shows
    bool operator==(const RtfParagraph&) const = default;
};

class RtfDocument {
public:
    RtfDocument();

    // A document of the text in the default format, one paragraph per line (CR LF, CR and LF all end a line).
    static RtfDocument FromPlainText(const wxString& text);

    std::vector<RtfFont> fonts;
    std::vector<RtfColour> colours;
    std::vector<RtfParagraph> paragraphs; // at least one
    int defaultFont = 0;                  // index into fonts (\deffN)

    // The visible text, paragraphs joined by "\n".
    wxString GetText() const;
    long GetLength() const;

    // Replaces the characters [from, to) by the value; the value takes the format of the first replaced character
    // (of the character before an insertion point), its line breaks start new paragraphs, and everything else
    // stays as it was. Out-of-range positions are clamped.
    void Replace(long from, long to, const wxString& value);

    // The format of the character at a position (the paragraph mark's format at a paragraph's end).
    RtfCharFormat GetFormatAt(long pos) const;

    // Merges neighbouring runs of one format and drops empty runs.
    void Normalise();

    bool operator==(const RtfDocument&) const = default;

private:
    struct Position {
        size_t paragraph;
        long offset;
    };
    Position Locate(long pos) const;
    static long ParagraphLength(const RtfParagraph& p);
    static size_t SplitAt(RtfParagraph& p, long offset);
    static void NormaliseParagraph(RtfParagraph& p);
};

} // namespace qm
