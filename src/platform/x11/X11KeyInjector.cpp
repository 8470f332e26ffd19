#include "platform/x11/X11KeyInjector.h"

#include "platform/api/VirtualKeys.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11KeyTable.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/thread.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <thread>

namespace qm::platform::x11 {

namespace {

// A target looks a keysym up only when it handles the key event, so a borrowed key keeps its keysym at least
// this long after its last press (measured: given back at once the character was lost every time, after 20 ms
// never).
constexpr auto kSettleTime = std::chrono::milliseconds(100);
// Keys lent before a text wait this long before its first key, so that every client has taken the new mapping.
constexpr auto kLendTime = std::chrono::milliseconds(50);
// How long a target may take to answer a ping before the settle time above is trusted instead (a busy machine
// keeps a target from its events for a second and more).
constexpr auto kPingTimeout = std::chrono::seconds(2);

Display* AsDisplay(void* display) {
    return static_cast<Display*>(display);
}

// The keysym that types a character; NoSymbol for characters no key event can give (controls, surrogates).
KeySym CharacterKeysym(char32_t ch) {
    switch (ch) {
    case U'\t':
        return XK_Tab;
    case U'\b':
        return XK_BackSpace;
    case U'\n':
    case U'\r':
        return XK_Return;
    case 0x1B:
        return XK_Escape;
    default:
        break;
    }
    if ((ch >= 0x20 && ch <= 0x7E) || (ch >= 0xA0 && ch <= 0xFF))
        return ch; // Latin-1 keysyms equal their code points
    if (ch >= 0x100 && ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF))
        return 0x01000000 | ch;
    return NoSymbol;
}

} // namespace

X11KeyInjector::X11KeyInjector(const std::string& displayName) : m_display(displayName) {
    m_xtest = m_display.IsOpen() && m_display.GetExtensions().xtest;
}

X11KeyInjector::~X11KeyInjector() {
    if (!IsAvailable())
        return;
    Display* dpy = AsDisplay(m_display.GetNativeDisplay());
    {
        X11ErrorTrap trap(dpy);
        for (int keycode : m_pressed)
            XTestFakeKeyEvent(dpy, static_cast<unsigned>(keycode), False, CurrentTime);
    }
    m_pressed.clear();
    if (!m_borrowed.empty()) {
        // No event loop to keep running here: a plain sleep lets the targets read the last characters.
        std::this_thread::sleep_until(GetLastBorrowedUse() + kSettleTime);
        RestoreBorrowedKeys();
    }
    ResumeCapsLock();
}

bool X11KeyInjector::IsAvailable() const {
    return m_xtest;
}

bool X11KeyInjector::LoadMapping() {
    if (m_mappingValid)
        return true;
    Display* dpy = AsDisplay(m_display.GetNativeDisplay());
    XDisplayKeycodes(dpy, &m_minKeycode, &m_maxKeycode);
    int perKeycode = 0;
    KeySym* syms =
        XGetKeyboardMapping(dpy, static_cast<KeyCode>(m_minKeycode), m_maxKeycode - m_minKeycode + 1, &perKeycode);
    if (!syms)
        return false;
    m_keysymsPerKeycode = perKeycode;
    m_mapping.assign(syms, syms + static_cast<size_t>(m_maxKeycode - m_minKeycode + 1) * perKeycode);
    XFree(syms);
    m_mappingValid = true;
    return true;
}

unsigned long X11KeyInjector::GetKeysym(int keycode, int column) const {
    if (keycode < m_minKeycode || keycode > m_maxKeycode || column >= m_keysymsPerKeycode)
        return NoSymbol;
    return m_mapping[static_cast<size_t>(keycode - m_minKeycode) * m_keysymsPerKeycode + column];
}

bool X11KeyInjector::IsBorrowed(int keycode) const {
    return std::any_of(m_borrowed.begin(), m_borrowed.end(), [&](const auto& b) { return b.keycode == keycode; });
}

int X11KeyInjector::FindCarryingKey(unsigned long keysym, bool& shift) {
    Display* dpy = AsDisplay(m_display.GetNativeDisplay());
    // The first two columns are the first group without and with Shift: they tell the truth only while that group
    // is active and no other level modifier (Shift, Caps Lock, AltGr) is in effect. Num Lock is harmless.
    XkbStateRec state{};
    if (XkbGetState(dpy, XkbUseCoreKbd, &state) != Success || state.group != 0 || (state.mods & ~Mod2Mask) != 0)
        return 0;
    return FindKeyInFirstGroup(keysym, shift);
}

int X11KeyInjector::FindKeyInFirstGroup(unsigned long keysym, bool& shift) const {
    for (int column = 0; column < 2; ++column) {
        for (int keycode = m_minKeycode; keycode <= m_maxKeycode; ++keycode) {
            if (GetKeysym(keycode, column) == keysym && !IsBorrowed(keycode)) {
                shift = column == 1;
                return keycode;
            }
        }
    }
    return 0;
}

int X11KeyInjector::LendFreeKey(unsigned long keysym) {
    if (!LoadMapping())
        return 0;
    for (int keycode = m_minKeycode; keycode <= m_maxKeycode; ++keycode) {
        if (IsBorrowed(keycode))
            continue;
        bool empty = true;
        for (int column = 0; column < m_keysymsPerKeycode && empty; ++column)
            empty = GetKeysym(keycode, column) == NoSymbol;
        if (!empty)
            continue;
        if (!BindKey(keycode, keysym))
            return 0;
        m_borrowed.push_back({keycode, keysym, Clock::now()});
        SetKeycodeBorrowed(keycode, true);
        return keycode;
    }
    return 0;
}

int X11KeyInjector::BorrowKey(unsigned long keysym) {
    // Waiting keeps events flowing and so may run a nested type-in that changes the borrowed keys: look again
    // after every wait.
    for (;;) {
        for (auto& b : m_borrowed) {
            if (b.keysym == keysym)
                return b.keycode;
        }
        if (!LoadMapping())
            return 0;
        if (int keycode = LendFreeKey(keysym))
            return keycode;
        if (m_borrowed.empty())
            return 0; // the layout leaves no key free
        auto oldest = std::min_element(m_borrowed.begin(), m_borrowed.end(),
                                       [](const auto& a, const auto& b) { return a.lastUse < b.lastUse; });
        const auto index = static_cast<size_t>(oldest - m_borrowed.begin());
        const BorrowedKey before = *oldest;
        // Asking the target runs events, and with them maybe a nested type-in that changes the borrowed keys.
        const bool handled = KeysHandledSince(before.lastUse);
        if (index >= m_borrowed.size() || m_borrowed[index].keycode != before.keycode ||
            m_borrowed[index].lastUse != before.lastUse)
            continue;
        if (!handled && Clock::now() < before.lastUse + kSettleTime) {
            WaitUntil(before.lastUse + kSettleTime);
            continue;
        }
        BorrowedKey& key = m_borrowed[index];
        if (!BindKey(key.keycode, keysym))
            return 0;
        key.keysym = keysym;
        return key.keycode;
    }
}

bool X11KeyInjector::BindKey(int keycode, unsigned long keysym) {
    Display* dpy = AsDisplay(m_display.GetNativeDisplay());
    // The same keysym in both columns: Shift or Caps Lock held by the user cannot change it.
    KeySym syms[2] = {keysym, keysym};
    X11ErrorTrap trap(dpy);
    XChangeKeyboardMapping(dpy, keycode, 2, syms, 1);
    m_mappingValid = false;
    return !trap.HasError();
}

void X11KeyInjector::RestoreBorrowedKeys() {
    if (m_borrowed.empty())
        return;
    Display* dpy = AsDisplay(m_display.GetNativeDisplay());
    // Spare keys had no symbols: give back as many empty columns as the mapping has.
    std::vector<KeySym> empty(static_cast<size_t>(std::max(m_keysymsPerKeycode, 1)), NoSymbol);
    X11ErrorTrap trap(dpy);
    for (const auto& b : m_borrowed) {
        XChangeKeyboardMapping(dpy, b.keycode, static_cast<int>(empty.size()), empty.data(), 1);
        SetKeycodeBorrowed(b.keycode, false);
    }
    m_borrowed.clear();
    m_mappingValid = false;
}

bool X11KeyInjector::FakeKey(int keycode, bool down) {
    Display* dpy = AsDisplay(m_display.GetNativeDisplay());
    return XTestFakeKeyEvent(dpy, static_cast<unsigned>(keycode), down ? True : False, CurrentTime) != 0;
}

bool X11KeyInjector::PressAndRelease(int keycode, bool withShift) {
    Display* dpy = AsDisplay(m_display.GetNativeDisplay());
    int shiftKeycode = 0;
    if (withShift) {
        shiftKeycode = XKeysymToKeycode(dpy, XK_Shift_L);
        if (!shiftKeycode)
            return false;
    }
    X11ErrorTrap trap(dpy);
    bool ok = true;
    if (shiftKeycode)
        ok = FakeKey(shiftKeycode, true);
    ok = ok && FakeKey(keycode, true);
    // Releases go out whatever failed before them.
    ok = FakeKey(keycode, false) && ok;
    if (shiftKeycode)
        ok = FakeKey(shiftKeycode, false) && ok;
    ok = !trap.HasError() && ok;
    DrainEvents();
    return ok;
}

bool X11KeyInjector::SendKey(int virtualKey, bool down) {
    if (!IsAvailable())
        return false;
    if (m_beforeInput)
        m_beforeInput();
    DrainEvents();
    if (!LoadMapping())
        return false;
    int keycode = 0;
    for (KeySym keysym : KeysymsOfVirtualKey(virtualKey)) {
        for (int k = m_minKeycode; k <= m_maxKeycode && !keycode; ++k) {
            for (int column = 0; column < m_keysymsPerKeycode && !keycode; ++column) {
                if (GetKeysym(k, column) == keysym && !IsBorrowed(k))
                    keycode = k;
            }
        }
        if (keycode)
            break;
    }
    if (!keycode)
        return false;
    Display* dpy = AsDisplay(m_display.GetNativeDisplay());
    X11ErrorTrap trap(dpy);
    bool ok = FakeKey(keycode, down) && !trap.HasError();
    if (down && ok) {
        m_pressed.insert(keycode);
    } else if (!down) {
        auto it = m_pressed.find(keycode);
        if (it != m_pressed.end())
            m_pressed.erase(it);
    }
    DrainEvents();
    return ok;
}

bool X11KeyInjector::TypeCharacter(char32_t ch) {
    if (!IsAvailable())
        return false;
    KeySym keysym = CharacterKeysym(ch);
    if (keysym == NoSymbol)
        return false;
    if (m_beforeInput)
        m_beforeInput();
    DrainEvents();
    if (!LoadMapping())
        return false;
    // Caps Lock would change the case of letters, also of borrowed keys; the text is typed as it is.
    SuspendCapsLock();
    bool shift = false;
    if (int keycode = FindCarryingKey(keysym, shift))
        return PressAndRelease(keycode, shift);
    int keycode = BorrowKey(keysym);
    if (!keycode)
        return false;
    bool ok = PressAndRelease(keycode, false);
    for (auto& b : m_borrowed) {
        if (b.keycode == keycode)
            b.lastUse = Clock::now();
    }
    return ok;
}

void X11KeyInjector::BeginTyping(std::u32string_view characters) {
    if (!IsAvailable())
        return;
    DrainEvents();
    if (!LoadMapping())
        return;
    bool lent = false;
    for (char32_t ch : characters) {
        const KeySym keysym = CharacterKeysym(ch);
        bool shift = false;
        if (keysym == NoSymbol || FindKeyInFirstGroup(keysym, shift) ||
            std::any_of(m_borrowed.begin(), m_borrowed.end(), [&](const auto& b) { return b.keysym == keysym; }))
            continue;
        if (!LendFreeKey(keysym) || !LoadMapping())
            break; // no spare key left: the others borrow one as they come
        lent = true;
    }
    if (lent)
        WaitUntil(Clock::now() + kLendTime);
}

X11KeyInjector::Clock::time_point X11KeyInjector::GetLastBorrowedUse() const {
    Clock::time_point last = Clock::time_point::min();
    for (const auto& b : m_borrowed)
        last = std::max(last, b.lastUse);
    return last;
}

void X11KeyInjector::EndTyping() {
    while (!m_borrowed.empty()) {
        const Clock::time_point last = GetLastBorrowedUse();
        const bool handled = KeysHandledSince(last);
        // A nested type-in run by the events of the waits may have pressed borrowed keys meanwhile.
        if (GetLastBorrowedUse() != last)
            continue;
        if (handled || Clock::now() >= last + kSettleTime)
            break;
        WaitUntil(last + kSettleTime);
    }
    RestoreBorrowedKeys();
    m_pingUnanswered = false; // the next text may go to another window
    ResumeCapsLock();
    DrainEvents();
}

unsigned long X11KeyInjector::FindPingableFocusWindow() {
    Display* dpy = AsDisplay(m_display.GetNativeDisplay());
    const Atom ping = XInternAtom(dpy, "_NET_WM_PING", False);
    X11ErrorTrap trap(dpy);
    Window window = None;
    int revert = 0;
    XGetInputFocus(dpy, &window, &revert);
    // The focus is often a child of the client window (GTK's focus window): climb to the one that speaks the
    // window-manager protocols.
    while (window != None && window != PointerRoot && window != DefaultRootWindow(dpy)) {
        Atom* protocols = nullptr;
        int count = 0;
        if (XGetWMProtocols(dpy, window, &protocols, &count) && protocols) {
            const bool answers = std::find(protocols, protocols + count, ping) != protocols + count;
            XFree(protocols);
            return answers && !trap.HasError() ? window : 0;
        }
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned childCount = 0;
        if (!XQueryTree(dpy, window, &root, &parent, &children, &childCount))
            return 0;
        if (children)
            XFree(children);
        window = parent;
    }
    return 0;
}

bool X11KeyInjector::KeysHandledSince(Clock::time_point sent) {
    if (m_keysHandledUntil >= sent)
        return true;
    if (m_pingUnanswered || !IsAvailable())
        return false;
    const Window target = FindPingableFocusWindow();
    if (!target) {
        m_pingUnanswered = true;
        return false;
    }
    Display* dpy = AsDisplay(m_display.GetNativeDisplay());
    const Window root = DefaultRootWindow(dpy);
    const Clock::time_point asked = Clock::now();
    // The answer goes to the root window for the window manager; we listen there too while we wait.
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XEvent ping{};
    ping.xclient.type = ClientMessage;
    ping.xclient.window = target;
    ping.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ping.xclient.format = 32;
    ping.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "_NET_WM_PING", False));
    // A stamp of our own, far from the server times the window manager's pings carry.
    ping.xclient.data.l[1] = m_pingStamp = static_cast<long>(++m_pingSerial);
    ping.xclient.data.l[2] = static_cast<long>(target);
    m_pingAnswered = false;
    bool delivered = false;
    {
        X11ErrorTrap trap(dpy);
        XSendEvent(dpy, target, False, NoEventMask, &ping);
        delivered = !trap.HasError();
    }
    const Clock::time_point end = asked + kPingTimeout;
    while (delivered && !m_pingAnswered && Clock::now() < end)
        WaitUntil(std::min(end, Clock::now() + std::chrono::milliseconds(5)));
    XSelectInput(dpy, root, NoEventMask);
    DrainEvents();
    if (!m_pingAnswered) {
        m_pingUnanswered = true;
        return false;
    }
    // Programs handle their events in order: every key sent before the ping has been looked up.
    m_keysHandledUntil = std::max(m_keysHandledUntil, asked);
    return m_keysHandledUntil >= sent;
}

void X11KeyInjector::SuspendCapsLock() {
    if (m_capsLockSuspended)
        return;
    Display* dpy = AsDisplay(m_display.GetNativeDisplay());
    XkbStateRec state{};
    if (XkbGetState(dpy, XkbUseCoreKbd, &state) != Success || !(state.locked_mods & LockMask))
        return;
    X11ErrorTrap trap(dpy);
    XkbLockModifiers(dpy, XkbUseCoreKbd, LockMask, 0);
    m_capsLockSuspended = !trap.HasError();
}

void X11KeyInjector::ResumeCapsLock() {
    if (!m_capsLockSuspended)
        return;
    Display* dpy = AsDisplay(m_display.GetNativeDisplay());
    X11ErrorTrap trap(dpy);
    XkbLockModifiers(dpy, XkbUseCoreKbd, LockMask, LockMask);
    m_capsLockSuspended = false;
}

bool X11KeyInjector::SendMouseButton(MouseButton button, bool down) {
    if (!IsAvailable())
        return false;
    if (m_beforeInput)
        m_beforeInput();
    unsigned number = 1;
    switch (button) {
    case MouseButton::Left:
        number = 1;
        break;
    case MouseButton::Middle:
        number = 2;
        break;
    case MouseButton::Right:
        number = 3;
        break;
    case MouseButton::X1:
        number = 8;
        break;
    case MouseButton::X2:
        number = 9;
        break;
    }
    Display* dpy = AsDisplay(m_display.GetNativeDisplay());
    X11ErrorTrap trap(dpy);
    bool ok = XTestFakeButtonEvent(dpy, number, down ? True : False, CurrentTime) != 0;
    ok = !trap.HasError() && ok;
    DrainEvents();
    return ok;
}

void X11KeyInjector::Pause(int milliseconds) {
    WaitUntil(Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0)));
}

void X11KeyInjector::WaitUntil(Clock::time_point when) {
    // Keeps the program's own events flowing (a clipboard we own must keep answering), but holds back the user's
    // input to our windows until the keystrokes are out.
    constexpr long kCategories = wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT;
    do {
        if (wxTheApp && wxThread::IsMain()) {
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
                loop->YieldFor(kCategories);
            } else {
                wxEventLoop temporary;
                temporary.YieldFor(kCategories);
            }
        }
        if (IsAvailable())
            DrainEvents();
        auto now = Clock::now();
        if (now >= when)
            break;
        std::this_thread::sleep_for(std::min<Clock::duration>(when - now, std::chrono::milliseconds(2)));
    } while (Clock::now() < when);
}

bool X11KeyInjector::IsKeyDown(int virtualKey) {
    if (!m_display.IsOpen())
        return false;
    Display* dpy = AsDisplay(m_display.GetNativeDisplay());
    unsigned buttonMask = 0;
    switch (virtualKey) {
    case VK_LBUTTON:
        buttonMask = Button1Mask;
        break;
    case VK_MBUTTON:
        buttonMask = Button2Mask;
        break;
    case VK_RBUTTON:
        buttonMask = Button3Mask;
        break;
    default:
        break;
    }
    if (buttonMask) {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rootX, &rootY, &x, &y, &mask);
        return (mask & buttonMask) != 0;
    }
    DrainEvents();
    if (!LoadMapping())
        return false;
    char keys[32] = {};
    XQueryKeymap(dpy, keys);
    for (KeySym keysym : KeysymsOfVirtualKey(virtualKey)) {
        for (int k = m_minKeycode; k <= m_maxKeycode; ++k) {
            bool carries = false;
            for (int column = 0; column < m_keysymsPerKeycode && !carries; ++column)
                carries = GetKeysym(k, column) == keysym;
            if (carries && k < 256 && (keys[k / 8] & (1 << (k % 8))))
                return true;
        }
    }
    return false;
}

void X11KeyInjector::DrainEvents() {
    Display* dpy = AsDisplay(m_display.GetNativeDisplay());
    if (!dpy)
        return;
    while (XPending(dpy) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            m_mappingValid = false;
        } else if (event.type == ClientMessage && event.xclient.format == 32 && m_pingStamp != 0 &&
                   event.xclient.data.l[1] == m_pingStamp &&
                   event.xclient.data.l[0] == static_cast<long>(XInternAtom(dpy, "_NET_WM_PING", True))) {
            m_pingAnswered = true;
        }
    }
}

} // namespace qm::platform::x11
