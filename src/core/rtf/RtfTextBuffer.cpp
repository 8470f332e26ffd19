#include "core/rtf/RtfTextBuffer.h"

#include "core/NarrowText.h"
#include "core/rtf/RtfWriter.h"

#include <algorithm>

namespace qm {

namespace {

// A value as 7-bit RTF: line breaks as paragraphs; characters beyond ASCII as \u escapes in a group that sets
// their fallback count, whatever the surrounding text uses.
std::string EscapeValue(const wxString& value) {
    std::string body;
    bool unicode = false;
    auto unicodeUnit = [&](unsigned unit) {
        body += "\\u" + std::to_string(unit > 32767 ? static_cast<long>(unit) - 65536 : static_cast<long>(unit)) + "?";
        unicode = true;
    };
    for (size_t i = 0; i < value.length(); ++i) {
        wxUniChar::value_type c = value[i].GetValue();
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < value.length() && value[i + 1] == '\n') {
                ++i;
            }
            body += "\\par ";
        } else if (c == '\t') {
            body += "\\tab ";
        } else if (c == '\\' || c == '{' || c == '}') {
            body += '\\';
            body += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            body += static_cast<char>(c);
        } else if (c == 0) {
            continue;
        } else if (c >= 0x10000 && c <= 0x10FFFF) {
            unicodeUnit(0xD800 + ((c - 0x10000) >> 10));
            unicodeUnit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else if (c < 0x10000 && !(c >= 0xD800 && c < 0xE000)) {
            unicodeUnit(c);
        } else {
            unicodeUnit(0xFFFD);
        }
    }
    return unicode ? "{\\uc1 " + body + "}" : body;
}

// True when the RTF before pos ends with a control word that has no delimiter yet ("\\b", "\\fs20").
bool EndsWithControlWord(const std::string& rtf, size_t pos) {
    size_t i = pos;
    while (i > 0 && rtf[i - 1] >= '0' && rtf[i - 1] <= '9') {
        --i;
    }
    if (i > 0 && rtf[i - 1] == '-') {
        --i;
    }
    size_t lettersEnd = i;
    while (i > 0 && ((rtf[i - 1] >= 'a' && rtf[i - 1] <= 'z') || (rtf[i - 1] >= 'A' && rtf[i - 1] <= 'Z'))) {
        --i;
    }
    if (i == lettersEnd) {
        return false;
    }
    size_t backslashes = 0;
    while (i > 0 && rtf[i - 1] == '\\') {
        --i;
        ++backslashes;
    }
    return backslashes % 2 == 1;
}

// Appends RTF text, first ending a control word that stands open before it.
void Insert(std::string& rtf, const std::string& text) {
    if (EndsWithControlWord(rtf, rtf.size())) {
        rtf += ' ';
    }
    rtf += text;
}

bool IsWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// RTF read with UTF-8 literals, with each literal replaced by its 7-bit form; what follows the closing brace goes
// when it is not ASCII (no reader looks there). Binary data (\bin) is left as it is.
std::string SevenBitRtf(const std::string& rtf, const RtfSourceMap& map) {
    std::string out;
    out.reserve(rtf.size() + map.literals.size() * 8);
    size_t pos = 0;
    for (const auto& literal : map.literals) {
        out.append(rtf, pos, literal.begin - pos);
        pos = literal.end;
        // An invisible symbol that goes must not let a control word before it run into what follows.
        if (literal.ascii.empty() && pos < rtf.size() && (IsWordByte(rtf[pos]) || rtf[pos] == ' ')) {
            Insert(out, std::string());
        }
        out += literal.ascii;
    }
    size_t tail = std::min(rtf.size(), map.end + 1);
    out.append(rtf, pos, tail - std::min(pos, tail));
    if (std::all_of(rtf.begin() + static_cast<std::ptrdiff_t>(tail), rtf.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.append(rtf, tail, std::string::npos);
    }
    return out;
}

} // namespace

RtfTextBuffer::RtfTextBuffer() {
    LoadRtfBytes(WriteRtf(RtfDocument()));
}

bool RtfTextBuffer::LoadRtf(const wxString& rtf) {
    wxScopedCharBuffer utf8 = rtf.utf8_str();
    m_source.assign(utf8.data(), utf8.length());
    if (!ReadRtfSource(m_source, true, m_doc, m_map)) {
        m_source = WriteRtf(RtfDocument::FromPlainText(rtf));
        Parse();
        return false;
    }
    // RTF readers take bytes beyond ASCII in a code page, never as UTF-8: the characters become \u escapes.
    m_source = SevenBitRtf(m_source, m_map);
    Parse();
    return true;
}

bool RtfTextBuffer::LoadRtfBytes(std::string_view rtf) {
    m_source.assign(rtf.data(), rtf.size());
    if (!ReadRtfSource(m_source, false, m_doc, m_map)) {
        m_source = WriteRtf(RtfDocument::FromPlainText(FromUtf8OrLatin1(rtf))); // not UTF-8: every byte a character
        Parse();
        return false;
    }
    m_text = m_doc.GetText();
    return true;
}

void RtfTextBuffer::Parse() {
    ReadRtfSource(m_source, false, m_doc, m_map);
    m_text = m_doc.GetText();
}

void RtfTextBuffer::Replace(long from, long to, const wxString& value) {
    const long length = static_cast<long>(m_text.length());
    from = std::clamp(from, 0L, length);
    to = std::clamp(to, from, length);
    // The text the edit must give: line breaks become paragraph breaks, NULs go.
    wxString expected = m_text.Left(static_cast<size_t>(from));
    for (size_t i = 0; i < value.length(); ++i) {
        wxUniChar c = value[i];
        if (c == '\r') {
            expected += '\n';
            if (i + 1 < value.length() && value[i + 1] == '\n') {
                ++i;
            }
        } else if (c != 0) {
            expected += c;
        }
    }
    expected += m_text.Mid(static_cast<size_t>(to));
    if (m_map.spans.size() == static_cast<size_t>(length)) {
        std::string before = m_source;
        Splice(from, to, value);
        if (m_text == expected) {
            return;
        }
        m_source = std::move(before);
        Parse();
    }
    // Malformed RTF where the value would not show (say, a document ending inside its font table): edit the
    // document and write it anew.
    m_doc.Replace(from, to, value);
    m_source = WriteRtf(m_doc);
    Parse();
}

void RtfTextBuffer::Splice(long from, long to, const wxString& value) {
    const long length = static_cast<long>(m_text.length());
    const auto& spans = m_map.spans;
    const auto at = [&](long i) { return spans[static_cast<size_t>(i)]; };

    // Where the value goes: at the first replaced character; an insertion follows the character before it unless
    // that ends a line.
    size_t insertAt = m_map.end;
    if (from < to) {
        insertAt = at(from).first;
    } else if (from > 0 && m_text[static_cast<size_t>(from - 1)] != '\n') {
        insertAt = at(from - 1).second;
    } else if (from < length) {
        insertAt = at(from).first;
    } else if (from > 0) {
        insertAt = at(from - 1).second;
    }

    // The ranges to cut, in order and merged.
    std::vector<std::pair<size_t, size_t>> cuts;
    for (long i = from; i < to; ++i) {
        auto span = at(i);
        if (!cuts.empty() && span.first <= cuts.back().second) {
            cuts.back().second = std::max(cuts.back().second, span.second);
        } else {
            cuts.push_back(span);
        }
    }
    std::sort(cuts.begin(), cuts.end());

    const std::string escaped = EscapeValue(value);
    std::string source;
    source.reserve(m_source.size() + escaped.size());
    size_t pos = 0;
    bool inserted = false;
    for (const auto& cut : cuts) {
        size_t begin = std::max(cut.first, pos);
        if (!inserted && insertAt <= begin) {
            source.append(m_source, pos, insertAt - pos);
            Insert(source, escaped);
            pos = insertAt;
            inserted = true;
        }
        source.append(m_source, pos, begin - pos);
        pos = std::max(pos, cut.second);
        // A control word before the cut must not run into the letters, digits or space after it.
        if (pos < m_source.size() && (IsWordByte(m_source[pos]) || m_source[pos] == ' ')) {
            Insert(source, std::string());
        }
    }
    if (!inserted) {
        insertAt = std::max(insertAt, pos);
        source.append(m_source, pos, insertAt - pos);
        Insert(source, escaped);
        pos = insertAt;
    }
    source.append(m_source, pos, std::string::npos);
    m_source = std::move(source);
    Parse();
}

} // namespace qm
