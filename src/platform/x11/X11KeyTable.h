// Windows virtual keys and X keysyms, both ways; and the keys a type-in has lent to characters for a while.
#pragma once

#include <vector>

namespace qm::platform::x11 {

// The keysyms of a virtual key: a key is pressed through the first one the layout carries; it counts as held when
// any of them is down.
std::vector<unsigned long> KeysymsOfVirtualKey(int virtualKey);

// The virtual key of a keysym as Windows would report the key that gives it (both cases of a letter give the
// letter; keypad keys without Num Lock give the keys they stand for); 0 for a keysym no virtual key stands for.
int VirtualKeyOfKeysym(unsigned long keysym);

// Spare keycodes bound to a character by type-in: they carry no key of their own, so hotkeys leave them alone.
void SetKeycodeBorrowed(int keycode, bool borrowed);
bool IsKeycodeBorrowed(int keycode);

} // namespace qm::platform::x11
