/*
 * Carries out the paste of one clip or of several clips in turn, plus a plain copy of a clip. Run
 * wraps every paste: it disarms the listener, counts and hides, saves the current clipboard when
 * restoring is on, activates the target, waits for modifiers, runs the given paste, then puts the
 * saved content back unless another program wrote meanwhile, and rearms the listener.
 * PasteSingleContent writes the clip, waits the configured sleep, sends the keystroke and waits
 * until a clipboard request count moves. Pauses, clock and event runs come from the shell when it
 * supplies them.
 */
#include "ui/history/PasteSequence.h"

#include "core/clip/ClipboardCapture.h"
#include "core/clip/MCContentData.h"
#include "core/clip/MyClipboardBase.h"
#include "core/clip/MyClipboardBaseFormatFilter.h"
#include "core/input/Keystrokes.h"
#include "platform/api/Platform.h"
#include "ui/history/HistoryCommandRules.h"

#include <wx/log.h>

namespace qm::history {

namespace {

// Polling step of the bounded waits.
constexpr int kPollMs = 5;
// Polling step of the wait for released modifier keys.
constexpr int kModifierPollMs = 15;
// Readings of the clipboard to put back, while other programs keep taking it.
constexpr int kSaveAttempts = 3;

} // namespace

PasteSequence::PasteSequence(platform::Platform& platform, PasteShell shell, PasteOptions options)
    : platform(platform), shell(std::move(shell)), options(options) {}

// The shell's pause keeps the event loop running; without it the key injector pauses, and with
// neither no time passes.
void PasteSequence::Pause(int milliseconds) {
    if (shell.pause)
        shell.pause(milliseconds);
    else if (platform::KeyInjector* keys = platform.GetKeyInjector())
        keys->Pause(milliseconds);
}

// Without the shell's clock every reading is 0: Remaining then returns the whole pause, and the
// bounded waits give up at their first check.
std::uint32_t PasteSequence::Now() const {
    return shell.now ? shell.now() : 0;
}

int PasteSequence::Remaining(int milliseconds, std::uint32_t since) const {
    // Unsigned subtraction stays right across a clock wrap. A 200 ms pause begun at 1000 leaves 50
    // at 1150 and 0 at 1250.
    const std::uint32_t elapsed = Now() - since;
    return elapsed >= static_cast<std::uint32_t>(milliseconds) ? 0 : milliseconds - static_cast<int>(elapsed);
}

void PasteSequence::Yield() {
    if (shell.yield)
        shell.yield();
}

// No key injector means nothing can be seen held, so the wait succeeds at once.
bool PasteSequence::WaitForModifiersReleased() {
    platform::KeyInjector* keys = platform.GetKeyInjector();
    if (!keys)
        return true;
    const auto held = [keys] {
        return keys->IsKeyDown(VK_CONTROL) || keys->IsKeyDown(VK_SHIFT) || keys->IsKeyDown(VK_MENU);
    };
    const std::uint32_t start = Now();
    while (held()) {
        // The check comes before each pause, so a key still held with no clock gives the paste up
        // immediately.
        if (!shell.now ||
            static_cast<std::uint32_t>(Now() - start) >= static_cast<std::uint32_t>(options.modifierWaitMs))
            return false;
        Pause(kModifierPollMs);
    }
    return true;
}

// The target's fetch shows as a change in the request count of the clipboard or of the primary
// selection, against the counts taken just before the keystroke.
void PasteSequence::WaitForFetch(std::uint64_t clipboardRequests, std::uint64_t primaryRequests) {
    platform::Clipboard* clipboard = platform.GetClipboard();
    platform::Clipboard* primary = platform.GetPrimarySelection();
    const auto fetched = [&] {
        return (clipboard && clipboard->GetRequestCount() != clipboardRequests) ||
               (primary && primary->GetRequestCount() != primaryRequests);
    };
    // Decided once per wait. When the target is our own window, each turn lets our queued input
    // through so that window can fetch.
    const bool ours = shell.isTargetOurs && shell.takeOwnInput && shell.isTargetOurs();
    const std::uint32_t start = Now();
    while (!fetched()) {
        if (ours)
            shell.takeOwnInput();
        // Checked again after taking our own input, so a fetch it caused ends the wait without a
        // pause. The wait ends silently at fetchWaitMs.
        if (fetched() || !shell.now ||
            static_cast<std::uint32_t>(Now() - start) >= static_cast<std::uint32_t>(options.fetchWaitMs))
            return;
        Pause(kPollMs);
    }
}

bool PasteSequence::PasteSingleContent(const std::shared_ptr<MCContentDataBase>& content) {
    if (shell.hidePreviewTip)
        shell.hidePreviewTip();
    Yield();

    bool written = false;
    {
        MyClipboardBase clipboard(shell.owner, true);
        if (clipboard.opened && content) {
            written = content->PutToClipboard(clipboard, options.markersWhenPasting);
            // Close is called even when the put failed, and the write counts only if both succeed.
            written = clipboard.Close() && written;
        }
    }
    if (!written) {
        wxLogDebug("The clipboard refused the clip: nothing is pasted");
        return false;
    }

    // A negative sleep option counts as no sleep.
    const int sleep = static_cast<int>(std::max(0L, options.sleepMs));
    // The pause after the write includes offering the clip for the keystroke (its round trips are no extra wait).
    const std::uint32_t writtenAt = Now();
    Pause(0);
    if (shell.preparePasteKeystroke)
        shell.preparePasteKeystroke();
    // The preparation's time counts against the sleep. With a 200 ms sleep and 120 ms spent
    // preparing, 80 ms are left.
    Pause(Remaining(sleep, writtenAt));
    Pause(0);
    Yield();
    // A fixed 150 ms follows the sleep whatever the options say.
    Pause(150);

    platform::Clipboard* clipboard = platform.GetClipboard();
    platform::Clipboard* primary = platform.GetPrimarySelection();
    // Read before the keystroke, so a request that the keystroke causes shows as a change. A
    // missing clipboard reads 0 and is never compared.
    const std::uint64_t clipboardRequests = clipboard ? clipboard->GetRequestCount() : 0;
    const std::uint64_t primaryRequests = primary ? primary->GetRequestCount() : 0;
    const std::uint32_t keyedAt = Now();
    if (shell.sendPasteKeystroke)
        shell.sendPasteKeystroke();

    Pause(0);
    Yield();
    // The next write or the restore comes once the target has taken this clip, and the pause after the keystroke
    // has passed (the target's fetch happens within it, not before it).
    WaitForFetch(clipboardRequests, primaryRequests);
    // Measured from before the keystroke, so time spent waiting for the fetch counts against the
    // sleep. A 200 ms sleep with a fetch after 300 ms adds no pause.
    Pause(Remaining(sleep, keyedAt));
    return true;
}

bool PasteSequence::Run(const std::function<bool()>& paste, bool keepWindow) {
    if (shell.setListenerArmed)
        shell.setListenerArmed(false);
    if (shell.countPaste)
        shell.countPaste();
    if (!keepWindow && shell.hideToTray)
        shell.hideToTray();

    std::shared_ptr<MCContentDataBase> saved;
    platform::WindowId savedOwner = 0;
    if (options.restoreClipboard) {
        platform::Clipboard* system = platform.GetClipboard();
        // Another program that takes the clipboard during the reading leaves a mix of two contents: read again.
        for (int attempt = 0; attempt < kSaveAttempts; ++attempt) {
            // The global format filter applies only during the read and is cleared after each
            // attempt.
            CurrentFormatFilter = shell.restoreFilter;
            saved.reset();
            auto previous = std::make_shared<MCContentDataBase>();
            MyClipboardBase clipboard(shell.owner, true);
            savedOwner = clipboard.opened ? clipboard.GetClipboardOwner() : 0;
            if (clipboard.opened && GetClipboardContent(clipboard, *previous))
                saved = previous;
            clipboard.Close();
            CurrentFormatFilter = nullptr;
            // Another reading happens only when the system clipboard's owner differs from the one
            // read at the start of this attempt. After three attempts the last reading is kept.
            if (!system || system->GetOwnerWindow() == savedOwner)
                break;
        }
    }

    if (shell.activateTarget)
        shell.activateTarget();

    bool pasted = false;
    // When the modifiers stay down, the paste function never runs, but the restore below still
    // does.
    if (WaitForModifiersReleased())
        pasted = paste();
    else
        wxLogWarning("Modifier keys stayed down: the paste was given up");

    platform::Clipboard* current = platform.GetClipboard();
    if (saved && current && !current->HoldsOwnWrite()) {
        // Another program copied meanwhile: its copy is newer than the one we kept, and is captured as any other.
        wxLogDebug("The clipboard changed during the paste: the previous content is not put back");
        saved.reset();
    }
    if (saved) {
        // A copy another program made after the listener was disarmed, and before the clipboard was saved, is what
        // goes back: put back without the markers, so the capture of that copy, which follows, takes it.
        const bool uncaptured = savedOwner != 0 && shell.isUncapturedChange && shell.isUncapturedChange(savedOwner);
        wxLogNull quiet; // a failed restore says nothing
        // Announced before the write so the listener's handling of it sees the write as our own.
        if (shell.noteOwnClipboardWrite)
            shell.noteOwnClipboardWrite();
        MyClipboardBase clipboard(shell.owner, true);
        if (clipboard.opened) {
            saved->PutToClipboard(clipboard, options.markersWhenRestoring && !uncaptured);
            // So does one that copies after the check above, up to the moment of the write.
            clipboard.CloseReplacingOwnWrite();
        }
    }

    // Pending events run before the listener is armed again.
    Pause(0);
    Yield();
    if (shell.setListenerArmed)
        shell.setListenerArmed(true);
    // The window comes back only when it was hidden for this paste and the options do not keep it
    // hidden.
    if (!keepWindow && !options.hideWindowAfter && shell.showMainWindow)
        shell.showMainWindow();
    return pasted;
}

bool PasteSequence::PasteContent(const std::shared_ptr<MCContentDataBase>& content, bool keepWindow) {
    return Run([&] { return PasteSingleContent(content); }, keepWindow);
}

// Each key press is followed by a 50 ms pause, even without a key injector. Other separator types
// paste the text as a clip of its own, and empty text sends nothing.
void PasteSequence::SendSeparator(const MultiplePastingContolData& settings) {
    platform::KeyInjector* keys = platform.GetKeyInjector();
    const auto press = [&](int key) {
        if (keys)
            SendKeyPress(*keys, key);
        Pause(50);
    };
    switch (settings.separatorType) {
    case 0:
        press(VK_RETURN);
        break;
    case 1:
        press(VK_RETURN);
        press(VK_RETURN);
        break;
    case 2:
        press(VK_TAB);
        break;
    default:
        if (!settings.separator.empty())
            PasteSingleContent(MakeTextContent(settings.separator));
        break;
    }
}

bool PasteSequence::PasteOneByOne(const std::vector<ClipItemRef>& items, const MultiplePastingContolData& settings,
                                  const std::function<std::shared_ptr<MCContentDataBase>(std::int32_t id)>& readClip,
                                  bool keepWindow) {
    return Run(
        [&] {
            bool pastedAny = false;
            const size_t count = items.size();
            for (size_t i = 0; i < count; ++i) {
                // Reverse order walks from the end: with 3 items, i = 0 picks index 2.
                const ClipItemRef& item = items[settings.isReverse ? count - 1 - i : i];
                if (!IsAcceptedClipType(item.type, settings.isTexts, settings.isImages, settings.isFiles))
                    continue;
                const auto content = readClip ? readClip(item.id) : nullptr;
                if (!content)
                    continue; // the provider has said why
                // Only clips actually pasted count, so skipped clips leave no separator.
                if (pastedAny)
                    SendSeparator(settings);
                // A refusal returns false even when earlier clips were pasted.
                if (!PasteSingleContent(content))
                    return false; // the clipboard refuses: no further keys go out
                pastedAny = true;
            }
            // False when no item passed the type filter or could be read.
            return pastedAny;
        },
        keepWindow);
}

bool CopyToClipboard(const std::shared_ptr<MCContentDataBase>& content, long catchMode, bool markers,
                     const CopyShell& shell) {
    // The rule derived from catchMode decides whether the listener is disarmed and whether the
    // duplicate check is skipped.
    const CopyCaptureRule rule = CopyCaptureRuleFor(catchMode);
    if (rule.disarmListener && shell.setListenerArmed)
        shell.setListenerArmed(false);
    if (rule.skipDuplicateCheck && shell.skipDuplicateCheck)
        shell.skipDuplicateCheck();
    bool written = false;
    {
        MyClipboardBase clipboard(shell.owner, true);
        if (clipboard.opened && content) {
            written = content->PutToClipboard(clipboard, markers);
            written = clipboard.Close() && written;
        }
    }
    if (shell.yield)
        shell.yield();
    // The listener is rearmed even when the rule left it armed.
    if (shell.setListenerArmed)
        shell.setListenerArmed(true);
    return written;
}

bool AreQuickCopyKeysReleased(platform::Platform& platform) {
    platform::KeyInjector* keys = platform.GetKeyInjector();
    // Without a key injector no key can be seen held, so the keys count as released.
    if (!keys)
        return true;
    for (int key : {VK_CONTROL, VK_MENU, VK_SHIFT, VK_LWIN, VK_RWIN})
        if (keys->IsKeyDown(key))
            return false;
    return true;
}

} // namespace qm::history
