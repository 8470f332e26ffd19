/*
 * Pauses and key checks go through the platform's key injector when there is one; otherwise they
 * fall back on the toolkit. The fallback pause is a loop that yields to non-input events and
 * sleeps 1 ms until its deadline. The fallback key check is wxGetKeyState, for the three modifiers
 * that ToolkitKey maps. WaitForModifiersReleased polls IsKeyHeld every 15 ms through
 * PauseKeepingEvents, so the program's own events keep being served while it waits.
 */
#include "ui/snippets/SnippetWaits.h"

#include "platform/api/Platform.h"
#include "platform/api/VirtualKeys.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <chrono>

namespace qm::snippets {

namespace {

// Null when no platform is set up or it has no injector; each caller then takes the toolkit path.
platform::KeyInjector* Keys() {
    platform::Platform* platform = platform::PeekPlatform();
    return platform ? platform->GetKeyInjector() : nullptr;
}

// Only Ctrl, Shift and Alt (VK_MENU) have toolkit codes here; any other key gives WXK_NONE, which
// IsKeyHeld reports as not held.
wxKeyCode ToolkitKey(int virtualKey) {
    switch (virtualKey) {
    case VK_CONTROL:
        return WXK_CONTROL;
    case VK_SHIFT:
        return WXK_SHIFT;
    case VK_MENU:
        return WXK_ALT;
    default:
        return WXK_NONE;
    }
}

} // namespace

void PauseKeepingEvents(int milliseconds) {
    if (platform::KeyInjector* keys = Keys()) {
        keys->Pause(milliseconds);
        return;
    }
    // With zero or negative milliseconds the deadline has already passed, so the do-while yields
    // exactly once and skips the sleep.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        // User input stays queued, so clicks and keystrokes are not handled mid-wait; timers,
        // paint and clipboard requests still run.
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT);
        if (milliseconds > 0)
            wxMilliSleep(1);
    } while (std::chrono::steady_clock::now() < end);
}

bool IsKeyHeld(int virtualKey) {
    if (platform::KeyInjector* keys = Keys())
        return keys->IsKeyDown(virtualKey);
    const wxKeyCode key = ToolkitKey(virtualKey);
    return key != WXK_NONE && wxGetKeyState(key);
}

bool WaitForModifiersReleased(bool onlyCtrl, int boundMs) {
    const auto held = [onlyCtrl] {
        return IsKeyHeld(VK_CONTROL) || (!onlyCtrl && (IsKeyHeld(VK_SHIFT) || IsKeyHeld(VK_MENU)));
    };
    // The deadline is checked only while a key is still held; with boundMs 3000 and Ctrl held
    // throughout, that is roughly 200 polls of 15 ms before false.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (held()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        PauseKeepingEvents(15);
    }
    return true;
}

} // namespace qm::snippets
