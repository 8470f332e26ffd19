// Screenshots for review, taken from the X server (window manager included), as a user sees them; the toolkit's
// own screen DC gives logical pixels under GDK_SCALE=2.
#pragma once

#include "common/Subprocess.h"

#include <wx/image.h>

#include <filesystem>
#include <string>

namespace qm::test {

// Saves the whole screen as <build folder>/screens/<name>.png; false when it could not be taken.
bool SaveScreenshot(const std::string& name);

// The folder the screenshots go to.
std::filesystem::path ScreensFolder();

// Saves the whole screen as <build>/screens/<name>.png and returns it; a null image when it could not be taken.
inline wxImage TakeScreenshot(const std::string& name) {
    if (!SaveScreenshot(name))
        return wxImage();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    image.LoadFile(wxString::FromUTF8((ScreensFolder() / (name + ".png")).string()), wxBITMAP_TYPE_PNG);
    return image;
}

} // namespace qm::test
