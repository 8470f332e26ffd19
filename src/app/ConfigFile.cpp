#include "app/ConfigFile.h"

#include "utility/Utilities.h"

#include <wx/fileconf.h>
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
} // namespace

std::unique_ptr<wxFileConfig> OpenConfigFile(const wxString& path) {
    wxLogNull quiet;
    auto config = Open(path);
    if (config->ReadLong("/Options/ConfigOK", 0) != 0) {
        CopyToBakFile(path, true);
        return config;
    }
    // Dropped without writing: the copy below must not be overwritten by this object's destructor.
    config->DisableAutoSave();
    config.reset();
    bool restored = CopyToBakFile(path, false);
    config = Open(path);
    config->Write("/Options/ConfigOK", true);
    config->Flush();
    if (!restored)
        CopyToBakFile(path, true);
    return config;
}

} // namespace qm::app
