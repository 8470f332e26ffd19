// Drives a program's windows through the accessibility bus, as a screen reader would, with tests/tools/atspi-press
// (python3-gi); the program needs the bridge on (common/SessionBus.h).
#pragma once

#include "common/Subprocess.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace qm::test {

inline bool HasAtspiDriver() {
    return std::filesystem::exists("/usr/bin/python3") && RunCommand({"/usr/bin/python3", "-c", "import gi"});
}

inline std::string AtspiDriverPath() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "tools" / "atspi-press").string();
}

// Presses the control of that name and role shown in a window whose title holds `window` ("" for any).
inline bool AtspiPress(pid_t pid, const std::string& window, const std::string& name,
                       const std::string& role = "push button") {
    return RunCommand({"/usr/bin/python3", AtspiDriverPath(), std::to_string(pid), window, name, role},
                      std::chrono::seconds(15))
        .has_value();
}

// The texts on screen in that window, one a line.
inline std::string AtspiLabels(pid_t pid, const std::string& window) {
    return RunCommand({"/usr/bin/python3", AtspiDriverPath(), "--labels", std::to_string(pid), window}).value_or("");
}

// Whether the control of that name and role is on screen and enabled in a window whose title holds `window`.
inline bool AtspiEnabled(pid_t pid, const std::string& window, const std::string& name,
                         const std::string& role = "push button") {
    return RunCommand({"/usr/bin/python3", AtspiDriverPath(), "--enabled", std::to_string(pid), window, name, role})
        .has_value();
}

// Chooses the item of that index in the window's first combo box on screen.
inline bool AtspiChoose(pid_t pid, const std::string& window, int index) {
    return RunCommand({"/usr/bin/python3", AtspiDriverPath(), "--choose", std::to_string(pid), window,
                       std::to_string(index)})
        .has_value();
}

// Puts the text into the text field of that index (password fields count too) of the window of exactly that title.
inline bool AtspiSetText(pid_t pid, const std::string& window, int index, const std::string& text) {
    return RunCommand({"/usr/bin/python3", AtspiDriverPath(), "--text", std::to_string(pid), window,
                       std::to_string(index), text},
                      std::chrono::seconds(15))
        .has_value();
}

} // namespace qm::test
