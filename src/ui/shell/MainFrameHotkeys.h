// The main window's hotkeys and mouse gestures as the rest of the program reaches them: the services the window
// calls when its options load and when it goes, and the mouse observer the mouse options page starts and stops.
#pragma once

namespace qm::platform {
class MouseEvents;
}

// The desktop's mouse observer while it runs for the gestures; null otherwise.
extern qm::platform::MouseEvents* MouseHookHandle;

// Fills the main window's services for its hotkeys and gestures (once, before the window is created).
void RegisterHotkeyServices();
