// The history tab under Xvfb: its rows and screenshots, typing in the search box, capture into the list, the list's
// length and views, a locked history and one that is damaged.
#include "gui/ui/history/HistoryTabFixture.h"

#include "common/Screenshot.h"
#include "core/history/FilterHelper.h"
#include "platform/api/Platform.h"
#include "ui/history/HistoryMaintenance.h"
#include "ui/history/HistoryMenuRules.h"
#include "ui/kit/FluentComboBox.h"
#include "ui/kit/FluentIconButton.h"
#include "ui/kit/FluentSearchBox.h"
#include "ui/kit/PasswordFrame.h"

#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <fstream>

using namespace qm::test;
using kit::Pump;
using kit::PumpUntil;
using kit::XDo;

namespace {

// Reads the whole file so the tests can check byte for byte that nothing was written to it.
std::string FileBytes(const std::filesystem::path& file) {
    return ReadFileBytes(file);
}

class CHFrameGuiTest : public HistoryTabFixture {};

// A function-local static, because the assert handler is a lambda without captures that has to be
// converted to a function pointer; the vector outlives each test, so it is cleared before use.
std::vector<wxString>& Recorded() {
    static std::vector<wxString> messages;
    return messages;
}

TEST_F(CHFrameGuiTest, TheListAboveTheSearchRowWithoutAndWithTheAdvancedRow) {
    Seed(Numbered(12));
    Start();
    ASSERT_TRUE(tab->IsDatabaseOpen());
    EXPECT_EQ(ListIds().size(), 12u);
    EXPECT_TRUE(tab->pSearchBox->IsShown());
    EXPECT_FALSE(tab->pTitleBox->IsShown());
    EXPECT_FALSE(tab->pAppBox->IsShown());
    EXPECT_FALSE(tab->pFormatCombo->IsShown());
    EXPECT_FALSE(tab->pPasswordPanel->IsShown());
    EXPECT_GE(tab->pSearchBox->GetPosition().y, tab->pTree->GetRect().GetBottom()) << "the rows lie below the list";
    EXPECT_FALSE(tab->pResetButton->IsEnabled());
    EXPECT_FALSE(tab->pClearButton->IsEnabled());
    EXPECT_EQ(tab->pSearchText->GetHint(), "Type to search...");
    EXPECT_EQ(tab->pClearButton->GetName(), "Clear filter, keep selection (Ctrl+F9)");
    EXPECT_EQ(tab->pResetButton->GetName(), "Reset filter and show all clips (F9)");
    // The search box's editor is the same control the tab uses as its search text.
    EXPECT_EQ(tab->pSearchText, tab->pSearchBox->editor);
    EXPECT_EQ(tab->pTree->GetNewestItem(), Items().back()) << "newest at the bottom by default";
    EXPECT_TRUE(tab->pTree->IsSelected(Items().back()));
    kit::GrabScreen("history_tab_light");
}

TEST_F(CHFrameGuiTest, DarkWithoutAndWithTheAdvancedRow) {
    ApplyThemeSetting(2);
    SetThemePalette(FillThemePalette(true));
    Seed(Numbered(12));
    Start();
    Pump(100);
    kit::GrabScreen("history_tab_dark");
    qm::GetLiveOptions().AdvancedSearch = true;
    // Reloading with an empty string is what makes the tab read the new option and lay out the
    // advanced row.
    tab->LoadDatabase(wxString());
    EXPECT_TRUE(tab->pFormatCombo->IsShown()) << "shown by a reload once advanced search is on";
    Pump(100);
    kit::GrabScreen("history_tab_advanced_dark");
}

TEST_F(CHFrameGuiTest, AdvancedRowWhenAdvancedSearchIsOn) {
    Seed(Numbered(12));
    qm::GetLiveOptions().AdvancedSearch = true;
    Start();
    for (wxWindow* w : std::initializer_list<wxWindow*>{tab->pTitleBox, tab->pAppBox, tab->pFormatCombo})
        EXPECT_TRUE(w->IsShown());
    EXPECT_EQ(tab->pTitleText->GetHint(), "Title or original URL");
    EXPECT_EQ(tab->pAppText->GetHint(), "Application");
    EXPECT_EQ(tab->pFormatCombo->GetName(), "Clip format");
    ASSERT_EQ(tab->pFormatCombo->GetCount(), 8u);
    EXPECT_EQ(tab->pFormatCombo->GetString(1), "Any text format");
    EXPECT_EQ(tab->pFormatCombo->GetSelection(), 0);
    EXPECT_GT(tab->pTitleBox->GetPosition().y, tab->pSearchBox->GetPosition().y);
    // At the main window's usual width both hints show whole.
    frame->SetClientSize(450, 730);
    // The window manager applies the new size asynchronously, so the layout waits until the client
    // width really is 450.
    ASSERT_TRUE(PumpUntil([&] { return frame->GetClientSize().x == 450; }));
    frame->Layout();
    Pump(50);
    // Each editor must be at least as wide as its hint's text extent, so neither hint is cut off.
    for (FluentSearchBox* box : {tab->pTitleBox, tab->pAppBox})
        EXPECT_GE(box->editor->GetSize().x, box->editor->GetTextExtent(box->editor->GetHint()).x)
            << box->editor->GetHint();
    kit::GrabScreen("history_tab_advanced_light");

    // "Any text format" at once, without typing.
    tab->pFormatCombo->SetSelection(2);
    wxCommandEvent choice(wxEVT_COMBOBOX, ID_CH_FORMAT_COMBO);
    choice.SetEventObject(tab->pFormatCombo);
    tab->pFormatCombo->GetEventHandler()->ProcessEvent(choice);
    // The format filter becomes a where clause with a placeholder for the type, and the Reset
    // button is enabled because a filter is now active.
    EXPECT_EQ(tab->currentFilter->where, " type = ? ");
    EXPECT_TRUE(tab->pResetButton->IsEnabled());
}

TEST_F(CHFrameGuiTest, MenuEntriesShowTheirKeyHintsAlsoAfterNewIconsAndCounts) {
    UseConfig("[Options]\ncountLastClipsToShowLess=100\n");
    Seed(Numbered(3));
    Start();
    auto* toolkit = qm::platform::GetPlatform().GetUiToolkit();
    ASSERT_NE(toolkit, nullptr);
    // A missing item gives "<no item>" instead of dereferencing null, so it shows up as a mismatch
    // in the failure message.
    const auto hint = [&](wxMenuItem* item) {
        return item ? toolkit->GetMenuItemKeyHint(item->GetMenuItem()) : std::string("<no item>");
    };
    // Keys the toolkit cannot bind show as the text after TAB; those it binds it shows itself.
    const struct {
        int id;
        const char* hint;
    } expected[] = {
        {ID_CH_PASTE, "Enter \\ Space \\ Arrow Right"},
        {ID_CH_COPY, "Ctrl+C \\ Arrow Left"},
        {qm::history::ID_CH_PASTE_PLAIN, "Shift + Enter"},
        {qm::history::ID_CH_COPY_PLAIN, "Ctrl + Shift + Insert"},
        {qm::history::ID_CH_TYPE_IN, ""},
        {qm::history::ID_CH_EDIT, ""},
    };
    // Every entry is checked in both the menu bar and the item menu; Less and More share the one
    // key hint.
    const auto check = [&](const char* when) {
        for (const auto& e : expected) {
            EXPECT_EQ(hint(tab->pMenuBar->FindItem(e.id)), e.hint) << when << ", menu bar, " << e.id;
            EXPECT_EQ(hint(tab->pItemMenu->FindItem(e.id)), e.hint) << when << ", item menu, " << e.id;
        }
        EXPECT_EQ(hint(tab->pMenuBar->FindItem(ID_CH_SHOW_LESS)), "Ctrl + F1") << when;
        EXPECT_EQ(hint(tab->pMenuBar->FindItem(ID_CH_SHOW_MORE)), "Ctrl + F1") << when;
    };
    check("built");
    EXPECT_EQ(tab->pMenuBar->FindItem(ID_CH_PASTE)->GetAccel(), nullptr) << "Enter stays the list's";

    qm::GetLiveOptions().ToolbarSettings2 = 2;
    tab->UpdateMenuIcons();
    check("after new pictures");
    // The count is written to the configuration first; UpdateShowLessMenuItem then reads it into
    // the label, "Less (50)".
    wxConfigBase::Get()->Write("/Options/countLastClipsToShowLess", 50L);
    tab->UpdateShowLessMenuItem(false);
    EXPECT_EQ(tab->pMenuBar->FindItem(ID_CH_SHOW_LESS)->GetItemLabelText(), "Less (50)");
    check("after a new count");

    // On screen, light and dark.
    bool dark = false;
    // PopupMenu blocks in its own loop, so a one-shot timer started 600 ms earlier grabs the
    // screen and sends Escape to end it; dark is read when the timer fires, which gives each grab
    // its right name.
    wxTimer shooter;
    shooter.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        kit::GrabScreen(dark ? "history_item_menu_hints_dark" : "history_item_menu_hints_light");
        XDo({"key", "Escape"});
    });
    for (const bool theme : {false, true}) {
        dark = theme;
        ApplyThemeSetting(dark ? 2 : 1);
        SetThemePalette(FillThemePalette(dark));
        Pump(100);
        shooter.StartOnce(600);
        tab->PopupMenu(tab->pItemMenu, wxPoint(20, 20));
        Pump(200);
    }
    // Light is restored so later steps see the default theme.
    ApplyThemeSetting(1);
    SetThemePalette(FillThemePalette(false));
}

// Some pixel of the picture is not fully transparent.
bool ShowsSomething(const wxBitmap& bitmap) {
    // An invalid bitmap shows nothing. An image without alpha counts as visible at its first
    // pixel, and otherwise the loop stops at the first pixel whose alpha is above zero.
    if (!bitmap.IsOk())
        return false;
    const wxImage image = bitmap.ConvertToImage();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (!image.HasAlpha() || image.GetAlpha(x, y) > 0)
                return true;
    return false;
}

TEST_F(CHFrameGuiTest, TheOlderToolbarLookHasAPictureOnEveryTool) {
    Seed(Numbered(3));
    Start();
    for (const int setting : {1, 2}) {
        qm::GetLiveOptions().ToolbarSettings2 = setting;
        tab->CreateToolBar();
        tab->ActivatePanel(true);
        ASSERT_NE(tab->pToolBar, nullptr);
        // Setting 1 must give 16 by 16 pictures and setting 2 must give 32 by 32; separators are
        // skipped and not counted as tools.
        const int size = setting == 1 ? 16 : 32;
        int tools = 0;
        for (size_t pos = 0; pos < tab->pToolBar->GetToolsCount(); ++pos) {
            const wxToolBarToolBase* tool = tab->pToolBar->GetToolByPos(static_cast<int>(pos));
            if (tool->IsSeparator())
                continue;
            ++tools;
            const wxBitmap bitmap = tool->GetNormalBitmap();
            EXPECT_TRUE(ShowsSomething(bitmap)) << "setting " << setting << ", tool " << tool->GetId();
            EXPECT_EQ(bitmap.GetSize(), wxSize(size, size)) << "setting " << setting << ", tool " << tool->GetId();
        }
        EXPECT_EQ(tools, 6) << "paste, copy, type in, up, down, delete";
        Pump(100);
        kit::GrabScreen("history_toolbar_" + std::to_string(setting));
    }
}

TEST_F(CHFrameGuiTest, TypingFiltersOnceAfterThePauseAndDeletingTheLastCharacterResetsAtOnce) {
    Seed({"abc one", "xyz", "abc two", "other"});
    Start();
    qm::GetLiveOptions().IncrementalSearchDelay = 400;
    tab->pSearchText->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return tab->pSearchText->HasFocus(); }));
    const int before = tab->refreshCount;
    // Three keys 60 ms apart are well inside the 400 ms delay, so the timer keeps being restarted
    // and only one refill happens after the last key.
    ASSERT_TRUE(XDo({"type", "--delay", "60", "abc"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->pSearchText->GetValue() == "abc"; }));
    EXPECT_TRUE(tab->filterPending);
    EXPECT_TRUE(tab->pResetButton->IsEnabled());
    ASSERT_TRUE(PumpUntil([&] { return tab->refreshCount > before; }));
    // The extra wait proves that no second refill follows the first one.
    Pump(600);
    EXPECT_EQ(tab->refreshCount, before + 1) << "one refill per pause";
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"abc one", "abc two"}));
    EXPECT_FALSE(tab->filterPending);

    // With a long delay, only the emptying keystroke refills, and at once.
    qm::GetLiveOptions().IncrementalSearchDelay = 60000;
    // Two backspaces turn "abc" into "a"; only the third empties the box and must refill at once
    // instead of waiting a minute.
    ASSERT_TRUE(XDo({"key", "--delay", "60", "BackSpace", "BackSpace"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->pSearchText->GetValue() == "a"; }));
    const int pending = tab->refreshCount;
    ASSERT_TRUE(XDo({"key", "BackSpace"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->refreshCount > pending; }, 2000)) << "no waiting for the delay";
    EXPECT_EQ(ListIds().size(), 4u);
    EXPECT_FALSE(tab->filterTimer.IsRunning());
    EXPECT_FALSE(tab->pResetButton->IsEnabled());
    Pump(50);
    EXPECT_TRUE(tab->pSearchText->HasFocus()) << "the caret stays in the search box";
    ASSERT_TRUE(XDo({"type", "x"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->pSearchText->GetValue() == "x"; }));
}

TEST_F(CHFrameGuiTest, EnterAppliesAPendingFilterElsePastesOrCopies) {
    Seed({"alpha", "beta"});
    Start();
    std::vector<int> commands;
    // The handler is bound for the id range from Paste to Copy and records each command id it
    // receives.
    tab->Bind(
        wxEVT_MENU, [&](wxCommandEvent& e) { commands.push_back(e.GetId()); }, ID_CH_PASTE, ID_CH_COPY);
    qm::GetLiveOptions().IncrementalSearchDelay = 60000;
    tab->pSearchText->SetFocus();
    ASSERT_TRUE(XDo({"type", "alp"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->pSearchText->GetValue() == "alp"; }));
    // The first Enter only applies the pending filter; the next ones run the default action, paste
    // first and then copy once PastingClipIsDefaultAction is off.
    ASSERT_TRUE(XDo({"key", "Return"}));
    ASSERT_TRUE(PumpUntil([&] { return !tab->filterPending; }));
    EXPECT_EQ(ListTexts(), std::vector<std::string>{"alpha"});
    EXPECT_TRUE(commands.empty());
    ASSERT_TRUE(XDo({"key", "Return"}));
    ASSERT_TRUE(PumpUntil([&] { return !commands.empty(); }));
    EXPECT_EQ(commands, std::vector<int>{ID_CH_PASTE});
    qm::GetLiveOptions().PastingClipIsDefaultAction = false;
    ASSERT_TRUE(XDo({"key", "Return"}));
    ASSERT_TRUE(PumpUntil([&] { return commands.size() == 2; }));
    EXPECT_EQ(commands.back(), ID_CH_COPY);

    // F9 from a box of the tab resets the filter.
    ASSERT_TRUE(XDo({"key", "F9"}));
    ASSERT_TRUE(PumpUntil([&] { return ListIds().size() == 2; }));
    EXPECT_TRUE(tab->pSearchText->IsEmpty());
}

TEST(CHFrameClassTest, RegisteredForDynamicCreation) {
    // Asserts raised while the class is created are recorded instead of shown; the old handler is
    // put back before the checks, so later asserts go to it again.
    const wxAssertHandler_t previous = wxSetAssertHandler(
        [](const wxString&, int, const wxString&, const wxString&, const wxString& msg) { Recorded().push_back(msg); });
    Recorded().clear();
    wxObject* object = wxCreateDynamicObject("CHFrame");
    wxSetAssertHandler(previous);
    ASSERT_NE(object, nullptr);
    auto* tab = wxDynamicCast(object, MyTabFrameBase);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->ftype, MFB_CH);
    EXPECT_EQ(tab->tabPath, "/Tab/1");
    // Two asserts are expected, one from the base class's constructor and one from the history
    // tab's.
    EXPECT_EQ(Recorded(), (std::vector<wxString>{"???", "???"})) << "the base's and the history tab's";
    EXPECT_NE(wxClassInfo::FindClass("MyTabFrameBase"), nullptr);
    delete object;
}

TEST_F(CHFrameGuiTest, CapturesGoToTheNewestEndAndTheLimitedListKeepsItsLength) {
    UseConfig("[Options]\ncountLastClipsToShowLess=100\n");
    Seed(Numbered(120));
    Start();
    // Of the 120 stored clips only the 100 newest are shown, because of countLastClipsToShowLess.
    ASSERT_EQ(ListIds().size(), 100u);
    const int oldestShown = ListIds().front();

    CopyAndCapture("new at the bottom");
    ASSERT_EQ(ListIds().size(), 100u) << "one added, the oldest removed";
    EXPECT_EQ(ListTexts().back(), "new at the bottom");
    // The capture drops the oldest shown clip, so the first shown id moves up by one.
    EXPECT_EQ(ListIds().front(), oldestShown + 1);
    EXPECT_EQ(tab->quickCopyId, ListIds().back());
    EXPECT_EQ(tab->quickCopyPosition, 1u);
    EXPECT_TRUE(tab->pTree->IsSelected(Items().back())) << "the focus was on the newest clip: it follows";

    // The focus on another clip stays there.
    const wxTreeItemId second = Items()[98];
    const int secondId = tab->pTree->GetMyItemId(second);
    tab->pTree->SelectItemOnly(second, true);
    CopyAndCapture("focus stays");
    EXPECT_EQ(tab->pTree->GetMyItemId(tab->pTree->GetFocusedItem()), secondId);
    qm::GetLiveOptions().AlwaysMoveFocusToNewCatchedClip = true;
    tab->pTree->SelectItemOnly(Items()[10], true);
    CopyAndCapture("always followed");
    EXPECT_EQ(tab->pTree->GetItemText(tab->pTree->GetFocusedItem()), "always followed");

    // The same text again is one clip; a clip outside the filter is stored but not shown.
    const int rows = RowsInFile();
    // Capturing the same text again adds no row to the file.
    CopyAndCapture("always followed");
    EXPECT_EQ(RowsInFile(), rows);
    // ChangeValue sends no text event and starts no timer; ApplyFilterNow filters at once, so the
    // list is fixed before the next capture.
    tab->pSearchText->ChangeValue("clip");
    tab->ApplyFilterNow();
    const auto filtered = ListIds();
    CopyAndCapture("not matching");
    EXPECT_EQ(RowsInFile(), rows + 1);
    EXPECT_EQ(ListIds(), filtered);
    CopyAndCapture("clip matching");
    EXPECT_EQ(ListTexts().back(), "clip matching");
}

TEST_F(CHFrameGuiTest, NewestAtTheTopGetsNewClipsAtTheTop) {
    UseConfig("[Options]\nNewestClipsAtTheTop=1\ncountLastClipsToShowLess=5\n");
    Seed(Numbered(5));
    Start();
    EXPECT_EQ(ListTexts().front(), "clip 5");
    CopyAndCapture("top");
    // With the newest at the top and a limit of five, the new clip enters at the top and clip 1
    // drops off the end.
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"top", "clip 5", "clip 4", "clip 3", "clip 2"}));
}

// The list follows the keyboard and new clips: the focused row is always one the user can see.
TEST_F(CHFrameGuiTest, TheFocusedRowStaysInViewWhenKeysOrANewClipMoveIt) {
    Seed(Numbered(40));
    Start();
    CHTreeCtrl* tree = tab->pTree;
    tree->SetFocus();
    Pump(50);
    const auto items = Items();
    ASSERT_EQ(items.size(), 40u);
    // The page must hold between 3 and 30 rows, so moving page + 2 rows forces a scroll while 40
    // rows still fill more than the window.
    const int page = tree->GetCountPerPage();
    ASSERT_GT(page, 3);
    ASSERT_LT(page, 30) << "the list must be longer than the window";
    // The focused row counts as in view only when its whole rectangle lies inside the client area.
    const auto inView = [&] {
        wxRect rect;
        return tree->GetBoundingRect(tree->GetFocusedItem(), rect) && rect.y >= 0 &&
               rect.GetBottom() < tree->GetClientSize().y;
    };
    // index is captured by value so each predicate keeps its own row; items is taken by reference
    // and stays alive for the whole test.
    const auto at = [&](size_t index) { return [&, index] { return tree->GetFocusedItem() == items[index]; }; };
    wxUIActionSimulator sim;

    sim.Char(WXK_HOME);
    ASSERT_TRUE(PumpUntil(at(0)));
    EXPECT_TRUE(PumpUntil(inView, 1000)) << "Home";
    sim.Char(WXK_END);
    ASSERT_TRUE(PumpUntil(at(39)));
    EXPECT_TRUE(PumpUntil(inView, 1000)) << "End";
    // From the end, each Up moves one row, down to row 39 - (page + 2), which lies above the first
    // page seen.
    for (int i = 1; i <= page + 2; ++i) {
        sim.Char(WXK_UP);
        ASSERT_TRUE(PumpUntil(at(39 - i))) << i;
        EXPECT_TRUE(PumpUntil(inView, 1000)) << "Up " << i;
    }
    sim.Char(WXK_HOME);
    ASSERT_TRUE(PumpUntil(at(0)));
    for (int i = 1; i <= page + 2; ++i) {
        sim.Char(WXK_DOWN);
        ASSERT_TRUE(PumpUntil(at(i))) << i;
        EXPECT_TRUE(PumpUntil(inView, 1000)) << "Down " << i;
    }
    sim.Char(WXK_END);
    ASSERT_TRUE(PumpUntil(at(39)));
    sim.Char(WXK_UP);
    ASSERT_TRUE(PumpUntil(at(38)));
    Pump(100);
    EXPECT_TRUE(TakeScreenshot("history-list-near-the-end").IsOk());

    // A new clip the focus follows, with the list scrolled to its other end.
    qm::GetLiveOptions().AlwaysMoveFocusToNewCatchedClip = true;
    // The focus is moved to the first row so the list scrolls away from the end; the new clip must
    // bring the focus and the view back to the end.
    tree->SelectItemOnly(items[0], true);
    Pump(50);
    CopyAndCapture("the newest");
    EXPECT_EQ(tree->GetItemText(tree->GetFocusedItem()), "the newest");
    EXPECT_TRUE(PumpUntil(inView, 1000)) << "new clip";
}

TEST_F(CHFrameGuiTest, TheClipboardAtLoadIsCapturedOnceAndMonitoringOffStoresNothing) {
    Seed({"older"});
    // The clipboard is set before the tab starts, so the load itself must capture it as the newest
    // clip.
    Copy("on the clipboard at start");
    Start();
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"older", "on the clipboard at start"}));
    tab->LoadDatabase(wxString()); // reopened: the same content is a duplicate
    EXPECT_EQ(RowsInFile(), 2);

    // With monitoring off, a copy leaves the file at its two rows.
    qm::GetLiveOptions().MonitorClipBoard = false;
    CopyAndCapture("while monitoring is off");
    EXPECT_EQ(RowsInFile(), 2);
}

TEST_F(CHFrameGuiTest, SmartCaptureStoresWithinASecondAndItsMenuActsOnTheNewClip) {
    Start();
    qm::GetLiveOptions().MonitorClipBoard = false;
    auto* menu = new wxMenu;
    menu->Append(11028, "&Add star");
    tab->pSmartCaptureMenu = menu;
    std::vector<int> marked;
    tab->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { marked.push_back(tab->smartCapturedId); }, 11028);

    // Arming records the tick; a copy 1001 ms later is too late and disarms, while one 999 ms
    // later is stored even with monitoring off.
    tab->smartCapture.Arm(tick);
    tick += 1001;
    CopyAndCapture("too late");
    EXPECT_EQ(RowsInFile(), 0);
    EXPECT_FALSE(tab->smartCapture.armed);

    host.caret = frame->GetScreenPosition() + wxPoint(60, 80);
    tab->smartCapture.Arm(tick);
    tick += 999;
    wxTimer chooser;
    // When the menu opens, the timer waits 300 ms, grabs the screen and picks the first item with
    // Down and Return; the command handler records smartCapturedId while the menu is up.
    chooser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        kit::GrabScreen("smart_capture_menu");
        XDo({"key", "Down", "Return"});
    });
    menu->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
        chooser.StartOnce(300);
        e.Skip();
    });
    CopyAndCapture("in time");
    ASSERT_EQ(RowsInFile(), 1);
    ASSERT_EQ(marked.size(), 1u) << "the menu's command ran while it was up";
    EXPECT_EQ(marked[0], ListIds().back());
    // The captured id is cleared to 0 once the menu has closed.
    EXPECT_EQ(tab->smartCapturedId, 0);
}

TEST_F(CHFrameGuiTest, ViewsSetTheTitleAndMarkingStarsTheSelectedClips) {
    Seed(Numbered(4));
    Start();
    ASSERT_FALSE(host.titles.empty());
    EXPECT_EQ(host.titles.back(), "Quillmere (Clipboard history : All clips)");
    // Rows 1 and 2 hold clip 2 and clip 3; both are starred with the Work label and then make up
    // the starred view.
    tab->pTree->SelectItemOnly(Items()[1], true);
    tab->pTree->SelectItem(Items()[2]);
    tab->MarkTargetClips(true, "Work");
    tab->ChooseView(ID_CH_VIEW_STARRED);
    EXPECT_EQ(host.titles.back(), "Quillmere (Clipboard history : Starred)");
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"clip 2", "clip 3"}));
    EXPECT_FALSE(tab->pResetButton->IsEnabled()) << "the view alone";
    tab->ChooseView(ID_CH_VIEW_UNSTARRED);
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"clip 1", "clip 4"}));
    // With the tab inactive, choosing a view adds no title.
    host.active = false;
    const size_t titles = host.titles.size();
    tab->ChooseView(ID_CH_VIEW_ALL);
    EXPECT_EQ(host.titles.size(), titles) << "only the current page sets the title";

    // Their keys, on the list and in the search box, choose them in the menu too.
    host.active = true;
    tab->pTree->SetFocus();
    Pump(50);
    // Ctrl+Shift+2 chooses the starred view, 3 the unstarred view and 1 all clips, from the list
    // as well as from the search box.
    XDo({"key", "ctrl+shift+2"});
    EXPECT_TRUE(PumpUntil([&] { return ListTexts().size() == 2; })) << ListTexts().size();
    EXPECT_EQ(host.titles.back(), "Quillmere (Clipboard history : Starred)");
    ASSERT_TRUE(tab->pMenuBar->FindItem(ID_CH_VIEW_STARRED));
    EXPECT_TRUE(tab->pMenuBar->FindItem(ID_CH_VIEW_STARRED)->IsChecked());
    tab->pSearchText->SetFocus();
    Pump(50);
    XDo({"key", "ctrl+shift+3"});
    EXPECT_TRUE(PumpUntil([&] { return ListTexts() == std::vector<std::string>{"clip 1", "clip 4"}; }));
    XDo({"key", "ctrl+shift+1"});
    EXPECT_TRUE(PumpUntil([&] { return ListTexts().size() == 4; }));
    EXPECT_TRUE(tab->pMenuBar->FindItem(ID_CH_VIEW_ALL)->IsChecked());

    // The label views (Important, Work, Private): Ctrl+Shift+4 to 6, in the search box and on the list; X sends
    // Shift+4 as "dollar", and the menu's own accelerator never matches it.
    XDo({"key", "ctrl+shift+5"});
    EXPECT_TRUE(PumpUntil([&] { return ListTexts() == std::vector<std::string>{"clip 2", "clip 3"}; }))
        << ListTexts().size();
    EXPECT_EQ(host.titles.back(), "Quillmere (Clipboard history : Work)");
    ASSERT_TRUE(tab->pMenuBar->FindItem(ID_CH_VIEW_LABEL_FIRST + 1));
    EXPECT_TRUE(tab->pMenuBar->FindItem(ID_CH_VIEW_LABEL_FIRST + 1)->IsChecked());
    tab->pTree->SetFocus();
    Pump(50);
    XDo({"key", "ctrl+shift+4"});
    EXPECT_TRUE(PumpUntil([&] { return host.titles.back() == "Quillmere (Clipboard history : Important)"; }));
    EXPECT_TRUE(ListTexts().empty());
    EXPECT_TRUE(tab->pMenuBar->FindItem(ID_CH_VIEW_LABEL_FIRST)->IsChecked());
    // No fourth label: its key leaves the view as it is.
    XDo({"key", "ctrl+shift+7", "ctrl+shift+1"});
    EXPECT_TRUE(PumpUntil([&] { return ListTexts().size() == 4; }));
    EXPECT_EQ(host.titles.back(), "Quillmere (Clipboard history : All clips)");
    EXPECT_EQ(tab->pSearchText->GetValue(), "");
}

TEST_F(CHFrameGuiTest, StatisticsOfTheFocusedClip) {
    Seed(Numbered(3));
    Start();
    tab->pSearchText->ChangeValue("clip");
    tab->ApplyFilterNow();
    // The filter matches all three clips, and two of them are selected for the statistics.
    tab->pTree->SelectItemOnly(Items()[0], true);
    tab->pTree->SelectItem(Items()[1]);
    tab->ShowStatistics();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].StartsWith("Number of clips in the database -  3\nFor current filter -  3\n"
                                       "In the list -  3\nSelected -  2\n\n"))
        << messages[0];
}

TEST_F(CHFrameGuiTest, ClipsToShowGrowInPlaceClearKeepsTheClipAndResetShrinksBack) {
    UseConfig("[Options]\ncountClipsToShowMode=1\n");
    Seed(Numbered(300));
    Start();
    ASSERT_EQ(ListIds().size(), 100u);

    // Growing keeps the order and reads only the older clips.
    tab->ChooseClipsToShow(ID_CH_SHOW_MORE);
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("/Options/countClipsToShowMode", 0), 2);
    auto ids = ListIds();
    ASSERT_EQ(ids.size(), 300u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    tab->ChooseClipsToShow(ID_CH_SHOW_LESS);
    EXPECT_EQ(ListIds().size(), 100u);
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("/Options/countClipsToShowMode", 0), 1);

    // The 250th newest clip, found by a search, stays selected with 30 older clips below it.
    tab->pSearchText->ChangeValue("clip 51");
    tab->ApplyFilterNow();
    ASSERT_EQ(ListTexts(), std::vector<std::string>{"clip 51"});
    tab->pTree->SelectItemOnly(Items()[0], true);
    tab->ClearFilterKeepSelection();
    // Clip 51 of 300 is the 250th newest (300 - 51 + 1), so 249 newer clips plus 30 older ones
    // give 279 rows, and the focus stays on clip 51.
    EXPECT_EQ(tab->clipsToShow, 249 + 30);
    EXPECT_EQ(ListIds().size(), 279u);
    EXPECT_EQ(tab->pTree->GetItemText(tab->pTree->GetFocusedItem()), "clip 51");
    EXPECT_TRUE(tab->pSearchText->IsEmpty());
    // Reset goes back to the 100 of mode 1.
    tab->ResetFilter();
    EXPECT_EQ(tab->clipsToShow, 100);
    EXPECT_EQ(ListIds().size(), 100u);

    // "All" is not stored: a new tab shows the stored mode again.
    tab->ChooseClipsToShow(ID_CH_SHOW_ALL);
    EXPECT_EQ(ListIds().size(), 300u);
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("/Options/countClipsToShowMode", 0), 1);
    CloseTab();
    Start();
    EXPECT_EQ(tab->clipsToShow, 100);
    EXPECT_EQ(ListIds().size(), 100u);
}

TEST_F(CHFrameGuiTest, TrimAtLoadSchedulesTheVacuumAndTheEndWritesTheCount) {
    // The stored limit of 20 trims 31 clips to 20 at load; 490 earlier deletions plus 11 make 501,
    // above 500, so a vacuum is scheduled.
    UseConfig("[Options]\nCountStoredItems=20\n[Tab/1]\nCountDeletedItems=490\n");
    Seed(Numbered(31));
    Start();
    EXPECT_EQ(RowsInFile(), 20);
    EXPECT_EQ(tab->pProvider->deletedSinceVacuum, 501);
    ASSERT_TRUE(tab->pVacuumTimer && tab->pVacuumTimer->IsPending());
    // Advancing the test clock by the vacuum delay runs the vacuum, which sets the count back to
    // 0; closing the tab writes that 0 to the configuration.
    clock.Advance(qm::history::kVacuumDelayMs);
    EXPECT_EQ(tab->pProvider->deletedSinceVacuum, 0) << "vacuumed";
    CloseTab();
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("/Tab/1/CountDeletedItems", -1), 0);

    UseConfig("[Options]\nCountStoredItems=20\n[Tab/1]\nCountDeletedItems=500\n");
    Start();
    EXPECT_FALSE(tab->pVacuumTimer && tab->pVacuumTimer->IsPending()) << "500 is not above 500";

    // A limit of 0 leaves no clip behind when the tab ends.
    CloseTab();
    // A limit of 0 on the tab keeps the 20 rows while it runs and deletes them all when the tab
    // closes, as the separate provider below finds.
    UseConfig("[Tab/1]\nCountStoredItems=0\n");
    Start();
    EXPECT_EQ(RowsInFile(), 20);
    CloseTab();
    MyDataProvider check;
    ASSERT_TRUE(check.Open(wxString::FromUTF8(dbFile.string()), ""));
    EXPECT_EQ(check.GetCountClipInDatabase(nullptr), 0);
}

TEST_F(CHFrameGuiTest, InMemoryHistoryStartsEmpty) {
    UseConfig("[Tab/1]\nInMemoryDB=1\n");
    Start();
    // The in-memory database reports the path ":memory:", and no history file is created on disk.
    EXPECT_EQ(tab->GetDatabasePath(), ":memory:");
    EXPECT_TRUE(tab->IsDatabaseOpen());
    CopyAndCapture("kept in memory");
    EXPECT_EQ(RowsInFile(), 1);
    EXPECT_FALSE(std::filesystem::exists(dbFile));
}

TEST_F(CHFrameGuiTest, ALockedHistoryAsksForThePasswordAndCapturesOnceWhenUnlocked) {
    // The history is stored with a password, and its bytes are saved for comparison before the tab
    // opens it.
    Seed({"secret one", "secret two"}, "secret");
    const std::string before = FileBytes(dbFile);
    Copy("copied while locked");
    Start();
    ASSERT_FALSE(tab->IsDatabaseOpen());
    EXPECT_TRUE(tab->pPasswordPanel->IsShown());
    EXPECT_FALSE(tab->pTree->IsShown());
    EXPECT_FALSE(tab->pSearchBox->IsShown()) << "no search rows while locked";
    EXPECT_FALSE(tab->pOpenErrorText->IsShown());
    Pump(200);
    kit::GrabScreen("history_tab_locked");

    CopyAndCapture("another copy while locked");
    EXPECT_EQ(FileBytes(dbFile), before) << "nothing written while locked";

    auto* panel = tab->pPasswordPanel;
    panel->GetPasswordField()->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return panel->GetPasswordField()->HasFocus(); }));
    ASSERT_TRUE(XDo({"type", "wrong"}));
    ASSERT_TRUE(XDo({"key", "Return"}));
    // A wrong password shows one message and leaves the database closed and the file unchanged.
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(messages[0], "Incorrect password!");
    EXPECT_FALSE(tab->IsDatabaseOpen());
    EXPECT_EQ(FileBytes(dbFile), before);

    ASSERT_TRUE(XDo({"type", "secret"}));
    ASSERT_TRUE(XDo({"key", "Return"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->IsDatabaseOpen(); }));
    // After unlocking, only the clipboard as it is then is captured once; the earlier text "copied
    // while locked" is not stored.
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"secret one", "secret two", "another copy while locked"}))
        << "exactly one capture: the clipboard as it is now";
    EXPECT_TRUE(tab->pTree->IsShown());
    EXPECT_FALSE(tab->pPasswordPanel->IsShown());
    EXPECT_EQ(host.offeredPasswords, std::vector<wxString>{"secret"}) << "offered to the other locked tabs";

    // Locking closes the database again and brings the password panel back.
    tab->LockDatabase();
    EXPECT_FALSE(tab->IsDatabaseOpen());
    EXPECT_TRUE(tab->pPasswordPanel->IsShown());
}

TEST_F(CHFrameGuiTest, ADamagedHistoryShowsItsPathAndIsLeftAsItIs) {
    Seed(Numbered(60));
    std::string bytes = FileBytes(dbFile);
    ASSERT_GT(bytes.size(), 4096u);
    // Bytes 100 to 4095 are overwritten with one fixed value while the first 100 stay as they
    // were, so the file is damaged past its start; this needs more than 4096 bytes.
    for (size_t i = 100; i < 4096; ++i)
        bytes[i] = static_cast<char>(0x5A);
    std::ofstream(dbFile, std::ios::binary | std::ios::trunc) << bytes;
    Start(wxSize(520, 420));
    EXPECT_FALSE(tab->IsDatabaseOpen());
    EXPECT_FALSE(tab->pPasswordPanel->IsShown()) << "a damaged plain file needs no password";
    ASSERT_TRUE(tab->pOpenErrorText->IsShown());
    EXPECT_TRUE(tab->pOpenErrorText->GetLabel().Contains(wxString::FromUTF8(dbFile.string())))
        << tab->pOpenErrorText->GetLabel();
    EXPECT_FALSE(tab->pSearchBox->IsShown());
    Pump(200);
    // Wrapped at the width it is laid out to: its widest line takes most of it, none of its sentences more.
    {
        WrappingText* text = tab->pOpenErrorText;
        int widest = 0;
        for (const wxString& line : wxSplit(text->GetLabel(), '\n', '\0')) {
            const int width = text->GetTextExtent(line).x;
            widest = std::max(widest, width);
            // Only lines with a space must fit the width; a line without spaces, such as a long
            // path, cannot be wrapped.
            if (line.Contains(" ")) {
                EXPECT_LE(width, text->GetClientSize().x) << line;
            }
        }
        // The widest line must exceed two thirds of the width, e.g. over 300 pixels in a 450-pixel
        // client area, so the text uses the space it has.
        EXPECT_GT(widest, text->GetClientSize().x * 2 / 3) << text->GetLabel();
    }
    kit::GrabScreen("history_tab_damaged");

    // A capture, a lock and a close on a damaged history must not touch the file.
    CopyAndCapture("a copy meanwhile");
    tab->LockDatabase();
    CloseTab();
    EXPECT_EQ(FileBytes(dbFile), bytes) << "byte for byte";
}

} // namespace
