#include "ui/history/HistoryCapture.h"

#include "core/clip/MCContentData.h"
#include "core/clip/MyClipboardBase.h"
#include "core/clip/MyClipboardBaseFormatFilter.h"
#include "core/history/MyDataProvider.h"
#include "core/input/Keystrokes.h"
#include "platform/api/KeyInjector.h"

namespace qm::history {

void SmartCaptureState::Arm(std::uint32_t now) {
    armed = true;
    tick = now;
}

bool SmartCaptureState::Consume(std::uint32_t now) {
    const bool smart = armed && static_cast<std::uint32_t>(now - tick) <= kSmartCaptureWindowMs;
    armed = false;
    tick = 0;
    return smart;
}

CaptureResult CaptureIntoHistory(MyDataProvider& provider, DuplicateCheckList* duplicates,
                                 MyClipboardBaseFormatFilter* filter, CaptureState& state, std::uint32_t now,
                                 const CaptureSettings& settings, const CaptureHooks& hooks) {
    CaptureResult result;
    result.smart = state.smart.Consume(now);
    if (!result.smart && !settings.monitorClipboard)
        return result;
    if (settings.catchSleep > 0 && hooks.sleep)
        hooks.sleep(settings.catchSleep);

    result.attempted = true;
    CurrentFormatFilter = filter;
    MCContentData clip;
    {
        MyClipboardBase clipboard(hooks.owner);
        // Opened here so the owner is that of the very content read (the listener tells a re-offer by it).
        if (clipboard.Open()) {
            result.owner = clipboard.GetClipboardOwner();
            clip.GetFromClipboard(clipboard);
        }
    } // closes the clipboard
    // Nothing accepted, an excluded application, an honoured marker, or a clipboard that could not be read.
    if (clip.formats.empty())
        return result;

    if (hooks.playSound && !settings.loadingCapture)
        hooks.playSound();
    const bool checkDuplicates = !state.skipDuplicateCheck && !result.smart;
    state.skipDuplicateCheck = false;
    result.id = provider.AddNewLogEntry(clip, duplicates, checkDuplicates);
    return result;
}

namespace {

// Long enough for a user to let go of a hotkey, short enough not to leave the request hanging.
constexpr int kModifierWaitMs = 3000;
constexpr int kModifierPollMs = 10;

bool WaitForModifiersUp(platform::KeyInjector& keys) {
    for (int waited = 0;; waited += kModifierPollMs) {
        if (!keys.IsKeyDown(VK_SHIFT) && !keys.IsKeyDown(VK_CONTROL) && !keys.IsKeyDown(VK_MENU))
            return true;
        if (waited >= kModifierWaitMs)
            return false;
        keys.Pause(kModifierPollMs);
    }
}

} // namespace

bool ArmSmartCapture(platform::KeyInjector& keys, SmartCaptureState& state, const std::function<std::uint32_t()>& now,
                     bool copyWithCtrlC) {
    if (!WaitForModifiersUp(keys))
        return false;
    state.Arm(now());
    SendKeyDown(keys, VK_CONTROL);
    SendKeyPress(keys, copyWithCtrlC ? 'C' : VK_INSERT);
    SendKeyUp(keys, VK_CONTROL);
    return true;
}

bool ShouldFollowNewClip(bool alwaysMoveFocus, bool focusOnNewest) {
    return alwaysMoveFocus || focusOnNewest;
}

} // namespace qm::history
