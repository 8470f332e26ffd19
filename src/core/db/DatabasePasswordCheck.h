// Whether a password opens a database file, asked without changing the file: read-only, never created.
#pragma once

#include <wx/string.h>

namespace qm {

enum class PasswordCheck {
    Opens,         // the password (or none, for a plain file) reads the file
    WrongPassword, // the file is there but this password does not read it
    NoFile,        // missing, not a regular file, or it cannot be opened at all
};

PasswordCheck CheckDatabasePassword(const wxString& path, const wxString& password);

} // namespace qm
