/*
 * Injects key presses, mouse buttons and typed text through the platform's KeyInjector. Each
 * public function has two forms: one takes an injector, and the other fetches the platform's
 * injector and does nothing when it is null. Typing is framed by a TypingSession, which gives the
 * injector the whole decoded text through BeginTyping before the first character and calls
 * EndTyping on every way out. KeyHeld gives the same guarantee for a held modifier. Text is walked
 * as UTF-16 with surrogate pairs joined, and ToUtf16 produces that form from a wxString.
 */
#include "core/input/Keystrokes.h"

#include "core/LiveOptions.h"
#include "platform/api/Platform.h"

#include <wx/string.h>

#include <algorithm>
#include <climits>
#include <string>

namespace qm {

namespace {

// May give null; every wrapper below checks for it.
platform::KeyInjector* GetKeys() {
    return platform::GetPlatform().GetKeyInjector();
}

// Releases a key on every way out, so that no modifier stays held when a step fails or throws.
class KeyHeld {
public:
    // The press happens in the constructor and the release in the destructor. Copying is deleted,
    // so each press gets exactly one release.
    KeyHeld(platform::KeyInjector& keys, int virtualKey) : m_keys(keys), m_virtualKey(virtualKey) {
        m_keys.SendKey(m_virtualKey, true);
    }
    ~KeyHeld() { m_keys.SendKey(m_virtualKey, false); }
    KeyHeld(const KeyHeld&) = delete;
    KeyHeld& operator=(const KeyHeld&) = delete;

private:
    platform::KeyInjector& m_keys;
    int m_virtualKey;
};

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The character at `i`, a surrogate pair joined (`i` then stands on its second half).
char32_t CharacterAt(std::u16string_view text, size_t& i) {
    const char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        // Trace: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        const char32_t ch = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        // Moves i onto the low half, so the caller's ++i steps past the whole pair; both loops in
        // this file rely on this.
        ++i;
        return ch;
    }
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit))
        return 0xFFFD; // half a pair is no character: show that one was lost
    return unit;
}

// Announces the text, and gives back borrowed keys however the typing ends.
class TypingSession {
public:
    // Stops at the first NUL, like the typing loop, so both see the same units. The announced
    // string still contains CR and LF, which the typing loop handles as keys rather than
    // characters.
    TypingSession(platform::KeyInjector& keys, std::u16string_view text) : m_keys(keys) {
        std::u32string characters;
        for (size_t i = 0; i < text.size() && text[i] != 0; ++i)
            characters += CharacterAt(text, i);
        m_keys.BeginTyping(characters);
    }
    // EndTyping runs even if a TypeCharacter or Pause call throws.
    ~TypingSession() { m_keys.EndTyping(); }
    TypingSession(const TypingSession&) = delete;
    TypingSession& operator=(const TypingSession&) = delete;

private:
    platform::KeyInjector& m_keys;
};

// TypeTextByKeystrokes reads this after every character, so a changed option takes effect
// mid-typing. The value is clamped into int range, for example -5 becomes 0.
int GetTypeInDelay() {
    long delay = GetLiveOptions().TypeInDelay;
    return static_cast<int>(std::clamp<long>(delay, 0, INT_MAX));
}

} // namespace

void SendKeyDown(platform::KeyInjector& keys, int virtualKey) {
    keys.SendKey(virtualKey, true);
}

void SendKeyUp(platform::KeyInjector& keys, int virtualKey) {
    keys.SendKey(virtualKey, false);
}

void SendKeyPress(platform::KeyInjector& keys, int virtualKey) {
    keys.SendKey(virtualKey, true);
    keys.SendKey(virtualKey, false);
}

// The six flags are checked in table order, so flags holding both LEFTDOWN and LEFTUP press and
// then release the left button. MOVE, WHEEL and ABSOLUTE are not in the table and are ignored.
void SendMouseInput(platform::KeyInjector& keys, int flags, int xButton) {
    using platform::MouseButton;
    struct Step {
        int flag;
        MouseButton button;
        bool down;
    };
    static constexpr Step kSteps[] = {
        {MOUSEEVENTF_LEFTDOWN, MouseButton::Left, true},     {MOUSEEVENTF_LEFTUP, MouseButton::Left, false},
        {MOUSEEVENTF_RIGHTDOWN, MouseButton::Right, true},   {MOUSEEVENTF_RIGHTUP, MouseButton::Right, false},
        {MOUSEEVENTF_MIDDLEDOWN, MouseButton::Middle, true}, {MOUSEEVENTF_MIDDLEUP, MouseButton::Middle, false},
    };
    for (const auto& step : kSteps) {
        if (flags & step.flag)
            keys.SendMouseButton(step.button, step.down);
    }
    // The X button number travels only with a lone X flag; with both X flags it is 0 and no button moves.
    if (flags == MOUSEEVENTF_XDOWN || flags == MOUSEEVENTF_XUP) {
        // Only the low byte is examined: 0x0102 gives 2, which is X2. Any number other than 1 or 2
        // sends nothing.
        int number = xButton & 0xFF;
        bool down = flags == MOUSEEVENTF_XDOWN;
        if (number == XBUTTON1)
            keys.SendMouseButton(MouseButton::X1, down);
        else if (number == XBUTTON2)
            keys.SendMouseButton(MouseButton::X2, down);
    }
}

void TypeTextByKeystrokes(platform::KeyInjector& keys, std::u16string_view text) {
    TypingSession session(keys, text);
    for (size_t i = 0; i < text.size() && text[i] != 0; ++i) {
        char16_t unit = text[i];
        if (unit == u'\r')
            continue;
        if (unit == u'\n') {
            if (UseShiftReturnForTypeIn) {
                // Shift is released when this scope ends, right after Return, even if the press
                // throws.
                KeyHeld shift(keys, VK_SHIFT);
                SendKeyPress(keys, VK_RETURN);
            } else {
                SendKeyPress(keys, VK_RETURN);
            }
        } else {
            keys.TypeCharacter(CharacterAt(text, i));
        }
        // A skipped CR gets no pause, because continue jumps past this line.
        keys.Pause(GetTypeInDelay());
    }
}

// Code points above 0xFFFF become a surrogate pair. For 0x1F600, 0xF600 >> 10 = 0x3D gives 0xD83D,
// and 0xF600 & 0x3FF = 0x200 gives 0xDE00. Values above 0x10FFFF become U+FFFD. reserve is only a
// lower bound when pairs appear.
std::u16string ToUtf16(const wxString& text) {
    std::u16string out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        auto cp = static_cast<char32_t>(c.GetValue());
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else if (cp > 0x10FFFF) {
            out += u'\uFFFD';
        } else {
            // A lone surrogate value passes through unchanged; CharacterAt later types it as
            // U+FFFD.
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

void SendKeyDown(int virtualKey) {
    if (auto* keys = GetKeys())
        SendKeyDown(*keys, virtualKey);
}

void SendKeyUp(int virtualKey) {
    if (auto* keys = GetKeys())
        SendKeyUp(*keys, virtualKey);
}

void SendKeyPress(int virtualKey) {
    if (auto* keys = GetKeys())
        SendKeyPress(*keys, virtualKey);
}

void SendMouseInput(int flags, int xButton) {
    if (auto* keys = GetKeys())
        SendMouseInput(*keys, flags, xButton);
}

void TypeTextByKeystrokes(std::u16string_view text) {
    if (auto* keys = GetKeys())
        TypeTextByKeystrokes(*keys, text);
}

void TypeTextByKeystrokes(const wxString& text) {
    // The temporary u16string lives until the end of the full expression, so the view stays valid
    // for the whole call.
    TypeTextByKeystrokes(std::u16string_view(ToUtf16(text)));
}

} // namespace qm
