// Capturing a clipboard change into the history: the Smart Capture window, the monitoring switch, reading the
// clipboard through the tab's capture policy, the sound, and storing with or without the duplicate check. Plain
// functions over the provider and the platform's clipboard, so tests run them on the fake platform.
#pragma once

#include "platform/api/PlatformTypes.h"

#include <cstdint>
#include <functional>

class DuplicateCheckList;
class MyClipboardBaseFormatFilter;
class MyDataProvider;
class wxWindow;

namespace qm::platform {
class KeyInjector;
}

namespace qm::history {

// A capture counts as the Smart Capture when it starts less than 1001 ms after the arming.
inline constexpr std::uint32_t kSmartCaptureWindowMs = 1000;

struct SmartCaptureState {
    bool armed = false;
    std::uint32_t tick = 0; // tick count of the arming

    void Arm(std::uint32_t now);
    // True when a capture starting at `now` is the armed Smart Capture (unsigned difference, so the tick counter's
    // wrap is harmless). Always disarms: an armed capture is used at most once and expires with the first change.
    bool Consume(std::uint32_t now);
};

// What one capture reads of the tab and the main window.
struct CaptureSettings {
    bool monitorClipboard = true; // "/Options/MonitorClipBoard"
    long catchSleep = 20;         // "/Options/CatchSleep": time the source gets to finish writing, in ms
    bool loadingCapture = false;  // the capture run by loading the database: never a sound
};

// The tab's flags a capture reads and changes.
struct CaptureState {
    SmartCaptureState smart;
    bool skipDuplicateCheck = false; // the next capture is the program's own copy: store it even when it repeats
};

struct CaptureHooks {
    std::function<void(long milliseconds)> sleep; // blocks; none: no pause
    std::function<void()> playSound;              // none: silent
    wxWindow* owner = nullptr;                    // opens the clipboard
};

struct CaptureResult {
    bool smart = false;     // this was the Smart Capture
    std::int32_t id = -1;   // the stored clip, -1 when nothing was stored
    bool attempted = false; // the clipboard was read
    platform::WindowId owner = 0; // the owner window whose content was read (0 when none or not read)
};

// Runs one capture on an open history: decides Smart Capture, stops when monitoring is off (unless smart), waits
// `catchSleep`, reads the clipboard with `filter` as the current capture policy, plays the sound and stores the clip
// (checked for duplicates unless smart or skipDuplicateCheck, which is cleared).
CaptureResult CaptureIntoHistory(MyDataProvider& provider, DuplicateCheckList* duplicates,
                                 MyClipboardBaseFormatFilter* filter, CaptureState& state, std::uint32_t now,
                                 const CaptureSettings& settings, const CaptureHooks& hooks);

// Arms a Smart Capture and copies the foreground application's selection: waits (bounded, events running) until
// Shift, Ctrl and Alt are up, arms at `now()` and presses Ctrl+C, or Ctrl+Insert when `copyWithCtrlC` is off.
// False (nothing armed) when the modifiers stay down.
bool ArmSmartCapture(platform::KeyInjector& keys, SmartCaptureState& state, const std::function<std::uint32_t()>& now,
                     bool copyWithCtrlC);

// A new clip takes the focus when the option says always, or when the focus was on the newest clip.
bool ShouldFollowNewClip(bool alwaysMoveFocus, bool focusOnNewest);

} // namespace qm::history
