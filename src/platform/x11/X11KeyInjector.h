// Simulated keys and mouse buttons through XTest, on a connection of its own.
#pragma once

#include "platform/api/KeyInjector.h"
#include "platform/x11/X11Display.h"

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qm::platform::x11 {

class X11KeyInjector : public KeyInjector {
public:
    // Opens its own connection to the display named by `displayName` ($DISPLAY when empty).
    explicit X11KeyInjector(const std::string& displayName = std::string());
    // Releases what is still held, gives back borrowed keys and Caps Lock.
    ~X11KeyInjector() override;
    X11KeyInjector(const X11KeyInjector&) = delete;
    X11KeyInjector& operator=(const X11KeyInjector&) = delete;

    // False without a display or without XTest: nothing can be sent then.
    bool IsAvailable() const;

    bool SendKey(int virtualKey, bool down) override;
    bool TypeCharacter(char32_t ch) override;
    void BeginTyping(std::u32string_view characters) override;
    void EndTyping() override;
    bool SendMouseButton(MouseButton button, bool down) override;
    void Pause(int milliseconds) override;
    bool IsKeyDown(int virtualKey) override;

    // Runs before every key or button is sent (the hotkeys wait there for the release of a hotkey's key, whose grab
    // would otherwise take the simulated input).
    void SetBeforeInput(std::function<void()> beforeInput) { m_beforeInput = std::move(beforeInput); }

private:
    using Clock = std::chrono::steady_clock;

    // A spare key (one without symbols) lent to one or two characters' keysyms: the first typed without
    // modifiers, the second with Shift.
    struct BorrowedKey {
        int keycode = 0;
        unsigned long keysyms[2] = {0, 0};
        int levels = 1;
        Clock::time_point lastUse = Clock::time_point::min();
    };
    // What a key is to carry: one or two keysyms, or (levels 0) nothing again.
    struct KeyBinding {
        int keycode = 0;
        unsigned long keysyms[2] = {0, 0};
        int levels = 0;
    };
    // An announced text and how far its typing has come.
    struct Text {
        std::u32string characters;
        size_t next = 0;
    };

    bool LoadMapping();
    unsigned long GetKeysym(int keycode, int column) const;
    bool IsBorrowed(int keycode) const;
    // A key that yields `keysym` in the current keyboard state without modifiers (shift false) or with Shift
    // only (shift true); 0 when there is none.
    int FindCarryingKey(unsigned long keysym, bool& shift);
    // A key that yields `keysym` without modifiers or with Shift in the first group, whatever the keyboard's state
    // now; 0 when there is none.
    int FindKeyInFirstGroup(unsigned long keysym, bool& shift) const;
    // The borrowed key bound to `keysym` and whether it takes Shift; nullptr when none is.
    BorrowedKey* FindBorrowed(unsigned long keysym, bool& shift);
    // Spare keys nobody has lent yet.
    std::vector<int> FindFreeKeys();
    // Binds a borrowed key to `keysym`: a free key when there is one, else (once the target has handled the keys
    // typed so far) the borrowed keys all at once to the characters the text needs next from `position`.
    bool BorrowKeyFor(unsigned long keysym, size_t position);
    // The keysyms no key carries of the current text from `position` on, each once, in the order of the text, at
    // most `count`; `first` leads. Keys lent beside the borrowed ones leave out what those carry.
    std::vector<unsigned long> PlanKeysyms(unsigned long first, size_t position, size_t count, bool besideBorrowed);
    // Lends the keys to the keysyms in order, two to a key, in one change of the mapping.
    bool LendKeys(const std::vector<int>& keycodes, const std::vector<unsigned long>& keysyms);
    // Writes the bindings: with XKB in one request covering their range, which leaves the keys in between exactly
    // as they are; without it one core request per key.
    bool WriteBindings(const std::vector<KeyBinding>& bindings);
    void RestoreBorrowedKeys();
    Clock::time_point GetLastBorrowedUse() const;
    // Returns once the target has handled every key typed with a borrowed key (proven, or after a settle time that
    // grows with the keys not proven); keeps events flowing meanwhile.
    void WaitUntilBorrowedKeysHandled();
    // Whether the program with the keyboard focus has handled every key sent before `sent`: known from an answered
    // ping, or asked now with a new one (bounded), or, for a program that does not answer pings, seen asleep in
    // its event loop after the keys were delivered. False when it cannot tell.
    bool KeysHandledSince(Clock::time_point sent);
    // The client window holding the keyboard focus (the one with the window-manager protocols), else 0.
    unsigned long FindFocusClientWindow(bool& answersPing);
    // Pings the client window; true once it answered, `asked` then when the ping went out.
    bool PingHandled(unsigned long target, Clock::time_point& asked);
    // Watches the process of the client window until it sleeps (bounded); `asked` is when the keys were known to
    // be in its connection. Marks the target unwatchable when its process cannot be known (a remote client).
    bool ProcessIdle(unsigned long window, Clock::time_point& asked);
    // Caps Lock is off from the first typed character until EndTyping.
    void SuspendCapsLock();
    void ResumeCapsLock();
    bool PressAndRelease(int keycode, bool withShift);
    bool FakeKey(int keycode, bool down);
    // Reads what the server sent to this connection; a mapping change invalidates the cached mapping.
    void DrainEvents();
    void WaitUntil(Clock::time_point when);

    X11Display m_display;
    bool m_xtest = false;

    // The core keyboard mapping as last read: (max - min + 1) rows of m_keysymsPerKeycode keysyms.
    std::vector<unsigned long> m_mapping;
    int m_minKeycode = 0;
    int m_maxKeycode = 0;
    int m_keysymsPerKeycode = 0;
    bool m_mappingValid = false;

    std::vector<BorrowedKey> m_borrowed;
    // The original XKB description of each borrowed key (types of its groups, groups, width), given back at the end.
    struct OriginalKey {
        int keycode = 0;
        unsigned char types[4] = {0, 0, 0, 0};
        unsigned char groupInfo = 0;
        unsigned char width = 0;
    };
    std::vector<OriginalKey> m_originals;
    // Texts announced by BeginTyping and not ended yet, the innermost last.
    std::vector<Text> m_texts;
    // Keys typed with borrowed keys that the target is not known to have handled yet.
    int m_unprovenPresses = 0;
    // The ping awaited (its stamp, and whether the answer came), and when the last answered one was sent.
    long m_pingStamp = 0;
    unsigned long m_pingSerial = 0;
    bool m_pingAnswered = false;
    // The target of this text did not answer, or could not be watched: settle times only, until EndTyping.
    bool m_pingUnanswered = false;
    bool m_processUnwatchable = false;
    Clock::time_point m_keysHandledUntil = Clock::time_point::min();
    bool m_capsLockSuspended = false;
    // Keycodes pressed through SendKey and not released yet.
    std::multiset<int> m_pressed;
    std::function<void()> m_beforeInput;
};

} // namespace qm::platform::x11
