/*
 * Records input instead of sending it. Each successful key, character or mouse send appends an
 * InputAction. SetFailing makes sends return false and record nothing, but pauses are still
 * recorded. FakeHotkeys refuses a key and modifier pair that another program holds or that a
 * different id already uses, and Fire calls the handler the same way a press would.
 * FakeMouseEvents keeps one handler between Start and Stop, and Emit moves the pointer before it
 * delivers the event.
 */
#include "platform/fake/FakeInput.h"

#include "platform/api/ClipConvert.h"

namespace qm::platform {

bool FakeKeyInjector::SendKey(int virtualKey, bool down) {
    if (m_failing)
        return false;
    m_actions.push_back({InputAction::Kind::Key, virtualKey, down});
    // The pressed set ignores repeats: two downs leave one entry, and releasing a key that was
    // never pressed changes nothing.
    if (down)
        m_pressed.insert(virtualKey);
    else
        m_pressed.erase(virtualKey);
    return true;
}

bool FakeKeyInjector::TypeCharacter(char32_t ch) {
    if (m_failing)
        return false;
    m_actions.push_back({InputAction::Kind::Char, static_cast<int>(ch), true});
    return true;
}

bool FakeKeyInjector::SendMouseButton(MouseButton button, bool down) {
    if (m_failing)
        return false;
    m_actions.push_back({InputAction::Kind::Mouse, static_cast<int>(button), down});
    return true;
}

void FakeKeyInjector::Pause(int milliseconds) {
    // Recorded even while failing, with down false.
    m_actions.push_back({InputAction::Kind::Pause, milliseconds, false});
}

std::string FakeKeyInjector::GetTypedText() const {
    std::string out;
    for (const auto& a : m_actions) {
        // Only Char actions count: keys sent through SendKey add nothing, even when they would
        // produce text on a real keyboard.
        if (a.kind != InputAction::Kind::Char)
            continue;
        AppendUtf8(out, static_cast<char32_t>(a.code));
    }
    return out;
}

void FakeKeyInjector::SetPhysicalKeyDown(int virtualKey, bool down) {
    if (down)
        m_physicallyDown.insert(virtualKey);
    else
        m_physicallyDown.erase(virtualKey);
}

bool FakeHotkeys::Register(int id, int virtualKey, int modifiers) {
    // Keys held by another program are checked first.
    if (m_taken.count({virtualKey, modifiers}))
        return false;
    for (const auto& [otherId, e] : m_registered) {
        // The same id may register again: its own key is not a conflict, and a new key overwrites
        // its entry.
        if (otherId != id && e.virtualKey == virtualKey && e.modifiers == modifiers)
            return false;
    }
    m_registered[id] = {virtualKey, modifiers};
    return true;
}

bool FakeHotkeys::Unregister(int id) {
    return m_registered.erase(id) != 0;
}

bool FakeHotkeys::Fire(int id) {
    // An unknown id returns false without calling the handler; a registered id returns true even
    // when no handler is set.
    if (!m_registered.count(id))
        return false;
    if (m_handler)
        m_handler(id);
    return true;
}

bool FakeMouseEvents::Start(std::function<void(const MouseEvent&)> handler) {
    m_handler = std::move(handler);
    // Start always succeeds and replaces any earlier handler; each call is counted.
    ++m_starts;
    return true;
}

void FakeMouseEvents::Stop() {
    m_handler = nullptr;
}

bool FakeMouseEvents::Emit(const MouseEvent& event) {
    if (!m_handler)
        return false;
    // The position is set before the handler runs, so GetPointerPosition inside the handler
    // already answers the event's position.
    m_position = event.position;
    m_handler(event);
    return true;
}

} // namespace qm::platform
