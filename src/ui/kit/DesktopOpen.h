// Opening a web address, a file or a folder with the desktop's default program.
#pragma once

#include <wx/string.h>

namespace qm::kit {

// Hands `target` (an address, a file or a folder) to the desktop's handler, xdg-open, as one argument; where
// xdg-open is missing, to the toolkit's own lookup. Every address and folder the program opens goes through here.
void OpenWithDesktop(const wxString& target);

} // namespace qm::kit
