// The tray icon against a real tray host (trayer): embedding, retries without a host, its menu and its clicks.
#include "ui/shell/TrayIcon.h"

#include "common/Trayer.h"
#include "core/LiveOptions.h"
#include "gui/ui/kit/KitTestSupport.h"
#include "platform/api/Platform.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/shell/MainWindowCalls.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <future>
#include <memory>

using namespace qm::test;
using namespace qm::test::kit;

namespace {

// Builds a 16x16 icon in one colour with a white 8x8 square inset 4 pixels, so the outer colour
// stays visible for ShowsTestIcon.
wxIcon TestIcon() {
    wxImage image(16, 16);
    image.SetRGB(wxRect(0, 0, 16, 16), 0x20, 0x80, 0xe0);
    image.SetRGB(wxRect(4, 4, 8, 8), 0xff, 0xff, 0xff);
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

// The main window as the tray icon sees it: a frame shown and hidden, the calls and windows it was given.
class FrameCalls : public MainWindowCalls {
public:
    explicit FrameCalls(wxFrame* frame) : m_frame(frame) {}
    // Hides the frame only when it is both shown and active; a shown frame behind another window
    // is raised instead.
    void ToggleMainWindow() override {
        if (m_frame->IsShown() && m_frame->IsActive())
            m_frame->Hide();
        else
            ShowMainWindow();
    }
    void ShowMainWindow() override {
        m_frame->Show();
        m_frame->Raise();
    }
    // Quit only records the force flag, so the test process keeps running after the menu's exit
    // entry is picked.
    void Quit(bool force) override { quits.push_back(force); }
    void OnMonitorClipboardClick() override { ++monitorClicks; }
    void OpenLastUpdatedSN() override {}
    // The two reported window ids are kept for the paste-target test, where zero means nothing was
    // reported yet.
    void SetLastForegroundWindow(qm::platform::WindowId window) override { last = window; }
    void SetPrevForegroundWindow(qm::platform::WindowId window) override { prev = window; }

    std::vector<bool> quits;
    int monitorClicks = 0;
    qm::platform::WindowId last = 0;
    qm::platform::WindowId prev = 0;

private:
    wxFrame* m_frame;
};

class TrayIconGui : public testing::Test {
protected:
    // Loads the built resources and the PNG handler before any icon or menu exists, saves the live
    // options so each test can change them, and registers the frame's calls with the tray icon.
    void SetUp() override {
        UseBuiltResources();
        // The older menu pictures are PNG files, read as the program reads them.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        qm::platform::GetPlatform();
        m_options = qm::GetLiveOptions();
        frame = new wxFrame(nullptr, wxID_ANY, "Quillmere", wxPoint(100, 100), wxSize(300, 200));
        calls = std::make_unique<FrameCalls>(frame);
        SetMainWindowCalls(calls.get());
    }
    // Releases the icon before clearing the main window calls and destroying the frame, then pumps
    // so the deferred destroy completes before the options are restored.
    void TearDown() override {
        icon.reset();
        SetMainWindowCalls(nullptr);
        if (frame)
            frame->Destroy();
        Pump(50);
        qm::GetLiveOptions() = m_options;
    }

    void MakeIcon() { icon = std::make_unique<CTrayIcon>(TestIcon(), "Quillmere"); }

    // Clicks the embedded icon with a mouse button while the loop runs (a menu or a message box may block it).
    void ClickIcon(Trayer& trayer, int button) {
        // Finds our icon in the tray host by the process's short name; an empty rectangle means it
        // is not embedded and ends the test.
        const wxRect r = trayer.EmbeddedIcon(program_invocation_short_name);
        ASSERT_FALSE(r.IsEmpty());
        const wxPoint c(r.x + r.width / 2, r.y + r.height / 2);
        // The click runs on another thread while the loop is pumped, polling with a zero wait, so
        // whatever the click opens is handled during the command.
        auto done = std::async(std::launch::async, [c, button] {
            return RunCommand({"xdotool", "mousemove", std::to_string(c.x), std::to_string(c.y), "sleep", "0.1",
                               "click", std::to_string(button)})
                .has_value();
        });
        PumpUntil([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        EXPECT_TRUE(done.get());
    }

    wxFrame* frame = nullptr;
    std::unique_ptr<FrameCalls> calls;
    std::unique_ptr<CTrayIcon> icon;

private:
    qm::LiveOptions m_options;
};

// The icon's colour (TestIcon's frame) somewhere in the rectangle on screen.
bool ShowsTestIcon(const wxRect& r) {
    const wxImage shot = GrabScreen();
    // Returns at the first pixel of the icon's outer colour, so the white square inside does not
    // matter.
    for (int y = r.y; y < r.GetBottom(); ++y)
        for (int x = r.x; x < r.GetRight(); ++x)
            if (PixelAt(shot, wxPoint(x, y)) == wxColour(0x20, 0x80, 0xe0))
                return true;
    return false;
}

} // namespace

TEST_F(TrayIconGui, ATrayHostGetsTheIconAtOnceWithoutRetries) {
    Trayer trayer;
    // Waits for the tray host's panel before the icon is made, so the first attempt can embed it
    // and no retry starts.
    ASSERT_TRUE(WaitUntil([&] { return !trayer.Panel().empty(); }, std::chrono::seconds(10)));
    MakeIcon();
    EXPECT_FALSE(icon->IsRetrying());
    // Embedding and drawing are waited for separately, because the rectangle can exist before the
    // icon's pixels are painted.
    ASSERT_TRUE(PumpUntil([&] { return !trayer.EmbeddedIcon(program_invocation_short_name).IsEmpty(); }));
    EXPECT_TRUE(PumpUntil([&] { return ShowsTestIcon(trayer.EmbeddedIcon(program_invocation_short_name)); }))
        << "the icon is not drawn";
    GrabScreen("TrayIcon-Embedded");
}

TEST_F(TrayIconGui, WithoutATrayHostTwelveRetriesThenNothingMore) {
    int messages = 0;
    // Counts every message box routed through the handler, to show that giving up stays silent.
    auto previous = SetMessageBoxHandler([&](auto&, auto&, long, wxWindow*) {
        ++messages;
        return wxOK;
    });
    // Taken before the icon is made and compared at the end, to show that no window was left
    // behind.
    const size_t windows = wxTopLevelWindows.size();
    MakeIcon();
    EXPECT_TRUE(icon->IsRetrying());
    EXPECT_EQ(icon->GetRetryCount(), 0);
    // Each tick makes 11 attempts 50 ms apart: about 1.55 s a tick.
    ASSERT_TRUE(PumpUntil([&] { return !icon->IsRetrying(); }, 40000));
    EXPECT_EQ(icon->GetRetryCount(), 12);
    // 2.5 s is longer than a tick, so a thirteenth retry would show here.
    Pump(2500);
    EXPECT_EQ(icon->GetRetryCount(), 12);
    EXPECT_FALSE(icon->IsIconInstalled());
    SetMessageBoxHandler(previous);
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(wxTopLevelWindows.size(), windows);
}

TEST_F(TrayIconGui, ATrayHostThatComesTwoSecondsLaterStillGetsTheIcon) {
    MakeIcon();
    EXPECT_TRUE(icon->IsRetrying());
    // Two seconds is past the first tick, so the host appears while retries are still running and
    // one of them must embed the icon.
    Pump(2000);
    Trayer trayer;
    ASSERT_TRUE(PumpUntil([&] { return !trayer.EmbeddedIcon(program_invocation_short_name).IsEmpty(); }, 10000));
    EXPECT_FALSE(icon->IsRetrying());
    EXPECT_LT(icon->GetRetryCount(), 12);
}

TEST_F(TrayIconGui, TheMenuShowsTheStateOfTheMomentAndPicturesByTheToolbarSetting) {
    Trayer trayer;
    MakeIcon();
    // Each toolbar setting is paired with both monitoring states, and the menu is rebuilt every
    // time, so each one reflects the options at its creation.
    for (long setting : {5L, 1L, 0L}) {
        for (bool monitoring : {true, false}) {
            SCOPED_TRACE("setting " + std::to_string(setting) + (monitoring ? " monitoring" : " not monitoring"));
            qm::GetLiveOptions().ToolbarSettings2 = setting;
            qm::GetLiveOptions().MonitorClipBoard = monitoring;
            std::unique_ptr<wxMenu> menu(icon->CreatePopupMenu());
            ASSERT_EQ(menu->GetMenuItemCount(), 4u);
            auto item = [&](size_t i) { return menu->FindItemByPosition(i); };
            EXPECT_EQ(item(0)->GetId(), 2);
            EXPECT_EQ(item(0)->GetItemLabel(), "&Open Main Window");
            EXPECT_EQ(item(1)->GetId(), 4);
            EXPECT_EQ(item(1)->GetItemLabel(), "&Monitor Clipboard");
            EXPECT_TRUE(item(1)->IsCheckable());
            EXPECT_EQ(item(1)->IsChecked(), monitoring);
            EXPECT_TRUE(item(2)->IsSeparator());
            EXPECT_EQ(item(3)->GetId(), 3);
            EXPECT_EQ(item(3)->GetItemLabel(), "E&xit");
            // Fluent icons for the Fluent settings, the older pictures otherwise (those exist at any setting).
            EXPECT_TRUE(item(0)->GetBitmap().IsOk());
            EXPECT_TRUE(item(3)->GetBitmap().IsOk());
        }
    }
}

TEST_F(TrayIconGui, ClicksShowAndHideTheWindowAndTheMenuCallsTheMainWindow) {
    Trayer trayer;
    MakeIcon();
    ASSERT_TRUE(PumpUntil([&] { return !trayer.EmbeddedIcon(program_invocation_short_name).IsEmpty(); }));
    Pump(300);
    // ShowActive puts the frame in front, the state in which a left click hides it.
    ASSERT_TRUE(ShowActive(frame));

    // In front: a click hides it; hidden: a click shows it.
    ClickIcon(trayer, 1);
    EXPECT_TRUE(PumpUntil([&] { return !frame->IsShown(); }));
    ClickIcon(trayer, 1);
    EXPECT_TRUE(PumpUntil([&] { return frame->IsShown(); }));

    // The menu, its entries by keyboard: open the window, switch monitoring, exit.
    const wxRect r = trayer.EmbeddedIcon(program_invocation_short_name);
    // Right-clicks the icon, gives the menu 700 ms to open, optionally takes a screenshot, then
    // types the keys while the loop keeps the popup running.
    auto pick = [&](std::vector<std::string> keys, const std::string& screenshot) {
        auto picked = std::async(std::launch::async, [r, keys, screenshot] {
            RunCommand({"xdotool", "mousemove", std::to_string(r.x + r.width / 2), std::to_string(r.y + r.height / 2),
                        "sleep", "0.1", "click", "3"});
            SleepMs(700);
            if (!screenshot.empty())
                GrabScreen(screenshot);
            std::vector<std::string> argv{"xdotool", "key"};
            argv.insert(argv.end(), keys.begin(), keys.end());
            return RunCommand(argv).has_value();
        });
        PumpUntil([&] { return picked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000);
        EXPECT_TRUE(picked.get());
    };
    frame->Hide();
    // The keys count from no highlighted entry: one Down reaches the first entry, two reach the
    // second, and Up wraps to the last entry, Exit.
    pick({"Down", "Return"}, "");
    EXPECT_TRUE(PumpUntil([&] { return frame->IsShown(); }));
    pick({"Down", "Down", "Return"}, "TrayIcon-Menu");
    EXPECT_TRUE(PumpUntil([&] { return calls->monitorClicks == 1; }));
    pick({"Up", "Return"}, "");
    // Quitting is left to the event loop: the icon goes with the window.
    EXPECT_TRUE(PumpUntil([&] { return calls->quits == std::vector<bool>{false}; }));
}

TEST_F(TrayIconGui, TheWindowInFrontIsRememberedAsThePasteTargetUnlessItIsOurs) {
    Trayer trayer;
    MakeIcon();
    ASSERT_TRUE(PumpUntil([&] { return !trayer.EmbeddedIcon(program_invocation_short_name).IsEmpty(); }));
    // A dialog from another program gives a foreign window to put in front; its window id is then
    // found by its pid and exact title.
    Subprocess other({"zenity", "--info", "--title=Paste target", "--text=in front"});
    std::string target;
    ASSERT_TRUE(WaitUntil(
        [&] {
            auto out = RunCommand({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                   std::to_string(other.GetPid()), "--name", "^Paste target$"});
            if (!out || out->empty())
                return false;
            target = out->substr(0, out->find('\n'));
            return true;
        },
        std::chrono::seconds(10)));
    RunCommand({"xdotool", "windowactivate", "--sync", target});
    // xdotool prints window ids in decimal, so the text converts directly to a WindowId for the
    // comparisons below.
    const auto targetId = static_cast<qm::platform::WindowId>(std::stoull(target));

    // The menu request of another program's window in front: remembered twice.
    auto shown = std::async(std::launch::async, [&] {
        const wxRect r = trayer.EmbeddedIcon(program_invocation_short_name);
        RunCommand({"xdotool", "mousemove", std::to_string(r.x + r.width / 2), std::to_string(r.y + r.height / 2),
                    "sleep", "0.1", "click", "3", "sleep", "0.5", "key", "Escape"});
    });
    PumpUntil([&] { return shown.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000);
    EXPECT_EQ(calls->last, targetId);
    EXPECT_EQ(calls->prev, targetId);

    // Our own window in front: the last one, not the paste target.
    ASSERT_TRUE(ShowActive(frame));
    ClickIcon(trayer, 1);
    EXPECT_NE(calls->last, targetId);
    EXPECT_NE(calls->last, 0u);
    EXPECT_EQ(calls->prev, targetId);
}
