/*
 * Drives a CAddApplicationButton in a real frame with xdotool. The fixture builds the frame,
 * records each EVT_APPLICATION_CHOSEN string in `chosen`, and tracks whether the button's menu is
 * open through the menu open and close events. WithMenu clicks the button and runs a callback from
 * a 50 ms timer once `menuOpen` turns true, so keys are sent while the menu is on screen; it then
 * pumps until the menu has closed. The tests pick a running copy of /bin/sleep from the menu, go
 * through the file dialog, read the window info of a zenity window, and call GrabScreen on the
 * open menu under the light and dark palettes.
 */
#include "KitTestSupport.h"

#include "platform/api/Platform.h"
#include "ui/kit/CAddApplicationButton.h"
#include "ui/kit/ThemePalette.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include <csignal>
#include <functional>
#include <unistd.h>

using namespace qm::test::kit;
namespace fs = std::filesystem;

namespace {

// Keeps only the first line of xdotool's output. When there is no newline, `find` gives npos and
// the whole string is kept; when the command gives nothing, the result is empty.
std::string ActiveWindow() {
    const std::string out = qm::test::RunCommand({"xdotool", "getactivewindow"}).value_or("");
    return out.substr(0, out.find('\n'));
}

// Matches visible windows of `pid` whose name fits the `title` pattern and keeps the first id. An
// empty result means no such window, which the zenity test uses to see that the window is gone.
std::string FindWindow(pid_t pid, const std::string& title) {
    const std::string out = qm::test::RunCommand({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                                  std::to_string(pid), "--name", title})
                                .value_or("");
    return out.substr(0, out.find('\n'));
}

class AddApplicationTest : public ::testing::Test {
protected:
    // `frame` is still null when Open was never called. The pump lets the pending destruction run,
    // and the palette goes back to light so a dark test does not leave its colours to the next
    // one.
    void TearDown() override {
        if (frame)
            frame->Destroy();
        Pump(100);
        SetThemePalette(FillThemePalette(false));
    }

    void Open(bool dark = false) {
        UseBuiltResources();
        qm::platform::GetPlatform();
        // Uses the same 2 for dark and 1 for light as UseDarkTheme.
        ApplyThemeSetting(dark ? 2 : 1);
        SetThemePalette(FillThemePalette(dark));
        frame = new wxFrame(nullptr, wxID_ANY, "Add application", wxDefaultPosition, wxSize(700, 300));
        auto* panel = new wxPanel(frame);
        // The id 10005 is checked again in the EVT_APPLICATION_CHOSEN handler.
        button = new CAddApplicationButton(panel, 10005, "&Add");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(button, 0, wxALL, 10);
        panel->SetSizer(sizer);
        panel->Bind(EVT_APPLICATION_CHOSEN, [this](wxCommandEvent& event) {
            chosen.push_back(event.GetString().utf8_string());
            // Starts true and, once cleared by an event that arrives while the menu is open, stays
            // false for the rest of the test.
            chosenAfterMenuClosed = chosenAfterMenuClosed && !menuOpen;
            EXPECT_EQ(event.GetId(), 10005);
            EXPECT_EQ(event.GetEventObject(), button);
        });
        // Skip lets the button's own handling of the event go on.
        button->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
            menuOpen = true;
            event.Skip();
        });
        button->Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& event) {
            menuOpen = false;
            event.Skip();
        });
        ASSERT_TRUE(ShowActive(frame));
        // The frame's X id, so that the file dialog can be told apart from the frame and a return
        // of the keyboard to the frame can be seen.
        frameWindow = FindWindow(getpid(), "^Add application$");
    }

    // Clicks the button and runs `whileOpen` once its menu is on screen.
    void WithMenu(const std::function<void()>& whileOpen) {
        // The timer fires from within event processing, including while the menu is shown. `done`
        // makes `whileOpen` run only once.
        wxTimer poll;
        bool done = false;
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (done || !menuOpen)
                return;
            done = true;
            Pump(300);
            whileOpen();
        });
        poll.Start(50);
        const wxRect r = button->GetScreenRect();
        // Moves to the middle of the button and clicks, both in a single xdotool call.
        XDo({"mousemove", std::to_string(r.x + r.width / 2), std::to_string(r.y + r.height / 2), "click", "1"});
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        poll.Stop();
        // The first wait covers the callback and the second covers the menu closing, so the
        // caller's checks run after both.
        EXPECT_TRUE(PumpUntil([&] { return !menuOpen; }));
    }

    // The file dialog (a window of ours other than the frame) is in front and holds the keyboard.
    std::function<bool()> FileDialogHoldsKeyboard() {
        return [this] {
            const std::string window = qm::test::KeyboardWindowOf(getpid());
            return !window.empty() && window != frameWindow;
        };
    }

    // Position of the program among the menu's items that can be chosen (the first is "Specify path to file").
    int ItemIndex(const wxString& label) {
        // Counts only items that are not separators. With [Specify path, separator, probe], the
        // probe gets 1. The result is -1 when no item has this label.
        int index = 0;
        for (const wxMenuItem* item : button->GetMenu()->GetMenuItems()) {
            if (item->IsSeparator())
                continue;
            if (item->GetItemLabel() == label)
                return index;
            ++index;
        }
        return -1;
    }

    wxFrame* frame = nullptr;
    CAddApplicationButton* button = nullptr;
    std::string frameWindow;
    bool menuOpen = false;
    bool chosenAfterMenuClosed = true;
    std::vector<std::string> chosen;
};

// A program of ours, copied into a folder with a space in its name and running.
struct Probe {
    fs::path path;
    std::unique_ptr<qm::test::Subprocess> process;
    Probe() {
        const fs::path folder = qm::test::MakeTempDir("my apps") / "tools dir";
        fs::create_directories(folder);
        path = folder / "qm-probe-app";
        fs::copy_file("/bin/sleep", path);
        process = std::make_unique<qm::test::Subprocess>(std::vector<std::string>{path.string(), "120"});
    }
};

} // namespace

// One Down reaches item 0, so the program at index i needs i + 1 presses; for index 1 that is two
// presses.
TEST_F(AddApplicationTest, TheMenuListsRunningProgramsAndAPickSendsOneEvent) {
    Probe probe;
    ASSERT_TRUE(probe.process->IsStarted());
    // Waits until the program shows as running before Open builds the button.
    ASSERT_TRUE(PumpUntil([&] { return GetAllRunningApplication().count("qm-probe-app") > 0; }));
    Open();
    const wxString label = wxString::FromUTF8("qm-probe-app - " + probe.path.string());

    WithMenu([&] {
        const wxMenu* menu = button->GetMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_GE(menu->GetMenuItemCount(), 3u);
        const wxMenuItem* first = menu->FindItemByPosition(0);
        EXPECT_EQ(first->GetId(), ID_SPECIFY_PATH_TO_FILE);
        EXPECT_EQ(first->GetItemLabel(), "&Specify path to file");
        EXPECT_TRUE(first->GetBitmap().IsOk());
        EXPECT_TRUE(menu->FindItemByPosition(1)->IsSeparator());
        const int index = ItemIndex(label);
        ASSERT_GT(index, 0) << label;
        // Adds 1 for the separator at position 1, so index 1 maps to menu position 2.
        const wxMenuItem* item = menu->FindItemByPosition(index + 1);
        EXPECT_EQ(item->GetHelp(), wxString::FromUTF8(probe.path.string()));
        // Chosen with the keyboard: down to the program's line, then Enter.
        XDo({"key", "--repeat", std::to_string(index + 1), "--delay", "40", "Down"});
        XDo({"key", "Return"});
    });
    EXPECT_TRUE(PumpUntil([&] { return !chosen.empty(); }));
    Pump(200);
    // Exactly one event, carrying the full path.
    EXPECT_EQ(chosen, std::vector<std::string>{probe.path.string()});
    EXPECT_TRUE(chosenAfterMenuClosed);
}

TEST_F(AddApplicationTest, TheFileDialogSendsThePickedFileAndNothingWhenCancelled) {
    Open();
    // Escape in the file dialog: nothing is sent.
    qm::test::ActWhenReady escape(FileDialogHoldsKeyboard(), [] { XDo({"key", "Escape"}); });
    // The escape action is set up before the menu opens. "Down, Return" chooses item 0, "Specify
    // path to file".
    WithMenu([&] { XDo({"key", "Down", "Return"}); });
    // Once Escape closes the dialog, the frame is the active window again.
    EXPECT_TRUE(PumpUntil([&] { return ActiveWindow() == frameWindow; }));
    EXPECT_TRUE(escape.WasReady()) << "no file dialog";
    Pump(300);
    EXPECT_TRUE(chosen.empty());

    // A file typed into the dialog is sent.
    const fs::path file = qm::test::MakeTempDir("picked dir") / "tool";
    fs::copy_file("/bin/true", file);
    qm::test::ActWhenReady pick(FileDialogHoldsKeyboard(), [&] {
        // ctrl+l opens the GTK file chooser's location field, so the typed path is taken as given.
        XDo({"key", "ctrl+l"});
        XDo({"type", "--delay", "20", file.string()});
        XDo({"key", "Return"});
    });
    WithMenu([&] { XDo({"key", "Down", "Return"}); });
    EXPECT_TRUE(PumpUntil([&] { return !chosen.empty(); }, 8000));
    EXPECT_EQ(chosen, std::vector<std::string>{file.string()});
    EXPECT_TRUE(pick.WasReady()) << "no file dialog";
}

TEST_F(AddApplicationTest, WindowAppInfoOfAnotherProgram) {
    Open();
    qm::test::Subprocess zenity({"zenity", "--entry", "--title", "Probe"});
    ASSERT_TRUE(zenity.IsStarted());
    std::string window;
    // `window` is assigned inside the condition, so after a success it holds the id that was
    // found.
    ASSERT_TRUE(PumpUntil([&] { return !(window = FindWindow(zenity.GetPid(), "^Probe$")).empty(); }, 10000));
    // xdotool prints window ids in decimal.
    const qm::platform::WindowId id = std::stoull(window);
    wxString name, title;
    GetWindowAppInfo(id, name, &title);
    EXPECT_EQ(name, "zenity");
    EXPECT_EQ(title, "Probe");

    zenity.Signal(SIGTERM);
    ASSERT_TRUE(zenity.Wait(std::chrono::seconds(5)).has_value());
    ASSERT_TRUE(PumpUntil([&] { return FindWindow(zenity.GetPid(), "^Probe$").empty(); }));
    // The same id, now without a window, yields an empty name and title.
    GetWindowAppInfo(id, name, &title);
    EXPECT_EQ(name, "");
    EXPECT_EQ(title, "");
}

class AddApplicationThemeTest : public AddApplicationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AddApplicationThemeTest, OpenMenu) {
    const bool dark = GetParam();
    Probe probe;
    Open(dark);
    WithMenu([&] {
        Pump(200);
        GrabScreen(dark ? "CAddApplicationButton-menu-dark" : "CAddApplicationButton-menu-light");
        XDo({"key", "Escape"});
    });
    Pump(200);
    EXPECT_TRUE(chosen.empty());
}

// The parameter selects the dark palette; the test names end in Dark or Light.
INSTANTIATE_TEST_SUITE_P(Palettes, AddApplicationThemeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });
