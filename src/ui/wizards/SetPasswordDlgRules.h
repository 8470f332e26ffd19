// The rules of the database password dialog that need no window.
#pragma once

#include <wx/string.h>

namespace qm::wizards {

// OK is enabled when the current-password field matches the database's state (filled for an encrypted database,
// empty for a plain one) and the new password equals its repetition exactly (no trimming, case counts; both empty
// removes the password).
bool IsPasswordOkEnabled(bool encrypted, const wxString& current, const wxString& newPassword, const wxString& repeat);

} // namespace qm::wizards
