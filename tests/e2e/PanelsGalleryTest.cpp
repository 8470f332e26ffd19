// The clip preview, the rich-text editor, the add-application button and the password panel in the gallery of test
// builds: the preview stands where the tabs would put it beside the gallery and leaves it the active window.
#ifdef QM_TEST_HOOKS

#include "common/GalleryReport.h"
#include "common/ProgramUnderTest.h"
#include "common/Screenshot.h"
#include "common/Subprocess.h"
#include "ui/kit/PreviewLayout.h"

#include <gtest/gtest.h>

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

// The numbers of an X property as xprop prints them ("NAME(CARDINAL) = 1, 2, 3").
std::vector<int> PropertyNumbers(const std::vector<std::string>& xprop) {
    std::vector<int> numbers;
    const std::string out = RunCommand(xprop).value_or("");
    const auto eq = out.find('=');
    if (eq == std::string::npos)
        return numbers;
    std::istringstream in(out.substr(eq + 1));
    std::string item;
    while (std::getline(in, item, ','))
        numbers.push_back(std::atoi(item.c_str()));
    return numbers;
}

std::string First(const std::string& lines) {
    return lines.substr(0, lines.find('\n'));
}

} // namespace

class PanelsGalleryTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PanelsGalleryTest, PreviewBesideTheGalleryWithoutTakingTheFocus) {
    const bool dark = std::string(GetParam()) == "dark";
    WriteProgramConfig("ConfigOK=1\nTheme=" + std::to_string(dark ? 2 : 1) + "\n");
    RunCommand({"xdotool", "mousemove", "1", "1"});
    Subprocess gallery({"env", "QM_TEST_HOOK=gallery", QM_PROGRAM_PATH}, true);
    ASSERT_TRUE(WaitUntil([&] { return !ParseGalleryRects(gallery.ReadOutput(), "popup").empty(); }, 20s))
        << gallery.ReadOutput();
    const auto controls = ParseGalleryRects(gallery.ReadOutput(), "control");
    for (const char* name : {"CAddApplicationButton", "MyRTFCtrl", "MyTabFrameBase/password"})
        EXPECT_TRUE(controls.count(name)) << name;
    const GalleryRect popup = ParseGalleryRects(gallery.ReadOutput(), "popup")["PreviewTip"];

    // Where the tabs put it: right of the gallery, else left of it, else 10 inside the work area's right edge.
    const std::string window = First(RunCommand({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                                 std::to_string(gallery.GetPid()), "--name", "^Quillmere gallery$"})
                                         .value_or(""));
    ASSERT_FALSE(window.empty());
    const std::string active = First(RunCommand({"xdotool", "getactivewindow"}).value_or(""));
    EXPECT_EQ(active, window) << "the preview must not take the focus";
    // The window's place on screen as xwininfo gives it (xdotool's geometry counts the frame's offset twice).
    std::map<std::string, int> geometry;
    {
        std::istringstream in(RunCommand({"xwininfo", "-id", window}).value_or(""));
        std::string line;
        while (std::getline(in, line))
            if (const auto colon = line.find(':'); colon != std::string::npos) {
                std::string key = line.substr(0, colon);
                key.erase(0, key.find_first_not_of(' '));
                geometry[key] = std::atoi(line.substr(colon + 1).c_str());
            }
    }
    const auto extents = PropertyNumbers({"xprop", "-id", window, "_NET_FRAME_EXTENTS"});
    const auto workArea = PropertyNumbers({"xprop", "-root", "_NET_WORKAREA"});
    ASSERT_EQ(extents.size(), 4u);
    ASSERT_GE(workArea.size(), 4u);
    const int left = geometry["Absolute upper-left X"] - extents[0];
    const int top = geometry["Absolute upper-left Y"] - extents[2];
    const int width = geometry["Width"] + extents[0] + extents[1];
    const wxPoint expected = PlacePreview(left + width + 1, top, left - 2, wxSize(popup.w, popup.h),
                                          wxRect(workArea[0], workArea[1], workArea[2], workArea[3]), 10);
    EXPECT_EQ(popup.x, expected.x);
    EXPECT_EQ(popup.y, expected.y);
    EXPECT_GE(popup.w, 260);

    SleepMs(300); // the popup's first paint
    SaveScreenshot(std::string("gallery-panels-") + GetParam());

    // The pointer over the gallery: the preview goes, as the tabs hide it when the user does something else.
    const GalleryRect editor = controls.at("MyRTFCtrl");
    RunCommand({"xdotool", "mousemove", std::to_string(editor.x + 20), std::to_string(editor.y + editor.h / 2)});
    RunCommand({"xdotool", "mousemove", std::to_string(editor.x + 24), std::to_string(editor.y + editor.h / 2)});
    EXPECT_TRUE(
        WaitUntil([&] { return gallery.ReadOutput().find("popup PreviewTip hidden") != std::string::npos; }, 5s));

    gallery.Signal(SIGTERM);
    EXPECT_EQ(gallery.Wait(10s), 0);
}

INSTANTIATE_TEST_SUITE_P(Looks, PanelsGalleryTest, testing::Values("light", "dark"),
                         [](const auto& info) { return std::string(info.param); });

#endif // QM_TEST_HOOKS
