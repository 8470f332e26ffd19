#include "platform/x11/X11Hotkeys.h"

#include "platform/api/PlatformTypes.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11KeyTable.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/thread.h>

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <glib-unix.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace qm::platform::x11 {

namespace {

// The modifiers a hotkey is made of; the lock modifiers (Caps Lock, Num Lock) never count.
constexpr unsigned kHotkeyMasks = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

// How often the keys whose release went elsewhere are looked at until they are up.
constexpr unsigned kLostReleasePollMs = 20;

} // namespace

X11Hotkeys::X11Hotkeys(const std::string& displayName) {
    m_display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!m_display)
        return;
    m_root = DefaultRootWindow(m_display);
    // Repeats of a held key come as presses without releases between them, so they are told from new presses.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(m_display, True, &supported);
    LoadKeyboard();
    m_source = g_unix_fd_add(ConnectionNumber(m_display), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                             reinterpret_cast<GUnixFDSourceFunc>(&X11Hotkeys::OnReadable), this);
}

X11Hotkeys::~X11Hotkeys() {
    if (m_source)
        g_source_remove(m_source);
    if (m_idleSource)
        g_source_remove(m_idleSource);
    if (m_lostReleaseSource)
        g_source_remove(m_lostReleaseSource);
    if (!m_display)
        return;
    {
        X11ErrorTrap trap(m_display);
        for (const auto& [id, entry] : m_entries)
            Ungrab(entry.keycodes, entry.mask);
    }
    XCloseDisplay(m_display);
}

void X11Hotkeys::LoadKeyboard() {
    XDisplayKeycodes(m_display, &m_minKeycode, &m_maxKeycode);
    int perKeycode = 0;
    KeySym* syms = XGetKeyboardMapping(m_display, static_cast<KeyCode>(m_minKeycode), m_maxKeycode - m_minKeycode + 1,
                                       &perKeycode);
    m_mapping.clear();
    m_keysymsPerKeycode = 0;
    if (syms) {
        m_keysymsPerKeycode = perKeycode;
        m_mapping.assign(syms, syms + static_cast<size_t>(m_maxKeycode - m_minKeycode + 1) * perKeycode);
        XFree(syms);
    }

    // Num Lock is whichever modifier the Num_Lock key is bound to (Mod2 on most desktops).
    m_numLockMask = 0;
    const KeyCode numLock = XKeysymToKeycode(m_display, XK_Num_Lock);
    if (XModifierKeymap* modmap = XGetModifierMapping(m_display)) {
        for (int modifier = 0; modifier < 8 && numLock; ++modifier) {
            for (int i = 0; i < modmap->max_keypermod; ++i) {
                if (modmap->modifiermap[modifier * modmap->max_keypermod + i] == numLock)
                    m_numLockMask = 1u << modifier;
            }
        }
        XFreeModifiermap(modmap);
    }
}

std::vector<int> X11Hotkeys::KeycodesOf(int virtualKey) const {
    // A key carries the virtual key when its first group gives the keysym with or without Shift (a French '1' is
    // Shift+'&'). Keys lent to type-in are no keys of the keyboard.
    std::vector<int> keycodes;
    const int columns = std::min(m_keysymsPerKeycode, 2);
    for (unsigned long keysym : KeysymsOfVirtualKey(virtualKey)) {
        for (int keycode = m_minKeycode; keycode <= m_maxKeycode; ++keycode) {
            if (IsKeycodeBorrowed(keycode) || std::find(keycodes.begin(), keycodes.end(), keycode) != keycodes.end())
                continue;
            for (int column = 0; column < columns; ++column) {
                if (m_mapping[static_cast<size_t>(keycode - m_minKeycode) * m_keysymsPerKeycode + column] == keysym) {
                    keycodes.push_back(keycode);
                    break;
                }
            }
        }
    }
    return keycodes;
}

unsigned X11Hotkeys::MaskOf(int modifiers) const {
    unsigned mask = 0;
    if (modifiers & kModAlt)
        mask |= Mod1Mask;
    if (modifiers & kModControl)
        mask |= ControlMask;
    if (modifiers & kModShift)
        mask |= ShiftMask;
    if (modifiers & kModWin)
        mask |= Mod4Mask;
    return mask;
}

std::vector<unsigned> X11Hotkeys::LockVariants(unsigned mask) const {
    std::vector<unsigned> variants{mask, mask | LockMask};
    if (m_numLockMask && !(kHotkeyMasks & m_numLockMask)) {
        variants.push_back(mask | m_numLockMask);
        variants.push_back(mask | LockMask | m_numLockMask);
    }
    return variants;
}

bool X11Hotkeys::Grab(const std::vector<int>& keycodes, unsigned mask) {
    X11ErrorTrap trap(m_display);
    for (int keycode : keycodes) {
        for (unsigned variant : LockVariants(mask))
            XGrabKey(m_display, keycode, variant, m_root, False, GrabModeAsync, GrabModeAsync);
    }
    // Another program holding one of them makes the server refuse it (BadAccess), known only after a sync.
    if (!trap.HasError())
        return true;
    // Ungrabbing what another program holds does nothing, so everything is given back.
    Ungrab(keycodes, mask);
    return false;
}

void X11Hotkeys::Ungrab(const std::vector<int>& keycodes, unsigned mask) {
    X11ErrorTrap trap(m_display);
    for (int keycode : keycodes) {
        for (unsigned variant : LockVariants(mask))
            XUngrabKey(m_display, keycode, variant, m_root);
    }
}

bool X11Hotkeys::Register(int id, int virtualKey, int modifiers) {
    if (!m_display)
        return false;
    Drain(); // a keyboard change that arrived meanwhile counts
    const std::vector<int> keycodes = KeycodesOf(virtualKey);
    if (keycodes.empty())
        return false;
    const unsigned mask = MaskOf(modifiers);
    // The server lets one client grab a combination twice; the second registration would silently take the first.
    for (const auto& [otherId, other] : m_entries) {
        if (otherId == id || other.mask != mask)
            continue;
        for (int keycode : keycodes) {
            if (std::find(other.keycodes.begin(), other.keycodes.end(), keycode) != other.keycodes.end())
                return false;
        }
    }
    std::optional<Entry> previous;
    if (auto it = m_entries.find(id); it != m_entries.end()) {
        previous = it->second;
        Ungrab(it->second.keycodes, it->second.mask);
        m_entries.erase(it);
    }
    if (!Grab(keycodes, mask)) {
        if (previous && Grab(previous->keycodes, previous->mask))
            m_entries[id] = *previous;
        ScheduleDrain();
        return false;
    }
    m_entries[id] = Entry{virtualKey, modifiers, mask, keycodes};
    ScheduleDrain();
    return true;
}

bool X11Hotkeys::Unregister(int id) {
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return false;
    if (m_display)
        Ungrab(it->second.keycodes, it->second.mask);
    m_entries.erase(it);
    ScheduleDrain();
    return true;
}

std::vector<int> X11Hotkeys::GetGrabbedKeycodes(int id) const {
    auto it = m_entries.find(id);
    return it == m_entries.end() ? std::vector<int>() : it->second.keycodes;
}

void X11Hotkeys::OnMappingChanged() {
    const unsigned oldNumLock = m_numLockMask;
    LoadKeyboard();
    const unsigned newNumLock = m_numLockMask;
    for (auto& [id, entry] : m_entries) {
        const std::vector<int> keycodes = KeycodesOf(entry.virtualKey);
        if (keycodes == entry.keycodes && newNumLock == oldNumLock)
            continue;
        // The old grabs were made under the old Num Lock modifier.
        m_numLockMask = oldNumLock;
        Ungrab(entry.keycodes, entry.mask);
        m_numLockMask = newNumLock;
        entry.keycodes = Grab(keycodes, entry.mask) ? keycodes : std::vector<int>();
    }
}

void X11Hotkeys::ScheduleDrain() {
    // A sync (the error checks) may read events into Xlib's queue, where the socket no longer shows them.
    if (m_display && XEventsQueued(m_display, QueuedAlready) > 0 && !m_idleSource)
        m_idleSource = g_idle_add(&X11Hotkeys::OnIdle, this);
}

int X11Hotkeys::OnIdle(void* self) {
    auto* hotkeys = static_cast<X11Hotkeys*>(self);
    hotkeys->m_idleSource = 0;
    hotkeys->Drain();
    return G_SOURCE_REMOVE;
}

void X11Hotkeys::Drain() {
    if (!m_display)
        return;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        HandleEvent(event);
    }
}

void X11Hotkeys::HandleEvent(XEvent& event) {
    switch (event.type) {
    case KeyPress:
        HandlePress(event.xkey);
        break;
    case KeyRelease:
        // Without detectable repeat a repeat is a release and a press of the same time.
        if (XEventsQueued(m_display, QueuedAfterReading) > 0) {
            XEvent next;
            XPeekEvent(m_display, &next);
            if (next.type == KeyPress && next.xkey.keycode == event.xkey.keycode && next.xkey.time == event.xkey.time) {
                XNextEvent(m_display, &next);
                break;
            }
        }
        HandleRelease(event.xkey);
        break;
    case MappingNotify:
        XRefreshKeyboardMapping(&event.xmapping);
        if (event.xmapping.request == MappingKeyboard || event.xmapping.request == MappingModifier)
            OnMappingChanged();
        break;
    default:
        break;
    }
}

void X11Hotkeys::HandlePress(const XKeyEvent& key) {
    const int keycode = static_cast<int>(key.keycode);
    // Without our grab only a grabbed combination reaches us, and its press starts the grab, which lasts until that
    // key is let go; meanwhile every key comes to us.
    if (!m_grabKeycode) {
        m_grabKeycode = keycode;
        m_releaseLost.erase(keycode);
    }
    if (m_down.count(keycode))
        return; // a repeat
    m_down.insert(keycode);
    const unsigned mask = key.state & kHotkeyMasks;
    for (const auto& [id, entry] : m_entries) {
        if (entry.mask != mask ||
            std::find(entry.keycodes.begin(), entry.keycodes.end(), keycode) == entry.keycodes.end())
            continue;
        // While a wait for a release runs, the caller is in the middle of an action: nothing new starts.
        if (m_handler && !m_inWait)
            m_handler(id);
        return;
    }
}

void X11Hotkeys::HandleRelease(const XKeyEvent& key) {
    const int keycode = static_cast<int>(key.keycode);
    m_down.erase(keycode);
    m_releaseLost.erase(keycode);
    if (keycode == m_grabKeycode)
        EndGrab();
}

void X11Hotkeys::EndGrab() {
    m_grabKeycode = 0;
    // The releases of keys still down now go to other windows: they are watched until they are up, so that their
    // next presses count.
    m_releaseLost.insert(m_down.begin(), m_down.end());
    if (!m_releaseLost.empty() && !m_lostReleaseSource)
        m_lostReleaseSource = g_timeout_add(kLostReleasePollMs, &X11Hotkeys::OnLostReleasePoll, this);
}

void X11Hotkeys::ReleaseKeyboard() {
    XUngrabKeyboard(m_display, CurrentTime);
    XFlush(m_display);
    EndGrab();
}

int X11Hotkeys::OnLostReleasePoll(void* self) {
    auto* hotkeys = static_cast<X11Hotkeys*>(self);
    char keys[32] = {};
    XQueryKeymap(hotkeys->m_display, keys);
    for (auto it = hotkeys->m_releaseLost.begin(); it != hotkeys->m_releaseLost.end();) {
        const int keycode = *it;
        if (keycode > 0 && keycode < 256 && (keys[keycode / 8] & (1 << (keycode % 8)))) {
            ++it;
            continue;
        }
        hotkeys->m_down.erase(keycode);
        it = hotkeys->m_releaseLost.erase(it);
    }
    if (!hotkeys->m_releaseLost.empty())
        return G_SOURCE_CONTINUE;
    hotkeys->m_lostReleaseSource = 0;
    return G_SOURCE_REMOVE;
}

void X11Hotkeys::WaitForKeyRelease(int timeoutMs) {
    if (!m_display)
        return;
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    // Our own events keep flowing (a clipboard we own must keep answering); the user's input to our windows waits.
    constexpr long kCategories = wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT;
    const bool nested = m_inWait;
    m_inWait = true;
    for (;;) {
        Drain();
        if (!m_grabKeycode)
            break;
        if (Clock::now() >= end) {
            ReleaseKeyboard();
            break;
        }
        if (wxTheApp && wxThread::IsMain()) {
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
                loop->YieldFor(kCategories);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_inWait = nested;
}

int X11Hotkeys::OnReadable(int, unsigned condition, void* self) {
    auto* hotkeys = static_cast<X11Hotkeys*>(self);
    if (condition & (G_IO_HUP | G_IO_ERR)) {
        hotkeys->m_source = 0;
        return G_SOURCE_REMOVE;
    }
    hotkeys->Drain();
    return G_SOURCE_CONTINUE;
}

} // namespace qm::platform::x11
