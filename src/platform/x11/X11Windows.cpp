#include "platform/x11/X11Windows.h"

#include "platform/x11/X11Display.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11ForegroundWatcher.h"
#include "platform/x11/X11Processes.h"
#include "platform/x11/X11Property.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <wx/app.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace qm::platform::x11 {

namespace {

// Window trees are shallow; the bound only guards against a server that reports a cycle.
constexpr int kMaxTreeDepth = 64;
constexpr auto kActivateTimeout = std::chrono::milliseconds(1000);
// Titles longer than this (in bytes) are cut; a title is one line in a list.
constexpr long kMaxTitleLength = 1024; // 32-bit units

// Keeps valid UTF-8 as it is and replaces every byte that does not start a valid sequence by U+FFFD.
std::string SanitizeUtf8(const unsigned char* p, std::size_t n) {
    std::string out;
    out.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        unsigned char c = p[i];
        std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        bool ok = len > 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k)
            ok = (p[i + k] & 0xC0) == 0x80;
        if (ok && len > 1) {
            char32_t cp = c & (0x7F >> len);
            for (std::size_t k = 1; k < len; ++k)
                cp = (cp << 6) | (p[i + k] & 0x3F);
            // Overlong forms, surrogates and values beyond Unicode are not valid UTF-8.
            static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (ok) {
            out.append(reinterpret_cast<const char*>(p + i), len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

std::string Latin1ToUtf8(const unsigned char* p, std::size_t n) {
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char c = p[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Text up to the first NUL (WM_NAME may hold several NUL-separated strings).
std::size_t TextLength(const unsigned char* p, std::size_t n) {
    std::size_t len = 0;
    while (len < n && p[len] != 0)
        ++len;
    return len;
}

} // namespace

int QueryClientPid(Display* dpy, Window window) {
    // Any resource of a client identifies the client, so the window itself is enough.
    XResClientIdSpec spec{static_cast<XID>(window), XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    int pid = 0;
    if (XResQueryClientIds(dpy, 1, &spec, &count, &ids) == Success) {
        for (long i = 0; i < count && pid <= 0; ++i) {
            if (ids[i].spec.mask & XRES_CLIENT_ID_PID_MASK)
                pid = XResGetClientPid(&ids[i]);
        }
        XResClientIdsDestroy(count, ids);
    }
    return pid;
}

X11Windows::X11Windows(X11Display& display)
    : m_dpy(static_cast<Display*>(display.GetNativeDisplay())), m_hasXRes(false) {
    m_root = DefaultRootWindow(m_dpy);
    m_netActiveWindow = XInternAtom(m_dpy, "_NET_ACTIVE_WINDOW", False);
    m_netWmName = XInternAtom(m_dpy, "_NET_WM_NAME", False);
    m_netWmPid = XInternAtom(m_dpy, "_NET_WM_PID", False);
    m_wmState = XInternAtom(m_dpy, "WM_STATE", False);
    m_utf8String = XInternAtom(m_dpy, "UTF8_STRING", False);
    if (display.GetExtensions().xres) {
        // Client ids (and with them the process id) came with version 1.2.
        int major = 0, minor = 0;
        m_hasXRes = XResQueryVersion(m_dpy, &major, &minor) && (major > 1 || (major == 1 && minor >= 2));
    }
}

X11Windows::~X11Windows() = default;

void X11Windows::SetForegroundChangeListener(std::function<void(WindowId)> listener) {
    m_foregroundWatcher.reset();
    if (!listener)
        return;
    m_foregroundWatcher = std::make_unique<X11ForegroundWatcher>(
        [listener = std::move(listener)](Window active) { listener(static_cast<WindowId>(active)); });
}

WindowId X11Windows::GetToolkitWindowId(void* toolkitHandle) {
    if (!toolkitHandle || !GTK_IS_WIDGET(toolkitHandle))
        return 0;
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(toolkitHandle));
    if (!window || !GDK_IS_X11_WINDOW(window))
        return 0;
    return static_cast<WindowId>(gdk_x11_window_get_xid(window));
}

WindowId X11Windows::GetForegroundWindow() {
    X11ErrorTrap trap(m_dpy);
    X11Property active(m_dpy, m_root, m_netActiveWindow, 1);
    if (trap.HasError() || !active.IsValid() || active.GetType() != XA_WINDOW || !active.GetLongs())
        return 0;
    return static_cast<WindowId>(static_cast<unsigned long>(active.GetLongs()[0]));
}

bool X11Windows::ActivateWindow(WindowId window) {
    if (window == 0)
        return false;
    {
        X11ErrorTrap trap(m_dpy);
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_dpy, static_cast<Window>(window), &attributes) || trap.HasError())
            return false;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = static_cast<Window>(window);
        event.xclient.message_type = m_netActiveWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // a pager: the window manager must not refuse it as focus stealing
        event.xclient.data.l[1] = CurrentTime;
        event.xclient.data.l[2] = static_cast<long>(GetForegroundWindow());
        XSendEvent(m_dpy, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(m_dpy);
    }
    // The window manager acts asynchronously, and the program takes the keyboard after the window manager has
    // announced the new foreground (WM_TAKE_FOCUS); keep our own windows answering while waiting.
    auto end = std::chrono::steady_clock::now() + kActivateTimeout;
    while (std::chrono::steady_clock::now() < end) {
        if (GetForegroundWindow() == window && HasKeyboardFocus(window))
            return true;
        if (wxTheApp)
            wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return GetForegroundWindow() == window;
}

bool X11Windows::HasKeyboardFocus(WindowId window) {
    if (window == 0)
        return false;
    X11ErrorTrap trap(m_dpy);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(m_dpy, &focus, &revert);
    if (trap.HasError() || focus == None)
        return false;
    // Keys go to the window under the pointer: nothing that waiting would change.
    if (focus == PointerRoot)
        return true;
    for (int depth = 0; depth < kMaxTreeDepth && focus != None && focus != m_root; ++depth) {
        if (focus == static_cast<Window>(window))
            return true;
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_dpy, focus, &root, &parent, &children, &count) || trap.HasError())
            return false;
        if (children)
            XFree(children);
        focus = parent;
    }
    return false;
}

std::string X11Windows::GetWindowTitle(WindowId window) {
    if (window == 0)
        return {};
    X11ErrorTrap trap(m_dpy);
    Window top = FindTopLevelWindow(static_cast<Window>(window));
    return top ? ReadTitle(top) : std::string();
}

int X11Windows::GetWindowProcessId(WindowId window) {
    if (window == 0)
        return 0;
    X11ErrorTrap trap(m_dpy);
    // The extension answers for any id in a live client's range, also for a window that is gone.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_dpy, static_cast<Window>(window), &attributes) || trap.HasError())
        return 0;
    if (m_hasXRes) {
        int pid = QueryClientPid(m_dpy, static_cast<Window>(window));
        if (trap.HasError())
            return 0;
        // The server names the process that connected; a program that forked and let its parent end lives on
        // in the child holding the connection.
        if (pid > 0 && !IsProcessRunning(pid)) {
            // The search reads every process's open files: the last answer is kept while its holder runs.
            if (pid != m_goneClient.first || !IsProcessRunning(m_goneClient.second))
                m_goneClient = {pid, FindProcessHoldingConnection(pid)};
            pid = m_goneClient.second;
        }
        if (pid > 0)
            return pid;
    }
    // Without the extension, the window manager's property of the top-level window (set by the client itself).
    Window top = FindTopLevelWindow(static_cast<Window>(window));
    if (!top)
        return 0;
    X11Property pidProperty(m_dpy, top, m_netWmPid, 1);
    if (trap.HasError() || !pidProperty.IsValid() || pidProperty.GetType() != XA_CARDINAL || !pidProperty.GetLongs())
        return 0;
    long pid = pidProperty.GetLongs()[0];
    return pid > 0 && pid <= 0x7FFFFFFF ? static_cast<int>(pid) : 0;
}

int X11Windows::FindProcessHoldingConnection(int gonePid) {
    // The processes the server knows as clients made their own connections: the holder is none of them.
    std::set<int> clients{static_cast<int>(getpid())};
    {
        X11ErrorTrap trap(m_dpy);
        XResClientIdSpec all{None, XRES_CLIENT_ID_PID_MASK};
        long count = 0;
        XResClientIdValue* ids = nullptr;
        if (XResQueryClientIds(m_dpy, 1, &all, &count, &ids) != Success || trap.HasError())
            return 0;
        for (long i = 0; i < count; ++i)
            if (ids[i].spec.mask & XRES_CLIENT_ID_PID_MASK)
                clients.insert(XResGetClientPid(&ids[i]));
        XResClientIdsDestroy(count, ids);
    }
    // The child kept its parent's process group and session; when the parent led neither, the child is the first
    // such process started after it (pids are handed out in turn, and the fork follows the start closely). Anything
    // further away is some other program's, and its open files are not read.
    constexpr int kForkDistance = 256;
    const auto inherited = [&](const ConnectedProcess& p) { return p.processGroup == gonePid || p.session == gonePid; };
    const std::vector<ConnectedProcess> holders =
        ListProcessesConnectedLike(ConnectionNumber(m_dpy), [&](const ConnectedProcess& p) {
            return !clients.count(p.pid) && (inherited(p) || (p.pid > gonePid && p.pid - gonePid <= kForkDistance));
        });
    // Every holder listed is either of the gone process's group or session, or started soon after it.
    int best = 0;
    for (const ConnectedProcess& p : holders) {
        if (inherited(p))
            return p.pid;
        if (best == 0 || p.pid < best)
            best = p.pid;
    }
    return best;
}

bool X11Windows::IsWindowShown(WindowId window) {
    if (window == 0)
        return false;
    Window top = FindTopLevelWindow(static_cast<Window>(window));
    if (!top)
        return false;
    // A window the window manager has taken on counts as shown also while minimised.
    if (HasProperty(top, m_wmState))
        return true;
    X11ErrorTrap trap(m_dpy);
    XWindowAttributes attributes;
    return XGetWindowAttributes(m_dpy, top, &attributes) && !trap.HasError() && attributes.map_state != IsUnmapped;
}

std::optional<Point> X11Windows::GetCaretPosition() {
    // X11 does not expose the text caret of other programs: the pointer stands in for it.
    X11ErrorTrap trap(m_dpy);
    Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(m_dpy, m_root, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask) || trap.HasError())
        return std::nullopt;
    return Point{rootX, rootY};
}

Window X11Windows::FindTopLevelWindow(Window window) {
    Window current = window;
    for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
        if (HasProperty(current, m_wmState))
            return current;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        X11ErrorTrap trap(m_dpy);
        Status ok = XQueryTree(m_dpy, current, &root, &parent, &children, &count);
        if (children)
            XFree(children);
        if (!ok || trap.HasError())
            return 0;
        if (parent == 0 || parent == root) {
            // A window manager's frame holds the client a level or two below it.
            Window client = FindManagedChild(current, 2);
            return client ? client : current;
        }
        current = parent;
    }
    return 0;
}

Window X11Windows::FindManagedChild(Window frame, int depth) {
    if (depth <= 0)
        return 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    X11ErrorTrap trap(m_dpy);
    if (!XQueryTree(m_dpy, frame, &root, &parent, &children, &count) || trap.HasError()) {
        if (children)
            XFree(children);
        return 0;
    }
    std::vector<Window> list(children, children + count);
    if (children)
        XFree(children);
    for (Window child : list) {
        if (HasProperty(child, m_wmState))
            return child;
    }
    for (Window child : list) {
        if (Window found = FindManagedChild(child, depth - 1))
            return found;
    }
    return 0;
}

bool X11Windows::HasProperty(Window window, Atom property) {
    X11ErrorTrap trap(m_dpy);
    X11Property value(m_dpy, window, property, 1);
    return !trap.HasError() && value.GetType() != None;
}

std::string X11Windows::ReadTitle(Window window) {
    X11ErrorTrap trap(m_dpy);
    {
        X11Property name(m_dpy, window, m_netWmName, kMaxTitleLength);
        if (!trap.HasError() && name.IsValid() && name.GetType() == m_utf8String && name.GetBytes()) {
            std::string title = SanitizeUtf8(name.GetBytes(), TextLength(name.GetBytes(), name.GetCount()));
            if (!title.empty())
                return title;
        }
    }
    X11Property name(m_dpy, window, XA_WM_NAME, kMaxTitleLength);
    if (trap.HasError() || !name.IsValid() || !name.GetBytes())
        return {};
    const unsigned char* bytes = name.GetBytes();
    std::size_t length = TextLength(bytes, name.GetCount());
    if (name.GetType() == XA_STRING)
        return Latin1ToUtf8(bytes, length);
    if (name.GetType() == m_utf8String)
        return SanitizeUtf8(bytes, length);
    // COMPOUND_TEXT and other encodings: Xlib knows how to turn them into UTF-8.
    XTextProperty text{const_cast<unsigned char*>(bytes), name.GetType(), name.GetFormat(), length};
    char** list = nullptr;
    int count = 0;
    std::string title;
    if (Xutf8TextPropertyToTextList(m_dpy, &text, &list, &count) >= Success && list) {
        if (count > 0 && list[0])
            title = SanitizeUtf8(reinterpret_cast<const unsigned char*>(list[0]), std::strlen(list[0]));
        XFreeStringList(list);
    }
    return title;
}

} // namespace qm::platform::x11
