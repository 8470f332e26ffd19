#include "platform/x11/X11KeyInjector.h"

#include "platform/api/VirtualKeys.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11KeyTable.h"
#include "platform/x11/X11Processes.h"
#include "platform/x11/X11Windows.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/thread.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include <unistd.h>

namespace qm::platform::x11 {

namespace {

// A target looks a keysym up only when it handles the key event, so a borrowed key keeps its keysym at least
// this long after its last press (measured: given back at once the character was lost every time, after 20 ms
// never), and longer the more keys the target has not been seen to handle (a busy target falls behind).
constexpr auto kSettleTime = std::chrono::milliseconds(100);
constexpr auto kSettleTimePerKey = std::chrono::milliseconds(15);
constexpr auto kLongestSettleTime = std::chrono::seconds(3);
// Keys lent before a text wait this long before its first key, so that every client has taken the new mapping.
constexpr auto kLendTime = std::chrono::milliseconds(50);
// How long a target may take to answer a ping before the settle time above is trusted instead (a busy machine
// keeps a target from its events for a second and more).
constexpr auto kPingTimeout = std::chrono::seconds(2);
// How long a target that does not answer pings may take to go back to sleep in its event loop; it must be seen
// asleep this many times in a row, a few milliseconds apart.
constexpr auto kIdleTimeout = std::chrono::seconds(4);
constexpr int kIdleSamples = 4;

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

X11KeyInjector::BorrowedKey* X11KeyInjector::FindBorrowed(unsigned long keysym, bool& shift) {
    for (auto& b : m_borrowed) {
        for (int level = 0; level < b.levels; ++level) {
            if (b.keysyms[level] == keysym) {
                shift = level == 1;
                return &b;
            }
        }
    }
    return nullptr;
}

std::vector<int> X11KeyInjector::FindFreeKeys() {
    std::vector<int> keycodes;
    if (!LoadMapping())
        return keycodes;
    for (int keycode = m_minKeycode; keycode <= m_maxKeycode; ++keycode) {
        if (IsBorrowed(keycode) || IsKeycodeBorrowed(keycode))
            continue;
        bool empty = true;
        for (int column = 0; column < m_keysymsPerKeycode && empty; ++column)
            empty = GetKeysym(keycode, column) == NoSymbol;
        if (empty)
            keycodes.push_back(keycode);
    }
    return keycodes;
}

std::vector<unsigned long> X11KeyInjector::PlanKeysyms(unsigned long first, size_t position, size_t count,
                                                       bool besideBorrowed) {
    std::vector<unsigned long> keysyms;
    if (count == 0)
        return keysyms;
    keysyms.push_back(first);
    if (m_texts.empty())
        return keysyms;
    const std::u32string& text = m_texts.back().characters;
    for (size_t i = position; i < text.size() && keysyms.size() < count; ++i) {
        const KeySym keysym = CharacterKeysym(text[i]);
        bool shift = false;
        if (keysym == NoSymbol || std::find(keysyms.begin(), keysyms.end(), keysym) != keysyms.end() ||
            FindKeyInFirstGroup(keysym, shift) || (besideBorrowed && FindBorrowed(keysym, shift)))
            continue;
        keysyms.push_back(keysym);
    }
    return keysyms;
}

bool X11KeyInjector::LendKeys(const std::vector<int>& keycodes, const std::vector<unsigned long>& keysyms) {
    std::vector<KeyBinding> bindings;
    for (size_t i = 0; i < keysyms.size() && i / 2 < keycodes.size(); i += 2) {
        KeyBinding binding;
        binding.keycode = keycodes[i / 2];
        binding.keysyms[0] = keysyms[i];
        binding.levels = 1;
        if (i + 1 < keysyms.size()) {
            binding.keysyms[1] = keysyms[i + 1];
            binding.levels = 2;
        }
        bindings.push_back(binding);
    }
    if (bindings.empty() || !WriteBindings(bindings))
        return false;
    for (const auto& binding : bindings) {
        auto it = std::find_if(m_borrowed.begin(), m_borrowed.end(),
                               [&](const auto& b) { return b.keycode == binding.keycode; });
        if (it == m_borrowed.end()) {
            it = m_borrowed.insert(m_borrowed.end(), BorrowedKey{});
            it->keycode = binding.keycode;
            SetKeycodeBorrowed(binding.keycode, true);
        }
        it->keysyms[0] = binding.keysyms[0];
        it->keysyms[1] = binding.keysyms[1];
        it->levels = binding.levels;
    }
    return true;
}

bool X11KeyInjector::BorrowKeyFor(unsigned long keysym, size_t position) {
    // A key that had no symbol cannot be looked up for an earlier character: no need to wait for the target.
    if (const std::vector<int> free = FindFreeKeys(); !free.empty())
        return LendKeys(free, PlanKeysyms(keysym, position, 2 * free.size(), true));
    if (m_borrowed.empty())
        return false; // the layout leaves no key free
    // Every borrowed key changes its symbols at once, so the target must have handled every key typed so far.
    WaitUntilBorrowedKeysHandled();
    bool shift = false;
    if (FindBorrowed(keysym, shift))
        return true; // a nested type-in run by the events of the wait bound it
    if (m_borrowed.empty())
        return BorrowKeyFor(keysym, position); // or gave the keys back
    std::vector<int> keycodes;
    for (const auto& b : m_borrowed)
        keycodes.push_back(b.keycode);
    if (!LendKeys(keycodes, PlanKeysyms(keysym, position, 2 * keycodes.size(), false)))
        return false;
    WaitUntil(Clock::now() + kLendTime);
    return true;
}

bool X11KeyInjector::WriteBindings(const std::vector<KeyBinding>& bindings) {
    Display* dpy = AsDisplay(m_display.GetNativeDisplay());
    m_mappingValid = false;
    X11ErrorTrap trap(dpy);
    XkbDescPtr xkb = XkbGetMap(dpy, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!xkb || !xkb->map || xkb->map->num_types <= XkbTwoLevelIndex ||
        xkb->map->types[XkbTwoLevelIndex].num_levels != 2) {
        if (xkb)
            XkbFreeKeyboard(xkb, 0, True);
        // Without XKB: one core request per key. A key given back gets as many empty columns as the mapping has.
        for (const auto& binding : bindings) {
            if (binding.levels == 0) {
                std::vector<KeySym> empty(static_cast<size_t>(std::max(m_keysymsPerKeycode, 1)), NoSymbol);
                XChangeKeyboardMapping(dpy, binding.keycode, static_cast<int>(empty.size()), empty.data(), 1);
            } else {
                // The keysym alone in both columns when it is the only one: Shift cannot change it then.
                KeySym syms[2] = {binding.keysyms[0], binding.keysyms[binding.levels - 1]};
                XChangeKeyboardMapping(dpy, binding.keycode, 2, syms, 1);
            }
        }
        XSync(dpy, False);
        return !trap.HasError();
    }
    int first = xkb->max_key_code;
    int last = xkb->min_key_code;
    bool ok = true;
    for (const auto& binding : bindings) {
        const int keycode = binding.keycode;
        if (keycode < xkb->min_key_code || keycode > xkb->max_key_code) {
            ok = false;
            break;
        }
        XkbSymMapPtr map = &xkb->map->key_sym_map[keycode];
        auto original = std::find_if(m_originals.begin(), m_originals.end(),
                                     [&](const auto& o) { return o.keycode == keycode; });
        if (binding.levels == 0) {
            if (original == m_originals.end())
                continue;
            XkbResizeKeySyms(xkb, keycode, 0);
            std::copy(std::begin(original->types), std::end(original->types), map->kt_index);
            map->group_info = original->groupInfo;
            map->width = original->width;
            m_originals.erase(original);
        } else {
            if (original == m_originals.end()) {
                OriginalKey saved;
                saved.keycode = keycode;
                std::copy(std::begin(map->kt_index), std::end(map->kt_index), saved.types);
                saved.groupInfo = map->group_info;
                saved.width = map->width;
                m_originals.push_back(saved);
            }
            // One group; a second character is the Shift level of the two-level type. A lone character has a
            // one-level key, which Shift or Caps Lock held by the user cannot change.
            KeySym* syms = XkbResizeKeySyms(xkb, keycode, binding.levels);
            if (!syms) {
                ok = false;
                break;
            }
            map->kt_index[0] = binding.levels == 2 ? XkbTwoLevelIndex : XkbOneLevelIndex;
            map->group_info = static_cast<unsigned char>(XkbSetNumGroups(map->group_info, 1));
            map->width = static_cast<unsigned char>(binding.levels);
            for (int level = 0; level < binding.levels; ++level)
                syms[level] = binding.keysyms[level];
        }
        first = std::min(first, keycode);
        last = std::max(last, keycode);
    }
    if (ok && first <= last) {
        // The keys in between go along unchanged: one request, one notification for every client.
        XkbMapChangesRec changes{};
        changes.changed = XkbKeySymsMask;
        changes.first_key_sym = static_cast<KeyCode>(first);
        changes.num_key_syms = static_cast<unsigned char>(last - first + 1);
        ok = XkbChangeMap(dpy, xkb, &changes);
        XSync(dpy, False);
    }
    XkbFreeKeyboard(xkb, 0, True);
    return ok && !trap.HasError();
}

void X11KeyInjector::RestoreBorrowedKeys() {
    if (m_borrowed.empty())
        return;
    std::vector<KeyBinding> bindings;
    for (const auto& b : m_borrowed) {
        KeyBinding binding;
        binding.keycode = b.keycode;
        bindings.push_back(binding);
        SetKeycodeBorrowed(b.keycode, false);
    }
    WriteBindings(bindings);
    m_borrowed.clear();
    m_originals.clear();
    m_unprovenPresses = 0;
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
    // Where the character stands in the announced text: the keys lent next serve the characters after it.
    size_t position = 0;
    if (!m_texts.empty()) {
        Text& text = m_texts.back();
        const size_t found = text.characters.find(ch, text.next);
        if (found != std::u32string::npos)
            text.next = found + 1;
        position = text.next;
    }
    // Caps Lock would change the case of letters, also of borrowed keys; the text is typed as it is.
    SuspendCapsLock();
    bool shift = false;
    if (int keycode = FindCarryingKey(keysym, shift))
        return PressAndRelease(keycode, shift);
    BorrowedKey* key = FindBorrowed(keysym, shift);
    if (!key) {
        if (!BorrowKeyFor(keysym, position))
            return false;
        key = FindBorrowed(keysym, shift);
        if (!key)
            return false;
    }
    const int keycode = key->keycode;
    const bool ok = PressAndRelease(keycode, shift);
    // Pressing ran no events: the key is still there.
    key->lastUse = Clock::now();
    ++m_unprovenPresses;
    return ok;
}

void X11KeyInjector::BeginTyping(std::u32string_view characters) {
    if (!IsAvailable())
        return;
    m_texts.push_back(Text{std::u32string(characters), 0});
    DrainEvents();
    if (!LoadMapping())
        return;
    for (char32_t ch : characters) {
        const KeySym keysym = CharacterKeysym(ch);
        bool shift = false;
        if (keysym == NoSymbol || FindKeyInFirstGroup(keysym, shift) || FindBorrowed(keysym, shift))
            continue;
        // The first character no key carries: keys for it and those after it, as many as the spare keys hold.
        if (BorrowKeyFor(keysym, 0))
            WaitUntil(Clock::now() + kLendTime);
        break;
    }
}

X11KeyInjector::Clock::time_point X11KeyInjector::GetLastBorrowedUse() const {
    Clock::time_point last = Clock::time_point::min();
    for (const auto& b : m_borrowed)
        last = std::max(last, b.lastUse);
    return last;
}

void X11KeyInjector::WaitUntilBorrowedKeysHandled() {
    for (;;) {
        const Clock::time_point last = GetLastBorrowedUse();
        if (last == Clock::time_point::min())
            return;
        const bool handled = KeysHandledSince(last);
        // A nested type-in run by the events of the waits may have pressed borrowed keys meanwhile.
        if (GetLastBorrowedUse() != last)
            continue;
        const auto settle =
            std::min<Clock::duration>(kSettleTime + kSettleTimePerKey * m_unprovenPresses, kLongestSettleTime);
        if (handled || Clock::now() >= last + settle) {
            m_unprovenPresses = 0;
            return;
        }
        WaitUntil(last + settle);
    }
}

void X11KeyInjector::EndTyping() {
    if (!m_texts.empty())
        m_texts.pop_back();
    // An enclosing text goes on with the borrowed keys.
    if (!m_texts.empty())
        return;
    WaitUntilBorrowedKeysHandled();
    RestoreBorrowedKeys();
    // The next text may go to another window.
    m_pingUnanswered = false;
    m_processUnwatchable = false;
    ResumeCapsLock();
    DrainEvents();
}

unsigned long X11KeyInjector::FindFocusClientWindow(bool& answersPing) {
    answersPing = false;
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
            answersPing = std::find(protocols, protocols + count, ping) != protocols + count;
            XFree(protocols);
            return trap.HasError() ? 0 : window;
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
    if (!IsAvailable() || (m_pingUnanswered && m_processUnwatchable))
        return false;
    bool answersPing = false;
    const Window target = FindFocusClientWindow(answersPing);
    if (!target)
        return false;
    Clock::time_point asked;
    if (answersPing && !m_pingUnanswered) {
        if (PingHandled(target, asked)) {
            m_keysHandledUntil = std::max(m_keysHandledUntil, asked);
            return m_keysHandledUntil >= sent;
        }
        m_pingUnanswered = true;
    }
    if (!m_processUnwatchable && ProcessIdle(target, asked)) {
        m_keysHandledUntil = std::max(m_keysHandledUntil, asked);
        return m_keysHandledUntil >= sent;
    }
    return false;
}

bool X11KeyInjector::PingHandled(unsigned long target, Clock::time_point& asked) {
    Display* dpy = AsDisplay(m_display.GetNativeDisplay());
    const Window root = DefaultRootWindow(dpy);
    asked = Clock::now();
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
    // Programs handle their events in order: every key sent before the ping has been looked up.
    return m_pingAnswered;
}

bool X11KeyInjector::ProcessIdle(unsigned long window, Clock::time_point& asked) {
    Display* dpy = AsDisplay(m_display.GetNativeDisplay());
    m_processUnwatchable = true;
    if (!m_display.GetExtensions().xres)
        return false;
    int pid = 0;
    {
        // The server knows the process of a local client from its socket.
        X11ErrorTrap trap(dpy);
        pid = QueryClientPid(dpy, static_cast<Window>(window));
        if (trap.HasError())
            return false;
    }
    if (pid <= 0 || pid == getpid() || ReadProcessActivity(pid).state == '\0')
        return false;
    {
        // A server in another process namespace names processes we cannot see: the client's own word must agree.
        X11ErrorTrap trap(dpy);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool read = XGetWindowProperty(dpy, window, XInternAtom(dpy, "_NET_WM_PID", False), 0, 1, False,
                                             XA_CARDINAL, &type, &format, &count, &after, &data) == Success;
        const long stated = read && data && format == 32 && count == 1 ? *reinterpret_cast<long*>(data) : 0;
        if (data)
            XFree(data);
        if (trap.HasError() || (stated != 0 && stated != pid))
            return false;
    }
    m_processUnwatchable = false;
    // The keys are in the target's connection once the server has answered us. A program that then sleeps in its
    // event loop has read them and handled them: it sleeps there only with nothing left to read or to dispatch,
    // and a key arriving wakes it (it shows as running until it has had its turn). But it also sleeps while it
    // waits for the server's answer to a request of its own, such as the keyboard mapping it fetches to look a
    // key up, and a busy server answers late. The server sleeps only once it has answered every request it has
    // been sent, so the target must sleep without a break across a moment when the server sleeps too. A server
    // we cannot see (not on this machine) leaves the target alone to watch.
    const int server = PeerProcessId(ConnectionNumber(dpy));
    const bool serverWatchable = server > 0 && server != pid && ReadProcessActivity(server).state != '\0';
    XSync(dpy, False);
    asked = Clock::now();
    const Clock::time_point end = asked + kIdleTimeout;
    int asleep = 0;
    unsigned long long switches = 0;
    bool serverAsleep = false;
    while (Clock::now() < end) {
        const ProcessActivity target = ReadProcessActivity(pid);
        if (target.state == '\0')
            return false;
        // Woken in between, even if asleep again: the watch starts over.
        if (target.state != 'S' || (asleep > 0 && target.switches != switches)) {
            asleep = 0;
            serverAsleep = false;
        }
        if (target.state == 'S' && asleep++ == 0)
            switches = target.switches;
        if (asleep >= kIdleSamples && (serverAsleep || !serverWatchable))
            return true;
        if (asleep > 0 && serverWatchable && ReadProcessActivity(server).state == 'S')
            serverAsleep = true;
        WaitUntil(Clock::now() + std::chrono::milliseconds(3));
    }
    return false;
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
