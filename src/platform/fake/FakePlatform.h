// The test backend: every service in memory, with a control side for the test.
#pragma once

#include "platform/api/Platform.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeInput.h"
#include "platform/fake/FakeUiToolkit.h"

namespace qm::platform {

class FakePlatform : public Platform {
public:
    const char* GetName() const override { return "fake"; }
    Clipboard* GetClipboard() override { return &clipboard; }
    Clipboard* GetPrimarySelection() override { return &primary; }
    KeyInjector* GetKeyInjector() override { return &keys; }
    Hotkeys* GetHotkeys() override { return &hotkeys; }
    MouseEvents* GetMouseEvents() override { return &mouse; }
    Windows* GetWindows() override { return &windows; }
    Processes* GetProcesses() override { return &processes; }
    Autostart* GetAutostart() override { return &autostart; }
    UiToolkit* GetUiToolkit() override { return &uiToolkit; }

    FakeClipboard clipboard;
    FakeClipboard primary;
    FakeKeyInjector keys;
    FakeHotkeys hotkeys;
    FakeMouseEvents mouse;
    FakeWindows windows;
    FakeProcesses processes;
    FakeAutostart autostart;
    FakeUiToolkit uiToolkit;
};

// The process-wide platform as the fake (tests link only the fake backend).
FakePlatform& GetFakePlatform();

// Replaces the process-wide platform with a fresh fake and returns it.
FakePlatform& ResetFakePlatform();

} // namespace qm::platform
