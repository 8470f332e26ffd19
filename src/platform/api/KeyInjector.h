// Simulated keyboard and mouse input into whatever window has the focus.
#pragma once

#include "platform/api/PlatformTypes.h"

#include <string_view>

namespace qm::platform {

class KeyInjector {
public:
    virtual ~KeyInjector() = default;

    // Presses or releases the key of a Windows virtual-key code.
    virtual bool SendKey(int virtualKey, bool down) = 0;

    // Types one character (press and release), also one that no key of the layout carries: such a character
    // borrows a spare key until EndTyping.
    virtual bool TypeCharacter(char32_t ch) = 0;

    // Announces the characters of a text about to be typed: keys for the ones no key carries are lent before the
    // first key goes out, so the keyboard mapping does not change between the keys of the text (targets and input
    // methods that catch up on a change late then take later keys before earlier ones).
    virtual void BeginTyping(std::u32string_view characters) { (void)characters; }

    // Gives back the keys that TypeCharacter borrowed, once the targets had time to look them up. Call it after a
    // whole text (a borrowed key given back at once loses its character), also when typing failed half-way.
    virtual void EndTyping() = 0;

    virtual bool SendMouseButton(MouseButton button, bool down) = 0;

    // Waits, keeping the program's event loop running.
    virtual void Pause(int milliseconds) = 0;

    // True while the key of the virtual-key code is held down on the real keyboard.
    virtual bool IsKeyDown(int virtualKey) = 0;
};

} // namespace qm::platform
