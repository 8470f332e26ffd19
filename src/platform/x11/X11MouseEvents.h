// Watching the pointer of the whole desktop without grabbing it: XInput2 raw button and motion events on the root
// window, on a connection of its own whose socket the GLib main loop watches. Raw events carry no position: the
// pointer is asked for (at most every 15 ms while it moves, and once more when it stops).
#pragma once

#include "platform/api/MouseEvents.h"

#include <X11/Xlib.h>

#include <chrono>
#include <string>

namespace qm::platform::x11 {

class X11MouseEvents : public MouseEvents {
public:
    explicit X11MouseEvents(const std::string& displayName = std::string());
    ~X11MouseEvents() override;
    X11MouseEvents(const X11MouseEvents&) = delete;
    X11MouseEvents& operator=(const X11MouseEvents&) = delete;

    // False without a display or without XInput 2.2.
    bool IsAvailable() const { return m_display && m_xiOpcode != 0; }

    bool Start(std::function<void(const MouseEvent&)> handler) override;
    void Stop() override;
    bool IsRunning() const override { return m_source != 0; }
    Point GetPointerPosition() override;
    ScreenSize GetScreenSize() override;

    // Handles every event that has arrived (also those already read into Xlib's queue).
    void Drain();

private:
    using Clock = std::chrono::steady_clock;

    static int OnReadable(int fd, unsigned condition, void* self);
    static int OnMotionTimer(void* self);
    void SelectRawEvents(bool on);
    void HandleEvent(XEvent& event);
    void OnRawMotion();
    void EmitMove();
    void Emit(const MouseEvent& event);

    Display* m_display = nullptr;
    Window m_root = 0;
    int m_xiOpcode = 0;
    unsigned m_source = 0;
    unsigned m_motionTimer = 0;
    bool m_motionPending = false;
    Clock::time_point m_lastQuery;
    ScreenSize m_screen;
    std::function<void(const MouseEvent&)> m_handler;
};

} // namespace qm::platform::x11
