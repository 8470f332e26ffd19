/*
 * Tests fluent tooltips end to end by driving the real pointer and keyboard through XDo commands
 * and pumping events until the tip manager reacts. Open builds a themed frame with an icon button,
 * a white panel that records its clicks, a text field with a tip, a read-only combo box and a
 * toolbar with fluent tips. Away parks the pointer before each hover, so every test starts with no
 * tip. Tip and TipShown read the manager's single popup. TearDown releases the mouse button,
 * destroys both frames and restores the light palette. CountShownPopups uses xwininfo to check
 * that no toolkit tooltip appears next to the fluent one.
 */
#include "KitTestSupport.h"

#include "platform/api/Platform.h"

#include "ui/kit/FluentIconButton.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/FluentToolTip.h"
#include "ui/kit/ThemePalette.h"

#include <wx/aui/auibook.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <array>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

using namespace qm::test::kit;
using Clock = std::chrono::steady_clock;

namespace {

class ToolTipTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Releases button 1 in case a test stopped while holding it down.
        XDo({"mouseup", "1"});
        if (other)
            other->Destroy();
        if (frame)
            frame->Destroy();
        Pump(200);
        // Open may have set the dark palette, and later tests expect the light one.
        SetThemePalette(FillThemePalette(false));
    }

    void Open(bool dark = false) {
        UseBuiltResources();
        SetThemePalette(FillThemePalette(dark));
        frame = new wxFrame(nullptr, wxID_ANY, "Tooltips");
        auto* panel = new wxPanel(frame);
        panel->SetBackgroundColour(GetThemePalette().windowBackground);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        const ThemePalette& palette = GetThemePalette();
        button = new FluentIconButton(panel, wxID_ANY,
                                      FluentIcons::Get(FLUENT_DISMISS_16_REGULAR, palette.textColour, {16, 16}),
                                      "Clear the filter");
        sizer->Add(button, 0, wxALL, 10);
        below = new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxSize(300, 80));
        below->SetBackgroundColour(*wxWHITE);
        // Records click positions in the panel's client coordinates. Skip lets the click continue
        // to other handlers.
        below->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
            clicksBelow.push_back(e.GetPosition());
            e.Skip();
        });
        sizer->Add(below, 0, wxLEFT | wxRIGHT, 10);
        text = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, wxSize(200, -1));
        SetFluentToolTip(text, "Type here");
        sizer->Add(text, 0, wxALL, 10);
        combo = new wxComboBox(panel, wxID_ANY, "one", wxDefaultPosition, wxDefaultSize,
                               wxArrayString(2, std::array<wxString, 2>{"one", "two"}.data()), wxCB_READONLY);
        sizer->Add(combo, 0, wxALL, 10);
        toolBar = new wxToolBar(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT);
        const wxBitmapBundle icon = FluentIcons::Get(FLUENT_COPY_24_REGULAR, palette.textColour, {24, 24});
        // Short help set before the fluent tips are on: GTK's own tips must go as well.
        toolBar->AddTool(wxID_PASTE, "Paste", icon, "Paste");
        toolBar->AddSeparator();
        toolBar->AddTool(wxID_COPY, "Copy", icon, wxString());
        toolBar->Realize();
        // Turned on after Realize, while the Paste tool already has short help.
        EnableFluentToolTipsForToolBar(toolBar);
        sizer->Add(toolBar, 0, wxALL, 10);
        panel->SetSizer(sizer);
        frame->SetClientSize(panel->GetBestSize());
        ASSERT_TRUE(ShowActive(frame));
        // Moves the pointer off the widgets, so no hover starts before the test's first move.
        Away();
    }

    void Away() {
        // Moves to a fixed screen point, then pumps 100 ms so the manager sees the pointer leave
        // its target.
        XDo({"mousemove", "--sync", "1200", "780"});
        Pump(100);
    }

    static wxPoint Centre(const wxRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
    static wxPoint Centre(wxWindow* w) { return Centre(w->GetScreenRect()); }

    FluentToolTip* Tip() { return ToolTipManager::Get().GetPopup(); }
    bool TipShown() { return Tip() && Tip()->IsShown(); }
    bool WaitForTip(int ms = 3000) {
        return PumpUntil([&] { return TipShown(); }, ms);
    }
    // Nothing shows within 1.5 s (a tip would after 1 s).
    bool StaysWithoutTip() {
        const auto end = Clock::now() + std::chrono::milliseconds(1500);
        while (Clock::now() < end) {
            if (TipShown())
                return false;
            Pump(20);
        }
        return true;
    }

    wxRect ToolRect(int position) {
        auto* toolkit = qm::platform::GetPlatform().GetUiToolkit();
        // The rectangles come from the platform's toolbar by native handle and include the
        // separator. A position past the end gives an empty rectangle.
        const auto rects = toolkit->GetToolbarItemRects(toolBar->GetHandle());
        if (position >= static_cast<int>(rects.size()))
            return wxRect();
        return {rects[position].x, rects[position].y, rects[position].width, rects[position].height};
    }

    wxFrame* frame = nullptr;
    wxFrame* other = nullptr;
    FluentIconButton* button = nullptr;
    wxPanel* below = nullptr;
    wxTextCtrl* text = nullptr;
    wxComboBox* combo = nullptr;
    wxToolBar* toolBar = nullptr;
    std::vector<wxPoint> clicksBelow;
};

// Mapped override-redirect windows on the screen: our tip and any tooltip GTK shows by itself.
int CountShownPopups() {
    // Returns -1 when the command fails.
    auto tree = qm::test::RunCommand({"xwininfo", "-root", "-children"});
    if (!tree)
        return -1;
    int count = 0;
    std::istringstream lines(*tree);
    std::string line;
    // Captures the hexadecimal window id at the start of each indented child line.
    const std::regex id("^\\s+(0x[0-9a-f]+) ");
    while (std::getline(lines, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, id))
            continue;
        auto info = qm::test::RunCommand({"xwininfo", "-id", m[1].str()});
        // Counts a child only if it is both viewable and override-redirect.
        if (info && info->find("Map State: IsViewable") != std::string::npos &&
            info->find("Override Redirect State: yes") != std::string::npos)
            ++count;
    }
    return count;
}

} // namespace

class ToolTipLookTest : public ToolTipTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ToolTipLookTest, ShowsAfterRestingASecondBelowThePointerAndAboveTheFrame) {
    Open(GetParam());
    const wxPoint pointer = Centre(button);
    ASSERT_TRUE(MoveTo(pointer));
    const auto start = Clock::now();
    ASSERT_TRUE(WaitForTip());
    const auto waited = Clock::now() - start;
    // The tip must come after about one second of rest: no sooner than 900 ms and within 2500 ms.
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    EXPECT_LT(waited, std::chrono::milliseconds(2500));
    EXPECT_EQ(Tip()->GetLines(), (std::vector<wxString>{"Clear the filter"}));
    const wxRect tip = Tip()->GetScreenRect();
    // Its top-left corner lands exactly 20 pixels below the pointer.
    EXPECT_EQ(tip.GetTopLeft(), pointer + wxPoint(0, 20));

    // Moving within the button keeps the tip.
    ASSERT_TRUE(MoveTo(pointer + wxPoint(3, 2)));
    Pump(300);
    EXPECT_TRUE(TipShown());

    // On screen above the frame: the tip's own background inside its border.
    const wxColour surface = GetThemePalette().surfaceBackground;
    // Waits until the screen at 4 pixels in from the tip's lower-left corner shows the surface
    // colour, which proves the tip is drawn above the frame.
    EXPECT_EQ(Rgb(WaitForPixel(tip.GetTopLeft() + wxPoint(4, tip.height - 4), surface)), Rgb(surface));
    GrabScreen(GetParam() ? "FluentToolTip-dark" : "FluentToolTip-light");
}

INSTANTIATE_TEST_SUITE_P(Palettes, ToolTipLookTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

TEST_F(ToolTipTest, EachInputHidesTheTipUntilThePointerLeavesTheTarget) {
    Open();
    text->SetFocus();
    Pump(100);
    // Each entry is paired with a label that names it in failure messages.
    struct Input {
        const char* what;
        std::function<void()> act;
    } inputs[] = {
        {"key",
         [] {
             XDo({"key", "a"});
         }},
        {"wheel",
         [] {
             // Button 4 is a wheel step.
             XDo({"click", "4"});
         }},
        {"click",
         [] {
             XDo({"click", "1"});
         }},
        {"combo drop-down",
         [this] {
             // Opens and closes the combo's drop-down while the pointer stays on the button.
             combo->Popup();
             Pump(300);
             combo->Dismiss();
         }},
        {"menu",
         [this] {
             wxMenu menu;
             menu.Append(wxID_ANY, "Item");
             // The menu runs its own loop: look at the tip from inside it, then close it.
             wxTimer closer;
             // Starts true, so the check below fails if the timer never fires inside the menu's
             // loop.
             bool shownWhileOpen = true;
             closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                 shownWhileOpen = TipShown();
                 XDo({"key", "Escape"});
             });
             closer.StartOnce(400);
             // Opens the menu 100 pixels right of the frame's centre, away from the button under
             // the pointer.
             frame->PopupMenu(&menu, frame->ScreenToClient(Centre(frame->GetScreenRect()) + wxPoint(100, 0)));
             EXPECT_FALSE(shownWhileOpen) << "menu";
         }},
    };
    // For each input, a tip is shown, then the input hides it within 2 s, and it must stay hidden
    // for 1.5 s while the pointer is still on the button.
    for (const auto& input : inputs) {
        Away();
        ASSERT_TRUE(MoveTo(Centre(button))) << input.what;
        ASSERT_TRUE(WaitForTip()) << input.what;
        input.act();
        EXPECT_TRUE(PumpUntil([&] { return !TipShown(); }, 2000)) << input.what;
        EXPECT_TRUE(StaysWithoutTip()) << input.what;
    }
    // The key went to the focused text field.
    EXPECT_EQ(text->GetValue(), "a");

    // Leaving and coming back waits a second again.
    Away();
    ASSERT_TRUE(MoveTo(Centre(button)));
    EXPECT_TRUE(WaitForTip());
}

TEST_F(ToolTipTest, ClicksOnTheTipReachTheWindowBelow) {
    Open();
    ASSERT_TRUE(MoveTo(Centre(button)));
    ASSERT_TRUE(WaitForTip());
    const wxRect tip = Tip()->GetScreenRect();
    const wxPoint inTip = Centre(tip);
    ASSERT_TRUE(below->GetScreenRect().Contains(inTip));
    // Without pumping, the tip is still up when the X server delivers the click.
    XDo({"mousemove", std::to_string(inTip.x), std::to_string(inTip.y), "click", "1"});
    ASSERT_TRUE(PumpUntil([&] { return !clicksBelow.empty(); }, 2000));
    // The click reaches the panel under the tip at the very point clicked.
    EXPECT_EQ(below->ClientToScreen(clicksBelow.front()), inTip);
}

TEST_F(ToolTipTest, NoTipWhileAButtonIsHeldOrTheWindowIsInactive) {
    Open();
    ASSERT_TRUE(MoveTo(Centre(below)));
    // Pressing on the panel and moving onto the text field while still holding the button gives no
    // tip. Releasing it lets the field's tip show.
    XDo({"mousedown", "1"});
    ASSERT_TRUE(MoveTo(Centre(text)));
    EXPECT_TRUE(StaysWithoutTip());
    XDo({"mouseup", "1"});
    ASSERT_TRUE(WaitForTip());
    ASSERT_EQ(Tip()->GetLines(), (std::vector<wxString>{"Type here"}));

    Away();
    // A second frame takes the activation and is moved beside the first, so the test frame is
    // inactive but its button can still be hovered.
    other = new wxFrame(nullptr, wxID_ANY, "Another window", wxDefaultPosition, wxSize(200, 100));
    ASSERT_TRUE(ShowActive(other));
    other->Move(frame->GetScreenRect().GetRight() + 40, 0);
    Pump(200);
    ASSERT_FALSE(frame->IsActive());
    ASSERT_TRUE(MoveTo(Centre(button)));
    EXPECT_TRUE(StaysWithoutTip());
}

TEST_F(ToolTipTest, ToolbarToolsShowTheirShortHelpOnlyAndNeverAToolkitTip) {
    Open();
    // A baseline, so the counts below measure only popups shown during the test.
    const int popupsBefore = CountShownPopups();
    ASSERT_TRUE(MoveTo(Centre(ToolRect(0))));
    ASSERT_TRUE(WaitForTip());
    EXPECT_EQ(Tip()->GetLines(), (std::vector<wxString>{"Paste"}));
    Pump(1000);
    // After a further second of rest, exactly one popup has been added: the fluent tip.
    EXPECT_EQ(CountShownPopups(), popupsBefore + 1) << "only our own tip is up";

    for (int position : {1, 2}) { // the separator, the tool without short help
        Away();
        ASSERT_TRUE(MoveTo(Centre(ToolRect(position))));
        EXPECT_TRUE(StaysWithoutTip()) << position;
        EXPECT_EQ(CountShownPopups(), popupsBefore) << position;
    }
}

TEST_F(ToolTipTest, DestroyingTheHoveredWindowOrItsFrameIsSafe) {
    Open();
    ASSERT_TRUE(MoveTo(Centre(button)));
    ASSERT_TRUE(WaitForTip());
    // Destroying the hovered button hides the tip and clears the manager's target.
    button->Destroy();
    button = nullptr;
    Pump(300);
    EXPECT_FALSE(TipShown());
    EXPECT_EQ(ToolTipManager::Get().GetTarget().window, nullptr);

    ASSERT_TRUE(MoveTo(Centre(text)));
    ASSERT_TRUE(WaitForTip());
    frame->Destroy();
    frame = nullptr;
    Pump(300);
    // Destroying the frame removes the popup itself and stops the manager's polling.
    EXPECT_EQ(Tip(), nullptr) << "the tip goes with its frame";
    EXPECT_FALSE(ToolTipManager::Get().IsPolling());
}

TEST_F(ToolTipTest, SetFluentToolTipWithAnEmptyTextRemovesTheTip) {
    Open();
    // An empty text removes the field's tip, and setting a new text brings a tip back. The last
    // call passes a null window, and nothing is checked after it.
    SetFluentToolTip(text, wxString());
    ASSERT_TRUE(MoveTo(Centre(text)));
    EXPECT_TRUE(StaysWithoutTip());
    SetFluentToolTip(text, "Back again");
    Away();
    ASSERT_TRUE(MoveTo(Centre(text)));
    ASSERT_TRUE(WaitForTip());
    EXPECT_EQ(Tip()->GetLines(), (std::vector<wxString>{"Back again"}));
    SetFluentToolTip(nullptr, "nothing happens");
}

TEST_F(ToolTipTest, NotebookTabsShowTheirFullCaptionOnlyWhenShortened) {
    frame = new wxFrame(nullptr, wxID_ANY, "Notebook", wxDefaultPosition, wxSize(260, 200));
    auto* notebook =
        new wxAuiNotebook(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_NB_TOP | wxAUI_NB_TAB_FIXED_WIDTH);
    const wxString longCaption = "A caption far too long for any tab of this small window";
    notebook->AddPage(new wxPanel(notebook), "Short");
    notebook->AddPage(new wxPanel(notebook), longCaption);
    EnableFluentToolTipsForNotebook(notebook);
    ASSERT_TRUE(ShowActive(frame));
    Away();

    // Finds a point on each tab along the strip.
    std::map<int, wxPoint> onTab;
    // Steps every 4 pixels along y = 10 and keeps the first point found for each page, moved 20
    // pixels right to sit inside the tab.
    for (int x = 0; x < notebook->GetSize().x; x += 4) {
        long flags = 0;
        const int page = notebook->HitTest(wxPoint(x, 10), &flags);
        if (page != wxNOT_FOUND && !onTab.count(page))
            onTab[page] = wxPoint(x + 20, 10);
    }
    ASSERT_EQ(onTab.size(), 2u);
    // Starts at a value that is not a page index, so the checks prove the call wrote it.
    int item = -9;
    EXPECT_EQ(GetNotebookTabToolTip(notebook, onTab[0], item), wxString());
    EXPECT_EQ(item, 0);
    EXPECT_EQ(GetNotebookTabToolTip(notebook, onTab[1], item), longCaption);
    EXPECT_EQ(item, 1);
    // A point on the page, below the strip, gives no tip text.
    EXPECT_EQ(GetNotebookTabToolTip(notebook, wxPoint(5, 150), item), wxString()) << "on the page";

    ASSERT_TRUE(MoveTo(notebook->ClientToScreen(onTab[1])));
    ASSERT_TRUE(WaitForTip());
    // The tip's first line is a leading part of the caption, since the popup may wrap the text.
    EXPECT_EQ(Tip()->GetLines().front(), longCaption.Left(Tip()->GetLines().front().length()));
    Away();
    ASSERT_TRUE(MoveTo(notebook->ClientToScreen(onTab[0])));
    EXPECT_TRUE(StaysWithoutTip());
}
