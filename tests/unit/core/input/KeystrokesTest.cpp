/*
 * Tests TypeTextByKeystrokes, the single-key helpers and SendMouseInput against the fake
 * platform's key injector, which records each key, character, pause and mouse action in order. The
 * fixture resets the fake platform before every test and sets the typing delay to 3, so each pause
 * shows up as Pause(3). The shift-return setting is a global, so it is set in SetUp and restored
 * in TearDown. ThrowingKeys throws part-way through typing so the test can check that held
 * modifiers are released and typing is ended.
 */
#include "core/input/Keystrokes.h"

#include "core/LiveOptions.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <stdexcept>
#include <vector>

using namespace qm;
using platform::FakeKeyInjector;
using platform::InputAction;
using platform::MouseButton;

namespace {

using Kind = InputAction::Kind;

// Builders for expected actions. The second field holds a virtual key, a code point, milliseconds
// or a button, depending on the kind. Characters are always recorded as down and pauses as up.
InputAction Key(int vk, bool down) {
    return {Kind::Key, vk, down};
}
InputAction Char(char32_t ch) {
    return {Kind::Char, static_cast<int>(ch), true};
}
InputAction Pause(int ms) {
    return {Kind::Pause, ms, false};
}
InputAction Mouse(MouseButton b, bool down) {
    return {Kind::Mouse, static_cast<int>(b), down};
}

class KeystrokesTest : public testing::Test {
protected:
    void SetUp() override {
        // Points at the freshly reset injector that the typing functions use when none is passed.
        keys = &platform::ResetFakePlatform().keys;
        GetLiveOptions().TypeInDelay = 3;
        UseShiftReturnForTypeIn = true;
    }
    void TearDown() override { UseShiftReturnForTypeIn = true; }
    FakeKeyInjector* keys = nullptr;
};

// Fails with an exception when a given key goes down, like a desktop call that throws half-way.
class ThrowingKeys : public FakeKeyInjector {
public:
    explicit ThrowingKeys(int failingKey) : m_failingKey(failingKey) {}
    // Throws only on the key-down of the chosen key. Every other event is passed on and recorded
    // as usual.
    bool SendKey(int virtualKey, bool down) override {
        if (down && virtualKey == m_failingKey)
            throw std::runtime_error("key refused");
        return FakeKeyInjector::SendKey(virtualKey, down);
    }

private:
    int m_failingKey;
};

} // namespace

// "\r\n" counts as one line break: Shift down, Return down and up, Shift up, then a single pause.
// Every character is followed by a pause of TypeInDelay. Typing ends exactly once and leaves no
// key held.
TEST_F(KeystrokesTest, LineBreakBecomesShiftReturnAndEveryStepPauses) {
    GetLiveOptions().TypeInDelay = 7;
    TypeTextByKeystrokes(u"a\r\nb");
    std::vector<InputAction> expected{Char(U'a'),
                                      Pause(7),
                                      Key(VK_SHIFT, true),
                                      Key(VK_RETURN, true),
                                      Key(VK_RETURN, false),
                                      Key(VK_SHIFT, false),
                                      Pause(7),
                                      Char(U'b'),
                                      Pause(7)};
    EXPECT_EQ(keys->GetActions(), expected);
    EXPECT_EQ(keys->GetEndTypingCount(), 1);
    EXPECT_TRUE(keys->GetPressedKeys().empty());
}

// A plain Return replaces the Shift+Return chord. The lone "\r" produces no action and no pause,
// so only one pause is recorded.
TEST_F(KeystrokesTest, WithoutTheShiftSettingALineBreakIsAPlainReturnAndABareCrIsNothing) {
    UseShiftReturnForTypeIn = false;
    TypeTextByKeystrokes(u"\r\n\r");
    std::vector<InputAction> expected{Key(VK_RETURN, true), Key(VK_RETURN, false), Pause(3)};
    EXPECT_EQ(keys->GetActions(), expected);
}

TEST_F(KeystrokesTest, EmptyTextOrLeadingNulTypesNothing) {
    TypeTextByKeystrokes(u"");
    // The explicit length of 3 hands the function the characters after the NUL. It still types
    // nothing, because typing stops at the first NUL.
    TypeTextByKeystrokes(std::u16string_view(u"\0ab", 3));
    EXPECT_TRUE(keys->GetActions().empty());
}

// A valid surrogate pair becomes one character. A high surrogate followed by 'y', and a trailing
// lone low surrogate, each become U+FFFD, which is the EF BF BD in the UTF-8 text.
TEST_F(KeystrokesTest, SurrogatePairIsOneCharacterAndAHalfPairIsReplaced) {
    TypeTextByKeystrokes(std::u16string(u"x\U0001F600") + u'\xD800' + u"y" + u'\xDC00');
    std::vector<InputAction> expected{Char(U'x'), Pause(3), Char(U'\U0001F600'), Pause(3), Char(U'\uFFFD'), Pause(3),
                                      Char(U'y'), Pause(3), Char(U'\uFFFD'),     Pause(3)};
    EXPECT_EQ(keys->GetActions(), expected);
    EXPECT_EQ(keys->GetTypedText(), "x😀\xEF\xBF\xBDy\xEF\xBF\xBD");
}

TEST_F(KeystrokesTest, WxStringTextIsTypedAsItsCharacters) {
    GetLiveOptions().TypeInDelay = -5;
    TypeTextByKeystrokes(wxString::FromUTF8("Grüße € 漢字 😀"));
    EXPECT_EQ(keys->GetTypedText(), "Grüße € 漢字 😀");
    // Index 1 is the pause after the first character. Its negative delay is clamped to 0.
    EXPECT_EQ(keys->GetActions().at(1), Pause(0)) << "a negative delay waits nothing";
}

TEST_F(KeystrokesTest, KeyFunctionsSendDownAndUp) {
    SendKeyDown(VK_CONTROL);
    // SendKeyPress sends down and then up. The Control key sent around it is neither released nor
    // repeated.
    SendKeyPress('V');
    SendKeyUp(VK_CONTROL);
    std::vector<InputAction> expected{Key(VK_CONTROL, true), Key('V', true), Key('V', false), Key(VK_CONTROL, false)};
    EXPECT_EQ(keys->GetActions(), expected);
}

// Left down, left up and middle up come out in that order whatever order the flags are given in.
// Both X flags together, an X button value other than 1 or 2 in the low byte, and move or wheel
// flags produce nothing.
TEST_F(KeystrokesTest, MouseFlagsBecomeButtons) {
    struct Case {
        int flags;
        int xButton;
        std::vector<InputAction> expected;
    };
    const Case cases[] = {
        {MOUSEEVENTF_XDOWN, XBUTTON2, {Mouse(MouseButton::X2, true)}},
        {MOUSEEVENTF_XUP, 0x101, {Mouse(MouseButton::X1, false)}}, // only the low 8 bits count
        {MOUSEEVENTF_XDOWN | MOUSEEVENTF_XUP, XBUTTON2, {}},
        {MOUSEEVENTF_XDOWN, 0, {}},
        {MOUSEEVENTF_XDOWN, 3, {}},
        {MOUSEEVENTF_RIGHTUP, 0, {Mouse(MouseButton::Right, false)}},
        {MOUSEEVENTF_MIDDLEUP | MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP,
         0,
         {Mouse(MouseButton::Left, true), Mouse(MouseButton::Left, false), Mouse(MouseButton::Middle, false)}},
        {MOUSEEVENTF_MOVE | MOUSEEVENTF_WHEEL, 0, {}},
    };
    for (const auto& c : cases) {
        // Cleared per case so that each case's actions are compared alone.
        keys->ClearActions();
        SendMouseInput(c.flags, c.xButton);
        EXPECT_EQ(keys->GetActions(), c.expected) << "flags " << c.flags << " button " << c.xButton;
    }
}

TEST_F(KeystrokesTest, AFailureHalfWayLeavesNoModifierHeldAndEndsTheTyping) {
    ThrowingKeys throwing(VK_RETURN);
    // Typing fails at the line break's Return. Shift, already down, is still released, and the
    // typing is still ended.
    EXPECT_THROW(TypeTextByKeystrokes(throwing, u"a\nb"), std::runtime_error);
    EXPECT_TRUE(throwing.GetPressedKeys().empty());
    EXPECT_EQ(throwing.GetActions().back(), Key(VK_SHIFT, false));
    EXPECT_EQ(throwing.GetEndTypingCount(), 1);

    keys->SetFailing(true);
    // A failing injector refuses keys without throwing. Typing goes on to the end, and only the
    // three pauses (after 'a', the line break and 'b') are recorded.
    TypeTextByKeystrokes(u"a\nb");
    EXPECT_EQ(keys->GetEndTypingCount(), 1) << "refused keys do not stop the typing";
    EXPECT_EQ(keys->GetActions().size(), 3u) << "the three pauses";
}
