// The file list of a CF_HDROP format: a DROPFILES header followed by NUL-terminated names and a closing NUL.
#pragma once

#include <wx/arrstr.h>
#include <wx/buffer.h>

#include <cstddef>

namespace qm {

// Size of the DROPFILES header (offset of the names, drop point, non-client flag, wide flag).
constexpr std::size_t DropFilesHeaderSize = 20;
// Names are read into a buffer of this many characters, so a longer name is cut to one less.
constexpr std::size_t DropFilesNameBuffer = 1024;

// The file names held by DROPFILES bytes, in order. The names' offset must lie inside the data, reading stops at
// the closing empty name or the end of the data, and a last name that lacks its terminator is not taken.
wxArrayString ReadDropFilesNames(const void* data, std::size_t size);
// The same with every name whole, however long (for showing the list rather than handing names on).
wxArrayString ReadDropFilesNamesWhole(const void* data, std::size_t size);

// DROPFILES bytes (wide names) for a list of file names.
wxMemoryBuffer MakeDropFiles(const wxArrayString& names);

} // namespace qm
