// One window property read with XGetWindowProperty; the data is freed with the object.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>

namespace qm::platform::x11 {

class X11Property {
public:
    // Reads the first `maxLength` 32-bit units of `property`, of any type (call inside an X11ErrorTrap: the window
    // may be gone). Absent, unreadable or empty properties leave IsValid() false.
    X11Property(Display* display, Window window, Atom property, long maxLength = 1024);
    ~X11Property();
    X11Property(const X11Property&) = delete;
    X11Property& operator=(const X11Property&) = delete;

    bool IsValid() const { return m_data != nullptr && m_count > 0; }
    Atom GetType() const { return m_type; }
    int GetFormat() const { return m_format; }
    unsigned long GetCount() const { return m_count; }
    // Items of format 8 as bytes; items of format 32 are `long` in Xlib's client-side representation.
    const unsigned char* GetBytes() const { return m_format == 8 ? m_data : nullptr; }
    const long* GetLongs() const { return m_format == 32 ? reinterpret_cast<const long*>(m_data) : nullptr; }

private:
    unsigned char* m_data = nullptr;
    Atom m_type = None;
    int m_format = 0;
    unsigned long m_count = 0;
};

} // namespace qm::platform::x11
