/*
 * Decides OK's enabled state from the database's encryption and the three password fields.
 */
#include "ui/wizards/SetPasswordDlgRules.h"

namespace qm::wizards {

bool IsPasswordOkEnabled(bool encrypted, const wxString& current, const wxString& newPassword, const wxString& repeat) {
    if (encrypted == current.empty())
        return false;
    return newPassword == repeat;
}

} // namespace qm::wizards
