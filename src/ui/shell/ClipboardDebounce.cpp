#include "ui/shell/ClipboardDebounce.h"

#include <algorithm>

namespace qm::shell {

namespace {
// While a capture or our own write holds the listener, look again this often.
constexpr int kBusyRetryMs = 20;
} // namespace

bool IsOutsideClipboardWindow(std::uint32_t now, std::uint32_t lastTick) {
    return static_cast<std::uint32_t>(now - lastTick) > kClipboardDebounceMs - 1;
}

ClipboardDebounce::ClipboardDebounce(bool& armed, std::uint32_t& lastTick, Hooks hooks)
    : armed(armed), lastTick(lastTick), hooks(std::move(hooks)) {}

void ClipboardDebounce::OnClipboardChange(bool ours, platform::WindowId owner) {
    const bool emptiedBefore = lastChangeEmptied;
    lastChangeEmptied = !ours && owner == 0;
    if (armed && IsOutsideClipboardWindow(hooks.now(), lastTick)) {
        Capture();
        return;
    }
    // Dropped. Our own write (a paste, a restore) must not come back as a clip; another program's change must.
    // An emptied clipboard has nothing to capture, and whoever takes it next is a change of its own. An owner that
    // takes it back right after emptying it re-offers what the last capture read (LibreOffice does so on every
    // copy, rendering different bytes each time): capturing it again would make one copy two clips.
    if (ours || lastChangeEmptied)
        return;
    if (emptiedBefore && owner != 0 && owner == capturedOwner)
        return;
    if (std::find(droppedOwners.begin(), droppedOwners.end(), owner) == droppedOwners.end())
        droppedOwners.push_back(owner);
    ScheduleRetry();
}

bool ClipboardDebounce::IsDroppedChangeOf(platform::WindowId owner) const {
    return owner != 0 && std::find(droppedOwners.begin(), droppedOwners.end(), owner) != droppedOwners.end();
}

void ClipboardDebounce::OnRetry() {
    retryPending = false;
    if (armed && IsOutsideClipboardWindow(hooks.now(), lastTick))
        Capture();
    else
        ScheduleRetry();
}

void ClipboardDebounce::Capture() {
    // The capture reads the clipboard as it is now, which covers every change dropped before it.
    if (retryPending) {
        retryPending = false;
        if (hooks.cancelRetry)
            hooks.cancelRetry();
    }
    armed = false;
    ++captures;
    droppedOwners.clear();
    // Taken before the capture: a copy made while it runs is a change of its own that must not fall in the window.
    const std::uint32_t start = hooks.now();
    capturedOwner = hooks.capture ? hooks.capture() : 0;
    const long compensator = hooks.compensator ? hooks.compensator() : 0;
    lastTick = start - static_cast<std::uint32_t>(compensator);
    armed = true;
}

void ClipboardDebounce::ScheduleRetry() {
    if (retryPending)
        return;
    retryPending = true;
    int delay = kBusyRetryMs;
    if (armed) {
        const std::uint32_t elapsed = hooks.now() - lastTick;
        delay = static_cast<int>(
            std::max<std::uint32_t>(1, kClipboardDebounceMs - std::min(elapsed, kClipboardDebounceMs)));
    }
    if (hooks.scheduleRetry)
        hooks.scheduleRetry(delay);
}

} // namespace qm::shell
