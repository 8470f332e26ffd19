// The layouts come from the XKB rules property of the root window, which the desktop's keyboard settings and
// setxkbmap keep up to date: rules, model, layouts, variants and options as NUL-separated strings.
#include "platform/api/KeyboardLayouts.h"
#include "platform/x11/X11Display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace qm::platform {

std::vector<std::string> GetKeyboardLayouts() {
    x11::X11Display connection;
    if (!connection.IsOpen())
        return {};
    auto* display = static_cast<Display*>(connection.GetNativeDisplay());
    Atom rules = XInternAtom(display, "_XKB_RULES_NAMES", True);
    if (rules == None)
        return {};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int rc = XGetWindowProperty(display, DefaultRootWindow(display), rules, 0, 1024, False, XA_STRING, &type, &format,
                                &count, &after, &data);
    std::vector<std::string> layouts;
    if (rc == Success && data && type == XA_STRING && format == 8) {
        std::string value(reinterpret_cast<const char*>(data), count);
        // Third field: the layouts.
        size_t start = 0;
        for (int field = 0; field < 2 && start != std::string::npos; ++field) {
            start = value.find('\0', start);
            if (start != std::string::npos)
                ++start;
        }
        if (start != std::string::npos && start <= value.size()) {
            size_t end = value.find('\0', start);
            layouts = SplitLayoutList(value.substr(start, end == std::string::npos ? end : end - start));
        }
    }
    if (data)
        XFree(data);
    return layouts;
}

} // namespace qm::platform
