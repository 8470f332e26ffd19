// The configuration file with its health flag and ".bak" copy.
#pragma once

#include <wx/string.h>

#include <memory>

class wxFileConfig;

namespace qm::app {

// Opens "quillmere.cfg" at `path`. A healthy file (with "/Options/ConfigOK") is first copied to its ".bak"; a
// new, damaged or foreign file is replaced by that copy, gets the flag and is written at once. Never fails: a
// missing or unreadable file gives an empty configuration. The file is written private to the user. A damaged or
// foreign file with any content is first kept beside it (path.damaged); `keptCopy` gets that copy's path.
std::unique_ptr<wxFileConfig> OpenConfigFile(const wxString& path, wxString* keptCopy = nullptr);

} // namespace qm::app
