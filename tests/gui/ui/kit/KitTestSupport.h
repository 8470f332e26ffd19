// Driving UI-kit controls in this process from outside, as a user would: xdotool for the pointer and keys, the X
// server's own screenshots for what is on screen, and the GUI loop kept running meanwhile.
#pragma once

#include "app/AppGlobals.h"
#include "common/ActWhenReady.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "ui/kit/WindowManagerHelper.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/toplevel.h>
#include <wx/translation.h>

#include <gtk/gtk.h>

// From gdk/gdkx.h, whose Xlib macros would break the headers that follow it.
extern "C" unsigned long gdk_x11_window_get_xid(GdkWindow* window);

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace qm::test::kit {

// Runs the GUI loop for a while, as the program's event loop would.
inline void Pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        SleepMs(5);
    } while (std::chrono::steady_clock::now() < end);
}

// Runs the GUI loop until `condition` holds or `ms` (scaled) pass; whether it holds.
template <typename F> bool PumpUntil(F condition, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledWaitMs(ms));
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        Pump(10);
    }
    return condition();
}

// xdotool with the given arguments, run to its end (it talks to the X server only, so the loop may wait).
inline bool XDo(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv).has_value();
}

inline bool MoveTo(const wxPoint& p) {
    return XDo({"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y)});
}

// The screen as the X server shows it; saved under the build folder's screens/ when `name` is given.
inline wxImage GrabScreen(const std::string& name = {}) {
#ifdef QM_SCREENS_DIR
    const std::filesystem::path folder = QM_SCREENS_DIR;
#else
    const std::filesystem::path folder = std::filesystem::current_path() / "screens";
#endif
    // Grabbed into this test's own folder and read from there: copies of one test run side by side save under the
    // same name, and one would read the file while another writes it.
    const std::filesystem::path path = GetTemporaryHome() / "grab.png";
    if (!RunCommand({"import", "-window", "root", path.string()}))
        return wxImage();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    image.LoadFile(wxString::FromUTF8(path.string()), wxBITMAP_TYPE_PNG);
    if (!name.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::filesystem::path part = folder / (name + ".png." + std::to_string(getpid()));
        std::filesystem::copy_file(path, part, std::filesystem::copy_options::overwrite_existing, error);
        if (!error)
            std::filesystem::rename(part, folder / (name + ".png"), error);
    }
    return image;
}

inline wxColour PixelAt(const wxImage& image, const wxPoint& p) {
    if (!image.IsOk() || p.x < 0 || p.y < 0 || p.x >= image.GetWidth() || p.y >= image.GetHeight())
        return wxColour();
    return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
}

inline std::string Rgb(const wxColour& c) {
    return c.IsOk() ? std::to_string(c.Red()) + "," + std::to_string(c.Green()) + "," + std::to_string(c.Blue())
                    : std::string("none");
}

// Waits until the screen shows `expected` at `p` (paints arrive asynchronously); the colour last seen.
inline wxColour WaitForPixel(const wxPoint& p, const wxColour& expected, int ms = 3000) {
    wxColour seen;
    PumpUntil(
        [&] {
            seen = PixelAt(GrabScreen(), p);
            return seen == expected;
        },
        ms);
    return seen;
}

// The toolkit's window of a top-level window of ours; null until it is realized.
inline GdkWindow* GdkWindowOf(const wxTopLevelWindow& window) {
    return window.GetHandle() ? gtk_widget_get_window(window.GetHandle()) : nullptr;
}

// The X window of a top-level window of ours, as xdotool names it; "" while it has none.
inline std::string XWindowOf(const wxTopLevelWindow& window) {
    GdkWindow* gdk = GdkWindowOf(window);
    return gdk ? std::to_string(gdk_x11_window_get_xid(gdk)) : std::string();
}

// Where the client area of a top-level window of ours stands on the screen, asked of the X server. The toolkit's
// cached position can stay behind: on a busy machine it may have read the place while the window manager was still
// framing the window, and no later event corrects it when the window ends where it asked to be.
inline wxPoint XOriginOf(const wxTopLevelWindow& window) {
    GdkWindow* gdk = GdkWindowOf(window);
    int x = 0, y = 0;
    if (gdk)
        gdk_window_get_origin(gdk, &x, &y);
    return {x, y};
}

// The window with the window manager's frame around it, asked of the X server (see XOriginOf).
inline wxRect XFrameRectOf(const wxTopLevelWindow& window) {
    GdkWindow* gdk = GdkWindowOf(window);
    GdkRectangle r{};
    if (gdk)
        gdk_window_get_frame_extents(gdk, &r);
    return {r.x, r.y, r.width, r.height};
}

// Whether `window` is on screen, the window manager's active window, and holds the keyboard focus: what a key sent
// next needs. Asked of the X server, not of the toolkit, whose idea of activation can lag or stay behind.
inline bool HoldsKeyboard(const wxTopLevelWindow& window) {
    if (!window.IsShownOnScreen())
        return false;
    const std::string own = XWindowOf(window);
    return !own.empty() && KeyboardWindowOf(wxGetProcessId()) == own;
}

// Shows a frame and waits until it holds the keyboard.
inline bool ShowActive(wxTopLevelWindow* frame) {
    frame->Show();
    frame->Raise();
    return PumpUntil([&] { return HoldsKeyboard(*frame); }) && (Pump(100), true);
}

// Resizes a window of ours as the user would, and waits until the window manager has it at that size and its layout
// keeper has taken that size, which is what the keeper writes when the window goes. A fixed pause is not enough on a
// busy machine: the window manager's first framing, at the opening size, can still be on its way.
inline bool ResizeAsTheUser(wxTopLevelWindow& window, const WindowManagerHelper& keeper, const wxSize& size) {
    window.SetSize(size);
    const bool done = PumpUntil([&] {
        return XFrameRectOf(window).GetSize() == size && wxSize(keeper.GetWidth(), keeper.GetHeight()) == size;
    });
    EXPECT_TRUE(done) << "on screen " << XFrameRectOf(window).GetSize().x << "x" << XFrameRectOf(window).GetSize().y
                      << ", kept " << keeper.GetWidth() << "x" << keeper.GetHeight();
    return done;
}

// Icons come from the built resource archive.
inline void UseBuiltResources() {
#ifdef QM_RESOURCE_ARCHIVE
    static bool done = false;
    if (done)
        return;
    done = true;
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    ResourceArchiveUrl = wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(QM_RESOURCE_ARCHIVE)));
#endif
}

#ifdef QM_RESOURCE_ARCHIVE
// The texts in a language of the build's "Languages" folder (with the toolkit's own), as the program loads them,
// until the returned object goes.
inline std::unique_ptr<wxTranslations, void (*)(wxTranslations*)> UseBuiltCatalog(const char* language) {
    static bool added = false;
    if (!added) {
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(
            wxFileName(wxString::FromUTF8(QM_RESOURCE_ARCHIVE)).GetPath() + "/Languages");
        added = true;
    }
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    translations->SetLanguage(language);
    translations->AddStdCatalog();
    translations->AddCatalog("messages");
    return {translations, [](wxTranslations*) { wxTranslations::Set(nullptr); }};
}
#endif

} // namespace qm::test::kit
