// Acting on a window that a modal loop of this process shows (a menu, a message box) once it is up.
#pragma once

#include "common/Subprocess.h"

#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <string>

#include <sys/types.h>

namespace qm::test {

// The window in front when it belongs to process `pid` and holds the keyboard focus too; "" otherwise.
inline std::string KeyboardWindowOf(pid_t pid) {
    const std::string active = FirstLineOf({"xdotool", "getactivewindow"});
    if (active.empty() || FirstLineOf({"xdotool", "getwindowpid", active}) != std::to_string(pid) ||
        FirstLineOf({"xdotool", "getwindowfocus"}) != active)
        return "";
    return active;
}

// Acts once, from the GUI loop, as soon as `ready` holds (asked every 100 ms): for a window a modal loop shows
// whenever it is up, such as a menu or a message box. Past the (scaled) bound it acts anyway, so that a test fails
// instead of hanging in that loop.
class ActWhenReady {
public:
    ActWhenReady(std::function<bool()> ready, std::function<void()> act,
                 std::chrono::milliseconds bound = std::chrono::seconds(10))
        : m_ready(std::move(ready)), m_act(std::move(act)),
          m_end(std::chrono::steady_clock::now() + ScaledWait(bound)) {
        // One shot at a time, armed again after each look: asking the X server through xdotool can take longer
        // than the interval on a busy machine, and a timer always due would keep GTK from painting and from
        // handing out the very input events the window waits for.
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (m_acted)
                return;
            m_wasReady = m_ready();
            if (!m_wasReady && std::chrono::steady_clock::now() < m_end) {
                m_timer.StartOnce(100);
                return;
            }
            m_acted = true;
            m_act();
        });
        m_timer.StartOnce(100);
    }

    bool Acted() const { return m_acted; }
    // Whether the window was ready when the action ran (false: it ran at the bound).
    bool WasReady() const { return m_wasReady; }

private:
    std::function<bool()> m_ready;
    std::function<void()> m_act;
    std::chrono::steady_clock::time_point m_end;
    wxTimer m_timer;
    bool m_acted = false;
    bool m_wasReady = false;
};

} // namespace qm::test
