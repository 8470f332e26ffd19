#include "platform/x11/X11Platform.h"

#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Processes.h"
#include "platform/x11/X11Windows.h"

namespace qm::platform {

Platform& GetPlatform() {
    if (!PeekPlatform())
        SetPlatform(CreatePlatform());
    return *PeekPlatform();
}

std::unique_ptr<Platform> CreatePlatform() {
    return std::make_unique<x11::X11Platform>();
}

namespace x11 {

X11Platform::X11Platform() : m_display(std::make_unique<X11Display>()), m_processes(std::make_unique<X11Processes>()) {
    if (m_display->IsOpen())
        m_windows = std::make_unique<X11Windows>(*m_display);
}

X11Platform::~X11Platform() = default;

KeyInjector* X11Platform::GetKeyInjector() {
    if (!m_keyInjector)
        m_keyInjector = std::make_unique<X11KeyInjector>();
    return m_keyInjector->IsAvailable() ? m_keyInjector.get() : nullptr;
}

Clipboard* X11Platform::GetClipboard() {
    if (!m_clipboard && GetDisplay())
        m_clipboard = std::make_unique<X11Clipboard>("CLIPBOARD");
    return m_clipboard && m_clipboard->IsUsable() ? m_clipboard.get() : nullptr;
}

Clipboard* X11Platform::GetPrimarySelection() {
    if (!m_primary && GetDisplay())
        m_primary = std::make_unique<X11Clipboard>("PRIMARY");
    return m_primary && m_primary->IsUsable() ? m_primary.get() : nullptr;
}

} // namespace x11
} // namespace qm::platform
