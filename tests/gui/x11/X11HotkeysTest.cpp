// Global hotkeys on a real X server, pressed by xdotool as from any application: each lock state, held keys, the
// keyboard our grab holds until the key is let go, combinations another client holds, and keyboard-mapping changes.
#include <gtest/gtest.h>

#include "common/GuiPump.h"
#include "common/Subprocess.h"
#include "common/XdoTool.h"
#include "platform/api/VirtualKeys.h"
#include "platform/x11/X11Hotkeys.h"
#include "platform/x11/X11KeyTable.h"

#include <wx/app.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <vector>

using namespace qm;
using namespace qm::test;
using qm::platform::x11::X11Hotkeys;
using Clock = std::chrono::steady_clock;

namespace {

// A client of its own, as another program on the desktop.
struct OtherClient {
    OtherClient() : display(XOpenDisplay(nullptr)) {}
    ~OtherClient() {
        if (display)
            XCloseDisplay(display);
    }
    static int Ignore(Display*, XErrorEvent* e) {
        lastError = e->error_code;
        return 0;
    }
    // True when the server accepted the grab.
    bool GrabKey(int keycode, unsigned mask) {
        lastError = 0;
        auto previous = XSetErrorHandler(&Ignore);
        XGrabKey(display, keycode, mask, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
        XSync(display, False);
        XSetErrorHandler(previous);
        return lastError == 0;
    }
    void UngrabKey(int keycode, unsigned mask) {
        XUngrabKey(display, keycode, mask, DefaultRootWindow(display));
        XSync(display, False);
    }
    // True when nobody holds the keyboard (the grab is given back at once).
    bool KeyboardIsFree() {
        const int result =
            XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
        XUngrabKeyboard(display, CurrentTime);
        XSync(display, False);
        return result == GrabSuccess;
    }
    int Keycode(KeySym keysym) { return XKeysymToKeycode(display, keysym); }
    // A keycode that carries no symbol.
    int SpareKeycode() {
        int min = 0, max = 0, per = 0;
        XDisplayKeycodes(display, &min, &max);
        KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(min), max - min + 1, &per);
        int spare = 0;
        for (int k = max; k >= min && !spare; --k) {
            bool empty = true;
            for (int c = 0; c < per; ++c)
                empty = empty && syms[(k - min) * per + c] == NoSymbol;
            if (empty)
                spare = k;
        }
        XFree(syms);
        return spare;
    }
    static inline int lastError = 0;
    Display* display;
};

class X11HotkeysTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(hotkeys.IsAvailable());
        hotkeys.SetHandler([this](int id) { fired.push_back(id); });
    }
    void TearDown() override {
        XDo({"keyup", "ctrl", "shift", "alt", "d", "k", "F12"});
        for (const char* lockKey : {"Num_Lock", "Caps_Lock"})
            if (LockIsOn(lockKey))
                XDo({"key", lockKey});
    }
    bool LockIsOn(const std::string& key) {
        auto out = RunCommand({"xset", "q"});
        const std::string name = key == "Num_Lock" ? "Num Lock:" : "Caps Lock:";
        if (!out)
            return false;
        auto at = out->find(name);
        return at != std::string::npos && out->compare(out->find_first_not_of(' ', at + name.size()), 2, "on") == 0;
    }
    bool FiredExactly(const std::vector<int>& ids) {
        PumpUntil([&] { return fired.size() >= ids.size(); }, 3000);
        Pump(150); // nothing more comes
        return fired == ids;
    }

    X11Hotkeys hotkeys;
    std::vector<int> fired;
};

TEST_F(X11HotkeysTest, AHotkeyArrivesWithItsIdInEveryLockState) {
    ASSERT_TRUE(hotkeys.Register(1, 'D', platform::kModControl));
    ASSERT_TRUE(hotkeys.Register(2, VK_UP, platform::kModControl | platform::kModShift));
    XDo({"key", "ctrl+d"});
    EXPECT_TRUE(FiredExactly({1}));
    XDo({"key", "ctrl+shift+Up"});
    EXPECT_TRUE(FiredExactly({1, 2}));
    XDo({"key", "d", "shift+d", "ctrl+alt+d"});
    EXPECT_TRUE(FiredExactly({1, 2})) << "other modifiers are other combinations";

    for (const char* lockKey : {"Num_Lock", "Caps_Lock", "Num_Lock"}) {
        fired.clear();
        XDo({"key", lockKey});
        XDo({"key", "ctrl+d"});
        EXPECT_TRUE(FiredExactly({1})) << "after " << lockKey << " (num " << LockIsOn("Num_Lock") << ", caps "
                                       << LockIsOn("Caps_Lock") << ")";
    }
}

TEST_F(X11HotkeysTest, AHeldKeyActsOnceAndHoldsTheKeyboardUntilItIsLetGo) {
    ASSERT_TRUE(hotkeys.Register(1, 'D', platform::kModControl));
    OtherClient other;
    ASSERT_TRUE(RunCommand({"xset", "r", "on"})) << "the server repeats a held key, as on a desktop";
    XDo({"keydown", "ctrl+d"});
    Pump(1000);
    EXPECT_EQ(fired, std::vector<int>{1}) << "repeats are dropped";
    EXPECT_FALSE(other.KeyboardIsFree()) << "our grab holds the keyboard while the key is down";

    // Let go a little later: the wait ends with the release, events running meanwhile.
    Subprocess release({"sh", "-c", "sleep 0.3; xdotool keyup d"});
    const auto start = Clock::now();
    hotkeys.WaitForKeyRelease(5000);
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    EXPECT_LT(waited, std::chrono::milliseconds(3000));
    EXPECT_TRUE(other.KeyboardIsFree());
    XDo({"keyup", "ctrl"});

    // Never let go: past the bound the keyboard is given back.
    XDo({"keydown", "ctrl+d"});
    ASSERT_TRUE(PumpUntil([&] { return fired.size() == 2; }));
    EXPECT_FALSE(other.KeyboardIsFree());
    const auto boundStart = Clock::now();
    hotkeys.WaitForKeyRelease(300);
    EXPECT_LT(Clock::now() - boundStart, std::chrono::milliseconds(2000));
    EXPECT_TRUE(other.KeyboardIsFree());
    XDo({"keyup", "d", "ctrl"});
    Pump(100);
    XDo({"key", "ctrl+d"});
    EXPECT_TRUE(FiredExactly({1, 1, 1})) << "a new press after the lost release counts";
    hotkeys.WaitForKeyRelease(1000); // returns at once: no key down
}

TEST_F(X11HotkeysTest, AKeyPressedDuringTheGrabAndReleasedAfterItCountsAgain) {
    const int withShift = platform::kModControl | platform::kModShift;
    ASSERT_TRUE(hotkeys.Register(2, VK_UP, withShift));
    ASSERT_TRUE(hotkeys.Register(3, VK_DOWN, withShift));
    XDo({"keydown", "ctrl+shift+Up"});
    XDo({"keydown", "Down"}); // while Up holds the grab
    EXPECT_TRUE(FiredExactly({2, 3}));
    XDo({"keyup", "Up"}); // the grab ends: Down's release goes elsewhere
    XDo({"keyup", "Down"});
    Pump(100);
    XDo({"key", "Down"});
    XDo({"key", "Up"});
    EXPECT_TRUE(FiredExactly({2, 3, 3, 2}));
    XDo({"keyup", "ctrl", "shift"});
}

TEST_F(X11HotkeysTest, ACombinationAnotherClientHoldsIsRefusedAndLeavesNothingGrabbed) {
    OtherClient other;
    const int k = other.Keycode(XK_k);
    // The other client holds only the Caps Lock variant: ours fails after its first variant succeeded.
    ASSERT_TRUE(other.GrabKey(k, ControlMask | Mod1Mask | LockMask));
    EXPECT_FALSE(hotkeys.Register(7, 'K', platform::kModControl | platform::kModAlt));
    EXPECT_TRUE(hotkeys.GetGrabbedKeycodes(7).empty());
    EXPECT_TRUE(other.GrabKey(k, ControlMask | Mod1Mask)) << "the variant ours had taken was given back";
    other.UngrabKey(k, ControlMask | Mod1Mask);
    other.UngrabKey(k, ControlMask | Mod1Mask | LockMask);
    EXPECT_TRUE(hotkeys.Register(7, 'K', platform::kModControl | platform::kModAlt));
    EXPECT_FALSE(other.GrabKey(k, ControlMask | Mod1Mask | Mod2Mask)) << "ours now, with Num Lock too";

    // The same combination twice from one client is not refused by the server: we refuse it.
    EXPECT_FALSE(hotkeys.Register(8, 'K', platform::kModControl | platform::kModAlt));
    // A new combination under an id replaces the old one.
    EXPECT_TRUE(hotkeys.Register(7, 'K', platform::kModControl));
    EXPECT_TRUE(other.GrabKey(k, ControlMask | Mod1Mask));
    other.UngrabKey(k, ControlMask | Mod1Mask);
    EXPECT_TRUE(hotkeys.Unregister(7));
    EXPECT_FALSE(hotkeys.Unregister(7));
    EXPECT_TRUE(other.GrabKey(k, ControlMask));
}

TEST_F(X11HotkeysTest, GrabsFollowTheKeyboardMappingButNotKeysLentToTypeIn) {
    OtherClient other;
    const int f12 = other.Keycode(XK_F12);
    const int f11 = other.Keycode(XK_F11);
    const int spare = other.SpareKeycode();
    ASSERT_TRUE(f12 && f11 && spare);
    ASSERT_TRUE(hotkeys.Register(3, VK_F1 + 11, platform::kModControl));
    EXPECT_EQ(hotkeys.GetGrabbedKeycodes(3), std::vector<int>{f12});

    auto mapping = [](int keycode, const std::string& keysym) {
        return RunCommand({"xmodmap", "-e", "keycode " + std::to_string(keycode) + " = " + keysym}).has_value();
    };
    // A key lent to a character by type-in carries F12 for a moment: no grab goes there.
    platform::x11::SetKeycodeBorrowed(spare, true);
    ASSERT_TRUE(mapping(spare, "F12 F12"));
    Pump(300);
    hotkeys.Drain();
    EXPECT_EQ(hotkeys.GetGrabbedKeycodes(3), std::vector<int>{f12});
    ASSERT_TRUE(mapping(spare, ""));
    platform::x11::SetKeycodeBorrowed(spare, false);

    // The F11 and F12 keys swap: the hotkey moves to the key that now gives F12.
    ASSERT_TRUE(mapping(f12, "F11 F11 F11") && mapping(f11, "F12 F12 F12"));
    EXPECT_TRUE(PumpUntil([&] { return hotkeys.GetGrabbedKeycodes(3) == std::vector<int>{f11}; }));
    XDo({"key", "ctrl+F12"});
    EXPECT_TRUE(FiredExactly({3}));
    EXPECT_TRUE(other.GrabKey(f12, ControlMask)) << "the old key is free again";
    other.UngrabKey(f12, ControlMask);
    mapping(f12, "F12 F12 F12");
    mapping(f11, "F11 F11 F11");
    EXPECT_TRUE(PumpUntil([&] { return hotkeys.GetGrabbedKeycodes(3) == std::vector<int>{f12}; }));
}

} // namespace
