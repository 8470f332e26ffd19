#include "common/ProgramConfig.h"
#include "common/Screenshot.h"
#include "common/Subprocess.h"
#include "common/XdoTool.h"

#include <gtest/gtest.h>
#include <wx/colour.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace qm::test;

namespace {

// The placeholder main window of `pid`, once it is mapped.
std::optional<WindowGeometry> MainWindowGeometry(pid_t pid) {
    const std::string window = VisibleWindow(pid, "^Quillmere( \\(.*\\))?$");
    if (window.empty())
        return std::nullopt;
    const WindowGeometry g = ReadWindowGeometry(window);
    if (g.width <= 0 || g.height <= 0)
        return std::nullopt;
    return g;
}

// The colour of a 20 × 20 patch in the middle of the window when all of it is one colour (the window is painted).
std::optional<wxColour> MiddlePatch(const wxImage& shot, const WindowGeometry& g) {
    const int cx = g.x + g.width / 2, cy = g.y + g.height / 2;
    if (!shot.IsOk() || cx + 10 >= shot.GetWidth() || cy + 10 >= shot.GetHeight())
        return std::nullopt;
    const wxColour first(shot.GetRed(cx, cy), shot.GetGreen(cx, cy), shot.GetBlue(cx, cy));
    for (int y = cy - 10; y < cy + 10; ++y)
        for (int x = cx - 10; x < cx + 10; ++x)
            if (wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)) != first)
                return std::nullopt;
    // An unpainted window shows black on Xvfb.
    if (first == *wxBLACK)
        return std::nullopt;
    return first;
}

} // namespace

TEST(Theme, TheThemeSettingGivesADarkOrALightMainWindow) {
    const fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "Quillmere";
    for (const auto& [theme, dark] : {std::pair{2, true}, std::pair{1, false}}) {
        SCOPED_TRACE("Theme=" + std::to_string(theme));
        fs::create_directories(folder);
        // The setup wizard stays closed: beside the window it may cover the middle that the test looks at.
        std::ofstream(folder / "quillmere.cfg") << "[Options]\nConfigOK=1\nMinimizeOnRun=0\nTheme=" << theme << "\n"
                                                << "[Stat]\nWizard=1\n" << kLanguageAnswered;
        Subprocess program({QM_PROGRAM_PATH});
        ASSERT_TRUE(program.IsStarted());
        ASSERT_TRUE(WaitUntil([&] { return MainWindowGeometry(program.GetPid()).has_value(); },
                              std::chrono::seconds(15)));
        const std::string name = dark ? "main-window-theme-dark" : "main-window-theme-light";
        std::optional<wxColour> patch;
        auto luminanceOf = [](const wxColour& c) {
            return (0.299 * c.Red() + 0.587 * c.Green() + 0.114 * c.Blue()) / 255;
        };
        // A busy machine may show a frame painted before the styles took effect, and the window may be mapped at a
        // first tiny size before it gets its own: read where it is each time and wait for the expected look there.
        WaitUntil(
            [&] {
                const std::optional<WindowGeometry> geometry = MainWindowGeometry(program.GetPid());
                if (!geometry)
                    return false;
                patch = MiddlePatch(TakeScreenshot(name), *geometry);
                return patch && (luminanceOf(*patch) < 0.5) == dark;
            },
            std::chrono::seconds(10));
        EXPECT_TRUE(patch.has_value());
        if (patch) {
            const double luminance = luminanceOf(*patch);
            if (dark)
                EXPECT_LT(luminance, 0.5) << patch->GetAsString(wxC2S_HTML_SYNTAX);
            else
                EXPECT_GT(luminance, 0.5) << patch->GetAsString(wxC2S_HTML_SYNTAX);
        }
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(std::chrono::seconds(10)), 0);
    }
}
