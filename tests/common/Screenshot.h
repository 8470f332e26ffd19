// Screenshots taken from the X server (the toolkit's own screen DC gives logical pixels under GDK_SCALE=2).
#pragma once

#include "common/Subprocess.h"

#include <wx/image.h>

#include <filesystem>
#include <string>

namespace qm::test {

// The whole screen as the X server shows it, saved as <build>/screens/<name>.png; the image, or a null image when
// `import` failed.
inline wxImage TakeScreenshot(const std::string& name) {
    const std::filesystem::path folder = QM_SCREENS_DIR;
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    if (!RunCommand({"import", "-window", "root", path}))
        return wxImage();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    return image;
}

} // namespace qm::test
