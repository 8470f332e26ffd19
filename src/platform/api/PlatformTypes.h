// Small value types passed across the desktop seam; no toolkit or X11 types here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::platform {

using Bytes = std::vector<std::uint8_t>;

// A native top-level window (an X11 window id on the real backend); 0 means none.
using WindowId = std::uint64_t;

// One clipboard format as the program models it: the Windows-style name ("CF_UNICODETEXT", "HTML Format",
// a raw target name, ...) and its bytes. `data` empty with `announced` true is a format offered without data.
struct ClipFormat {
    std::string name;
    Bytes data;
    bool announced = false;
};

struct Point {
    int x = 0;
    int y = 0;
};

// Modifier flags of a hotkey (the toolkit's wxMOD_* values, kept numerically equal).
enum HotkeyModifier : int {
    kModNone = 0,
    kModAlt = 0x0001,
    kModControl = 0x0002,
    kModShift = 0x0004,
    kModWin = 0x0008,
};

enum class MouseButton { Left, Right, Middle, X1, X2 };

} // namespace qm::platform
