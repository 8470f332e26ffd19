// Writes an RtfDocument as 7-bit RTF that our reader and common word processors read back: every character
// beyond ASCII as \uN? (surrogate pairs beyond the BMP), font and colour tables as the document has them.
#pragma once

#include "core/rtf/RtfDocument.h"

#include <string>

namespace qm {

std::string WriteRtf(const RtfDocument& doc);

} // namespace qm
