// Scriptable windows, processes and autostart for tests.
#pragma once

#include "platform/api/Autostart.h"
#include "platform/api/Processes.h"
#include "platform/api/Windows.h"

#include <functional>
#include <map>

namespace qm::platform {

class FakeWindows : public Windows {
public:
    // What a test declares about one window. shown defaults to true, so a window added without
    // saying counts as visible.
    struct Info {
        std::string title;
        int pid = 0;
        bool shown = true;
    };

    WindowId GetForegroundWindow() override { return m_foreground; }
    bool ActivateWindow(WindowId window) override;
    // In the fake, focus follows the foreground at once, with no gap. Window 0 never has the
    // focus, even while nothing is in front.
    bool HasKeyboardFocus(WindowId window) override { return window != 0 && window == m_foreground; }
    std::string GetWindowTitle(WindowId window) override;
    int GetWindowProcessId(WindowId window) override;
    bool IsWindowShown(WindowId window) override;
    std::optional<Point> GetCaretPosition() override { return m_caret; }
    void SetForegroundChangeListener(std::function<void(WindowId)> listener) override {
        m_listener = std::move(listener);
    }
    WindowId GetToolkitWindowId(void* toolkitHandle) override;

    // Replaces the info of an id already added. It neither brings the window to the front nor
    // calls the listener.
    void AddWindow(WindowId window, Info info) { m_windows[window] = std::move(info); }
    // Test side: the window comes to the front, as a click of the user would bring it (tells the listener).
    void SetForegroundWindow(WindowId window);
    // Test side: the id the desktop gives one of the program's own windows.
    void SetToolkitWindowId(void* toolkitHandle, WindowId window) { m_toolkitIds[toolkitHandle] = window; }
    void SetCaretPosition(std::optional<Point> p) { m_caret = p; }
    // The argument of every ActivateWindow call, in call order, including calls that failed.
    const std::vector<WindowId>& GetActivations() const { return m_activations; }

private:
    // ActivateWindow succeeds only for ids in this map.
    std::map<WindowId, Info> m_windows;
    // A handle that was never mapped answers 0.
    std::map<void*, WindowId> m_toolkitIds;
    std::function<void(WindowId)> m_listener;
    std::vector<WindowId> m_activations;
    std::optional<Point> m_caret;
    // Starts at 0: nothing is in front until the test sets or activates a window.
    WindowId m_foreground = 0;
};

class FakeProcesses : public Processes {
public:
    std::string GetExecutableName(int pid) override;
    std::string GetExecutablePath(int pid) override;
    // Depends only on AddProcess, not on the list given to SetRunningApplications.
    bool IsRunning(int pid) override { return m_processes.count(pid) != 0; }
    // Returns the test's list as set; it is not derived from the added processes.
    std::vector<RunningApplication> ListRunningApplications() override { return m_running; }
    // An executable with no icon set gives "".
    std::string FindIconName(const std::string& exeName) override {
        auto it = m_icons.find(exeName);
        return it == m_icons.end() ? std::string() : it->second;
    }

    // A process whose executable is `exePath` (its file name is the part after the last '/').
    void AddProcess(int pid, std::string exePath) { m_processes[pid] = std::move(exePath); }
    void SetRunningApplications(std::vector<RunningApplication> apps) { m_running = std::move(apps); }
    void SetIconName(const std::string& exeName, std::string iconName) { m_icons[exeName] = std::move(iconName); }

private:
    // pid to full executable path.
    std::map<int, std::string> m_processes;
    std::map<std::string, std::string> m_icons;
    std::vector<RunningApplication> m_running;
};

class FakeAutostart : public Autostart {
public:
    bool IsEnabled() override { return m_enabled; }
    std::vector<std::string> GetCommand() override { return m_command; }
    bool Enable(const std::string& appName, const std::vector<std::string>& argv) override;
    bool Disable() override;

private:
    // The argv of the last Enable; Disable clears it.
    std::vector<std::string> m_command;
    bool m_enabled = false;
};

} // namespace qm::platform
