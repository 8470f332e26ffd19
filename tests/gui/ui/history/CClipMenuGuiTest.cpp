// The paste menu under Xvfb: where it opens, what it shows, and a chosen clip pasted into zenity, another program.
#include "gui/ui/kit/KitTestSupport.h"

#include "core/LiveOptions.h"
#include "core/clip/MCContentData.h"
#include "core/clip/MyClipboardBase.h"
#include "core/history/DuplicateCheckList.h"
#include "core/history/MyDataProvider.h"
#include "core/input/Keystrokes.h"
#include "core/snippets/SNDataBase.h"
#include "core/snippets/SNDataProvider.h"
#include "platform/api/Platform.h"
#include "platform/api/VirtualKeys.h"
#include "platform/api/Windows.h"
#include "platform/x11/X11Platform.h"
#include "ui/history/CClipMenu.h"
#include "ui/history/PasteSequence.h"
#include "ui/kit/PopupMenuAnchor.h"
#include "ui/kit/ThemePalette.h"
#include "unit/core/snippets/SnippetsFixture.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/imaglist.h>
#include <wx/timer.h>

#include <unistd.h>

using namespace qm::test;
using kit::Pump;
using kit::PumpUntil;
using kit::XDo;

namespace {

// Only trailing newlines and spaces are removed, so xdotool output such as "4194310\n" compares
// equal to a stored window id; leading whitespace stays, and an empty or all-blank string comes
// back empty.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// The main window's side of the menu: a history, snippets tabs, and the paste through the program's sequence.
class TestHost : public ClipMenuHost {
public:
    // Set by the fixture's SetUp and returned as is, so it is null until then; the host does not
    // own the provider.
    MyDataProvider* history = nullptr;
    // Handed out by copy from GetSnippetsTabs, while FindSnippetsProvider searches this vector as
    // it is at lookup time; clearing it after a menu is built makes every later lookup return
    // nullptr.
    std::vector<qm::history::SnippetsMenuTab> tabs;
    // The point the menu is placed against; the tests expect the menu's top-left corner 20 pixels
    // below it, e.g. (500, 300) gives (500, 320), except near the top of the screen.
    wxPoint caret{500, 300};
    // Every clip the menu hands over is recorded here, whether or not realPaste also sends it to
    // another window.
    std::vector<std::shared_ptr<MCContentDataBase>> pastedClips;
    std::vector<std::pair<wxString, std::shared_ptr<SNDataBase>>> pastedSnippets;
    // False by default, so PasteClip only records; only the zenity test turns it on to run the
    // whole paste sequence.
    bool realPaste = false;
    // Zero makes activateTarget a no-op, so the paste goes to whatever window already has the
    // focus.
    qm::platform::WindowId target = 0;

    MyDataProvider* GetHistoryProvider() override { return history; }
    std::vector<qm::history::SnippetsMenuTab> GetSnippetsTabs() override { return tabs; }
    // Returns the provider of the first tab whose path matches exactly, or nullptr when none
    // matches, including when the tabs are empty.
    SNDataProvider* FindSnippetsProvider(const wxString& tabPath) override {
        for (const auto& tab : tabs)
            if (tab.path == tabPath)
                return tab.provider;
        return nullptr;
    }
    wxPoint GetCaretPosition() override { return caret; }
    void PasteClip(const std::shared_ptr<MCContentDataBase>& content) override {
        pastedClips.push_back(content);
        if (realPaste)
            Paste(content);
    }
    void PasteSnippet(const wxString& tabPath, const std::shared_ptr<SNDataBase>& snippet) override {
        pastedSnippets.emplace_back(tabPath, snippet);
    }

private:
    // As the history tab pastes for the menu: the window stays as it is.
    void Paste(const std::shared_ptr<MCContentDataBase>& content) {
        // The shell's callbacks capture platform by reference; this is sound only because every
        // callback runs inside the single PasteContent call below, before Paste returns.
        qm::platform::Platform& platform = qm::platform::GetPlatform();
        qm::history::PasteShell shell;
        shell.activateTarget = [&] {
            if (target)
                platform.GetWindows()->ActivateWindow(target);
        };
        // Ctrl is held while V is pressed and released only afterwards; with any other order the
        // target sees a bare "v".
        shell.sendPasteKeystroke = [] {
            qm::SendKeyDown(qm::VK_CONTROL);
            qm::SendKeyPress('V');
            qm::SendKeyUp(qm::VK_CONTROL);
        };
        // Waits pump the event loop rather than sleep, so this process keeps handling X events and
        // clipboard requests while the sequence waits.
        shell.pause = [](int ms) { Pump(ms); };
        shell.yield = [] { wxTheApp->Yield(true); };
        // Only the low 32 bits of the local millisecond time are kept, so the value wraps around,
        // as the sequence's uint32 clock type allows.
        shell.now = [] { return static_cast<std::uint32_t>(wxGetLocalTimeMillis().GetLo()); };
        qm::history::PasteOptions options;
        options.sleepMs = 100;
        qm::history::PasteSequence(platform, shell, options).PasteContent(content, true);
    }
};

// A zenity entry in front; what it prints after Return.
class Zenity {
public:
    // Starts zenity's entry dialog, then polls xdotool for up to 15 s for a visible window of that
    // pid whose name is the whole title (anchored with ^ and $), keeping only the first id on the
    // first output line.
    explicit Zenity(const std::string& title) : process({"zenity", "--entry", "--title=" + title}, true) {
        const std::string pid = std::to_string(process.GetPid());
        WaitUntil(
            [&] {
                auto out = RunCommand(
                    {"xdotool", "search", "--all", "--onlyvisible", "--pid", pid, "--name", "^" + title + "$"});
                if (!out || out->empty())
                    return false;
                window = Trimmed(out->substr(0, out->find('\n')));
                return true;
            },
            std::chrono::seconds(15));
        // The short-circuit skips activation when no window was found, so xdotool never gets an
        // empty id; focused is true only when activation is confirmed within 10 s.
        focused = !window.empty() && WaitUntil(
                                         [&] {
                                             RunCommand({"xdotool", "windowactivate", window});
                                             auto active = RunCommand({"xdotool", "getactivewindow"});
                                             return active && Trimmed(*active) == window;
                                         },
                                         std::chrono::seconds(10));
    }

    // The window is activated again first because the menu or the paste may have left another
    // window in front. Return makes zenity print the entry and exit; any Wait result other than 0
    // gives nullopt.
    std::optional<std::string> Accept() {
        WaitUntil(
            [&] {
                RunCommand({"xdotool", "windowactivate", window});
                auto active = RunCommand({"xdotool", "getactivewindow"});
                return active && Trimmed(*active) == window;
            },
            std::chrono::seconds(10));
        RunCommand({"xdotool", "key", "Return"});
        if (process.Wait(std::chrono::seconds(10)) != 0)
            return std::nullopt;
        // Zenity ends its output with a newline, which Trimmed drops so the text compares equal to
        // the clip.
        return Trimmed(process.ReadOutput());
    }

    Subprocess process;
    std::string window;
    bool focused = false;
};

class CClipMenuGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The PNG handler is added only when none is registered, because SetUp runs once per test
        // and must not register a second handler.
        kit::UseBuiltResources();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        // Options are reset to their defaults for each test, so changes such as ToolbarSettings2
        // or theme choices do not carry over from one test to the next.
        qm::GetLiveOptions() = qm::LiveOptions{};
        qm::platform::SetPlatform(std::make_unique<qm::platform::x11::X11Platform>());
        // Each test gets a fresh history file in its own temporary directory; if the open fails,
        // the test stops before a menu is built over a closed provider.
        ASSERT_TRUE(history.Open(wxString::FromUTF8((MakeTempDir("history") / "vorbel.db").string()), wxString()));
        host.history = &history;
        menu = new CClipMenu(&host);
        // The handler is bound on the application rather than on the menu, so it also sees the
        // open event of the popup menu that ShowClipMenu creates; it only sets the flag that
        // WhenShown's timer polls.
        wxTheApp->Bind(wxEVT_MENU_OPEN, &CClipMenuGuiTest::OnMenuOpen, this);
    }

    void OnMenuOpen(wxMenuEvent& event) {
        menuOpened = true;
        // Skip lets the toolkit and the menu's own handlers still see the event.
        event.Skip();
    }

    void TearDown() override {
        // Unbinding comes before the delete so that no later menu event reaches a fixture that is
        // being torn down; the short pump then handles events still queued for the deleted menu
        // before the platform is removed.
        wxTheApp->Unbind(wxEVT_MENU_OPEN, &CClipMenuGuiTest::OnMenuOpen, this);
        delete menu;
        Pump(30);
        qm::platform::SetPlatform(nullptr);
    }

    // Clip i holds the text "clip number i". Clips are added in rising order, so the newest has
    // the highest number; Store(3) makes the menu's first row "clip number 3". A failed add ends
    // only this helper, and the test goes on.
    void Store(int count) {
        DuplicateCheckList none(0, nullptr);
        for (int i = 1; i <= count; ++i) {
            MCContentData clip;
            const wxString text = wxString::Format("clip number %d", i);
            clip.AddTextFormat(text, 13);
            clip.type = ClipTypeText;
            clip.title = clip.description = text;
            ASSERT_GT(history.AddNewLogEntry(clip, &none, false), 0);
        }
    }

    // Runs `act` once the menu is on screen, while ShowClipMenu waits in the menu's own loop; Escape after ten
    // seconds without a menu. The toolkit reports a menu as opened when it maps it; the paint follows shortly.
    void WhenShown(std::function<void()> act) {
        // Replacing the unique_ptr destroys any previous timer together with its binding, so only
        // the latest act can run.
        timer = std::make_unique<wxTimer>();
        ticks = 0;
        menuOpened = false;
        // act is captured by value because WhenShown returns before the timer first fires.
        timer->Bind(wxEVT_TIMER, [this, act](wxTimerEvent&) {
            if (menuOpened) {
                timer->Stop();
                // The pause gives the menu time to be painted after the map that set menuOpened.
                Pump(100);
                act();
            } else if (++ticks > 200) {
                timer->Stop();
                XDo({"key", "Escape"});
            }
        });
        timer->Start(50);
    }

    // The menu's place once it is drawn (polled: the paint follows the map, and on a busy machine the toolkit may
    // move the menu after its first paint): the same area on two grabs in a row.
    wxRect MenuArea(const std::string& screenshot) {
        // The result is stable only when two grabs in a row give the same rectangle and it is
        // larger than 30 by 30 pixels; if PumpUntil gives up first, the last area found is
        // returned and the caller's position check fails.
        wxRect area, previous;
        PumpUntil(
            [&] {
                previous = area;
                area = DrawnArea(kit::GrabScreen(screenshot));
                return area.width > 30 && area.height > 30 && area == previous;
            },
            5000);
        return area;
    }

    // The rectangle of what is drawn over the black root window, leaving out specks (the anchor is one pixel).
    static wxRect DrawnArea(const wxImage& shot) {
        // Points outside the image count as not drawn, so blocks along the right and bottom edges
        // are left out.
        auto drawn = [&](int x, int y) {
            return x < shot.GetWidth() && y < shot.GetHeight() &&
                   (shot.GetRed(x, y) || shot.GetGreen(x, y) || shot.GetBlue(x, y));
        };
        int left = shot.GetWidth(), top = shot.GetHeight(), right = -1, bottom = -1;
        // A pixel counts only when it and the pixels 3 to the right, 3 below and diagonally are
        // all non-black. A lone pixel at (500, 319) is dropped because (503, 319) is black, while
        // a menu filling x 500 to 650 yields left 500 and right 650.
        for (int y = 0; y < shot.GetHeight(); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x)
                if (drawn(x, y) && drawn(x + 3, y) && drawn(x, y + 3) && drawn(x + 3, y + 3)) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x + 3);
                    bottom = std::max(bottom, y + 3);
                }
        // right still -1 means no block was found; the empty rectangle then fails the size check
        // in MenuArea.
        return right < 0 ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right, bottom));
    }

    MyDataProvider history;
    TestHost host;
    // Created in SetUp and deleted by hand in TearDown.
    CClipMenu* menu = nullptr;
    std::unique_ptr<wxTimer> timer;
    // Counts timer ticks without an opened menu; WhenShown resets it before each show.
    int ticks = 0;
    bool menuOpened = false;
};

TEST_F(CClipMenuGuiTest, TheFrameIsNeverShownAndHoldsTheMenuWithPictures) {
    Store(3);
    EXPECT_EQ(menu->GetName(), "frame");
    EXPECT_FALSE(menu->IsShown());
    menu->BuildClipMenu();
    ASSERT_NE(menu->pMenu, nullptr);
    // Three clips give three rows and a separator after them, four items in all.
    ASSERT_EQ(menu->pMenu->GetMenuItemCount(), 4u);
    wxMenuItem* first = menu->pMenu->FindItemByPosition(0);
    EXPECT_EQ(first->GetItemLabel(), "(&1)  clip number 3");
    EXPECT_EQ(first->GetHelp(), "3");
    EXPECT_EQ(first->GetId(), 10000);
    EXPECT_TRUE(first->GetBitmapBundle().IsOk()) << "Fluent icon";
    EXPECT_TRUE(menu->pMenu->FindItemByPosition(3)->IsSeparator());
    EXPECT_EQ(menu->pImageList->GetImageCount(), 11);

    // A second build with the other icon setting must give every item a picture again and still
    // leave the frame hidden.
    qm::GetLiveOptions().ToolbarSettings2 = 2;
    menu->BuildClipMenu();
    EXPECT_TRUE(menu->pMenu->FindItemByPosition(0)->GetBitmapBundle().IsOk()) << "the older picture";
    EXPECT_FALSE(menu->IsShown());
}

TEST_F(CClipMenuGuiTest, OpensTwentyPixelsBelowThePointer) {
    Store(10);
    host.caret = wxPoint(500, 300);
    wxRect area;
    WhenShown([&] {
        area = MenuArea("paste_menu_light");
        XDo({"key", "Escape"});
    });
    // ShowClipMenu returns only after the menu has closed, so the checks below see the state after
    // Escape.
    menu->ShowClipMenu();
    EXPECT_FALSE(menu->IsShowing);
    // The stored popup point is the caret moved down 20 pixels: (500, 300 + 20).
    EXPECT_EQ(menu->lastPopupPoint, wxPoint(500, 320));
    EXPECT_EQ(area.GetTopLeft(), wxPoint(500, 320)) << "the menu's corner on screen";
    EXPECT_GT(area.height, 200) << "ten items and a separator";
    EXPECT_TRUE(host.pastedClips.empty());

    // The next time, somewhere else.
    host.caret = wxPoint(200, 120);
    WhenShown([&] {
        area = MenuArea("paste_menu_second");
        XDo({"key", "Escape"});
    });
    menu->ShowClipMenu();
    EXPECT_EQ(area.GetTopLeft(), wxPoint(200, 140));

    // And again at the same place.
    WhenShown([&] {
        area = MenuArea("paste_menu_third");
        XDo({"key", "Escape"});
    });
    menu->ShowClipMenu();
    EXPECT_EQ(area.GetTopLeft(), wxPoint(200, 140));
}

// A caret at y 30 makes the menu open in the centre mode: half of what the screen's size leaves
// after the frame's size, then 100 up and 100 left. On a 1280 by 1024 screen at (0, 0) with a 200
// by 100 frame, that gives (540 - 100, 462 - 100) = (440, 362); the division by 2 truncates.
TEST_F(CClipMenuGuiTest, OpensInTheCentreModeNearTheTopOfTheScreen) {
    Store(10);
    host.caret = wxPoint(500, 30);
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const wxPoint expected =
        screen.GetPosition() +
        (wxPoint(screen.width, screen.height) - wxPoint(menu->GetSize().x, menu->GetSize().y)) / 2 - wxPoint(100, 100);
    wxRect area;
    WhenShown([&] {
        area = MenuArea("paste_menu_centred");
        XDo({"key", "Escape"});
    });
    menu->ShowClipMenu();
    EXPECT_EQ(menu->lastPopupPoint, expected);
    EXPECT_EQ(area.GetTopLeft(), expected);
}

TEST_F(CClipMenuGuiTest, DarkWithSnippetsAndTheOlderPictures) {
    ApplyThemeSetting(2);
    SetThemePalette(FillThemePalette(true));
    Store(12);
    ManualClock clock;
    FakeOwnerTab owner;
    SNDataProvider snippets(&owner, false, &clock);
    // The snippets database gets its own temporary file, separate from the history file.
    ASSERT_TRUE(snippets.Open(wxString::FromUTF8((MakeTempDir("snippets") / "menu.sdb").string()), wxString()));
    auto folder = CreateSnippetItem(SNT_FOLDER);
    folder->pid = 0;
    folder->pos = 1;
    folder->name = "Replies";
    ASSERT_TRUE(snippets.SaveSnippetData(folder));
    host.tabs = {{"Snippets", "/Tab/2", &snippets}};
    host.caret = wxPoint(300, 150);
    // The menu is shown twice, once with each icon setting, and each time it must open 20 pixels
    // below the caret, at (300, 170).
    for (long setting : {5L, 2L}) {
        qm::GetLiveOptions().ToolbarSettings2 = setting;
        wxRect area;
        WhenShown([&] {
            area = MenuArea(setting == 5 ? "paste_menu_dark" : "paste_menu_dark_older_icons");
            XDo({"key", "Escape"});
        });
        const auto start = std::chrono::steady_clock::now();
        menu->ShowClipMenu();
        // Which way a miss went: a menu that never opened, one gone at once, or one not drawn in time.
        EXPECT_EQ(area.GetTopLeft(), wxPoint(300, 170))
            << "icon style " << setting << "; the menu opened: " << menuOpened << ", closed after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()
            << " ms";
    }
    EXPECT_TRUE(host.pastedClips.empty());
}

TEST_F(CClipMenuGuiTest, AnotherShowWhileItIsUpDoesNothing) {
    Store(2);
    bool showingInside = false;
    WhenShown([&] {
        showingInside = menu->IsShowing;
        // The nested call runs while the first menu's loop is still active and IsShowing is true.
        menu->ShowClipMenu(); // hotkey 10 again: returns at once
        XDo({"key", "Escape"});
    });
    menu->ShowClipMenu();
    // IsShowing was true while the menu was up and is cleared once it closes, so a later show is
    // possible again.
    EXPECT_TRUE(showingInside);
    EXPECT_FALSE(menu->IsShowing);
}

TEST_F(CClipMenuGuiTest, ASnippetChosenByKeyboardGoesToItsTab) {
    Store(2);
    ManualClock clock;
    FakeOwnerTab owner;
    SNDataProvider snippets(&owner, false, &clock);
    ASSERT_TRUE(snippets.Open(wxString::FromUTF8((MakeTempDir("snippets") / "menu.sdb").string()), wxString()));
    auto text = CreateSnippetItem(SNT_TEXT);
    text->pid = 0;
    text->pos = 1;
    text->name = "Greeting";
    text->data = "Hello there";
    ASSERT_TRUE(snippets.SaveSnippetData(text));
    host.tabs = {{"Snippets", "/Tab/2", &snippets}};
    // The keys are sent 150 ms apart so the menu can react to "c" before "1" arrives; the chosen
    // snippet must reach PasteSnippet with its tab's path and must not be pasted as a clip.
    WhenShown([&] { XDo({"key", "--delay", "150", "c", "1"}); });
    menu->ShowClipMenu();
    ASSERT_EQ(host.pastedSnippets.size(), 1u);
    EXPECT_EQ(host.pastedSnippets[0].first, "/Tab/2");
    EXPECT_EQ(host.pastedSnippets[0].second->data, "Hello there");
    EXPECT_TRUE(host.pastedClips.empty());

    // A tab unloaded since the menu was built pastes nothing.
    menu->BuildClipMenu();
    host.tabs.clear();
    // The snippets tab is the last item of the rebuilt menu and holds its snippets in a submenu.
    wxMenuItem* tabItem = menu->pMenu->FindItemByPosition(menu->pMenu->GetMenuItemCount() - 1);
    ASSERT_TRUE(tabItem->IsSubMenu());
    wxCommandEvent choose(wxEVT_MENU, tabItem->GetSubMenu()->FindItemByPosition(0)->GetId());
    // The command is delivered straight to the frame without showing the menu; since
    // FindSnippetsProvider now returns nullptr, the count stays at one.
    menu->ProcessWindowEvent(choose);
    EXPECT_EQ(host.pastedSnippets.size(), 1u);
}

// The hotkey's job done by hand: zenity in front, the menu at the pointer, "3" pastes the third-newest clip.
TEST_F(CClipMenuGuiTest, ThreePastesTheThirdNewestClipIntoTheProgramInFront) {
    Store(5);
    // The clipboard is set before the paste and checked afterwards, so the sequence must leave it
    // as it found it.
    ASSERT_TRUE(SetClipboardText("left alone"));
    Zenity zenity("Paste menu target");
    ASSERT_TRUE(zenity.focused);
    // The foreground window is recorded only after zenity is confirmed focused, so it is zenity's
    // window that the paste activates.
    host.target = qm::platform::GetPlatform().GetWindows()->GetForegroundWindow();
    host.realPaste = true;
    // Without --sync: xdotool waits for a motion that never comes when the pointer is there already.
    XDo({"mousemove", "400", "300"});
    ASSERT_TRUE(PumpUntil([] { return wxGetMousePosition() == wxPoint(400, 300); }));
    host.caret = wxGetMousePosition();
    // Opened once and left with Escape, as a user changing their mind: the next popup reuses the anchor.
    WhenShown([&] { XDo({"key", "Escape"}); });
    menu->ShowClipMenu();
    ASSERT_TRUE(PumpUntil([&] {
        return qm::platform::GetPlatform().GetWindows()->GetForegroundWindow() == host.target;
    })) << "Escape leaves zenity in front";
    // "3" picks the third row from the top; the rows run newest first, clip 5, 4 and then 3.
    WhenShown([&] { XDo({"key", "3"}); });
    const auto start = std::chrono::steady_clock::now();
    menu->ShowClipMenu();
    // Opening the menu, choosing and pasting together must take less than four seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    ASSERT_EQ(host.pastedClips.size(), 1u);
    // The menu remembered zenity as the foreground window from before it opened, which is where
    // the paste went.
    EXPECT_EQ(menu->hForegroundBeforeMenu, host.target);
    kit::GrabScreen("paste_menu_pasted_into_zenity");
    // Accept presses Return so that zenity prints the pasted text on its output.
    const std::optional<std::string> printed = zenity.Accept();
    ASSERT_TRUE(printed);
    EXPECT_EQ(*printed, "clip number 3");
    EXPECT_TRUE(PumpUntil([] { return GetClipboardText() == "left alone"; })) << "the clipboard is as before";
}

} // namespace
