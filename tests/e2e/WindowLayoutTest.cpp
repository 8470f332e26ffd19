#include "common/Subprocess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace qm::test;

namespace {

// The visible main window of the process (its title may name the current tab after the program).
std::string FindMainWindow(pid_t pid) {
    auto out = RunCommand(
        {"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(pid), "--name", "^Quillmere( |$)"},
        std::chrono::seconds(2));
    if (!out || out->empty())
        return {};
    return out->substr(0, out->find('\n'));
}

// "x,y wxh" of a window as the X server reports it.
std::string Geometry(const std::string& window) {
    auto out = RunCommand({"xdotool", "getwindowgeometry", "--shell", window});
    if (!out)
        return {};
    std::istringstream lines(*out);
    std::string line;
    std::string x, y, w, h;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "X")
            x = value;
        else if (key == "Y")
            y = value;
        else if (key == "WIDTH")
            w = value;
        else if (key == "HEIGHT")
            h = value;
    }
    return x + "," + y + " " + w + "x" + h;
}

} // namespace

TEST(WindowLayout, TheMainWindowComesBackWhereTheUserLeftIt) {
    struct Place {
        int x, y, width, height;
    } places[] = {{120, 90, 500, 600}, {400, 60, 430, 520}, {60, 200, 600, 460}};
    // Past the first-start questions (language, setup wizard), with the window shown at start.
    const fs::path data = fs::path(std::getenv("XDG_DATA_HOME")) / "Quillmere";
    fs::create_directories(data);
    std::ofstream(data / "quillmere.cfg") << "[Options]\nConfigOK=1\nMinimizeOnRun=0\n"
                                          << "[Options/Localization]\nLanguageStr=en\n[Stat]\nWizard=1\n";
    std::string left; // where the previous run's window was when the session ended
    for (const Place& place : places) {
        Subprocess program({QM_PROGRAM_PATH});
        ASSERT_TRUE(program.IsStarted());
        std::string window;
        ASSERT_TRUE(
            WaitUntil([&] { return !(window = FindMainWindow(program.GetPid())).empty(); }, std::chrono::seconds(15)));
        if (!left.empty()) {
            EXPECT_TRUE(WaitUntil([&] { return Geometry(window) == left; }, std::chrono::seconds(5)))
                << "came back at " << Geometry(window) << ", left at " << left;
        }

        // The program puts the window back where it was once the window manager has placed it, for up to a second
        // after showing it: wait until the window has stayed put for longer than that before moving it.
        std::string seen = Geometry(window);
        auto lastChange = std::chrono::steady_clock::now();
        WaitUntil(
            [&] {
                const std::string now = Geometry(window);
                if (now != seen) {
                    seen = now;
                    lastChange = std::chrono::steady_clock::now();
                }
                return std::chrono::steady_clock::now() - lastChange > std::chrono::milliseconds(1200);
            },
            std::chrono::seconds(8));
        const std::string before = Geometry(window);
        RunCommand({"xdotool", "windowsize", window, std::to_string(place.width), std::to_string(place.height)});
        RunCommand({"xdotool", "windowmove", window, std::to_string(place.x), std::to_string(place.y)});
        // The window manager keeps its frame around the window: the window lands near the asked place.
        ASSERT_TRUE(WaitUntil(
            [&] {
                left = Geometry(window);
                return left != before && left.find(" " + std::to_string(place.width) + "x" +
                                                   std::to_string(place.height)) != std::string::npos;
            },
            std::chrono::seconds(5)))
            << left;
        WaitUntil(
            [&] {
                const std::string now = Geometry(window);
                const bool same = now == left;
                left = now;
                return same;
            },
            std::chrono::seconds(2));
        SleepMs(300); // the window's own move and size events reach the program
        program.Signal(SIGTERM);
        ASSERT_EQ(program.Wait(std::chrono::seconds(10)), 0);
    }
}
