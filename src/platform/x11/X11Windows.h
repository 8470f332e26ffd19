// Top-level windows on X11 through the EWMH properties of the window manager and the X-Resource extension.
#pragma once

#include "platform/api/Windows.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <utility>

namespace qm::platform::x11 {

class X11Display;
class X11ForegroundWatcher;

// The process of the client that owns `window`, as the server knows it from the client's socket (X-Resource,
// which the caller has checked is present); 0 when the server does not say. The caller traps X errors.
int QueryClientPid(Display* dpy, Window window);

class X11Windows : public Windows {
public:
    // `display` must be open and outlive this object.
    explicit X11Windows(X11Display& display);
    ~X11Windows() override;

    WindowId GetForegroundWindow() override;
    bool ActivateWindow(WindowId window) override;
    bool HasKeyboardFocus(WindowId window) override;
    std::string GetWindowTitle(WindowId window) override;
    int GetWindowProcessId(WindowId window) override;
    bool IsWindowShown(WindowId window) override;
    std::optional<Point> GetCaretPosition() override;
    void SetForegroundChangeListener(std::function<void(WindowId)> listener) override;
    WindowId GetToolkitWindowId(void* toolkitHandle) override;

    // The window that represents `window` to the user: the first ancestor (or itself) that the window manager
    // manages, else the ancestor just below the root. 0 when the window does not exist.
    Window FindTopLevelWindow(Window window);

private:
    // The process that holds the connection of a client whose own process `gonePid` has ended (a program that
    // forked after connecting, as xclip and xsel do); 0 when none is found.
    int FindProcessHoldingConnection(int gonePid);
    std::string ReadTitle(Window window);
    bool HasProperty(Window window, Atom property);
    Window FindManagedChild(Window frame, int depth);

    std::unique_ptr<X11ForegroundWatcher> m_foregroundWatcher;
    Display* m_dpy;
    bool m_hasXRes;
    Window m_root;
    Atom m_netActiveWindow;
    Atom m_netWmName;
    Atom m_netWmPid;
    Atom m_wmState;
    Atom m_utf8String;
    std::pair<int, int> m_goneClient{0, 0}; // an ended client's process id and the process holding its connection
};

} // namespace qm::platform::x11
