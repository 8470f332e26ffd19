/*
 * Owns the buffer XGetWindowProperty returns for one window property, kept only for a present
 * property of format 8, 16 or 32, and freed by the destructor.
 */
#include "platform/x11/X11Property.h"

#include <X11/Xatom.h>

namespace qm::platform::x11 {

X11Property::X11Property(Display* display, Window window, Atom property, long maxLength) {
    unsigned long bytesAfter = 0;
    if (XGetWindowProperty(display, window, property, 0, maxLength, False, AnyPropertyType, &m_type, &m_format,
                           &m_count, &bytesAfter, &m_data) != Success) {
        m_data = nullptr;
        m_count = 0;
        return;
    }
    // Type None means the property is absent; its buffer is dropped so IsValid() stays false.
    if (m_type == None || (m_format != 8 && m_format != 16 && m_format != 32)) {
        if (m_data)
            XFree(m_data);
        m_data = nullptr;
        m_count = 0;
    }
}

X11Property::~X11Property() {
    if (m_data)
        XFree(m_data);
}

} // namespace qm::platform::x11
