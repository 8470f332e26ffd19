// The paste keystroke and where it goes. The target is the last top-level window of another program that came
// to the front: X11 window managers need not give the focus back when our window hides, so before every paste
// keystroke the target is brought to the front again. Terminals paste the primary selection on Shift+Insert, so
// that keystroke offers the clip there too and puts the primary selection back once the target has taken the clip.
#pragma once

#include "platform/api/PlatformTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qm::platform {
class Platform;
class Windows;
} // namespace qm::platform

namespace qm::shell {

// Follows the foreground window and keeps the paste target (the main window's member, which the tray icon may set
// too).
class PasteTarget {
public:
    // `ownProcessId`: windows of this process never become the target.
    PasteTarget(platform::WindowId& target, int ownProcessId) : target(target), ownProcessId(ownProcessId) {}

    // Another window came to the front at `now` (ms); true when it became the target.
    bool NoteForeground(platform::Windows& windows, platform::WindowId window, std::uint32_t now);
    // Our window, in front, hides at `now` and gives the front back to the target: what the window manager brings up
    // meanwhile is not the user's choice, until the target is in front or a second has passed.
    void BeginHandBack(std::uint32_t now);
    // The target could not be brought back: the window manager's choice counts again.
    void EndHandBack() { handingBack = false; }
    bool IsHandingBack() const { return handingBack; }

private:
    platform::WindowId& target;
    int ownProcessId;
    bool handingBack = false;
    std::uint32_t handBackStart = 0;
};

// Brings `target` to the front unless it is there already; the platform confirms it by polling, bounded, with the
// event loop running. True when the target is in front afterwards (false for no target).
bool BringPasteTargetToFront(platform::Windows& windows, platform::WindowId target);

// How the keystroke waits for the target to take the clip: a millisecond clock, a pause that keeps the event loop
// running (we serve our own clipboard), and the bound.
struct PasteWait {
    std::function<std::uint32_t()> now;
    std::function<void(int milliseconds)> pause;
    int timeoutMs = 1000;
};

// The clip offered on the primary selection for Shift+Insert, and what the selection held before.
struct PrimaryOffer {
    bool offered = false;
    std::optional<std::vector<platform::ClipFormat>> previous;
};

// Offers the clipboard's content on the primary selection too, keeping what the selection held. Reading that takes
// round trips to its owner (often the target itself), so a paste does it during its pause before the keystroke.
PrimaryOffer OfferOnPrimary(platform::Platform& platform);

// Brings `target` to the front (when there is one and another window is there), then presses Ctrl+V, or Shift+Insert
// (the default). With Shift+Insert the clipboard's content is also on the primary selection (offered here unless
// `prepared` says it was); once the target has fetched the clip from either selection (or the wait ran out) the
// primary selection gets its earlier content back. False when there is no key injector.
bool SendPasteKeys(platform::Platform& platform, platform::WindowId target, bool withCtrlV, const PasteWait& wait,
                   std::optional<PrimaryOffer> prepared = std::nullopt);

// True when the foreground window belongs to this process: a paste keystroke then arrives as input to our own event
// loop, which the pauses of a paste hold back until the paste is over.
bool IsForegroundOurs(platform::Platform& platform);
// Runs pending events including the user's input (the paste keystroke into our own window among it).
void YieldWithInput();

} // namespace qm::shell
