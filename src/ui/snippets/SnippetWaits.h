// Waiting inside a paste or a type-in: pauses that keep the program's own events flowing (the clipboard we own
// must keep answering) and bounded waits for the user to let go of modifier keys.
#pragma once

namespace qm::snippets {

// Waits `milliseconds`, serving the program's events but not the user's input.
void PauseKeepingEvents(int milliseconds);

// True while the key (a virtual-key code such as VK_CONTROL) is held on the keyboard.
bool IsKeyHeld(int virtualKey);

// Waits while Ctrl (and, unless `onlyCtrl`, Shift or Alt) is held, looking every 15 ms, at most `boundMs`;
// true when the keys were released in time.
bool WaitForModifiersReleased(bool onlyCtrl, int boundMs);

// How long a paste or a type-in waits for held modifier keys.
inline constexpr int kModifierWaitMs = 3000;

} // namespace qm::snippets
