// The UI-kit gallery of test builds, driven from outside: screenshots in light, dark and at GDK_SCALE=2.
#ifdef QM_TEST_HOOKS

#include "app/AppGlobals.h"
#include "common/GalleryReport.h"
#include "common/ProgramConfig.h"
#include "common/Screenshot.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/ThemePalette.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using namespace qm::test;

namespace {

using Rect = GalleryRect;

// The gallery's report: control lines by class (disabled ones with "/disabled"), tool lines by position.
struct Report {
    std::map<std::string, Rect> controls;
    std::map<int, Rect> tools;
    bool tipShown = false;
};

Report Parse(const std::string& output) {
    Report r;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string kind, name;
        Rect rect;
        in >> kind;
        if (kind == "control" && in >> name >> rect.x >> rect.y >> rect.w >> rect.h)
            r.controls[name] = rect;
        else if (kind == "tool" && in >> name) {
            int position = std::stoi(name);
            std::string toolKind;
            if (in >> toolKind >> rect.x >> rect.y >> rect.w >> rect.h)
                r.tools[position] = rect;
        } else if (kind == "tip") {
            in >> name;
            r.tipShown = name == "shown";
        }
    }
    return r;
}

int Grey(const wxImage& image, int x, int y) {
    return (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight()) ? image.GetRed(x, y) : -1;
}

void WriteConfig(const std::string& options) {
    const fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "Quillmere";
    fs::create_directories(folder);
    std::ofstream(folder / "quillmere.cfg") << "[Options]\nConfigOK=1\n" << options << kLanguageAnswered;
}

class Gallery {
public:
    explicit Gallery(const std::vector<std::string>& env) {
        std::vector<std::string> argv{"env", "QM_TEST_HOOK=gallery"};
        argv.insert(argv.end(), env.begin(), env.end());
        argv.push_back(QM_PROGRAM_PATH);
        program = std::make_unique<Subprocess>(argv, true);
    }
    bool WaitForReport() {
        return WaitUntil([&] { return program->ReadOutput().find("tool 2 ") != std::string::npos; },
                         std::chrono::seconds(20));
    }
    Report Read() { return Parse(program->ReadOutput()); }
    std::unique_ptr<Subprocess> program;
};

void MoveTo(int x, int y) {
    RunCommand({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

} // namespace

class GalleryLookTest : public ::testing::TestWithParam<const char*> {};

// Each control at its best size, the icon button hovered with its tip shown above the frame, and a clean exit
// while the tip is up.
TEST_P(GalleryLookTest, ControlsAtTheirBestSizeWithATipShown) {
    const std::string look = GetParam();
    const bool dark = look == "dark";
    const int scale = look == "scale2" ? 2 : 1;
    WriteConfig(dark ? "Theme=2\n" : "Theme=1\n");
    MoveTo(1, 1);
    Gallery gallery(scale == 2 ? std::vector<std::string>{"GDK_SCALE=2"} : std::vector<std::string>{});
    ASSERT_TRUE(gallery.WaitForReport()) << gallery.program->ReadOutput();
    Report report = gallery.Read();
    ASSERT_TRUE(report.controls.count("FluentIconButton"));
    ASSERT_TRUE(report.controls.count("FluentIconButton/disabled"));
    ASSERT_TRUE(report.controls.count("wxToolBar"));
    ASSERT_TRUE(report.controls.count("wxTextCtrl"));
    const Rect button = report.controls["FluentIconButton"];
    EXPECT_EQ(button.w, 36 * scale);
    EXPECT_EQ(button.h, 32 * scale);
    EXPECT_EQ(report.controls["FluentIconButton/disabled"].w, 36 * scale);

    MoveTo(button.cx(), button.cy());
    ASSERT_TRUE(WaitUntil([&] { return gallery.Read().tipShown; }, std::chrono::seconds(5)));
    const ThemePalette palette = FillThemePalette(dark);
    const int hover = palette.hoverBackground.Red();
    // At scale 2 the icon must come from a 32-pixel render, not an enlarged 16-pixel one.
    wxImage icon;
    if (scale == 2) {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        ResourceArchiveUrl = wxFileSystem::FileNameToURL(
            wxFileName(wxString::FromUTF8((fs::path(QM_PROGRAM_PATH).parent_path() / "resource.bin").string())));
        icon = FluentIcons::Get(FLUENT_DISMISS_16_REGULAR, palette.textColour, {16, 16})
                   .GetBitmap({32, 32})
                   .ConvertToImage();
        ASSERT_TRUE(icon.IsOk() && icon.HasAlpha());
    }
    // Pixels of the centred icon that differ from the render laid over the hover fill. The window manager's frame is
    // drawn in device pixels, so the reported (logical, doubled) place can be one device pixel off: the best of the
    // nine placements around it counts.
    auto iconDifference = [&](const wxImage& shot) {
        int best = 32 * 32;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int left = button.x + (button.w - 32) / 2 + dx, top = button.y + (button.h - 32) / 2 + dy;
                int differing = 0;
                for (int y = 0; y < 32; ++y) {
                    for (int x = 0; x < 32; ++x) {
                        const double a = icon.GetAlpha(x, y) / 255.0;
                        const int expected = static_cast<int>(a * icon.GetRed(x, y) + (1 - a) * hover + 0.5);
                        differing += std::abs(Grey(shot, left + x, top + y) - expected) > 16;
                    }
                }
                best = std::min(best, differing);
            }
        }
        return best;
    };

    // The hovered fill (clear of the focus ring and the icon), and at scale 2 the icon.
    wxImage shot;
    ASSERT_TRUE(WaitUntil(
        [&] {
            shot = TakeScreenshot("gallery-" + look);
            return Grey(shot, button.x + 6 * scale, button.cy()) == hover &&
                   (!icon.IsOk() || iconDifference(shot) <= 10);
        },
        std::chrono::seconds(5)))
        << "fill " << Grey(shot, button.x + 6 * scale, button.cy()) << ", icon pixels differing "
        << (icon.IsOk() ? iconDifference(shot) : 0) << " of 1024";

    // The tip stands above the frame, in the surface colour inside its border.
    const std::string output = gallery.program->ReadOutput();
    std::istringstream tipLine(output.substr(output.rfind("tip shown")));
    std::string word;
    Rect tip;
    tipLine >> word >> word >> tip.x >> tip.y >> tip.w >> tip.h;
    EXPECT_EQ(tip.y, button.cy() + 20 * scale);
    EXPECT_EQ(Grey(shot, tip.x + 4 * scale, tip.y + tip.h - 4 * scale), palette.surfaceBackground.Red());

    // Quitting with the tip shown ends cleanly.
    gallery.program->Signal(SIGTERM);
    EXPECT_EQ(gallery.program->Wait(std::chrono::seconds(10)), 0);
}

INSTANTIATE_TEST_SUITE_P(Looks, GalleryLookTest, ::testing::Values("light", "dark", "scale2"),
                         [](const auto& info) { return std::string(info.param); });

#endif // QM_TEST_HOOKS
