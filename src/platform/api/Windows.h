// Top-level windows of other programs: foreground, titles, focus and owning processes.
#pragma once

#include "platform/api/PlatformTypes.h"

#include <functional>

namespace qm::platform {

class Windows {
public:
    virtual ~Windows() = default;

    virtual WindowId GetForegroundWindow() = 0;

    // Gives the focus to a window; true once it is confirmed as the foreground window. Keys sent after a true reach
    // it, unless its program never takes the keyboard (then it returns after a bounded wait).
    virtual bool ActivateWindow(WindowId window) = 0;

    // True while the keyboard's input goes to this window or one inside it. The foreground can change before the
    // keyboard follows: keys sent in between reach the window that had it.
    virtual bool HasKeyboardFocus(WindowId window) = 0;

    // UTF-8 title of the top-level window that contains `window`.
    virtual std::string GetWindowTitle(WindowId window) = 0;

    // Process id of the program that created the window (or that holds its connection now); 0 when unknown.
    virtual int GetWindowProcessId(WindowId window) = 0;

    // False for a window the user cannot see: its top-level window was never shown (a program's hidden helper).
    virtual bool IsWindowShown(WindowId window) = 0;

    // Position of the text caret, or of the pointer where the caret cannot be known.
    virtual std::optional<Point> GetCaretPosition() = 0;

    // Called on the GUI thread with the new foreground window each time another window comes to the front (never
    // with 0: the moments without one between two switches are left out); null stops it.
    virtual void SetForegroundChangeListener(std::function<void(WindowId window)> listener) = 0;

    // The desktop's id of one of this program's top-level windows, given by its toolkit handle (wxWindow's
    // GetHandle()); 0 while it has none (not yet realized).
    virtual WindowId GetToolkitWindowId(void* toolkitHandle) = 0;
};

} // namespace qm::platform
