// Text in the clipboard's wide form: UTF-16 little-endian code units.
#pragma once

#include <wx/buffer.h>
#include <wx/string.h>

#include <cstddef>

namespace qm {

// The text's UTF-16LE code units, followed by one NUL code unit when `addNul` is set.
wxMemoryBuffer EncodeUtf16Le(const wxString& text, bool addNul);

// Decodes UTF-16LE bytes up to the first NUL code unit or the end of the data, whichever comes first; a lone
// trailing byte is ignored and an unpaired surrogate becomes U+FFFD.
wxString DecodeUtf16Le(const void* data, std::size_t size);

} // namespace qm
