// Database files hold the user's clipboard history: only the user may read them.
#pragma once

#include <wx/string.h>

namespace qm {

// Before SQLite creates `path`: makes its missing folders (0700) and the empty file itself (0600), so neither
// the file nor its journals (which copy the file's mode) are ever readable by others. An existing file is left
// as it is. In-memory and URI names are skipped. False when a folder or the file could not be made.
bool PreparePrivateFile(const wxString& path);

} // namespace qm
