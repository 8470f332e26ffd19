// Global hotkeys on X11: passive grabs of the key on the root window, on a connection of its own whose socket the
// GLib main loop watches, so hotkeys arrive on the GUI thread between other events.
#pragma once

#include "platform/api/Hotkeys.h"

#include <X11/Xlib.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qm::platform::x11 {

class X11Hotkeys : public Hotkeys {
public:
    // Opens its own connection to the display named by `displayName` ($DISPLAY when empty).
    explicit X11Hotkeys(const std::string& displayName = std::string());
    // Gives back every grab.
    ~X11Hotkeys() override;
    X11Hotkeys(const X11Hotkeys&) = delete;
    X11Hotkeys& operator=(const X11Hotkeys&) = delete;

    bool IsAvailable() const { return m_display != nullptr; }

    bool Register(int id, int virtualKey, int modifiers) override;
    bool Unregister(int id) override;
    void SetHandler(std::function<void(int id)> handler) override { m_handler = std::move(handler); }
    void WaitForKeyRelease(int timeoutMs) override;

    // Handles every event that has arrived (also those already read into Xlib's queue).
    void Drain();
    // The keycodes a registered hotkey is grabbed on (tests).
    std::vector<int> GetGrabbedKeycodes(int id) const;

private:
    struct Entry {
        int virtualKey = 0;
        int modifiers = 0;
        unsigned mask = 0;
        std::vector<int> keycodes; // those grabbed
    };

    static int OnReadable(int fd, unsigned condition, void* self);
    static int OnIdle(void* self);
    static int OnLostReleasePoll(void* self);
    void ScheduleDrain();
    void HandleEvent(XEvent& event);
    void HandlePress(const XKeyEvent& key);
    void HandleRelease(const XKeyEvent& key);
    void LoadKeyboard();
    void OnMappingChanged();
    std::vector<int> KeycodesOf(int virtualKey) const;
    unsigned MaskOf(int modifiers) const;
    // The masks a combination is grabbed under: as it is, and with Caps Lock, Num Lock or both.
    std::vector<unsigned> LockVariants(unsigned mask) const;
    // Grabs every keycode in every lock variant; when one is refused (another program holds it) nothing stays
    // grabbed and the result is false.
    bool Grab(const std::vector<int>& keycodes, unsigned mask);
    void Ungrab(const std::vector<int>& keycodes, unsigned mask);
    // Our grab of the keyboard that a hotkey's press started ends with the release of that key (EndGrab), or when we
    // give it up (ReleaseKeyboard).
    void EndGrab();
    void ReleaseKeyboard();

    Display* m_display = nullptr;
    Window m_root = 0;
    unsigned m_source = 0;
    unsigned m_idleSource = 0;
    unsigned m_lostReleaseSource = 0;
    std::function<void(int)> m_handler;
    std::map<int, Entry> m_entries;

    // The core keyboard mapping: (max - min + 1) rows of m_keysymsPerKeycode keysyms.
    std::vector<unsigned long> m_mapping;
    int m_minKeycode = 0;
    int m_maxKeycode = 0;
    int m_keysymsPerKeycode = 0;
    unsigned m_numLockMask = 0;

    // Keys of hotkeys pressed and not released yet (the presses of a held key that follow are repeats).
    std::set<int> m_down;
    // Of those, the ones whose release goes to another window since our grab ended.
    std::set<int> m_releaseLost;
    // The key whose press started our grab of the keyboard, while the grab lasts; 0 without one.
    int m_grabKeycode = 0;
    bool m_inWait = false;
};

} // namespace qm::platform::x11
