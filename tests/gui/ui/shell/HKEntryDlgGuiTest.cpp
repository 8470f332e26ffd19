// The hotkey entry dialog under Xvfb and openbox: keys typed into its field by xdotool, what OK stores and
// registers, and a combination the window manager holds (openbox's Alt+F4), which is refused with a message while
// the old one keeps working.
#include "gui/ui/kit/KitTestSupport.h"

#include "platform/api/Platform.h"
#include "platform/api/VirtualKeys.h"
#include "ui/kit/ThemePalette.h"
#include "ui/shell/HKEntryDlg.h"
#include "ui/shell/HotkeyList.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <memory>

using namespace qm;
using namespace qm::test;
using kit::Pump;
using kit::PumpUntil;
using kit::XDo;

namespace {

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// Top-level windows of this process with a title matching `regex`.
size_t CountOwnWindows(const std::string& regex) {
    const auto ids = RunCommand(
        {"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(wxGetProcessId()), "--name", regex});
    size_t n = 0;
    if (ids)
        for (char c : *ids)
            n += c == '\n';
    return n;
}

class HKEntryDlgGuiTest : public testing::Test {
protected:
    void SetUp() override {
        wxStringInputStream in(wxString::FromUTF8("[Options]\nHotKeysList=1,2,68;5,0,0;\n"));
        config = new wxFileConfig(in);
        previous = wxConfigBase::Set(config);
        list.Load();
        ASSERT_NE(platform::GetPlatform().GetHotkeys(), nullptr);
        list.RegisterAll(nullptr);
    }

    void TearDown() override {
        list.UnregisterAll(nullptr);
        wxConfigBase::Set(previous);
        delete config;
    }

    std::unique_ptr<CHKEntryDlg> Open(int entry) {
        auto dialog = std::make_unique<CHKEntryDlg>(nullptr, &list, entry, "Show the main window", "Quillmere");
        return dialog;
    }

    // Shows the dialog modally and runs `whileShown` once it is on screen with the focus in its field; a dialog
    // still open 30 s later ends with -1, so a test fails instead of hanging.
    int RunModal(CHKEntryDlg& dialog, const std::function<void()>& whileShown) {
        wxTimer watchdog;
        watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (dialog.IsModal())
                dialog.EndModal(-1);
        });
        watchdog.StartOnce(ScaledWaitMs(30000));
        dialog.CallAfter([&] {
            EXPECT_TRUE(PumpUntil([&] { return kit::HoldsKeyboard(dialog); }));
            Pump(200);
            whileShown();
        });
        return dialog.ShowModal();
    }

    // Clicks a button as a user does (a synced move to where the pointer already is would never end).
    void Click(wxWindow* button, const char* which = "1") {
        const wxPoint centre = button->GetScreenRect().GetPosition() + button->GetSize() / 2;
        XDo({"mousemove", std::to_string(centre.x), std::to_string(centre.y), "click", which});
    }

    std::string Stored() { return config->Read("/Options/HotKeysList", "(none)").utf8_string(); }

    // True when a combination is free for another id (probed without a message).
    static bool IsFree(int modifiers, int key) {
        platform::Hotkeys* hotkeys = platform::GetPlatform().GetHotkeys();
        const bool free = hotkeys->Register(99, key, modifiers);
        hotkeys->Unregister(99);
        return free;
    }

    wxFileConfig* config = nullptr;
    wxConfigBase* previous = nullptr;
    CHotkeList list;
};

TEST_F(HKEntryDlgGuiTest, TypedKeysShowAsTheirCombination) {
    auto dialog = Open(5);
    CMyHotKeyCtrl* field = dialog->pHotKeyCtrl;
    EXPECT_EQ(field->GetId(), ID_HOTKEY_CTRL);
    EXPECT_EQ(field->GetName(), "text");
    EXPECT_GE(field->GetSize().x, 250);
    EXPECT_EQ(dialog->pWinCheck->GetId(), ID_HOTKEY_WIN_CHECK);
    EXPECT_EQ(dialog->pWinCheck->GetLabel(), "Win + ");
    auto* remove = wxDynamicCast(dialog->FindWindow(ID_HOTKEY_DELETE), wxButton);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->GetLabel(), "&Delete");
    EXPECT_TRUE(field->GetValue().empty());

    const int rc = RunModal(*dialog, [&] {
        EXPECT_EQ(wxWindow::FindFocus(), field);
        long from = 0, to = 0;
        field->GetSelection(&from, &to);
        EXPECT_EQ(from, to) << "nothing selected";

        XDo({"key", "ctrl+shift+f"});
        EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == "Ctrl + Shift + F"; })) << field->GetValue();
        EXPECT_EQ(field->modifiers, MOD_CONTROL | MOD_SHIFT);
        EXPECT_EQ(field->vk, 'F');
        Pump(100);
        kit::GrabScreen("hotkey_entry_dialog");

        XDo({"key", "ctrl"});
        EXPECT_TRUE(PumpUntil([&] { return field->GetValue().empty(); })) << field->GetValue();
        EXPECT_EQ(field->modifiers, 0);
        EXPECT_EQ(field->vk, 0);

        // Alt+D is the combination, not the "&Delete" button's mnemonic.
        XDo({"key", "alt+d"});
        EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == "Alt + D"; })) << field->GetValue();
        EXPECT_EQ(field->modifiers, MOD_ALT);
        XDo({"key", "shift+1", "ctrl+Page_Down", "ctrl+KP_Divide"});
        EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == "Ctrl + Num /"; })) << field->GetValue();

        XDo({"key", "BackSpace"});
        EXPECT_TRUE(PumpUntil([&] { return field->GetValue().empty(); }));

        // Held modifiers show; letting them go without a main key empties the field.
        XDo({"keydown", "ctrl", "alt"});
        EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == "Ctrl + Alt + "; })) << field->GetValue();
        EXPECT_EQ(field->vk, 0);
        XDo({"keyup", "alt", "ctrl"});
        EXPECT_TRUE(PumpUntil([&] { return field->GetValue().empty(); })) << field->GetValue();

        XDo({"key", "shift+1"});
        EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == "Shift + 1"; })) << field->GetValue();
        Click(dialog->pWinCheck);
        EXPECT_TRUE(PumpUntil([&] { return field->GetValue() == "Win + Shift + 1"; })) << field->GetValue();
        EXPECT_EQ(wxWindow::FindFocus(), field);
        Pump(100);
        kit::GrabScreen("hotkey_entry_dialog_win");
        Click(remove);
        EXPECT_TRUE(PumpUntil([&] { return field->GetValue().empty() && field->vk == 0; }));
        EXPECT_TRUE(dialog->pWinCheck->GetValue()) << "the check box stays";

        // No menu of the field's own on the right button.
        const size_t windows = CountOwnWindows(".*");
        Click(field, "3");
        Pump(300);
        EXPECT_EQ(CountOwnWindows(".*"), windows);
        XDo({"key", "Escape"});
    });
    EXPECT_EQ(rc, wxID_CANCEL);
    EXPECT_EQ(Stored(), "1,2,68;5,0,0;") << "nothing written";
}

TEST_F(HKEntryDlgGuiTest, DarkScreenshot) {
    ApplyThemeSetting(2);
    SetThemePalette(FillThemePalette(true));
    auto dialog = Open(1);
    EXPECT_EQ(RunModal(*dialog,
                       [&] {
                           XDo({"key", "ctrl+shift+Up"});
                           EXPECT_TRUE(PumpUntil([&] { return dialog->pHotKeyCtrl->vk == VK_UP; }));
                           Pump(100);
                           kit::GrabScreen("hotkey_entry_dialog_dark");
                           Click(dialog->FindWindow(wxID_CANCEL));
                       }),
              wxID_CANCEL);
    EXPECT_EQ(dialog->pHotKeyCtrl->GetValue(), "Ctrl + Shift + Up");
}

TEST_F(HKEntryDlgGuiTest, OkStoresAChangedCombinationAndNothingWhenUnchanged) {
    auto unchanged = Open(1);
    EXPECT_EQ(unchanged->pHotKeyCtrl->GetValue(), "Ctrl + D");
    EXPECT_EQ(RunModal(*unchanged, [&] { Click(unchanged->FindWindow(wxID_OK)); }), wxID_CANCEL);
    EXPECT_EQ(Stored(), "1,2,68;5,0,0;");

    auto changed = Open(5);
    EXPECT_EQ(RunModal(*changed,
                       [&] {
                           XDo({"key", "ctrl+alt+j"});
                           EXPECT_TRUE(PumpUntil([&] { return changed->pHotKeyCtrl->vk == 'J'; }));
                           Click(changed->FindWindow(wxID_OK));
                       }),
              wxID_OK);
    EXPECT_EQ(Stored(), "1,2,68;5,3,74;");
    EXPECT_FALSE(IsFree(MOD_CONTROL | MOD_ALT, 'J')) << "entry 5 holds it now";

    // Deleting the combination unregisters it and stores 0.
    auto removed = Open(5);
    EXPECT_EQ(RunModal(*removed,
                       [&] {
                           Click(removed->FindWindow(ID_HOTKEY_DELETE));
                           Click(removed->FindWindow(wxID_OK));
                       }),
              wxID_OK);
    EXPECT_EQ(Stored(), "1,2,68;5,0,0;");
    EXPECT_TRUE(IsFree(MOD_CONTROL | MOD_ALT, 'J'));
}

TEST_F(HKEntryDlgGuiTest, ACombinationTheWindowManagerHoldsIsRefusedAndTheOldOneStays) {
    auto dialog = Open(1);
    size_t before = 0; // windows while the dialog shows
    // Steps on a timer, so that the dialog's loop (and the message's own) runs between them: the message shows when
    // the loop is idle.
    std::vector<std::function<bool()>> steps = {
        [&] {
            if (!kit::HoldsKeyboard(*dialog))
                return false;
            before = CountOwnWindows(".*");
            // Typed, openbox would take Alt+F4 itself: the field gets it as the keys would give it.
            dialog->pHotKeyCtrl->modifiers = MOD_ALT;
            dialog->pHotKeyCtrl->vk = VK_F1 + 3;
            dialog->pHotKeyCtrl->ShowCombination();
            Click(dialog->FindWindow(wxID_OK));
            return true;
        },
        // The message, in front.
        [&] {
            const auto ids = RunCommand({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                         std::to_string(wxGetProcessId()), "--name", "Error$"});
            const auto active = RunCommand({"xdotool", "getactivewindow"});
            return ids && active && !Trimmed(*active).empty() && ids->find(Trimmed(*active)) != std::string::npos;
        },
        [&] {
            Pump(200);
            kit::GrabScreen("hotkey_entry_refused");
            XDo({"key", "Escape"});
            return true;
        },
        [&] { return CountOwnWindows(".*") == before; },
        [&] {
            EXPECT_TRUE(dialog->IsModal()) << "the dialog stays open";
            EXPECT_EQ(dialog->pHotKeyCtrl->GetValue(), "Alt + F4");
            EXPECT_FALSE(IsFree(MOD_CONTROL, 'D')) << "Ctrl+D is registered for entry 1 again";
            Click(dialog->FindWindow(wxID_CANCEL));
            return true;
        },
    };
    size_t step = 0;
    const auto end = std::chrono::steady_clock::now() + ScaledWait(std::chrono::seconds(30));
    wxTimer stepper;
    stepper.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (step < steps.size() && steps[step]())
            ++step;
        if (std::chrono::steady_clock::now() > end && dialog->IsModal()) {
            // The message, if it is up, goes first: the dialog's loop ends only after the message's.
            if (step == 1 || step == 2)
                XDo({"key", "Escape"});
            dialog->EndModal(-1);
        }
        // Armed again only now: a step that runs programs can take longer than the interval, and a timer always due
        // would keep the toolkit from painting and from handing out input events.
        stepper.StartOnce(50);
    });
    stepper.StartOnce(50);
    const int rc = dialog->ShowModal();
    stepper.Stop();
    EXPECT_EQ(step, steps.size()) << "stopped at step " << step;
    EXPECT_EQ(rc, wxID_CANCEL);
    EXPECT_EQ(Stored(), "1,2,68;5,0,0;");
}

} // namespace
