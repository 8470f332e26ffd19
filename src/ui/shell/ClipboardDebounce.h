// Which clipboard change notifications become captures. A change is captured while the listener is armed and more
// than 149 ms (unsigned, so the tick counter's wrap is harmless) have passed since the last capture began or the
// program's own paste. The window counts from the start of a capture: one that is slow on a busy machine must not
// swallow the next copy. A change dropped for either reason that another program made is not lost: one capture of
// the then current clipboard runs once the window has passed and the listener is armed again (a burst of quick
// copies ends with its last content in the history). The program's own changes stay dropped, and so does an owner
// that empties the clipboard and takes it again inside the window (None, then the window the last capture read
// from): that is one copy, which the capture has already read.
#pragma once

#include "platform/api/PlatformTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qm::shell {

inline constexpr std::uint32_t kClipboardDebounceMs = 150;

// True when a change at `now` lies outside the window that `lastTick` began.
bool IsOutsideClipboardWindow(std::uint32_t now, std::uint32_t lastTick);

class ClipboardDebounce {
public:
    struct Hooks {
        std::function<std::uint32_t()> now;        // the millisecond tick count
        // The history tab's capture (nothing when there is none); the owner window whose content it read, 0 when
        // none.
        std::function<platform::WindowId()> capture;
        std::function<long()> compensator;         // "/Options/CatchBufferDelayCompensator", ms
        std::function<void(int ms)> scheduleRetry; // one-shot; its owner calls OnRetry when it fires
        std::function<void()> cancelRetry;
    };

    // `armed` and `lastTick` are the main window's members, which the tabs also set around their own writes.
    ClipboardDebounce(bool& armed, std::uint32_t& lastTick, Hooks hooks);

    // One notification of the platform clipboard; `ours` when this program made the change, `owner` the new owner
    // window (0 when none).
    void OnClipboardChange(bool ours, platform::WindowId owner = 0);
    // The retry scheduled for dropped changes is due.
    void OnRetry();

    bool IsRetryPending() const { return retryPending; }
    // Whether a change to `owner` made by another program was dropped and no capture has read the clipboard since.
    bool IsDroppedChangeOf(platform::WindowId owner) const;
    int GetCaptureCount() const { return captures; }

private:
    void Capture();
    void ScheduleRetry();

    bool& armed;
    std::uint32_t& lastTick;
    Hooks hooks;
    bool retryPending = false;
    int captures = 0;
    platform::WindowId capturedOwner = 0; // the owner whose content the last capture read
    std::vector<platform::WindowId> droppedOwners; // of other programs' changes dropped since the last capture
    bool lastChangeEmptied = false;       // the last notification left the clipboard without an owner
};

} // namespace qm::shell
