// Simulated keys and mouse buttons through XTest, on a connection of its own.
#pragma once

#include "platform/api/KeyInjector.h"
#include "platform/x11/X11Display.h"

#include <chrono>
#include <functional>
#include <set>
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

    // A spare key (one without symbols) lent to a character's keysym.
    struct BorrowedKey {
        int keycode = 0;
        unsigned long keysym = 0;
        Clock::time_point lastUse;
    };

    bool LoadMapping();
    unsigned long GetKeysym(int keycode, int column) const;
    bool IsBorrowed(int keycode) const;
    // A key that yields `keysym` in the current keyboard state without modifiers (shift false) or with Shift
    // only (shift true); 0 when there is none.
    int FindCarryingKey(unsigned long keysym, bool& shift);
    // A spare key bound to `keysym`, rebinding the least recently used one when all are lent; 0 when none.
    int BorrowKey(unsigned long keysym);
    // A spare key not lent yet, now bound to `keysym`; 0 when all are lent (or the binding failed).
    int LendFreeKey(unsigned long keysym);
    // A key that yields `keysym` without modifiers or with Shift in the first group, whatever the keyboard's state
    // now; 0 when there is none.
    int FindKeyInFirstGroup(unsigned long keysym, bool& shift) const;
    bool BindKey(int keycode, unsigned long keysym);
    void RestoreBorrowedKeys();
    Clock::time_point GetLastBorrowedUse() const;
    // Whether the program with the keyboard focus has handled every key sent before `sent`: known from an answered
    // ping, or asked now with a new one (bounded). False when it cannot tell (no answer, no ping support).
    bool KeysHandledSince(Clock::time_point sent);
    // The client window holding the keyboard focus when it answers pings (_NET_WM_PING), else 0.
    unsigned long FindPingableFocusWindow();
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
    // The ping awaited (its stamp, and whether the answer came), and when the last answered one was sent.
    long m_pingStamp = 0;
    unsigned long m_pingSerial = 0;
    bool m_pingAnswered = false;
    // The target of this text did not answer: settle times only, until EndTyping.
    bool m_pingUnanswered = false;
    Clock::time_point m_keysHandledUntil = Clock::time_point::min();
    bool m_capsLockSuspended = false;
    // Keycodes pressed through SendKey and not released yet.
    std::multiset<int> m_pressed;
    std::function<void()> m_beforeInput;
};

} // namespace qm::platform::x11
