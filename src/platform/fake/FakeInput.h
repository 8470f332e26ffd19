// Recording key injector and scriptable hotkeys and mouse for tests.
#pragma once

#include "platform/api/Hotkeys.h"
#include "platform/api/KeyInjector.h"
#include "platform/api/MouseEvents.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qm::platform {

// One recorded input action, e.g. {Key, 0x11, true} for Ctrl down, {Pause, 50} for a pause of 50 ms.
struct InputAction {
    enum class Kind { Key, Char, Mouse, Pause } kind = Kind::Key;
    int code = 0; // virtual key, character, mouse button index or milliseconds
    bool down = false;
    bool operator==(const InputAction&) const = default;
};

class FakeKeyInjector : public KeyInjector {
public:
    bool SendKey(int virtualKey, bool down) override;
    bool TypeCharacter(char32_t ch) override;
    void EndTyping() override { ++m_endTypingCount; }
    bool SendMouseButton(MouseButton button, bool down) override;
    void Pause(int milliseconds) override;
    bool IsKeyDown(int virtualKey) override { return m_physicallyDown.count(virtualKey) != 0; }

    const std::vector<InputAction>& GetActions() const { return m_actions; }
    void ClearActions() { m_actions.clear(); }
    // The text typed so far through TypeCharacter, as UTF-8.
    std::string GetTypedText() const;
    // Keys the fake reports as held on the real keyboard.
    void SetPhysicalKeyDown(int virtualKey, bool down);
    // Keys pressed by SendKey and not yet released.
    const std::set<int>& GetPressedKeys() const { return m_pressed; }
    void SetFailing(bool failing) { m_failing = failing; }
    // How often EndTyping was called (not an input action: nothing reaches the target).
    int GetEndTypingCount() const { return m_endTypingCount; }

private:
    std::vector<InputAction> m_actions;
    std::set<int> m_pressed;
    std::set<int> m_physicallyDown;
    bool m_failing = false;
    int m_endTypingCount = 0;
};

class FakeHotkeys : public Hotkeys {
public:
    bool Register(int id, int virtualKey, int modifiers) override;
    bool Unregister(int id) override;
    void SetHandler(std::function<void(int id)> handler) override { m_handler = std::move(handler); }
    void WaitForKeyRelease(int timeoutMs) override { m_releaseWaits.push_back(timeoutMs); }

    struct Entry {
        int virtualKey = 0;
        int modifiers = 0;
    };
    const std::map<int, Entry>& GetRegistered() const { return m_registered; }
    // Keys that another program holds: registering them fails.
    void SetTaken(int virtualKey, int modifiers) { m_taken.insert({virtualKey, modifiers}); }
    // Presses a registered hotkey; false when no hotkey has that id.
    bool Fire(int id);
    // The bounds of every WaitForKeyRelease so far.
    const std::vector<int>& GetReleaseWaits() const { return m_releaseWaits; }

private:
    std::map<int, Entry> m_registered;
    std::vector<int> m_releaseWaits;
    std::set<std::pair<int, int>> m_taken;
    std::function<void(int)> m_handler;
};

class FakeMouseEvents : public MouseEvents {
public:
    bool Start(std::function<void(const MouseEvent&)> handler) override;
    void Stop() override;
    bool IsRunning() const override { return static_cast<bool>(m_handler); }
    Point GetPointerPosition() override { return m_position; }
    ScreenSize GetScreenSize() override { return m_screen; }

    void SetPointerPosition(Point p) { m_position = p; }
    void SetScreenSize(ScreenSize size) { m_screen = size; }
    // How often Start was called.
    int GetStartCount() const { return m_starts; }
    // Delivers an event to the running observer (moving the pointer first); false when not running.
    bool Emit(const MouseEvent& event);

private:
    std::function<void(const MouseEvent&)> m_handler;
    Point m_position;
    ScreenSize m_screen{1280, 800};
    int m_starts = 0;
};

} // namespace qm::platform
