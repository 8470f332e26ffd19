// A real tray host for tests: trayer, and where in it a program's icon is embedded.
#pragma once

#include "common/Subprocess.h"

#include <wx/gdicmn.h>

#include <regex>
#include <string>

namespace qm::test {

// A tray host at the bottom right of the screen.
class Trayer {
public:
    Trayer()
        : m_process({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "32",
                     "--SetDockType", "true", "--expand", "false"}) {}

    // The panel that holds the icons, once it is mapped.
    std::string Panel() {
        auto out = RunCommand({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                               std::to_string(m_process.GetPid()), "--name", "^panel$"});
        return out && !out->empty() ? out->substr(0, out->find('\n')) : std::string();
    }

    // The screen rectangle of the icon of the program called `name` inside the panel; empty while it is not there.
    wxRect EmbeddedIcon(const std::string& name) {
        const std::string panel = Panel();
        if (panel.empty())
            return wxRect();
        auto tree = RunCommand({"xwininfo", "-tree", "-id", panel});
        if (!tree)
            return wxRect();
        // The icon is a window of the program, named after it: "... (\"name\" ...)  WxH+x+y  +X+Y".
        std::smatch m;
        if (!std::regex_search(
                *tree, m,
                std::regex("\\(\"" + name + "\".*\\)\\s+(\\d+)x(\\d+)[+-]\\d+[+-]\\d+\\s+\\+(\\d+)\\+(\\d+)")))
            return wxRect();
        return wxRect(std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[1]), std::stoi(m[2]));
    }

private:
    Subprocess m_process;
};

} // namespace qm::test
