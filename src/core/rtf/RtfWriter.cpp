/*
 * Turns an RtfDocument into RTF text in one pass of a Writer. It writes the header first, then the
 * font table and colour table when they have entries, then each paragraph as \pard with its
 * alignment. Each run is preceded by only the format words that differ from the last format
 * written, and \par separates paragraphs. m_pendingDelimiter records that the output ends in an
 * open control word, so a space goes in only where a following letter, digit or space would
 * otherwise join it. m_current holds the format as it was last written.
 */
#include "core/rtf/RtfWriter.h"

namespace qm {

namespace {

// Holds a reference to the document, so the document must outlive the Writer. Each Writer is meant
// for one call to Write, since m_out and m_current are never reset.
class Writer {
public:
    explicit Writer(const RtfDocument& doc) : m_doc(doc) {}

    std::string Write();

private:
    // Word("fs", 20) gives "\fs20". A following digit or letter would lengthen the word, hence the
    // pending delimiter.
    void Word(const char* word, long param) {
        m_out += '\\';
        m_out += word;
        m_out += std::to_string(param);
        m_pendingDelimiter = true;
    }
    void Word(const char* word) {
        m_out += '\\';
        m_out += word;
        m_pendingDelimiter = true;
    }
    // Braces and semicolons end a control word by themselves, so no delimiter is owed after raw
    // text.
    void Raw(const char* text) {
        m_out += text;
        m_pendingDelimiter = false;
    }
    void Newline() {
        m_out += "\r\n";
        m_pendingDelimiter = false;
    }
    void Text(const wxString& text, bool fontName = false);
    void Char(char32_t c, bool fontName);
    void Unicode(unsigned unit);
    void FormatChange(const RtfCharFormat& to);
    int ValidFont(int font) const;

    const RtfDocument& m_doc;
    std::string m_out;
    bool m_pendingDelimiter = false;
    RtfCharFormat m_current;
};

// An out-of-range index falls back to defaultFont, clamped into the table. With 3 fonts, font 7
// and defaultFont 5, this gives min(max(5, 0), 2) = 2. An empty table gives 0.
int Writer::ValidFont(int font) const {
    if (font >= 0 && static_cast<size_t>(font) < m_doc.fonts.size()) {
        return font;
    }
    return m_doc.fonts.empty() ? 0 : std::min(std::max(m_doc.defaultFont, 0), static_cast<int>(m_doc.fonts.size()) - 1);
}

void Writer::Unicode(unsigned unit) {
    // \u takes a signed 16-bit value; "?" is what readers without Unicode show.
    Word("u", unit > 32767 ? static_cast<long>(unit) - 65536 : static_cast<long>(unit));
    m_out += '?';
    m_pendingDelimiter = false;
}

void Writer::Char(char32_t c, bool fontName) {
    if (c == ';' && fontName) {
        // A semicolon ends a font table entry; escaped it stays part of the name.
        m_out += "\\'3b";
        m_pendingDelimiter = false;
    } else if (c == '\\' || c == '{' || c == '}') {
        if (m_pendingDelimiter) {
            m_out += ' ';
        }
        m_out += '\\';
        m_out += static_cast<char>(c);
        m_pendingDelimiter = false;
    } else if (c == '\t') {
        Word("tab");
    } else if (c == '\n') {
        Word("line");
    } else if (c >= 0x20 && c < 0x7F) {
        // Readers consume the space as the word's delimiter, so "\b" followed by x is written as
        // "\b x" and shows only x.
        if (m_pendingDelimiter) {
            m_out += ' ';
            m_pendingDelimiter = false;
        }
        m_out += static_cast<char>(c);
    } else if (c >= 0x10000 && c <= 0x10FFFF) {
        Unicode(0xD800 + ((c - 0x10000) >> 10));
        Unicode(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else if (c < 0x10000 && !(c >= 0xD800 && c < 0xE000)) {
        Unicode(c);
    } else {
        Unicode(0xFFFD);
    }
}

void Writer::Text(const wxString& text, bool fontName) {
    for (wxUniChar c : text) {
        Char(c.GetValue(), fontName);
    }
}

// Values are compared after clamping: font through ValidFont, and colour or background indexes
// past the colour table become 0. m_current then stores these clamped values, so the next
// comparison is against what was actually written. \f is written only when a font table exists.
void Writer::FormatChange(const RtfCharFormat& to) {
    RtfCharFormat& from = m_current;
    int font = ValidFont(to.font);
    if (!m_doc.fonts.empty() && font != ValidFont(from.font)) {
        Word("f", font);
    }
    if (to.size != from.size) {
        Word("fs", to.size);
    }
    if (to.bold != from.bold) {
        to.bold ? Word("b") : Word("b", 0);
    }
    if (to.italic != from.italic) {
        to.italic ? Word("i") : Word("i", 0);
    }
    if (to.underline != from.underline) {
        to.underline ? Word("ul") : Word("ulnone");
    }
    if (to.strike != from.strike) {
        to.strike ? Word("strike") : Word("strike", 0);
    }
    int colours = static_cast<int>(m_doc.colours.size());
    int colour = to.colour < colours ? to.colour : 0;
    int background = to.background < colours ? to.background : 0;
    if (colour != from.colour) {
        Word("cf", colour);
    }
    if (background != from.background) {
        Word("highlight", background);
    }
    from = to;
    from.font = font;
    from.colour = colour;
    from.background = background;
}

std::string Writer::Write() {
    Raw("{");
    Word("rtf1");
    Word("ansi");
    Word("ansicpg", 1252);
    Word("deff", ValidFont(m_doc.defaultFont));
    Word("uc", 1);
    if (!m_doc.fonts.empty()) {
        Raw("{");
        Word("fonttbl");
        for (size_t i = 0; i < m_doc.fonts.size(); ++i) {
            const RtfFont& font = m_doc.fonts[i];
            Raw("{");
            // A font's position in the document becomes its \fN number, so run font indexes stay
            // valid as table indexes.
            Word("f", static_cast<long>(i));
            // g++ 12 sees an overlapping copy of more than half the address space in the inlined string
            // concatenation, a false positive of that version: those two warnings are off for this line only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
            std::string family = "f" + std::string(font.family.empty() ? "nil" : font.family.utf8_str().data());
#pragma GCC diagnostic pop
            // Any family outside this set is written as \fnil.
            bool knownFamily = family == "fnil" || family == "froman" || family == "fswiss" || family == "fmodern" ||
                               family == "fscript" || family == "fdecor" || family == "ftech" || family == "fbidi";
            Word(knownFamily ? family.c_str() : "fnil");
            Word("fcharset", font.charset);
            if (font.codePage > 0) {
                Word("cpg", font.codePage);
            }
            // The face is written with fontName set, so a ';' inside it is escaped instead of
            // ending the entry early.
            Text(font.face, true);
            Raw(";}");
        }
        Raw("}");
    }
    if (!m_doc.colours.empty()) {
        Raw("{");
        Word("colortbl");
        for (const RtfColour& c : m_doc.colours) {
            // An automatic colour is written as a bare ";" with no components.
            if (!c.automatic) {
                Word("red", c.red);
                Word("green", c.green);
                Word("blue", c.blue);
            }
            Raw(";");
        }
        Raw("}");
    }
    Newline();
    // The reader starts every document in the default format; so does the writer.
    m_current = RtfCharFormat{};
    // This starts from the clamped default font, so a first run in that font writes no \f.
    m_current.font = ValidFont(-1);
    for (size_t i = 0; i < m_doc.paragraphs.size(); ++i) {
        const RtfParagraph& p = m_doc.paragraphs[i];
        // \pard resets only paragraph properties. Character format carries across paragraphs, so
        // m_current is kept between them.
        Word("pard");
        switch (p.alignment) {
        case RtfAlignment::Left:
            Word("ql");
            break;
        case RtfAlignment::Centre:
            Word("qc");
            break;
        case RtfAlignment::Right:
            Word("qr");
            break;
        case RtfAlignment::Justify:
            Word("qj");
            break;
        }
        for (const RtfRun& run : p.runs) {
            FormatChange(run.format);
            Text(run.text);
        }
        // The paragraph mark's format is written before \par, and also before the closing brace of
        // the last paragraph.
        FormatChange(p.markFormat);
        // N paragraphs give N-1 \par words, since the last paragraph ends at the closing brace.
        if (i + 1 < m_doc.paragraphs.size()) {
            Word("par");
            Newline();
        }
    }
    Raw("}");
    return m_out;
}

} // namespace

std::string WriteRtf(const RtfDocument& doc) {
    Writer writer(doc);
    return writer.Write();
}

} // namespace qm
