// The paste target and keystroke on the fake desktop: which window becomes the target, the target brought to the
// front before the keys, Ctrl+V and Shift+Insert, and the primary selection offered and put back.
#include "ui/shell/PasteKeystroke.h"
#include "platform/api/VirtualKeys.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qm::platform::ClipFormat;
using qm::platform::FakePlatform;
using qm::platform::InputAction;
using qm::platform::WindowId;
using Kind = InputAction::Kind;

namespace {

constexpr int kOwnPid = 4242;
constexpr WindowId kEditor = 100, kTerminal = 200, kOurWindow = 300, kOtherOfOurs = 301;

ClipFormat Text(const std::string& text) {
    return {"CF_UNICODETEXT", qm::platform::Bytes(text.begin(), text.end()), false};
}

std::string TextOf(const std::vector<ClipFormat>& formats) {
    for (const auto& f : formats)
        if (f.name == "CF_UNICODETEXT")
            return std::string(f.data.begin(), f.data.end());
    return {};
}

struct Desktop {
    Desktop() {
        fake.windows.AddWindow(kEditor, {"Editor", 11});
        fake.windows.AddWindow(kTerminal, {"xterm", 12});
        fake.windows.AddWindow(kOurWindow, {"Quillmere", kOwnPid});
        fake.windows.AddWindow(kOtherOfOurs, {"Preview", kOwnPid});
        fake.windows.SetForegroundChangeListener(
            [this](WindowId window) { target.NoteForeground(fake.windows, window, now); });
    }

    std::vector<InputAction> Keys() const {
        std::vector<InputAction> keys;
        for (const auto& a : fake.keys.GetActions())
            if (a.kind == Kind::Key)
                keys.push_back(a);
        return keys;
    }

    qm::shell::PasteWait Wait(std::function<void(int)> pause) {
        return {[this] { return now; }, std::move(pause), 1000};
    }

    FakePlatform fake;
    WindowId targetWindow = 0;
    std::uint32_t now = 0;
    qm::shell::PasteTarget target{targetWindow, kOwnPid};
};

const std::vector<InputAction> kCtrlV = {{Kind::Key, qm::VK_CONTROL, true},
                                         {Kind::Key, 'V', true},
                                         {Kind::Key, 'V', false},
                                         {Kind::Key, qm::VK_CONTROL, false}};
const std::vector<InputAction> kShiftInsert = {{Kind::Key, qm::VK_SHIFT, true},
                                               {Kind::Key, qm::VK_INSERT, true},
                                               {Kind::Key, qm::VK_INSERT, false},
                                               {Kind::Key, qm::VK_SHIFT, false}};

} // namespace

TEST(PasteTarget, TheLastWindowOfAnotherProgramInFrontIsTheTarget) {
    Desktop d;
    d.fake.windows.SetForegroundWindow(kEditor);
    EXPECT_EQ(d.targetWindow, kEditor);
    // Our own windows coming to the front leave the target alone.
    d.fake.windows.SetForegroundWindow(kOurWindow);
    d.fake.windows.SetForegroundWindow(kOtherOfOurs);
    EXPECT_EQ(d.targetWindow, kEditor);
    d.fake.windows.SetForegroundWindow(kTerminal);
    EXPECT_EQ(d.targetWindow, kTerminal);
    // A window the desktop cannot tell the program of still counts: it may be the user's editor.
    EXPECT_TRUE(d.target.NoteForeground(d.fake.windows, 999, 0));
    EXPECT_FALSE(d.target.NoteForeground(d.fake.windows, 0, 0));
    EXPECT_EQ(d.targetWindow, 999u);
}

TEST(PasteTarget, WhileOurWindowHandsTheFrontBackTheWindowManagersPickIsNotTheTarget) {
    Desktop d;
    d.fake.windows.SetForegroundWindow(kEditor);
    d.fake.windows.SetForegroundWindow(kOurWindow);
    d.target.BeginHandBack(d.now);
    // Our window hid: the window manager brings up another window before ours gives the front back.
    d.fake.windows.SetForegroundWindow(kTerminal);
    EXPECT_EQ(d.targetWindow, kEditor);
    d.fake.windows.SetForegroundWindow(kEditor);
    EXPECT_FALSE(d.target.IsHandingBack());
    // From here the user's own switch counts again.
    d.fake.windows.SetForegroundWindow(kTerminal);
    EXPECT_EQ(d.targetWindow, kTerminal);

    // A hand-back that never arrives stops holding after a second.
    d.target.BeginHandBack(d.now);
    d.now += 999;
    d.fake.windows.SetForegroundWindow(kEditor);
    EXPECT_EQ(d.targetWindow, kTerminal);
    d.now += 1;
    d.fake.windows.SetForegroundWindow(kOurWindow);
    d.fake.windows.SetForegroundWindow(kEditor);
    EXPECT_EQ(d.targetWindow, kEditor);
}

TEST(PasteKeystroke, TheTargetIsBroughtToTheFrontBeforeTheKeysWhenAnotherWindowIsThere) {
    Desktop d;
    d.fake.windows.SetForegroundWindow(kEditor);
    d.fake.windows.SetForegroundWindow(kTerminal);
    d.targetWindow = kEditor; // the user came from the editor
    std::size_t keysWhenActivated = 99;
    d.fake.windows.SetForegroundChangeListener([&](WindowId) { keysWhenActivated = d.Keys().size(); });
    ASSERT_TRUE(qm::shell::SendPasteKeys(d.fake, d.targetWindow, true, d.Wait({})));
    EXPECT_EQ(d.fake.windows.GetActivations(), (std::vector<WindowId>{kEditor}));
    EXPECT_EQ(keysWhenActivated, 0u);
    EXPECT_EQ(d.Keys(), kCtrlV);

    // Already in front: no activation; no target at all: the keys go where the front is.
    Desktop front;
    front.fake.windows.SetForegroundWindow(kEditor);
    ASSERT_TRUE(qm::shell::SendPasteKeys(front.fake, kEditor, true, front.Wait({})));
    ASSERT_TRUE(qm::shell::SendPasteKeys(front.fake, 0, true, front.Wait({})));
    EXPECT_TRUE(front.fake.windows.GetActivations().empty());
    EXPECT_EQ(front.Keys().size(), 2 * kCtrlV.size());
}

TEST(PasteKeystroke, ShiftInsertOffersTheClipAsPrimaryAndPutsThePreviousBackOnceTheTargetTookIt) {
    Desktop d;
    d.fake.windows.SetForegroundWindow(kTerminal);
    d.fake.clipboard.Write({Text("the clip")});
    d.fake.primary.PushFromOtherProgram({Text("selected in the terminal")}, kTerminal);

    std::string primaryAtKeys;
    int pauses = 0;
    auto pause = [&](int) {
        if (pauses++ == 0) {
            primaryAtKeys = TextOf(d.fake.primary.GetContent());
            d.fake.primary.SimulateRequest(); // the terminal fetches PRIMARY
        }
        d.now += 5;
    };
    ASSERT_TRUE(qm::shell::SendPasteKeys(d.fake, kTerminal, false, d.Wait(pause)));
    EXPECT_EQ(d.Keys(), kShiftInsert);
    EXPECT_EQ(primaryAtKeys, "the clip");
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(TextOf(d.fake.primary.GetContent()), "selected in the terminal");
    // The clipboard is left as the paste put it: restoring it is the paste's business.
    EXPECT_EQ(TextOf(d.fake.clipboard.GetContent()), "the clip");
}

TEST(PasteKeystroke, AProgramThatTakesTheClipboardEndsTheWaitAndAnEmptyPrimaryStaysEmpty) {
    Desktop d;
    d.fake.clipboard.Write({Text("the clip"), {"Clipboard Viewer Ignore", {}, true}});
    int pauses = 0;
    auto pause = [&](int) {
        if (pauses++ == 2)
            d.fake.clipboard.SimulateRequest(); // a GTK entry pastes the clipboard on Shift+Insert
        d.now += 5;
    };
    ASSERT_TRUE(qm::shell::SendPasteKeys(d.fake, 0, false, d.Wait(pause)));
    EXPECT_EQ(pauses, 3);
    EXPECT_TRUE(d.fake.primary.GetContent().empty());
    EXPECT_TRUE(d.fake.primary.IsOwnedByUs());
}

TEST(PasteKeystroke, WhenNothingTakesTheClipThePrimarySelectionComesBackAfterTheBound) {
    Desktop d;
    d.fake.clipboard.Write({Text("the clip")});
    d.fake.primary.PushFromOtherProgram({Text("earlier")});
    int pauses = 0;
    auto pause = [&](int ms) {
        ++pauses;
        d.now += static_cast<std::uint32_t>(ms);
    };
    ASSERT_TRUE(qm::shell::SendPasteKeys(d.fake, 0, false, d.Wait(pause)));
    EXPECT_EQ(pauses, 200); // 1000 ms in steps of 5, the event loop running in each
    EXPECT_EQ(TextOf(d.fake.primary.GetContent()), "earlier");
}

TEST(PasteKeystroke, AnEmptyClipboardSendsTheKeysAndLeavesThePrimarySelectionAlone) {
    Desktop d;
    d.fake.primary.PushFromOtherProgram({Text("earlier")});
    ASSERT_TRUE(qm::shell::SendPasteKeys(d.fake, 0, false, d.Wait([](int) {})));
    EXPECT_EQ(d.Keys(), kShiftInsert);
    EXPECT_EQ(d.fake.primary.GetWriteCount(), 0);
    EXPECT_EQ(TextOf(d.fake.primary.GetContent()), "earlier");
}
