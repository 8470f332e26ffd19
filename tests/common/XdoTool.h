// Driving and reading the desktop through xdotool, as a user or another program would: keys, pointer, windows.
#pragma once

#include "common/Subprocess.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/types.h>

namespace qm::test {

// xdotool with the given arguments, run to its end; whether it succeeded.
inline bool XDo(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv).has_value();
}

// A window's place and size on screen.
struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// The window's place and size as `xdotool getwindowgeometry --shell` reports them; all 0 when it cannot be read.
inline WindowGeometry ReadWindowGeometry(const std::string& window) {
    WindowGeometry g;
    std::istringstream lines(RunCommand({"xdotool", "getwindowgeometry", "--shell", window}).value_or(""));
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X")
            g.x = value;
        else if (key == "Y")
            g.y = value;
        else if (key == "WIDTH")
            g.width = value;
        else if (key == "HEIGHT")
            g.height = value;
    }
    return g;
}

// The first visible window of a process whose title matches; "" when none.
inline std::string VisibleWindow(pid_t pid, const std::string& titleRegex = ".*") {
    return FindWindow(titleRegex, pid).value_or("");
}

// Whether the window is mapped on screen; false once it has been hidden or destroyed. A window that goes is awaited
// by its id: xdotool matches titles regardless of case, and X names a window made without a title, such as a
// popup beside the main window, after the program ("quillmere"), so a title alone can stand for another window.
inline bool IsViewable(const std::string& window) {
    return RunCommand({"xwininfo", "-id", window}).value_or("").find("Map State: IsViewable") != std::string::npos;
}

// The ids of the visible windows of a process whose title matches, in xdotool's order.
inline std::vector<std::string> VisibleWindowsOf(pid_t pid, const std::string& titleRegex = ".*") {
    std::vector<std::string> ids;
    std::istringstream lines(
        RunCommand({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(pid), "--name", titleRegex})
            .value_or(""));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            ids.push_back(line);
    return ids;
}

// Whether the window has gone from the screen, hidden or destroyed, as xwininfo tells. Not while it shows, and not
// when xwininfo could not tell (it outlasted its time-out on a busy machine, or found no display): a wait for a
// window to go must not take a failed look for its going.
inline bool HasGone(const std::string& window) {
    Subprocess xwininfo({"sh", "-c", "exec xwininfo -id \"$0\" 2>&1", window}, true);
    if (!xwininfo.IsStarted())
        return false;
    const std::optional<int> status = xwininfo.Wait(std::chrono::seconds(10));
    const std::string said = xwininfo.ReadOutput();
    if (status == 0)
        return said.find("Map State:") != std::string::npos && said.find("Map State: IsViewable") == std::string::npos;
    return status.has_value() && said.find("No such window") != std::string::npos;
}

// Whether the window gives the window manager this type ("DIALOG", "POPUP_MENU", ...).
inline bool HasWindowType(const std::string& window, const std::string& type) {
    return RunCommand({"xprop", "-id", window, "_NET_WM_WINDOW_TYPE"})
               .value_or("")
               .find("_NET_WM_WINDOW_TYPE_" + type) != std::string::npos;
}

// Whether the window is a dialog (a message box, a question, an entry dialog) by the type it gives the window
// manager. The program's untitled popups (the preview, the tooltip) are named after it ("quillmere"), and xdotool
// matches titles regardless of case, so a title alone cannot tell a box titled "Quillmere" from them.
inline bool IsDialog(const std::string& window) {
    return HasWindowType(window, "DIALOG");
}

// The ids of the visible dialogs of a process whose title matches, in xdotool's order.
inline std::vector<std::string> VisibleDialogsOf(pid_t pid, const std::string& titleRegex = "^Quillmere$") {
    std::vector<std::string> dialogs;
    for (const std::string& id : VisibleWindowsOf(pid, titleRegex))
        if (IsDialog(id))
            dialogs.push_back(id);
    return dialogs;
}

// The first visible dialog of a process whose title matches; "" when none.
inline std::string VisibleDialog(pid_t pid, const std::string& titleRegex = "^Quillmere$") {
    const std::vector<std::string> dialogs = VisibleDialogsOf(pid, titleRegex);
    return dialogs.empty() ? std::string() : dialogs.front();
}

// The window is in front and holds the keyboard focus too: the window manager names the new active window a moment
// before the program takes the focus, and keys sent in between go to the window before.
inline bool HoldsKeyboard(const std::string& window) {
    return FirstLineOf({"xdotool", "getactivewindow"}) == window &&
           FirstLineOf({"xdotool", "getwindowfocus"}) == window;
}

// Brings the window to the front and waits until the keyboard follows it too.
inline bool ActivateWithKeyboard(const std::string& window,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto focused = [&] { return HoldsKeyboard(window); };
    return WaitUntil(
        [&] {
            if (focused())
                return true;
            RunCommand({"xdotool", "windowactivate", window});
            return WaitUntil(focused, std::chrono::seconds(1));
        },
        timeout);
}

} // namespace qm::test
