// The paste of history clips into the window the user came from: the clip goes on the clipboard, the target comes
// to the front, held modifiers are waited for, the paste keystroke is sent, and the previous clipboard comes back
// once the target has fetched the clip. Written over the main window's services and the platform, so the whole
// sequence runs on the fake platform in tests.
#pragma once

#include "platform/api/PlatformTypes.h"
#include "ui/history/SelectedClipsMerger.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MCContentDataBase;
class MyClipboardBaseFormatFilter;
class wxWindow;

namespace qm::platform {
class Platform;
}

namespace qm::history {

// What a paste needs of the main window. Empty functions do nothing.
struct PasteShell {
    std::function<void(bool armed)> setListenerArmed;
    // The program is about to write the clipboard itself (the listener's debounce drops the notification).
    std::function<void()> noteOwnClipboardWrite;
    // Another program's change to the clipboard owner `owner` was dropped by the disarmed listener, uncaptured.
    std::function<bool(platform::WindowId owner)> isUncapturedChange;
    std::function<void()> countPaste;
    std::function<void()> hideToTray;
    // Shows the main window again at the caret.
    std::function<void()> showMainWindow;
    // Brings the paste target to the front, confirmed and bounded.
    std::function<void()> activateTarget;
    std::function<void()> sendPasteKeystroke;
    // Runs during the pause after the clipboard write, which its time counts against.
    std::function<void()> preparePasteKeystroke;
    std::function<void()> hidePreviewTip;
    // Runs pending events with the program's windows closed to input.
    std::function<void()> yield;
    // Waits with the event loop running (the clipboard we own keeps answering).
    std::function<void(int milliseconds)> pause;
    // The paste target is a window of ours: its keystroke waits in our own input, which `takeOwnInput` lets through
    // so that the window fetches the clip before the restore.
    std::function<bool()> isTargetOurs;
    std::function<void()> takeOwnInput;
    std::function<std::uint32_t()> now;
    // Reads the clipboard content that is put back after the paste.
    MyClipboardBaseFormatFilter* restoreFilter = nullptr;
    wxWindow* owner = nullptr;
};

struct PasteOptions {
    bool restoreClipboard = true;
    bool markersWhenPasting = true;
    bool markersWhenRestoring = true;
    bool hideWindowAfter = true;
    long sleepMs = 200;
    // How long held modifier keys may hold a paste back, and how long the restore waits for the target's fetch.
    int modifierWaitMs = 3000;
    int fetchWaitMs = 2000;
};

// One paste of a clip, or of the selected clips one by one.
class PasteSequence {
public:
    PasteSequence(platform::Platform& platform, PasteShell shell, PasteOptions options);

    // The whole paste. `keepWindow`: the main window is neither hidden nor shown again (the paste menu). False when
    // nothing was pasted: the clipboard refused the clip, or modifier keys stayed down.
    bool PasteContent(const std::shared_ptr<MCContentDataBase>& content, bool keepWindow);
    // The selected clips one by one, the separator between two pasted clips only; unreadable clips are skipped.
    bool PasteOneByOne(const std::vector<ClipItemRef>& items, const MultiplePastingContolData& settings,
                       const std::function<std::shared_ptr<MCContentDataBase>(std::int32_t id)>& readClip,
                       bool keepWindow);

    // Clipboard, pauses, keystroke, wait for the fetch. False, with no keystroke, when the clipboard refused it.
    bool PasteSingleContent(const std::shared_ptr<MCContentDataBase>& content);

    // Waits until Ctrl, Shift and Alt are up; false when they stay down past the bound.
    bool WaitForModifiersReleased();

private:
    bool Run(const std::function<bool()>& paste, bool keepWindow);
    void SendSeparator(const MultiplePastingContolData& settings);
    void WaitForFetch(std::uint64_t clipboardRequests, std::uint64_t primaryRequests);
    void Pause(int milliseconds);
    void Yield();
    std::uint32_t Now() const;
    // What is left of a pause of `milliseconds` that began at `since`.
    int Remaining(int milliseconds, std::uint32_t since) const;

    platform::Platform& platform;
    PasteShell shell;
    PasteOptions options;
};

// What copying a clip needs of the main window and the tab.
struct CopyShell {
    std::function<void(bool armed)> setListenerArmed;
    // The capture of this copy is stored even when it repeats a recent clip.
    std::function<void()> skipDuplicateCheck;
    std::function<void()> yield;
    wxWindow* owner = nullptr;
};

// Puts a clip on the clipboard as a copy of the program's own: by `catchMode`
// ("/Options/CatchDataCopiedFromQuillmere") the copy is not captured (2), captured even as a repeat (0), or captured
// with the duplicate check (1). True when the clipboard took the clip.
bool CopyToClipboard(const std::shared_ptr<MCContentDataBase>& content, long catchMode, bool markers,
                     const CopyShell& shell);

// Whether the held keys of a quick-copy walk are all up: Ctrl, Alt, Shift and both Super keys.
bool AreQuickCopyKeysReleased(platform::Platform& platform);

} // namespace qm::history
