#include "platform/x11/X11Display.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

namespace qm::platform::x11 {

X11Display::X11Display(const std::string& name) {
    Display* dpy = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (!dpy)
        return;
    m_display = dpy;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    m_extensions.xfixes = XFixesQueryExtension(dpy, &eventBase, &errorBase) != 0;
    m_extensions.xtest = XTestQueryExtension(dpy, &eventBase, &errorBase, &major, &minor) != 0;

    int opcode = 0;
    if (XQueryExtension(dpy, "XInputExtension", &opcode, &eventBase, &errorBase)) {
        major = 2;
        minor = 0;
        m_extensions.xinput2 = XIQueryVersion(dpy, &major, &minor) == Success;
    }
    m_extensions.xres = XResQueryExtension(dpy, &eventBase, &errorBase) != 0;
}

X11Display::~X11Display() {
    if (m_display)
        XCloseDisplay(static_cast<Display*>(m_display));
}

} // namespace qm::platform::x11
