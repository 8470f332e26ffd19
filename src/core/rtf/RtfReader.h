// Reads RTF into an RtfDocument: groups, control words and symbols, font and colour tables, \uN with \ucN,
// \'hh by the font's charset or the document's code page, field results, and skipped destinations.
#pragma once

#include "core/rtf/RtfDocument.h"

#include <string_view>

namespace qm {

// Nesting deeper than this is read with the state of the deepest group kept.
constexpr size_t kRtfMaxGroupDepth = 256;

// Reads RTF bytes. False when the data does not start with "{\rtf" (the document is then left empty). Malformed
// RTF after that (unbalanced braces, truncated escapes, oversized \bin, deep nesting) is read as far as it goes.
bool ReadRtfBytes(std::string_view rtf, RtfDocument& doc);

// The same for RTF held as text: characters beyond ASCII are taken as they are.
bool ReadRtf(const wxString& rtf, RtfDocument& doc);

} // namespace qm
