// Keystrokes and mouse clicks pressed on the user's behalf into the focused application: the paste keystroke,
// releasing held keys, replaying a swallowed mouse button, and typing a text key by key.
#pragma once

#include "platform/api/VirtualKeys.h"

#include <string>
#include <string_view>

class wxString;

namespace qm {

namespace platform {
class KeyInjector;
}

// Mouse event flags of SendMouseInput (the Windows values, as stored and passed around by the program).
constexpr int MOUSEEVENTF_MOVE = 0x0001;
constexpr int MOUSEEVENTF_LEFTDOWN = 0x0002;
constexpr int MOUSEEVENTF_LEFTUP = 0x0004;
constexpr int MOUSEEVENTF_RIGHTDOWN = 0x0008;
constexpr int MOUSEEVENTF_RIGHTUP = 0x0010;
constexpr int MOUSEEVENTF_MIDDLEDOWN = 0x0020;
constexpr int MOUSEEVENTF_MIDDLEUP = 0x0040;
constexpr int MOUSEEVENTF_XDOWN = 0x0080;
constexpr int MOUSEEVENTF_XUP = 0x0100;
constexpr int MOUSEEVENTF_WHEEL = 0x0800;
constexpr int MOUSEEVENTF_HWHEEL = 0x1000;
constexpr int MOUSEEVENTF_ABSOLUTE = 0x8000;

// X button numbers of SendMouseInput.
constexpr int XBUTTON1 = 1;
constexpr int XBUTTON2 = 2;

// Each function exists twice: on the platform's key injector (nothing happens when the desktop offers none) and
// on a given one. None reports failure: a refused event is not retried and the rest goes on.

void SendKeyDown(int virtualKey);
void SendKeyUp(int virtualKey);
// Down, then up.
void SendKeyPress(int virtualKey);
// Presses and releases the buttons named by the flags in the order left, right, middle, X; an X button only when
// the flags are exactly MOUSEEVENTF_XDOWN or MOUSEEVENTF_XUP. Moves and wheel turns (all relative by 0) do nothing.
void SendMouseInput(int flags, int xButton);
// Types the text up to its first NUL, a character at a time with the live TypeInDelay after each: CR is skipped,
// LF becomes Return (Shift+Return with UseShiftReturnForTypeIn), a surrogate pair is one character. The user's
// input cannot be blocked on this desktop; the pauses keep the program's events flowing.
void TypeTextByKeystrokes(std::u16string_view text);
void TypeTextByKeystrokes(const wxString& text);

void SendKeyDown(platform::KeyInjector& keys, int virtualKey);
void SendKeyUp(platform::KeyInjector& keys, int virtualKey);
void SendKeyPress(platform::KeyInjector& keys, int virtualKey);
void SendMouseInput(platform::KeyInjector& keys, int flags, int xButton);
void TypeTextByKeystrokes(platform::KeyInjector& keys, std::u16string_view text);

// The UTF-16 form of a string, for TypeTextByKeystrokes.
std::u16string ToUtf16(const wxString& text);

} // namespace qm
