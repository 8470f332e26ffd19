// Narrow text whose encoding nobody declared: file names in DROPFILES, stored format names, header fields.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string_view>

namespace qm {

// UTF-8 when the bytes are strictly valid UTF-8 (no overlong forms, no encoded surrogates, nothing above U+10FFFF:
// every character then fits UTF-16), else Latin-1, one character per byte.
wxString FromUtf8OrLatin1(std::string_view bytes);

} // namespace qm
