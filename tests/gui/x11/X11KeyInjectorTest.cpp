#include "common/ProgramUnderTest.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "common/XdoTool.h"
#include "core/input/Keystrokes.h"
#include "core/LiveOptions.h"
#include "platform/x11/X11Platform.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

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

// A window of the test's own that has the keyboard focus and writes down the text its key presses stand for, each
// looked up as it arrives (a borrowed key means its character only while it is bound), and counts the changes of
// the keyboard mapping that came between two of them.
class KeyRecorder {
public:
    KeyRecorder() {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = KeyPressMask | StructureNotifyMask | FocusChangeMask;
        m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), 0, 0, 200, 100, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
        XMapRaised(m_display, m_window);
        XSync(m_display, False);
        m_thread = std::thread([this] { Run(); });
    }
    ~KeyRecorder() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool IsFocused() const { return m_focused; }
    std::u32string Text() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }
    int ChangesBetweenKeys() const { return m_changesBetweenKeys; }
    // The changes of the keyboard mapping the window was told of (the server tells of one change once for every
    // keyboard device: notifications that come together count once).
    int MappingChanges() const { return m_mappingChanges; }

private:
    void Run() {
        while (!m_stop) {
            if (!XPending(m_display)) {
                if (!m_focused) {
                    XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
                    XFlush(m_display);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
                const auto now = std::chrono::steady_clock::now();
                if (now - m_lastNotification > std::chrono::milliseconds(20))
                    ++m_mappingChanges;
                m_lastNotification = now;
                m_changed = !Text().empty();
            } else if (event.type == FocusIn)
                m_focused = true;
            else if (event.type == FocusOut && event.xfocus.mode == NotifyNormal)
                m_focused = false; // the window manager handing the focus on from a window that went: take it back
            else if (event.type == KeyPress)
                Record(XLookupKeysym(&event.xkey, (event.xkey.state & ShiftMask) ? 1 : 0));
        }
    }
    void Record(KeySym keysym) {
        char32_t ch = 0;
        if (keysym == XK_Return)
            ch = U'\n';
        else if (keysym >= 0x20 && keysym <= 0xFF)
            ch = static_cast<char32_t>(keysym);
        else if ((keysym & 0xFF000000) == 0x01000000)
            ch = static_cast<char32_t>(keysym & 0xFFFFFF);
        else if (keysym == XK_Shift_L || keysym == XK_Shift_R)
            return;
        else
            ch = U'?';
        if (m_changed.exchange(false))
            ++m_changesBetweenKeys;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text += ch;
    }

    Display* m_display = nullptr;
    Window m_window = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_focused{false};
    std::atomic<bool> m_changed{false};
    std::atomic<int> m_changesBetweenKeys{0};
    std::atomic<int> m_mappingChanges{0};
    std::chrono::steady_clock::time_point m_lastNotification;
    std::mutex m_mutex;
    std::u32string m_text;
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
// rebound (the text has more distinct characters than the spare keys hold) and given back only once it has handled
// the keys typed with them. The GTK entry answers pings; xterm does not, and is watched until it sleeps again.
TEST_F(X11KeyInjectorTest, ATargetThatHandlesItsKeysLateStillGetsEveryCharacter) {
    const std::string text = "αβγδεζηθικλμνξοπρστυφχψω ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ ü";
    {
        SCOPED_TRACE("GTK entry");
        ZenityEntry entry("qm late");
        ASSERT_TRUE(entry.IsFocused());
        kill(entry.GetPid(), SIGSTOP);
        Subprocess resume({"sh", "-c", "sleep 1; kill -CONT " + std::to_string(entry.GetPid())});
        TypeTextByKeystrokes(wxString::FromUTF8(text));
        EXPECT_EQ(resume.Wait(std::chrono::seconds(5)), 0);
        EXPECT_EQ(entry.Accept(), text + "\n");
    }
    {
        SCOPED_TRACE("xterm");
        const auto file = MakeTempDir("xterm") / "typed";
        Subprocess xterm({"xterm", "-T", "qm xterm late", "-e", "sh", "-c", "stty raw -echo; cat > " + file.string()});
        std::optional<std::string> window;
        ASSERT_TRUE(WaitUntil([&] { return (window = FindWindow("^qm xterm late$", xterm.GetPid())).has_value(); },
                              std::chrono::seconds(15)));
        ASSERT_TRUE(ActivateWithKeyboard(*window));
        kill(xterm.GetPid(), SIGSTOP);
        Subprocess resume({"sh", "-c", "sleep 1; kill -CONT " + std::to_string(xterm.GetPid())});
        TypeTextByKeystrokes(wxString::FromUTF8(text));
        EXPECT_EQ(resume.Wait(std::chrono::seconds(5)), 0);
        EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(file).size() >= text.size(); }, std::chrono::seconds(10)));
        EXPECT_EQ(ReadFileBytes(file), text);
        // Gone, and the window manager has moved the focus on: a later window of this display keeps its focus.
        xterm.Signal(SIGKILL);
        xterm.Wait(std::chrono::seconds(5));
        EXPECT_TRUE(WaitUntil([&] { return FirstLineOf({"xdotool", "getwindowfocus"}) != *window; },
                              std::chrono::seconds(5)));
    }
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

TEST_F(X11KeyInjectorTest, LineBreaksAndBorrowedCharactersArriveInTheOrderOfTheText) {
    // Twelve lines of characters no key carries, with a Shift+Return between them.
    std::u32string expected;
    for (int line = 1; line <= 12; ++line) {
        const std::string number = (line < 10 ? "0" : "") + std::to_string(line);
        expected += U"Line" + std::u32string(number.begin(), number.end()) +
                    U" \u00FC \u20AC \u6F22\u5B57 \U0001F600 text end\n";
    }
    const wxString text(reinterpret_cast<const wchar_t*>(expected.c_str()));
    KeyRecorder recorder;
    ASSERT_TRUE(WaitUntil([&] { return recorder.IsFocused(); }, std::chrono::seconds(5)));
    TypeTextByKeystrokes(text);
    EXPECT_TRUE(WaitUntil([&] { return recorder.Text().size() >= expected.size(); }, std::chrono::seconds(10)));
    const std::u32string got = recorder.Text();
    EXPECT_TRUE(got == expected) << wxString(reinterpret_cast<const wchar_t*>(got.c_str())).utf8_string();
    // A target or an input method that takes a new mapping late would see the keys after it out of order.
    EXPECT_EQ(recorder.ChangesBetweenKeys(), 0) << "the keys were lent before the first character";
}

// Far more distinct characters than spare keys: the keys take the next characters of the text two at a time (the
// second with Shift), all in one change of the mapping, and change again only once the target has read the keys
// typed with them. A target that looks each key up as it arrives gets the text exact.
TEST_F(X11KeyInjectorTest, ManyDistinctCharactersArriveExactWithFewChangesOfTheMapping) {
    std::u32string expected;
    int borrowedPresses = 0;
    for (int line = 0; line < 12; ++line) {
        expected += U"L";
        expected += static_cast<char32_t>(U'0' + (line + 1) / 10);
        expected += static_cast<char32_t>(U'0' + (line + 1) % 10);
        expected += U' ';
        for (int i = 0; i < 20; ++i)
            expected += static_cast<char32_t>(0x4E00 + line * 20 + i);
        expected += U" \u00FC\u20AC\n";
        borrowedPresses += 22;
    }
    std::istringstream mapping(mappingBefore);
    int spareKeys = 0;
    for (std::string line; std::getline(mapping, line);)
        spareKeys += line.find_first_not_of(' ', line.find('=') + 1) == std::string::npos ? 1 : 0;
    ASSERT_GT(spareKeys, 0);

    KeyRecorder recorder;
    ASSERT_TRUE(WaitUntil([&] { return recorder.IsFocused(); }, std::chrono::seconds(5)));
    TypeTextByKeystrokes(wxString(reinterpret_cast<const wchar_t*>(expected.c_str())));
    EXPECT_TRUE(WaitUntil([&] { return recorder.Text().size() >= expected.size(); }, std::chrono::seconds(10)));
    const std::u32string got = recorder.Text();
    EXPECT_TRUE(got == expected) << wxString(reinterpret_cast<const wchar_t*>(got.c_str())).utf8_string();
    // Each change serves at least two characters a spare key; one more gives the keys back.
    const int batches = (borrowedPresses + 2 * spareKeys - 1) / (2 * spareKeys);
    EXPECT_TRUE(WaitUntil([&] { return KeyboardMapping() == mappingBefore; }, std::chrono::seconds(5)));
    EXPECT_LE(recorder.MappingChanges(), batches + 1);
}

// The keys are bound and given back through XKB, key by key: a layout of two groups comes back exactly as it was
// (rewriting the core mapping would give every key of the range a second and third group).
TEST_F(X11KeyInjectorTest, ALayoutWithTwoGroupsComesBackExactly) {
    auto keymap = [] { return RunCommand({"xkbcomp", "-xkb", std::getenv("DISPLAY"), "-"}); };
    if (!RunCommand({"setxkbmap", "-layout", "de,ru"}) || !keymap())
        GTEST_SKIP() << "setxkbmap or xkbcomp is missing";
    struct LayoutBack {
        ~LayoutBack() { RunCommand({"setxkbmap", "-layout", "us"}); }
    } back;
    const auto before = keymap();
    KeyRecorder recorder;
    ASSERT_TRUE(WaitUntil([&] { return recorder.IsFocused(); }, std::chrono::seconds(5)));
    const std::u32string text = U"Gr\u00FC\u00DFe \u20AC \u6F22\u5B57 \u0105\u0107\u0119\u0142";
    TypeTextByKeystrokes(wxString(reinterpret_cast<const wchar_t*>(text.c_str())));
    EXPECT_TRUE(WaitUntil([&] { return recorder.Text().size() >= text.size(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(recorder.Text() == text);
    EXPECT_EQ(keymap(), before);
}
