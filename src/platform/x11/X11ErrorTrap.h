// Catches X errors of one connection while it is alive, so a window that vanished mid-query does not end the
// process through Xlib's default error handler.
#pragma once

#include <X11/Xlib.h>

namespace qm::platform::x11 {

class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    // Syncs first: errors of requests made inside the trap must not reach the previous handler.
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Syncs with the server and tells whether any request since the trap was set failed.
    bool HasError();
    // Error code of the first failure (Success when none).
    int GetErrorCode() const { return m_errorCode; }

private:
    static int Handler(Display* display, XErrorEvent* event);

    Display* m_display;
    X11ErrorTrap* m_previousTrap;
    XErrorHandler m_previousHandler;
    int m_errorCode = Success;
};

} // namespace qm::platform::x11
