#include "gui/ui/kit/BoxesGuiSupport.h"

#include "app/AppGlobals.h"
#include "common/Subprocess.h"
#include "ui/kit/ThemePalette.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

namespace boxes_test {

namespace {
// The build folder: the test executable lives in its tests/ folder.
[[maybe_unused]] fs::path BuildFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path();
}
} // namespace

void UseBuildResources() {
    static bool once = [] {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        return true;
    }();
    (void)once;
#ifdef QM_RESOURCE_ARCHIVE
    const fs::path archive = QM_RESOURCE_ARCHIVE;
#else
    const fs::path archive = BuildFolder() / "src" / "resource.bin";
#endif
    ResourceArchiveUrl = wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(archive.string())));
}

namespace {
bool PumpUntilDeadline(const std::function<bool()>& condition, std::chrono::steady_clock::time_point end) {
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        if (condition())
            return true;
        qm::test::SleepMs(10);
    }
    wxYield();
    return condition();
}
} // namespace

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    return PumpUntilDeadline(condition, std::chrono::steady_clock::now() + qm::test::ScaledWait(timeout));
}

void PumpFor(std::chrono::milliseconds duration) {
    PumpUntilDeadline([] { return false; }, std::chrono::steady_clock::now() + duration);
}

bool ShowAndActivate(wxWindow* frame) {
    // The pointer may rest where the window appears (left there by an earlier test): park it in a corner, so
    // hovering starts only when a test moves it.
    const wxSize screen = wxGetDisplaySize();
    MovePointer(screen.x - 1, screen.y - 1);
    frame->Show();
    frame->Raise();
    auto* top = wxDynamicCast(frame, wxTopLevelWindow);
    const bool active = PumpUntil([&] { return frame->IsShownOnScreen() && (!top || top->IsActive()); });
    frame->Refresh();
    frame->Update();
    PumpFor(std::chrono::milliseconds(150));
    return active;
}

wxImage GrabClientArea(wxWindow* window) {
    window->Update();
    wxYield();
    // Read back from the X server (what a user sees), at scale 1 where screen and toolkit pixels agree.
    const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
    const wxSize size = window->GetClientSize();
    const std::string path = (fs::temp_directory_path() / ("boxes-grab-" + std::to_string(getpid()) + ".png")).string();
    qm::test::RunCommand({"import", "-window", "root", "-crop",
                          std::to_string(size.x) + "x" + std::to_string(size.y) + "+" + std::to_string(origin.x) + "+" +
                              std::to_string(origin.y),
                          "+repage", path});
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    {
        wxLogNull quiet;
        image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    }
    fs::remove(path);
    return image;
}

wxColour PixelAt(const wxImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
        return wxNullColour;
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

int ColourDistance(const wxColour& a, const wxColour& b) {
    if (!a.IsOk() || !b.IsOk())
        return 1000;
    return std::max({std::abs(a.Red() - b.Red()), std::abs(a.Green() - b.Green()), std::abs(a.Blue() - b.Blue())});
}

void MovePointer(int x, int y) {
    // Not --sync: it waits for a motion event, and there is none when the pointer is already there. Two steps, so
    // that the window under the pointer sees a motion inside it and not only the crossing.
    for (const wxPoint& p : {wxPoint(x > 2 ? x - 2 : x + 2, y), wxPoint(x, y)}) {
        qm::test::RunCommand({"xdotool", "mousemove", std::to_string(p.x), std::to_string(p.y)});
        PumpUntil([&] { return wxGetMousePosition() == p; }, std::chrono::milliseconds(2000));
    }
}

void ClickAt(int x, int y) {
    MovePointer(x, y);
    PumpFor(std::chrono::milliseconds(50));
    qm::test::RunCommand({"xdotool", "click", "1"});
}

void TypeKeys(const std::string& keys) {
    qm::test::RunCommand({"xdotool", "key", "--delay", "30", keys});
}

void TypeText(const std::string& text) {
    qm::test::RunCommand({"xdotool", "type", "--delay", "30", text});
}

void SaveScreenshot(const std::string& name) {
    wxYield();
#ifdef QM_SCREENS_DIR
    const fs::path folder = QM_SCREENS_DIR;
#else
    const fs::path folder = BuildFolder() / "screens";
#endif
    fs::create_directories(folder);
    qm::test::RunCommand({"import", "-window", "root", (folder / (name + ".png")).string()});
}

void UseDarkTheme(bool dark) {
    ApplyThemeSetting(dark ? 2 : 1);
    SetThemePalette(FillThemePalette(dark));
}

} // namespace boxes_test
