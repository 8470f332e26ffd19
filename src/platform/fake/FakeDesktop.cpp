/*
 * Answers window, process and autostart queries from maps the test fills; an unknown window id or
 * pid gives an empty string, 0 or false. ActivateWindow records every attempt and then takes the
 * same path as a test-side foreground change, so the listener sees both kinds.
 */
#include "platform/fake/FakeDesktop.h"

namespace qm::platform {

bool FakeWindows::ActivateWindow(WindowId window) {
    m_activations.push_back(window);
    // The attempt is already recorded, so a test sees activations of unknown windows too; these
    // leave the foreground as it was.
    if (!m_windows.count(window))
        return false;
    SetForegroundWindow(window);
    return true;
}

void FakeWindows::SetForegroundWindow(WindowId window) {
    const bool changed = window != m_foreground;
    m_foreground = window;
    // The listener hears only a real change to a non-zero window. Re-activating the current window
    // is silent, and setting 0 clears the foreground silently.
    if (changed && window != 0 && m_listener)
        m_listener(window);
}

WindowId FakeWindows::GetToolkitWindowId(void* toolkitHandle) {
    auto it = m_toolkitIds.find(toolkitHandle);
    return it == m_toolkitIds.end() ? 0 : it->second;
}

std::string FakeWindows::GetWindowTitle(WindowId window) {
    auto it = m_windows.find(window);
    return it == m_windows.end() ? std::string() : it->second.title;
}

int FakeWindows::GetWindowProcessId(WindowId window) {
    auto it = m_windows.find(window);
    return it == m_windows.end() ? 0 : it->second.pid;
}

bool FakeWindows::IsWindowShown(WindowId window) {
    auto it = m_windows.find(window);
    return it != m_windows.end() && it->second.shown;
}

std::string FakeProcesses::GetExecutableName(int pid) {
    auto path = GetExecutablePath(pid);
    auto slash = path.rfind('/');
    // The name is the part after the last '/': "/usr/bin/gedit" gives "gedit". A path without '/'
    // is returned whole, and an unknown pid gives "".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FakeProcesses::GetExecutablePath(int pid) {
    auto it = m_processes.find(pid);
    return it == m_processes.end() ? std::string() : it->second;
}

// Only argv is kept; the application name is ignored, and enabling always succeeds.
bool FakeAutostart::Enable(const std::string&, const std::vector<std::string>& argv) {
    m_command = argv;
    m_enabled = true;
    return true;
}

bool FakeAutostart::Disable() {
    m_command.clear();
    m_enabled = false;
    return true;
}

} // namespace qm::platform
