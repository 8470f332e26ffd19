/*
 * Parses RTF into an RtfDocument and, on request, maps each visible character back to the source
 * bytes it came from. Reader makes one pass over the input. Braces save and restore a GroupState
 * copy. Control words are looked up in the Words() table and handled by HandleWord, which either
 * switches the group's destination (text, font table, colour table, skipped) or changes its
 * character and paragraph format. Bytes above 0x7F are either read as UTF-8 on the spot or
 * buffered under one code page and decoded in FlushBytes. Unicode escapes pair their surrogates
 * before EmitChar appends to the last paragraph's runs. Finish stores any pending state, sends
 * out-of-range font and colour indices back to the defaults, and normalises.
 */
#include "core/rtf/RtfReader.h"

#include "core/rtf/CodePage.h"

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <unordered_map>

namespace qm {

namespace {

// Where text goes in the current group; Skip drops both text and control words until the group
// closes and PopGroup restores the enclosing state.
enum class Destination { Text, FontTable, ColourTable, Skip };

struct GroupState {
    RtfCharFormat chr;
    RtfAlignment align = RtfAlignment::Left;
    int ucSkip = 1;
    Destination dest = Destination::Text;
    bool hidden = false;
    bool inUpr = false;                      // inside \upr, whose \ud holds the Unicode form
    Destination uprDest = Destination::Text; // the destination \ud restores
};

// What a control word does here. Many RTF names map to one value, for example every underline
// style maps to Underline.
enum class Word {
    Unknown,
    // destinations
    FontTable,
    ColourTable,
    SkipDestination,
    Upr,
    Ud,
    // document
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCpg,
    Deff,
    // font table entries
    Font,
    FontCharset,
    FontCodePage,
    FontFamily,
    // colour table entries
    Red,
    Green,
    Blue,
    // text
    Par,
    Line,
    Tab,
    Special,
    Unicode,
    UnicodeSkip,
    Bin,
    // character format
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    FontSize,
    Colour,
    Background,
    Hidden,
    // paragraph format
    Pard,
    AlignLeft,
    AlignCentre,
    AlignRight,
    AlignJustify,
};

struct WordInfo {
    Word word;
    char32_t ch = 0; // the character of a Special word
};

// Built once on first use. The keys are views of string literals, so they stay valid for the
// program's lifetime.
const std::unordered_map<std::string_view, WordInfo>& Words() {
    static const std::unordered_map<std::string_view, WordInfo> words = [] {
        std::unordered_map<std::string_view, WordInfo> w;
        for (std::string_view d : {"stylesheet",
                                   "info",
                                   "pict",
                                   "header",
                                   "headerl",
                                   "headerr",
                                   "headerf",
                                   "footer",
                                   "footerl",
                                   "footerr",
                                   "footerf",
                                   "footnote",
                                   "fldinst",
                                   "objdata",
                                   "objclass",
                                   "objname",
                                   "objalias",
                                   "objsect",
                                   "objitem",
                                   "objtopic",
                                   "xe",
                                   "tc",
                                   "tcn",
                                   "template",
                                   "listtable",
                                   "listoverridetable",
                                   "revtbl",
                                   "rsidtbl",
                                   "generator",
                                   "filetbl",
                                   "themedata",
                                   "colorschememapping",
                                   "latentstyles",
                                   "datastore",
                                   "xmlnstbl",
                                   "pgdsctbl",
                                   "pn",
                                   "pnseclvl",
                                   "nonshppict",
                                   "shp",
                                   "shpinst",
                                   "shppict",
                                   "bkmkstart",
                                   "bkmkend",
                                   "comment",
                                   "annotation",
                                   "atnid",
                                   "atnauthor",
                                   "atndate",
                                   "atnref",
                                   "author",
                                   "title",
                                   "subject",
                                   "keywords",
                                   "operator",
                                   "doccomm",
                                   "buptim",
                                   "creatim",
                                   "printim",
                                   "revtim",
                                   "company",
                                   "category",
                                   "manager",
                                   "hlinkbase",
                                   "userprops",
                                   "txe",
                                   "ftnsep",
                                   "ftnsepc",
                                   "ftncn",
                                   "aftnsep",
                                   "aftnsepc",
                                   "aftncn",
                                   "fchars",
                                   "lchars",
                                   "docvar",
                                   "private",
                                   "falt",
                                   "panose",
                                   "fname",
                                   "mmathPr",
                                   "protusertbl",
                                   "passwordhash",
                                   "wgrffmtfilter",
                                   "listpicture",
                                   "background",
                                   "do",
                                   "formfield"}) {
            // Each of these names throws away its whole group, text included, wherever it appears.
            w[d] = {Word::SkipDestination};
        }
        w["fonttbl"] = {Word::FontTable};
        w["colortbl"] = {Word::ColourTable};
        w["upr"] = {Word::Upr};
        w["ud"] = {Word::Ud};
        w["ansi"] = {Word::Ansi};
        w["mac"] = {Word::Mac};
        w["pc"] = {Word::Pc};
        w["pca"] = {Word::Pca};
        w["ansicpg"] = {Word::AnsiCpg};
        w["deff"] = {Word::Deff};
        w["f"] = {Word::Font};
        w["fcharset"] = {Word::FontCharset};
        w["cpg"] = {Word::FontCodePage};
        for (std::string_view f : {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor", "ftech", "fbidi"}) {
            w[f] = {Word::FontFamily};
        }
        w["red"] = {Word::Red};
        w["green"] = {Word::Green};
        w["blue"] = {Word::Blue};
        // Section, page and table-row ends become paragraph breaks, and cell ends become tabs, so
        // table text stays readable as lines.
        for (std::string_view p : {"par", "sect", "page", "row", "nestrow"}) {
            w[p] = {Word::Par};
        }
        w["line"] = {Word::Line};
        for (std::string_view t : {"tab", "cell", "nestcell"}) {
            w[t] = {Word::Tab};
        }
        w["emdash"] = {Word::Special, 0x2014};
        w["endash"] = {Word::Special, 0x2013};
        w["emspace"] = {Word::Special, 0x2003};
        w["enspace"] = {Word::Special, 0x2002};
        w["qmspace"] = {Word::Special, 0x2005};
        w["bullet"] = {Word::Special, 0x2022};
        w["lquote"] = {Word::Special, 0x2018};
        w["rquote"] = {Word::Special, 0x2019};
        w["ldblquote"] = {Word::Special, 0x201C};
        w["rdblquote"] = {Word::Special, 0x201D};
        w["zwj"] = {Word::Special, 0x200D};
        w["zwnj"] = {Word::Special, 0x200C};
        w["zwbo"] = {Word::Special, 0x200B};
        w["ltrmark"] = {Word::Special, 0x200E};
        w["rtlmark"] = {Word::Special, 0x200F};
        w["u"] = {Word::Unicode};
        w["uc"] = {Word::UnicodeSkip};
        w["bin"] = {Word::Bin};
        w["plain"] = {Word::Plain};
        w["b"] = {Word::Bold};
        w["i"] = {Word::Italic};
        for (std::string_view u :
             {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd", "ulthdash",
              "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"}) {
            w[u] = {Word::Underline};
        }
        w["ulnone"] = {Word::UnderlineNone};
        w["strike"] = {Word::Strike};
        w["striked"] = {Word::Strike};
        w["fs"] = {Word::FontSize};
        w["cf"] = {Word::Colour};
        w["cb"] = {Word::Background};
        // \highlight and \chcbpat are treated like \cb: the parameter is used directly as a colour
        // table index.
        w["highlight"] = {Word::Background};
        w["chcbpat"] = {Word::Background};
        w["v"] = {Word::Hidden};
        w["pard"] = {Word::Pard};
        w["ql"] = {Word::AlignLeft};
        w["qc"] = {Word::AlignCentre};
        w["qr"] = {Word::AlignRight};
        w["qj"] = {Word::AlignJustify};
        w["qd"] = {Word::AlignJustify};
        return w;
    }();
    return words;
}

// ParseControl keeps at most 33 letters of a name, which is longer than any key, so an overlong
// word stays Unknown and is cheap to look up.
constexpr size_t kMaxWordLength = 32;
// Caps the code-page byte buffer; AppendByte flushes once it holds this many bytes.
constexpr size_t kMaxPendingBytes = 4096;
constexpr int kMaxUnicodeSkip = 1000;

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// Returns -1 for any character that is not a hex digit, which ParseControl treats as a broken \'
// escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Intended for one Read per instance. It writes into the referenced document and, when m_map is
// not null, into the source map.
class Reader {
public:
    Reader(std::string_view in, bool utf8Literals, RtfDocument& doc, RtfSourceMap* map)
        : m_in(in), m_utf8Literals(utf8Literals), m_doc(doc), m_map(map) {}

    bool Read();

private:
    // input
    void ParseControl();
    void LiteralByte(unsigned char c);
    void HandleWord(std::string_view name, bool hasParam, int param);
    void HandleSymbol(char c);
    void SkipBinary(int count);

    // groups
    void PushGroup();
    bool PopGroup(); // true when the outermost group closed

    // text
    int CurrentCodePage() const;
    void AppendByte(unsigned char b);
    void FlushBytes();
    void AppendUtf16(unsigned unit);
    void AppendChar(char32_t c);
    void DropPendingSurrogate();
    void EmitChar(char32_t c, size_t spanBegin, size_t spanEnd);
    void EndParagraph();
    void ConsumeSkippedChar();
    size_t CharacterLength(size_t at) const;
    void RecordLiteral(char32_t c, bool invisible);

    // tables
    void CommitFontEntry();
    void CommitColour();

    void Finish();

    // Not owned; the caller's input must outlive the Reader.
    std::string_view m_in;
    size_t m_pos = 0;
    bool m_utf8Literals;
    RtfDocument& m_doc;

    // The saved states of the enclosing groups, with m_st as the live one. Groups beyond
    // kRtfMaxGroupDepth are only counted in m_overflowDepth, so changes made inside them last
    // until the group at the cap closes.
    std::vector<GroupState> m_stack;
    GroupState m_st;
    size_t m_overflowDepth = 0;
    bool m_starPending = false;
    int m_skipChars = 0;

    int m_docCodePage = 1252;
    int m_deffNumber = 0;
    // Maps \fN numbers to indexes in m_doc.fonts. If a number is defined twice, the first
    // definition wins.
    std::map<int, int> m_fontIndexByNumber;

    // A font table entry being built: it starts at \f and is stored by ';', by the table's closing
    // brace, or by Finish.
    bool m_entryActive = false;
    int m_entryNumber = 0;
    RtfFont m_entry;
    wxString m_entryName;

    RtfColour m_colour;

    // Bytes of one code page waiting to be decoded together, so a double-byte character split over
    // two escapes still decodes as one; m_pendingSpans holds one source range per byte.
    std::string m_pendingBytes;
    std::vector<std::pair<size_t, size_t>> m_pendingSpans; // the token of each pending byte
    int m_pendingCodePage = 0;
    unsigned m_pendingHighSurrogate = 0;
    size_t m_pendingHighBegin = 0;
    size_t m_pendingHighEnd = 0;

    RtfSourceMap* m_map;
    size_t m_tokenBegin = 0;
    long m_lastUnicodeSpan = -1; // the span of the last \u character, which its skipped fallback joins
    CodePageDecoder m_decoder;
};

// Returns false unless the first non-blank text is "{\rtf". Otherwise it reads up to the end or to
// the outer group's closing brace and returns true, even if the input is cut short.
bool Reader::Read() {
    size_t start = m_in.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || m_in.substr(start, 5) != "{\\rtf") {
        return false;
    }
    m_pos = start;
    // Starts from a fresh document that keeps the invariant of at least one paragraph, which
    // EmitChar and EndParagraph rely on through paragraphs.back().
    m_doc = RtfDocument();
    m_doc.paragraphs.assign(1, RtfParagraph{});
    if (m_map) {
        *m_map = RtfSourceMap{};
        // Stays at the input size when the outer group never closes.
        m_map->end = m_in.size();
    }
    bool closed = false;
    while (m_pos < m_in.size() && !closed) {
        // Where the current token begins; characters emitted while handling the token use it as
        // the start of their source span.
        m_tokenBegin = m_pos;
        char c = m_in[m_pos];
        switch (c) {
        case '{':
            ++m_pos;
            // Bytes buffered before the brace are decoded under the code page of the group they
            // were written in, before PushGroup or PopGroup changes the font.
            FlushBytes();
            DropPendingSurrogate(); // a surrogate pair never spans groups
            m_skipChars = 0;
            PushGroup();
            break;
        case '}':
            ++m_pos;
            FlushBytes();
            DropPendingSurrogate();
            m_skipChars = 0;
            closed = PopGroup();
            if (closed && m_map) {
                m_map->end = m_tokenBegin;
            }
            break;
        case '\\':
            ParseControl();
            break;
        // Bare line ends are formatting in RTF and add nothing; only an escaped one (backslash
        // then newline) ends a paragraph, through HandleSymbol.
        case '\r':
        case '\n':
            ++m_pos;
            break;
        default:
            ++m_pos;
            LiteralByte(static_cast<unsigned char>(c));
            break;
        }
    }
    Finish();
    return true;
}

void Reader::ParseControl() {
    ++m_pos; // the backslash
    // A backslash at the very end of the input is dropped.
    if (m_pos >= m_in.size()) {
        return;
    }
    char c = m_in[m_pos];
    if (IsAsciiLetter(c)) {
        size_t begin = m_pos;
        while (m_pos < m_in.size() && IsAsciiLetter(m_in[m_pos])) {
            ++m_pos;
        }
        std::string_view name = m_in.substr(begin, std::min(m_pos - begin, kMaxWordLength + 1));
        bool hasParam = false;
        bool negative = false;
        long long value = 0;
        // A minus sign counts only when a digit follows, so in "\b-x" the '-' is read as text.
        if (m_pos + 1 < m_in.size() && m_in[m_pos] == '-' && IsDigit(m_in[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        while (m_pos < m_in.size() && IsDigit(m_in[m_pos])) {
            hasParam = true;
            // Saturates instead of overflowing. "\fs99999999999" stops at 2147483648 and then
            // becomes INT_MAX, while a negative number can reach INT_MIN exactly.
            value = std::min(value * 10 + (m_in[m_pos] - '0'), static_cast<long long>(INT_MAX) + 1);
            ++m_pos;
        }
        // One space after a control word is its delimiter and belongs to the word.
        if (m_pos < m_in.size() && m_in[m_pos] == ' ') {
            ++m_pos;
        }
        value = negative ? -value : std::min(value, static_cast<long long>(INT_MAX));
        int param = static_cast<int>(std::max(value, static_cast<long long>(INT_MIN)));
        // Decodes pending bytes before the word can change the font and so the code page that
        // applies to them.
        FlushBytes();
        // While fallback characters are being skipped, a whole control word counts as one
        // character. For \bin its binary data is skipped as well, so those bytes are never parsed.
        if (m_skipChars > 0) {
            if (name == "bin") {
                SkipBinary(param);
            }
            ConsumeSkippedChar();
            return;
        }
        HandleWord(name, hasParam, param);
        return;
    }
    if (c == '\'') {
        ++m_pos;
        int hi = m_pos < m_in.size() ? HexValue(m_in[m_pos]) : -1;
        int lo = hi >= 0 && m_pos + 1 < m_in.size() ? HexValue(m_in[m_pos + 1]) : -1;
        if (hi < 0 || lo < 0) {
            // A truncated escape: its valid digit is dropped with it.
            if (hi >= 0) {
                ++m_pos;
            }
            return;
        }
        m_pos += 2;
        if (m_skipChars > 0) {
            ConsumeSkippedChar();
            return;
        }
        AppendByte(static_cast<unsigned char>(hi * 16 + lo));
        return;
    }
    // A symbol beyond ASCII is the whole character, or the rest of it would read as text of its own.
    m_pos += CharacterLength(m_pos);
    FlushBytes();
    if (c == '*') {
        m_starPending = true;
        return;
    }
    // An escaped non-ASCII character adds nothing visible; it is still recorded in the source map,
    // as an empty or skipped replacement.
    if (static_cast<unsigned char>(c) >= 0x80) {
        RecordLiteral(0, true);
    }
    if (m_skipChars > 0) {
        ConsumeSkippedChar();
        return;
    }
    HandleSymbol(c);
}

// Counts the bytes in the character at the given position: 1 for ASCII; for UTF-8 the lead byte
// plus as many continuation bytes as follow, up to the count the lead byte allows. For example,
// 0xE2 followed by one continuation byte and then 'a' gives 2.
size_t Reader::CharacterLength(size_t at) const {
    auto lead = static_cast<unsigned char>(m_in[at]);
    if (lead < 0x80) {
        return 1;
    }
    auto trail = [&](size_t k) {
        return at + k < m_in.size() && (static_cast<unsigned char>(m_in[at + k]) & 0xC0) == 0x80;
    };
    int cp = m_utf8Literals ? 65001 : CurrentCodePage();
    if (cp == 65001) {
        size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        size_t length = 1;
        while (length <= extra && trail(length)) {
            ++length;
        }
        return length;
    }
    // Double-byte pages: a lead byte and the byte after it, which is never below 0x40.
    if (IsMultiByteCodePage(cp) && lead >= 0x81 && at + 1 < m_in.size() &&
        static_cast<unsigned char>(m_in[at + 1]) >= 0x40) {
        return 2;
    }
    return 1;
}

// Notes a UTF-8 literal that ends at the current position, with the 7-bit RTF that reads the same there: a skipped
// fallback stays one character, a visible one becomes \u escapes with one fallback each under the group's \uc.
void Reader::RecordLiteral(char32_t c, bool invisible) {
    // Only source maps of UTF-8 input need these rewrites.
    if (!m_map || !m_utf8Literals) {
        return;
    }
    std::string ascii;
    if (m_skipChars > 0) {
        ascii = "?";
    } else if (!invisible) {
        auto unit = [&](unsigned u) {
            ascii += "\\u" + std::to_string(u > 32767 ? static_cast<long>(u) - 65536 : static_cast<long>(u)) + "?";
        };
        // Characters beyond the BMP become a surrogate pair: for U+1F600, 0xF600 splits into
        // 0xD83D and 0xDE00.
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(static_cast<unsigned>(c));
        }
        if (m_st.ucSkip != 1) {
            ascii = "\\uc1" + ascii + "\\uc" + std::to_string(m_st.ucSkip) + " ";
        }
    }
    m_map->literals.push_back({m_tokenBegin, m_pos, std::move(ascii)});
}

void Reader::HandleSymbol(char c) {
    switch (c) {
    case '\\':
    case '{':
    case '}':
        AppendChar(static_cast<unsigned char>(c));
        break;
    case '~':
        AppendChar(0x00A0);
        break;
    case '_':
        AppendChar(0x2011);
        break;
    case '\r':
    case '\n':
        EndParagraph();
        break;
    case '\t':
        AppendChar('\t');
        break;
    default: // \- optional hyphen, \| and \: index marks, and unknown symbols are invisible
        break;
    }
}

// Zero and negative counts skip nothing; larger counts stop at the end of the input.
void Reader::SkipBinary(int count) {
    if (count > 0) {
        m_pos += std::min(static_cast<size_t>(count), m_in.size() - m_pos);
    }
}

void Reader::HandleWord(std::string_view name, bool hasParam, int param) {
    const auto& words = Words();
    auto it = words.find(name);
    WordInfo info = it == words.end() ? WordInfo{Word::Unknown} : it->second;

    // Checked before \* and skipped destinations, because binary data must never be parsed as RTF
    // in any destination.
    if (info.word == Word::Bin) {
        // Binary data is never text, whatever destination holds it.
        m_starPending = false;
        SkipBinary(param);
        return;
    }
    if (m_starPending) {
        m_starPending = false;
        if (info.word == Word::Ud && m_st.inUpr) {
            m_st.dest = m_st.uprDest;
            m_st.inUpr = false;
        } else {
            m_st.dest = Destination::Skip;
        }
        return;
    }
    if (m_st.dest == Destination::Skip) {
        return;
    }

    // Toggle words are on unless their parameter is 0: "\b" and "\b1" turn bold on, "\b0" turns it
    // off.
    auto flag = [&] { return !(hasParam && param == 0); };
    switch (info.word) {
    case Word::Unknown:
        return;
    case Word::SkipDestination:
        m_st.dest = Destination::Skip;
        return;
    case Word::FontTable:
        m_st.dest = Destination::FontTable;
        m_entryActive = false;
        return;
    case Word::ColourTable:
        m_st.dest = Destination::ColourTable;
        m_colour = RtfColour{};
        return;
    case Word::Upr:
        m_st.uprDest = m_st.dest;
        m_st.inUpr = true;
        m_st.dest = Destination::Skip;
        return;
    case Word::Ud:
        if (m_st.inUpr) {
            m_st.dest = m_st.uprDest;
            m_st.inUpr = false;
        }
        return;
    case Word::Unicode: {
        size_t before = m_map ? m_map->spans.size() : 0;
        AppendUtf16(static_cast<unsigned>(param < 0 ? param + 65536 : param) & 0xFFFF);
        m_lastUnicodeSpan = m_map && m_map->spans.size() > before ? static_cast<long>(m_map->spans.size()) - 1 : -1;
        m_skipChars = m_st.ucSkip;
        return;
    }
    case Word::UnicodeSkip:
        m_st.ucSkip = hasParam ? std::clamp(param, 0, kMaxUnicodeSkip) : 1;
        return;
    default:
        break;
    }

    // Inside the font table only the entry words are used; any other word there is ignored.
    if (m_st.dest == Destination::FontTable) {
        switch (info.word) {
        case Word::Font:
            CommitFontEntry();
            m_entryActive = true;
            m_entryNumber = param;
            m_entry = RtfFont{};
            m_entryName.clear();
            break;
        case Word::FontCharset:
            m_entry.charset = param;
            break;
        case Word::FontCodePage:
            m_entry.codePage = std::max(param, 0);
            break;
        case Word::FontFamily:
            // Stores the family without its leading 'f': "froman" becomes "roman".
            m_entry.family = wxString::FromAscii(name.data() + 1, name.size() - 1);
            break;
        default:
            break;
        }
        return;
    }
    if (m_st.dest == Destination::ColourTable) {
        // Parameters are clamped into a byte, so "\red300" stores 255.
        int component = std::clamp(param, 0, 255);
        switch (info.word) {
        case Word::Red:
            m_colour.red = static_cast<uint8_t>(component);
            // An entry closed by ';' without any component stays automatic, which is how the
            // table's leading empty entry is stored.
            m_colour.automatic = false;
            break;
        case Word::Green:
            m_colour.green = static_cast<uint8_t>(component);
            m_colour.automatic = false;
            break;
        case Word::Blue:
            m_colour.blue = static_cast<uint8_t>(component);
            m_colour.automatic = false;
            break;
        default:
            break;
        }
        return;
    }

    RtfCharFormat& chr = m_st.chr;
    switch (info.word) {
    case Word::Ansi:
        m_docCodePage = 1252;
        break;
    case Word::Mac:
        m_docCodePage = 10000;
        break;
    case Word::Pc:
        m_docCodePage = 437;
        break;
    case Word::Pca:
        m_docCodePage = 850;
        break;
    case Word::AnsiCpg:
        // A zero or missing \ansicpg parameter leaves the code page unchanged.
        if (param > 0) {
            m_docCodePage = param;
        }
        break;
    case Word::Deff:
        m_deffNumber = param;
        break;
    case Word::Font: {
        auto found = m_fontIndexByNumber.find(param);
        // A number absent from the font table gives -1, which Finish later replaces with the
        // default font.
        chr.font = found == m_fontIndexByNumber.end() ? -1 : found->second;
        break;
    }
    case Word::Par:
        EndParagraph();
        break;
    case Word::Line:
        AppendChar('\n');
        break;
    case Word::Tab:
        AppendChar('\t');
        break;
    case Word::Special:
        AppendChar(info.ch);
        break;
    case Word::Plain:
        // Resets the character format and hidden text but keeps alignment, which belongs to the
        // paragraph.
        chr = RtfCharFormat{};
        m_st.hidden = false;
        break;
    case Word::Bold:
        chr.bold = flag();
        break;
    case Word::Italic:
        chr.italic = flag();
        break;
    case Word::Underline:
        chr.underline = flag();
        break;
    case Word::UnderlineNone:
        chr.underline = false;
        break;
    case Word::Strike:
        chr.strike = flag();
        break;
    case Word::FontSize:
        // A missing, zero or negative size goes back to 24 half-points; large values are capped at
        // 32767.
        chr.size = hasParam && param > 0 ? std::min(param, 32767) : 24;
        break;
    case Word::Colour:
        chr.colour = std::max(param, 0);
        break;
    case Word::Background:
        chr.background = std::max(param, 0);
        break;
    case Word::Hidden:
        m_st.hidden = flag();
        break;
    case Word::Pard:
        m_st.align = RtfAlignment::Left;
        break;
    case Word::AlignLeft:
        m_st.align = RtfAlignment::Left;
        break;
    case Word::AlignCentre:
        m_st.align = RtfAlignment::Centre;
        break;
    case Word::AlignRight:
        m_st.align = RtfAlignment::Right;
        break;
    case Word::AlignJustify:
        m_st.align = RtfAlignment::Justify;
        break;
    default:
        break;
    }
}

// Called with one unescaped byte already consumed; m_pos points past it.
void Reader::LiteralByte(unsigned char c) {
    if (c >= 0x80 && m_utf8Literals) {
        // One UTF-8 sequence is one character.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        char32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : c & 0x1F;
        bool valid = extra > 0 && c < 0xF5;
        for (int k = 0; valid && k < extra; ++k) {
            if (m_pos >= m_in.size() || (static_cast<unsigned char>(m_in[m_pos]) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = cp << 6 | (static_cast<unsigned char>(m_in[m_pos]) & 0x3F);
            ++m_pos;
        }
        FlushBytes();
        // A broken sequence, a surrogate or a value beyond U+10FFFF becomes one U+FFFD. Only the
        // bytes read so far are consumed, and the next byte is read on its own.
        if (!valid || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            cp = 0xFFFD;
        }
        // Recorded before the skip check, so a skipped fallback literal also gets its "?"
        // replacement in the map.
        RecordLiteral(cp, false);
        if (m_skipChars > 0) {
            ConsumeSkippedChar();
            return;
        }
        AppendChar(cp);
        return;
    }
    if (m_skipChars > 0) {
        ConsumeSkippedChar();
        return;
    }
    // Without UTF-8 literals, high bytes wait in the buffer so the code page can decode them,
    // possibly as part of a double-byte character.
    if (c >= 0x80) {
        AppendByte(c);
        return;
    }
    if (!m_pendingBytes.empty() && IsMultiByteCodePage(m_pendingCodePage) && c >= 0x40) {
        // A trail byte of a double-byte character may be written as a plain character (none is below 0x40).
        AppendByte(c);
        return;
    }
    FlushBytes();
    // Outside the font and colour tables, ';' is ordinary text.
    if (c == ';') {
        if (m_st.dest == Destination::FontTable) {
            CommitFontEntry();
            return;
        }
        if (m_st.dest == Destination::ColourTable) {
            CommitColour();
            return;
        }
    }
    // Control characters other than tab are dropped; line ends never get here because Read filters
    // them.
    if (c == '\t') {
        AppendChar('\t');
    } else if (c >= 0x20) {
        AppendChar(c);
    }
}

void Reader::PushGroup() {
    m_starPending = false;
    // Beyond the cap, only the depth is counted, which keeps the braces balanced without saving
    // more state.
    if (m_stack.size() >= kRtfMaxGroupDepth) {
        ++m_overflowDepth;
        return;
    }
    m_stack.push_back(m_st);
}

bool Reader::PopGroup() {
    m_starPending = false;
    if (m_overflowDepth > 0) {
        --m_overflowDepth;
        return false;
    }
    // With nothing saved, the brace is taken as the end of the document.
    if (m_stack.empty()) {
        return true;
    }
    // Stores a last font entry that had no ';' while the table's group is still the current one.
    if (m_st.dest == Destination::FontTable) {
        CommitFontEntry();
    }
    // The outer group's state is kept, so Finish can stamp the last paragraph with it.
    if (m_stack.size() == 1) {
        return true; // the document's own group: its state stays for the last paragraph
    }
    m_st = m_stack.back();
    m_stack.pop_back();
    return false;
}

// Finds the code page for high bytes. Inside the font table it uses the entry's own \cpg, then its
// charset, then the document's. Elsewhere it uses the current font's \cpg, then its charset, then
// the document's.
int Reader::CurrentCodePage() const {
    if (m_st.dest == Destination::FontTable) {
        if (m_entry.codePage > 0) {
            return m_entry.codePage;
        }
        int cp = CodePageOfCharset(m_entry.charset);
        return cp > 0 ? cp : m_docCodePage;
    }
    if (m_st.chr.font >= 0 && static_cast<size_t>(m_st.chr.font) < m_doc.fonts.size()) {
        const RtfFont& font = m_doc.fonts[static_cast<size_t>(m_st.chr.font)];
        if (font.codePage > 0) {
            return font.codePage;
        }
        int cp = CodePageOfCharset(font.charset);
        if (cp > 0) {
            return cp;
        }
    }
    return m_docCodePage;
}

void Reader::AppendByte(unsigned char b) {
    int cp = CurrentCodePage();
    // Decodes what is buffered before a byte of another code page joins it, and also once the
    // buffer reaches kMaxPendingBytes.
    if (!m_pendingBytes.empty() && (cp != m_pendingCodePage || m_pendingBytes.size() >= kMaxPendingBytes)) {
        FlushBytes();
    }
    m_pendingCodePage = cp;
    m_pendingBytes += static_cast<char>(b);
    m_pendingSpans.emplace_back(m_tokenBegin, m_pos);
}

// Decodes the buffer one character at a time. DecodeFirst reports how many bytes it used, which is
// forced to at least 1 so the loop always advances, and capped at what remains.
void Reader::FlushBytes() {
    if (m_pendingBytes.empty()) {
        return;
    }
    // Character by character, so that each character knows the escapes it came from.
    std::string bytes;
    bytes.swap(m_pendingBytes);
    std::vector<std::pair<size_t, size_t>> spans;
    spans.swap(m_pendingSpans);
    for (size_t i = 0; i < bytes.size();) {
        wxString text;
        size_t taken =
            std::max<size_t>(1, m_decoder.DecodeFirst(m_pendingCodePage, std::string_view(bytes).substr(i), text));
        taken = std::min(taken, bytes.size() - i);
        for (wxUniChar c : text) {
            // A decoded character between the two halves of a surrogate pair breaks the pair.
            DropPendingSurrogate();
            // The character's span runs from the token of its first byte to the end of the token
            // of its last, so "\'82\'a0", if decoded as one character, spans both escapes.
            EmitChar(c.GetValue(), spans[i].first, spans[i + taken - 1].second);
        }
        i += taken;
    }
}

void Reader::AppendUtf16(unsigned unit) {
    if (unit >= 0xD800 && unit < 0xDC00) {
        // A second high surrogate in a row turns the first into U+FFFD.
        DropPendingSurrogate();
        m_pendingHighSurrogate = unit;
        m_pendingHighBegin = m_tokenBegin;
        m_pendingHighEnd = m_pos;
        return;
    }
    if (unit >= 0xDC00 && unit < 0xE000) {
        if (m_pendingHighSurrogate != 0) {
            char32_t cp = 0x10000 + ((m_pendingHighSurrogate - 0xD800) << 10) + (unit - 0xDC00);
            m_pendingHighSurrogate = 0;
            EmitChar(cp, m_pendingHighBegin, m_pos);
        } else {
            // A low surrogate with no high one before it becomes U+FFFD.
            EmitChar(0xFFFD, m_tokenBegin, m_pos);
        }
        return;
    }
    AppendChar(unit);
}

void Reader::AppendChar(char32_t c) {
    DropPendingSurrogate();
    EmitChar(c, m_tokenBegin, m_pos);
}

void Reader::ConsumeSkippedChar() {
    --m_skipChars;
    if (!m_map) {
        return;
    }
    if (m_pendingHighSurrogate != 0) {
        m_pendingHighEnd = m_pos;
    } else if (m_lastUnicodeSpan >= 0 && static_cast<size_t>(m_lastUnicodeSpan) < m_map->spans.size()) {
        m_map->spans[static_cast<size_t>(m_lastUnicodeSpan)].second = m_pos;
    }
}

void Reader::DropPendingSurrogate() {
    // A high surrogate not followed by its low half.
    if (m_pendingHighSurrogate != 0) {
        m_pendingHighSurrogate = 0;
        EmitChar(0xFFFD, m_pendingHighBegin, m_pendingHighEnd);
    }
}

// Drops NUL. In the font table, characters build the face name, but only while an entry is active.
// Hidden text and non-text destinations add nothing. Otherwise the character joins the last run,
// or starts a new run if the format changed.
void Reader::EmitChar(char32_t c, size_t spanBegin, size_t spanEnd) {
    if (c == 0) {
        return;
    }
    if (c == '\r') {
        c = '\n'; // an escaped carriage return breaks the line like \line
    }
    if (m_st.dest == Destination::FontTable) {
        if (m_entryActive) {
            m_entryName += wxUniChar(static_cast<unsigned>(c));
        }
        return;
    }
    if (m_st.dest != Destination::Text || m_st.hidden) {
        return;
    }
    auto& runs = m_doc.paragraphs.back().runs;
    if (runs.empty() || !(runs.back().format == m_st.chr)) {
        runs.push_back(RtfRun{m_st.chr, wxString()});
    }
    runs.back().text += wxUniChar(static_cast<unsigned>(c));
    if (m_map) {
        m_map->spans.emplace_back(spanBegin, spanEnd);
    }
}

// Gives the finished paragraph the current alignment and format, then opens the next one. The
// break gets a span too, because GetText counts it as one "\n" character.
void Reader::EndParagraph() {
    FlushBytes();
    DropPendingSurrogate();
    if (m_st.dest != Destination::Text || m_st.hidden) {
        return;
    }
    RtfParagraph& p = m_doc.paragraphs.back();
    p.alignment = m_st.align;
    p.markFormat = m_st.chr;
    m_doc.paragraphs.emplace_back();
    if (m_map) {
        m_map->spans.emplace_back(m_tokenBegin, m_pos);
    }
}

void Reader::CommitFontEntry() {
    if (!m_entryActive) {
        return;
    }
    m_entryActive = false;
    m_entry.face = m_entryName.Strip(wxString::both);
    // A repeated font number keeps its first definition; the later entry is dropped.
    if (m_fontIndexByNumber.emplace(m_entryNumber, static_cast<int>(m_doc.fonts.size())).second) {
        m_doc.fonts.push_back(m_entry);
    }
    m_entryName.clear();
}

void Reader::CommitColour() {
    m_doc.colours.push_back(m_colour);
    m_colour = RtfColour{};
}

// Runs at the end even when the input was cut short: it decodes and stores anything still pending,
// then gives the last paragraph the final state.
void Reader::Finish() {
    FlushBytes();
    DropPendingSurrogate();
    if (m_entryActive) {
        CommitFontEntry();
    }
    RtfParagraph& last = m_doc.paragraphs.back();
    last.alignment = m_st.align;
    last.markFormat = m_st.chr;

    // Formats name fonts and colours the tables may not have: those fall back to the defaults.
    auto deff = m_fontIndexByNumber.find(m_deffNumber);
    // When \deff names a font that is not in the table, the default falls back to the first font.
    m_doc.defaultFont = deff == m_fontIndexByNumber.end() ? 0 : deff->second;
    const int fontCount = static_cast<int>(m_doc.fonts.size());
    const int colourCount = static_cast<int>(m_doc.colours.size());
    auto fix = [&](RtfCharFormat& f) {
        // A font index of -1 or one past the table becomes the default font, or stays -1 if the
        // document has no fonts.
        if (f.font < 0 || f.font >= fontCount) {
            f.font = fontCount > 0 ? m_doc.defaultFont : -1;
        }
        if (f.colour >= colourCount) {
            f.colour = 0;
        }
        if (f.background >= colourCount) {
            f.background = 0;
        }
    };
    for (auto& p : m_doc.paragraphs) {
        fix(p.markFormat);
        for (auto& run : p.runs) {
            fix(run.format);
        }
    }
    // Merges neighbouring runs that ended up with the same format after the fixes above.
    m_doc.Normalise();
}

} // namespace

// Fills the source map too; utf8Literals decides whether bytes above 0x7F are UTF-8 or code-page
// text.
bool ReadRtfSource(std::string_view rtf, bool utf8Literals, RtfDocument& doc, RtfSourceMap& map) {
    doc = RtfDocument();
    Reader reader(rtf, utf8Literals, doc, &map);
    return reader.Read();
}

bool ReadRtfBytes(std::string_view rtf, RtfDocument& doc) {
    doc = RtfDocument();
    Reader reader(rtf, false, doc, nullptr);
    return reader.Read();
}

// Converts the string to UTF-8 and reads with UTF-8 literals, so each non-ASCII character in the
// text stays one character.
bool ReadRtf(const wxString& rtf, RtfDocument& doc) {
    doc = RtfDocument();
    wxScopedCharBuffer utf8 = rtf.utf8_str();
    Reader reader(std::string_view(utf8.data(), utf8.length()), true, doc, nullptr);
    return reader.Read();
}

} // namespace qm
