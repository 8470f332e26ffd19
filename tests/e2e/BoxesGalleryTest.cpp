// The tab strip, drop-down lists and text boxes in the gallery of test builds, driven from outside: screenshots
// resting, hovered, focused, with a list open and with text, in light, dark and at GDK_SCALE=2.
#ifdef QM_TEST_HOOKS

#include "common/GalleryReport.h"
#include "common/ProgramUnderTest.h"
#include "common/Screenshot.h"
#include "common/Subprocess.h"
#include "ui/kit/ThemePalette.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using namespace qm::test;
using namespace std::chrono_literals;

namespace {

using Rect = GalleryRect;

wxImage Screenshot(const std::string& name) {
    wxLogNull quiet;
    return TakeScreenshot(name);
}

wxColour Pixel(const wxImage& image, int x, int y) {
    if (!image.IsOk() || x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
        return wxNullColour;
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Pointer moves without --sync (it waits for a motion that never comes when the pointer is already there), in two
// steps so the window under the pointer sees a motion inside it.
void MoveTo(int x, int y) {
    RunCommand({"xdotool", "mousemove", std::to_string(x + 2), std::to_string(y)});
    RunCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
}

void ClickAt(int x, int y) {
    MoveTo(x, y);
    RunCommand({"xdotool", "click", "1"});
}

// Takes screenshots until `condition` holds for one (bounded); the last one stays on disk under `name`.
bool ShotUntil(const std::string& name, const std::function<bool(const wxImage&)>& condition, wxImage* shot = nullptr) {
    wxImage image;
    const bool ok = WaitUntil(
        [&] {
            image = Screenshot(name);
            return image.IsOk() && condition(image);
        },
        5s);
    if (shot)
        *shot = image;
    return ok;
}

class BoxesGalleryTest : public testing::TestWithParam<const char*> {};

TEST_P(BoxesGalleryTest, LooksInEveryState) {
    const std::string look = GetParam();
    const bool dark = look.find("dark") != std::string::npos;
    const int s = look.find("scale2") != std::string::npos ? 2 : 1;
    const ThemePalette palette = FillThemePalette(dark);

    // Past the first-start questions (language, wizard).
    WriteProgramConfig("ConfigOK=1\nTheme=" + std::to_string(dark ? 2 : 1) + "\n");
    RunCommand({"xdotool", "mousemove", "1", "1"});

    std::vector<std::string> argv{"env", "QM_TEST_HOOK=gallery"};
    if (s == 2)
        argv.push_back("GDK_SCALE=2");
    argv.push_back(QM_PROGRAM_PATH);
    Subprocess gallery(argv, true);
    const char* names[] = {"FluentNotebook", "FluentComboBox",  "FluentComboBox/disabled", "FluentComboBox/empty",
                           "FluentTextCtrl", "FluentSearchBox", "FluentSearchBox/noicon"};
    std::map<std::string, Rect> controls;
    ASSERT_TRUE(WaitUntil(
        [&] {
            controls = ParseGalleryRects(gallery.ReadOutput());
            for (const char* name : names)
                if (!controls.count(name))
                    return false;
            return true;
        },
        20s))
        << gallery.ReadOutput();

    const Rect combo = controls["FluentComboBox"];
    const Rect text = controls["FluentTextCtrl"];
    const Rect search = controls["FluentSearchBox"];
    EXPECT_EQ(combo.w, 160 * s);
    EXPECT_EQ(combo.h, controls["FluentComboBox/empty"].h);
    EXPECT_GE(controls["FluentNotebook"].w, 400 * s);
    EXPECT_EQ(text.w, 200 * s);

    // The underline's row: the box's last at scale 1, the one above the outline at scale 2.
    // Resting: rest underlines; at scale 2 the magnifier shows pixels in exactly the icon colour.
    const wxColour iconColour = dark ? wxColour(191, 191, 191) : wxColour(95, 95, 95);
    auto magnifierPixels = [&](const wxImage& shot) {
        int exact = 0;
        for (int x = search.x; x < search.x + 36 * s; ++x)
            for (int y = search.y; y < search.y + search.h; ++y)
                exact += Pixel(shot, x, y) == iconColour;
        return exact;
    };
    wxImage shot;
    EXPECT_TRUE(ShotUntil(
        "boxes-" + look + "-resting",
        [&](const wxImage& image) {
            return Pixel(image, text.cx(), text.y + text.h - s) == palette.underlineColour &&
                   Pixel(image, combo.cx(), combo.y + combo.h - s) == palette.underlineColour;
        },
        &shot));
    if (s == 2) {
        EXPECT_GT(magnifierPixels(shot), 3);
    }

    // Hovered drop-down.
    MoveTo(combo.cx(), combo.cy());
    EXPECT_TRUE(ShotUntil("boxes-" + look + "-hovered", [&](const wxImage& image) {
        return Pixel(image, combo.x + 5 * s, combo.cy()) == palette.hoverBackground;
    }));

    // Focused text box: the 2 DIP accent underline.
    ClickAt(text.x + 4 * s, text.cy());
    EXPECT_TRUE(ShotUntil("boxes-" + look + "-focused", [&](const wxImage& image) {
        return Pixel(image, text.cx(), text.y + text.h - s) == palette.accentColour &&
               Pixel(image, text.cx(), text.y + text.h - 2 * s) == palette.accentColour;
    }));

    // A search box with text shows the clear button.
    ClickAt(search.cx(), search.cy());
    RunCommand({"xdotool", "type", "--delay", "30", "clip"});
    EXPECT_TRUE(ShotUntil("boxes-" + look + "-search-text", [&](const wxImage& image) {
        int icon = 0;
        for (int x = search.x + search.w - 32 * s; x < search.x + search.w - 4 * s; ++x)
            icon += Pixel(image, x, search.cy()) != palette.controlBackground;
        return icon > 0 && Pixel(image, search.cx(), search.y + search.h - s) == palette.accentColour;
    }));

    // The drop-down list open below the box: its first row in the selection colour.
    ClickAt(combo.cx(), combo.cy());
    EXPECT_TRUE(ShotUntil("boxes-" + look + "-combo-open", [&](const wxImage& image) {
        return Pixel(image, combo.x + 4 * s, combo.y + combo.h + 16 * s) == palette.selectionBackground &&
               Pixel(image, combo.cx(), combo.y + combo.h - s) == palette.accentColour;
    }));
    RunCommand({"xdotool", "key", "Escape"});

    // Ending the program cleanly is the gallery test's business.
    gallery.Signal(SIGTERM);
    gallery.Wait(10s);
}

INSTANTIATE_TEST_SUITE_P(Looks, BoxesGalleryTest, testing::Values("light", "dark", "scale2", "dark_scale2"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace

#endif // QM_TEST_HOOKS
