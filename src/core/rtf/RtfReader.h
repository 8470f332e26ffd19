// Reads RTF into an RtfDocument: groups, control words and symbols, font and colour tables, \uN with \ucN,
// \'hh by the font's charset or the document's code page, field results, and skipped destinations.
#pragma once

#include "core/rtf/RtfDocument.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm {

// Nesting deeper than this is read with the state of the deepest group kept.
constexpr size_t kRtfMaxGroupDepth = 256;

// A character beyond ASCII written as it is in RTF read as text (UTF-8), or a control symbol made of one: its byte
// range [begin, end) and the 7-bit RTF that reads the same in its place ("" for an invisible symbol).
struct RtfLiteral {
    size_t begin = 0;
    size_t end = 0;
    std::string ascii;
};

// Where the read text came from: for each character of the document's GetText() the byte range [first, second)
// of the RTF that produced it (a paragraph break: its \par), and the offset of the document's closing brace.
// With UTF-8 literals, also every such literal in the order read.
struct RtfSourceMap {
    std::vector<std::pair<size_t, size_t>> spans;
    size_t end = 0;
    std::vector<RtfLiteral> literals;
};

// Reads RTF and maps its text back to the RTF; literal characters beyond ASCII are UTF-8 when utf8Literals is set,
// bytes of the document's code page otherwise.
bool ReadRtfSource(std::string_view rtf, bool utf8Literals, RtfDocument& doc, RtfSourceMap& map);

// Reads RTF bytes. False when the data does not start with "{\rtf" (the document is then left empty). Malformed
// RTF after that (unbalanced braces, truncated escapes, oversized \bin, deep nesting) is read as far as it goes.
bool ReadRtfBytes(std::string_view rtf, RtfDocument& doc);

// The same for RTF held as text: characters beyond ASCII are taken as they are.
bool ReadRtf(const wxString& rtf, RtfDocument& doc);

} // namespace qm
