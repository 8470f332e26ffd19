#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "common/XdoTool.h"
#include "core/input/Keystrokes.h"
#include "core/LiveOptions.h"
#include "platform/x11/X11Platform.h"

#include <gtest/gtest.h>

#include <csignal>

#include <fstream>
#include <functional>
#include <stdexcept>

using namespace qm;
using namespace qm::test;
using qm::platform::KeyInjector;
using qm::platform::MouseButton;

namespace {

std::string KeyboardMapping() {
    return RunCommand({"xmodmap", "-pke"}).value_or("xmodmap failed");
}

// A zenity entry dialog that has the keyboard focus; what it prints is the entry's text after Return.
class ZenityEntry {
public:
    explicit ZenityEntry(const std::string& title) : m_process({"zenity", "--entry", "--title=" + title}, true) {
        std::optional<std::string> found;
        WaitUntil([&] { return (found = FindWindow("^" + title + "$", m_process.GetPid())).has_value(); },
                  std::chrono::seconds(15));
        if (!found)
            return;
        m_focused = ActivateWithKeyboard(*found);
    }

    bool IsFocused() const { return m_focused; }
    pid_t GetPid() const { return m_process.GetPid(); }

    // Presses Return and returns what zenity printed (nullopt when it did not end).
    std::optional<std::string> Accept() {
        SendKeyPress(VK_RETURN);
        if (m_process.Wait(std::chrono::seconds(10)) != 0)
            return std::nullopt;
        return m_process.ReadOutput();
    }

private:
    Subprocess m_process;
    bool m_focused = false;
};

class X11KeyInjectorTest : public testing::Test {
protected:
    void SetUp() override {
        platform::SetPlatform(std::make_unique<platform::x11::X11Platform>());
        keys = platform::GetPlatform().GetKeyInjector();
        ASSERT_NE(keys, nullptr) << "no XTest on the display";
        GetLiveOptions().TypeInDelay = 3;
        UseShiftReturnForTypeIn = true;
        mappingBefore = KeyboardMapping();
    }

    void TearDown() override {
        EXPECT_EQ(KeyboardMapping(), mappingBefore) << "the keyboard mapping changed";
        for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN, VK_RMENU})
            EXPECT_FALSE(keys->IsKeyDown(vk)) << "key " << vk << " stayed pressed";
        platform::SetPlatform(nullptr);
    }

    KeyInjector* keys = nullptr;
    std::string mappingBefore;
};

// Passes everything to the real injector but throws at the n-th character, like a failure half-way.
class FailingAfter : public KeyInjector {
public:
    FailingAfter(KeyInjector& real, int characters) : m_real(real), m_left(characters) {}
    bool SendKey(int virtualKey, bool down) override { return m_real.SendKey(virtualKey, down); }
    bool TypeCharacter(char32_t ch) override {
        if (m_left-- == 0)
            throw std::runtime_error("typing failed");
        return m_real.TypeCharacter(ch);
    }
    void EndTyping() override { m_real.EndTyping(); }
    bool SendMouseButton(MouseButton button, bool down) override { return m_real.SendMouseButton(button, down); }
    void Pause(int milliseconds) override { m_real.Pause(milliseconds); }
    bool IsKeyDown(int virtualKey) override { return m_real.IsKeyDown(virtualKey); }

private:
    KeyInjector& m_real;
    int m_left;
};

} // namespace

TEST_F(X11KeyInjectorTest, TypesTextWithCharactersNoKeyCarriesIntoAGtkEntry) {
    const std::string texts[] = {
        "Grüße € 漢字 😀 x",
        // More distinct foreign characters than spare keys: borrowed keys are rebound on the way.
        "αβγδεζηθικλμνξοπρστυφχψω ÄÖÜ ąćęłńóśźż Hello, World! ~`!@#$%^&*()_+{}|:\"<>?",
        // The last character is still being looked up when the typing ends.
        "漢",
    };
    for (const auto& text : texts) {
        ZenityEntry entry("qm type-in");
        ASSERT_TRUE(entry.IsFocused());
        TypeTextByKeystrokes(wxString::FromUTF8(text));
        EXPECT_EQ(entry.Accept(), text + "\n");
    }
}

// A target kept from its events for a second (as on a busy machine) still gets every character: borrowed keys are
// rebound and given back only once it has handled the keys typed with them.
TEST_F(X11KeyInjectorTest, ATargetThatHandlesItsKeysLateStillGetsEveryCharacter) {
    const std::string text = "αβγδεζηθικλμνξοπρστυφχψω ü";
    ZenityEntry entry("qm late");
    ASSERT_TRUE(entry.IsFocused());
    kill(entry.GetPid(), SIGSTOP);
    Subprocess resume({"sh", "-c", "sleep 1; kill -CONT " + std::to_string(entry.GetPid())});
    TypeTextByKeystrokes(wxString::FromUTF8(text));
    EXPECT_EQ(resume.Wait(std::chrono::seconds(5)), 0);
    EXPECT_EQ(entry.Accept(), text + "\n");
}

TEST_F(X11KeyInjectorTest, CtrlVAndShiftInsertPasteTheClipboardIntoAGtkEntry) {
    struct Case {
        const char* name;
        std::function<void()> paste;
    };
    const Case cases[] = {
        {"Ctrl+V",
         [] {
             SendKeyDown(VK_CONTROL);
             SendKeyPress('V');
             SendKeyUp(VK_CONTROL);
         }},
        {"Shift+Insert",
         [] {
             SendKeyDown(VK_SHIFT);
             SendKeyPress(VK_INSERT);
             SendKeyUp(VK_SHIFT);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = std::string("pasted by ") + c.name + " ✓";
        auto file = MakeTempDir("clip") / "text";
        std::ofstream(file) << text;
        Subprocess owner({"xclip", "-quiet", "-selection", "clipboard", "-i", file.string()});
        ASSERT_TRUE(WaitUntil(
            [&] {
                return RunCommand({"xclip", "-o", "-selection", "clipboard"}, std::chrono::seconds(2)) == text;
            },
            std::chrono::seconds(10)));

        ZenityEntry entry("qm paste");
        ASSERT_TRUE(entry.IsFocused());
        c.paste();
        // The paste arrives asynchronously: select all until the selection (PRIMARY) holds the pasted text.
        bool pasted = WaitUntil(
            [&] {
                SendKeyDown(VK_CONTROL);
                SendKeyPress('A');
                SendKeyUp(VK_CONTROL);
                return RunCommand({"xclip", "-o", "-selection", "primary"}, std::chrono::seconds(2)) == text;
            },
            std::chrono::seconds(10));
        EXPECT_TRUE(pasted);
        EXPECT_EQ(entry.Accept(), text + "\n");
    }
}

TEST_F(X11KeyInjectorTest, TypingInterruptedByAnErrorGivesBackTheKeysAndReleasesShift) {
    ZenityEntry entry("qm interrupted");
    ASSERT_TRUE(entry.IsFocused());
    // Fails after two borrowed characters, and once while Shift is held for a line break.
    FailingAfter failing(*keys, 2);
    EXPECT_THROW(TypeTextByKeystrokes(failing, u"ü漢😀x"), std::runtime_error);
    EXPECT_EQ(KeyboardMapping(), mappingBefore);

    struct ThrowOnReturn : FailingAfter {
        using FailingAfter::FailingAfter;
        bool SendKey(int virtualKey, bool down) override {
            if (virtualKey == VK_RETURN && down)
                throw std::runtime_error("Return refused");
            return FailingAfter::SendKey(virtualKey, down);
        }
    } throwing(*keys, 100);
    EXPECT_THROW(TypeTextByKeystrokes(throwing, u"€\nx"), std::runtime_error);
    EXPECT_FALSE(keys->IsKeyDown(VK_SHIFT));
    EXPECT_EQ(entry.Accept(), "ü漢€\n");
}

TEST_F(X11KeyInjectorTest, KeysAndButtonsAreHeldUntilReleased) {
    SendKeyDown(VK_CONTROL);
    EXPECT_TRUE(keys->IsKeyDown(VK_CONTROL));
    EXPECT_FALSE(keys->IsKeyDown(VK_SHIFT));
    SendKeyUp(VK_CONTROL);
    EXPECT_FALSE(keys->IsKeyDown(VK_CONTROL));

    SendMouseInput(MOUSEEVENTF_LEFTDOWN, 0);
    EXPECT_TRUE(keys->IsKeyDown(VK_LBUTTON));
    SendMouseInput(MOUSEEVENTF_LEFTUP, 0);
    EXPECT_FALSE(keys->IsKeyDown(VK_LBUTTON));
    EXPECT_TRUE(keys->SendMouseButton(MouseButton::X1, true));
    EXPECT_TRUE(keys->SendMouseButton(MouseButton::X1, false));
    EXPECT_FALSE(keys->SendKey(0xFF, true)) << "a virtual key without a keysym";
}

TEST_F(X11KeyInjectorTest, CapsLockDoesNotChangeTheTypedTextAndStaysOn) {
    auto capsLockOn = [] {
        auto q = RunCommand({"xset", "q"});
        return q && q->find("Caps Lock:   on") != std::string::npos;
    };
    ASSERT_FALSE(capsLockOn());
    ASSERT_TRUE(RunCommand({"xdotool", "key", "Caps_Lock"}));
    struct CapsLockOff {
        ~CapsLockOff() { RunCommand({"xdotool", "key", "Caps_Lock"}); }
    } restore;
    ASSERT_TRUE(capsLockOn());

    ZenityEntry entry("qm caps lock");
    ASSERT_TRUE(entry.IsFocused());
    TypeTextByKeystrokes(wxString::FromUTF8("aB1!€üÄ"));
    EXPECT_TRUE(capsLockOn());
    EXPECT_EQ(entry.Accept(), "aB1!€üÄ\n");
}
