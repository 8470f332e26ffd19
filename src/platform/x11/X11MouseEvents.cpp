/*
 * Reports desktop-wide mouse button presses and pointer moves to one handler without grabbing the
 * pointer. The constructor opens a private X connection and accepts it only if XInput 2.1 or later
 * is present. Start selects raw events on the root window and lets the GLib main loop watch the
 * connection's socket. From there OnReadable, Drain and HandleEvent turn each raw event into a
 * MouseEvent, querying the pointer for its position. Motion is throttled through a pending flag
 * and a repeating timeout. Stop removes both GLib sources, deselects the events and discards
 * anything queued, and the destructor calls Stop before closing the connection.
 */
#include "platform/x11/X11MouseEvents.h"

#include "platform/x11/X11ErrorTrap.h"

#include <X11/extensions/XInput2.h>
#include <glib-unix.h>
#include <glib.h>

#include <optional>

namespace qm::platform::x11 {

namespace {

// How often a moving pointer is asked for its position.
constexpr int kMotionIntervalMs = 15;

// Core button numbers; any other detail, such as 10 and up, yields no button and the event is
// dropped.
std::optional<MouseButton> ButtonOf(int detail) {
    switch (detail) {
    case 1:
        return MouseButton::Left;
    case 2:
        return MouseButton::Middle;
    case 3:
        return MouseButton::Right;
    case 8:
        return MouseButton::X1;
    case 9:
        return MouseButton::X2;
    default:
        return std::nullopt; // 4 to 7 turn the wheels
    }
}

} // namespace

// An empty name passes null, so Xlib takes the DISPLAY environment variable. On any failure below,
// m_xiOpcode stays 0 and IsAvailable reports false, while an opened connection is still closed by
// the destructor.
X11MouseEvents::X11MouseEvents(const std::string& displayName) {
    m_display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!m_display)
        return;
    m_root = DefaultRootWindow(m_display);
    int opcode = 0, eventBase = 0, errorBase = 0;
    if (!XQueryExtension(m_display, "XInputExtension", &opcode, &eventBase, &errorBase))
        return;
    // 2.1 and later deliver raw events also while another client grabs the pointer (a held button is such a grab).
    int major = 2, minor = 2;
    if (XIQueryVersion(m_display, &major, &minor) != Success || (major == 2 && minor < 1))
        return;
    // Set last, as the flag that every check succeeded; HandleEvent also matches GenericEvent
    // cookies against it.
    m_xiOpcode = opcode;
}

X11MouseEvents::~X11MouseEvents() {
    Stop();
    if (m_display)
        XCloseDisplay(m_display);
}

void X11MouseEvents::SelectRawEvents(bool on) {
    // With on false the mask stays all zero, which deselects every XInput event on the root for
    // all master devices.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (on) {
        XISetMask(bits, XI_RawButtonPress);
        XISetMask(bits, XI_RawButtonRelease);
        XISetMask(bits, XI_RawMotion);
    }
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof(bits);
    mask.mask = bits;
    X11ErrorTrap trap(m_display);
    XISelectEvents(m_display, m_root, &mask, 1);
    // The root's size follows screen changes (ConfigureNotify).
    XSelectInput(m_display, m_root, on ? StructureNotifyMask : NoEventMask);
}

// A second Start while running only replaces the handler; no second socket source or selection is
// added.
bool X11MouseEvents::Start(std::function<void(const MouseEvent&)> handler) {
    if (!IsAvailable())
        return false;
    m_handler = std::move(handler);
    if (m_source)
        return true;
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    // Seeds the cached screen size, which later ConfigureNotify events keep current; if the query
    // fails, m_screen keeps its previous value.
    if (XGetGeometry(m_display, m_root, &root, &x, &y, &width, &height, &border, &depth))
        m_screen = {static_cast<int>(width), static_cast<int>(height)};
    SelectRawEvents(true);
    // `this` is the source's user data, so the object must outlive the source; Stop removes it,
    // and the destructor runs Stop.
    m_source = g_unix_fd_add(ConnectionNumber(m_display), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                             reinterpret_cast<GUnixFDSourceFunc>(&X11MouseEvents::OnReadable), this);
    // The sync above may already have read events into Xlib's queue, where the socket no longer shows them.
    if (XEventsQueued(m_display, QueuedAlready) > 0)
        Drain();
    return true;
}

// The timer goes first so it cannot fire on a half-stopped observer. Deselecting and then syncing
// with discard drops events the server already sent, so a later Start does not replay them.
// Calling Stop when not running only clears the pending flag and the handler.
void X11MouseEvents::Stop() {
    if (m_motionTimer) {
        g_source_remove(m_motionTimer);
        m_motionTimer = 0;
    }
    if (m_source) {
        g_source_remove(m_source);
        m_source = 0;
        SelectRawEvents(false);
        // What was already sent is dropped with the connection's queue.
        XSync(m_display, True);
    }
    m_motionPending = false;
    m_handler = nullptr;
}

Point X11MouseEvents::GetPointerPosition() {
    if (!m_display)
        return {};
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(m_display, m_root, &root, &child, &rootX, &rootY, &x, &y, &mask);
    return {rootX, rootY};
}

ScreenSize X11MouseEvents::GetScreenSize() {
    if (!m_display)
        return {};
    // The cache is trusted only while running, because only then is ConfigureNotify selected to
    // keep it current; otherwise the size of the default screen known to Xlib is used.
    if (m_source && m_screen.width > 0)
        return m_screen;
    return {DisplayWidth(m_display, DefaultScreen(m_display)), DisplayHeight(m_display, DefaultScreen(m_display))};
}

void X11MouseEvents::Drain() {
    if (!m_display)
        return;
    // m_source is rechecked on every pass because a handler reached through HandleEvent may call
    // Stop, after which the remaining events are left undelivered.
    while (m_source && XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        HandleEvent(event);
    }
}

void X11MouseEvents::HandleEvent(XEvent& event) {
    if (event.type == ConfigureNotify && event.xconfigure.window == m_root) {
        m_screen = {event.xconfigure.width, event.xconfigure.height};
        return;
    }
    if (event.type != GenericEvent || event.xcookie.extension != m_xiOpcode)
        return;
    // The cookie's data is freed as soon as the type and detail are copied, so nothing points into
    // it afterwards.
    if (!XGetEventData(m_display, &event.xcookie))
        return;
    const int type = event.xcookie.evtype;
    const int detail = static_cast<const XIRawEvent*>(event.xcookie.data)->detail;
    XFreeEventData(m_display, &event.xcookie);
    if (type == XI_RawMotion) {
        OnRawMotion();
        return;
    }
    if (type != XI_RawButtonPress && type != XI_RawButtonRelease)
        return;
    const std::optional<MouseButton> button = ButtonOf(detail);
    if (!button)
        return;
    MouseEvent out;
    out.kind = type == XI_RawButtonPress ? MouseEvent::Kind::ButtonDown : MouseEvent::Kind::ButtonUp;
    out.button = *button;
    // The position is queried when the event is handled, not when the button moved, so it can lag
    // behind a fast-moving pointer.
    out.position = GetPointerPosition();
    Emit(out);
}

// Trace: motion after a quiet stretch emits at once and starts a 15 ms timer. Motion at 5 ms only
// sets the flag, the tick at 15 ms emits it, and the tick at 30 ms finds nothing pending and ends
// the timer.
void X11MouseEvents::OnRawMotion() {
    m_motionPending = true;
    if (m_motionTimer)
        return;
    if (Clock::now() - m_lastQuery >= std::chrono::milliseconds(kMotionIntervalMs))
        EmitMove();
    // Runs until a whole interval passes without motion, so the place where the pointer stopped is reported.
    m_motionTimer = g_timeout_add(kMotionIntervalMs, &X11MouseEvents::OnMotionTimer, this);
}

// Static trampoline for g_timeout_add; zeroing m_motionTimer before returning REMOVE lets the next
// motion start a fresh timer.
int X11MouseEvents::OnMotionTimer(void* self) {
    auto* events = static_cast<X11MouseEvents*>(self);
    if (events->m_motionPending) {
        events->EmitMove();
        return G_SOURCE_CONTINUE;
    }
    events->m_motionTimer = 0;
    return G_SOURCE_REMOVE;
}

// The flag is cleared before the handler runs, so motion that arrives while it runs still leads to
// one more report.
void X11MouseEvents::EmitMove() {
    m_motionPending = false;
    m_lastQuery = Clock::now();
    MouseEvent out;
    out.kind = MouseEvent::Kind::Move;
    out.position = GetPointerPosition();
    Emit(out);
}

void X11MouseEvents::Emit(const MouseEvent& event) {
    // The handler may stop the observer; it goes out of scope here only after the call.
    if (auto handler = m_handler)
        handler(event);
}

// After a hangup or an error, zeroing m_source marks the observer as stopped and lets GLib drop
// the source itself, so a later Stop neither removes it again nor sends requests over the dead
// connection.
int X11MouseEvents::OnReadable(int, unsigned condition, void* self) {
    auto* events = static_cast<X11MouseEvents*>(self);
    if (condition & (G_IO_HUP | G_IO_ERR)) {
        events->m_source = 0;
        return G_SOURCE_REMOVE;
    }
    events->Drain();
    return G_SOURCE_CONTINUE;
}

} // namespace qm::platform::x11
