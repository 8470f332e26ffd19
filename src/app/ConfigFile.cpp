#include "app/ConfigFile.h"

#include "utility/Utilities.h"

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace qm::app {

namespace {
std::unique_ptr<wxFileConfig> Open(const wxString& path) {
    auto config = std::make_unique<wxFileConfig>("Quillmere", "Pelmaric", path, wxString(),
                                                 wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
    config->SetUmask(077);
    config->SetExpandEnvVars(false);
    return config;
}

// Copies a file that is about to be replaced to the first free name path.damaged, path.damaged.2, ...; empty when
// there is nothing to keep or the copy failed.
wxString KeepDamagedCopy(const wxString& path) {
    if (!wxFileName::FileExists(path) || wxFileName::GetSize(path) == 0)
        return wxString();
    wxString copy = path + ".damaged";
    for (int n = 2; wxFileName::Exists(copy) && n < 1000; ++n)
        copy = wxString::Format("%s.damaged.%d", path, n);
    if (wxFileName::Exists(copy) || !wxCopyFile(path, copy, false))
        return wxString();
    wxFileName(copy).SetPermissions(wxPOSIX_USER_READ | wxPOSIX_USER_WRITE);
    return copy;
}
} // namespace

std::unique_ptr<wxFileConfig> OpenConfigFile(const wxString& path, wxString* keptCopy) {
    wxLogNull quiet;
    if (keptCopy)
        keptCopy->clear();
    auto config = Open(path);
    if (config->ReadLong("/Options/ConfigOK", 0) != 0) {
        CopyToBakFile(path, true);
        return config;
    }
    // Dropped without writing: the copy below must not be overwritten by this object's destructor.
    config->DisableAutoSave();
    config.reset();
    const wxString copy = KeepDamagedCopy(path);
    if (keptCopy)
        *keptCopy = copy;
    bool restored = CopyToBakFile(path, false);
    // Without a backup the settings start empty; the damaged text is only in its copy.
    if (!restored && !copy.empty())
        wxRemoveFile(path);
    config = Open(path);
    config->Write("/Options/ConfigOK", true);
    config->Flush();
    if (!restored)
        CopyToBakFile(path, true);
    return config;
}

} // namespace qm::app
