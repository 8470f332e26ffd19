// Simulated keyboard and mouse input into whatever window has the focus.
#pragma once

#include "platform/api/PlatformTypes.h"

namespace qm::platform {

class KeyInjector {
public:
    virtual ~KeyInjector() = default;

    // Presses or releases the key of a Windows virtual-key code.
    virtual bool SendKey(int virtualKey, bool down) = 0;

    // Types one character (press and release), also one that no key of the layout carries: such a character
    // borrows a spare key until EndTyping.
    virtual bool TypeCharacter(char32_t ch) = 0;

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
