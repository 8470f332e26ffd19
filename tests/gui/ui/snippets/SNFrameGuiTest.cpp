// A snippets tab under Xvfb: its tree, menus, toolbar and caption, searching, the keys, the editing commands and a
// locked database, with screenshots light and dark.
#include "gui/ui/snippets/SnippetsTabFixture.h"

#include "platform/api/Platform.h"
#include "ui/kit/FluentIconButton.h"
#include "ui/kit/FluentSearchBox.h"
#include "ui/kit/PasswordFrame.h"

#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

using namespace qm::test;
using kit::Pump;
using kit::PumpUntil;
using kit::XDo;
using qm::GetLiveOptions;

namespace {

class SNFrameGuiTest : public SnippetsTabFixture {};

// The key text a menu item shows beside its label where the toolkit cannot show it as an accelerator.
std::string KeyHint(wxMenu* menu, int id) {
    wxMenuItem* item = menu ? menu->FindItem(id) : nullptr;
    // The hint comes from the platform's UI toolkit for the item's native menu item, not from the
    // wx label.
    return item ? qm::platform::GetPlatform().GetUiToolkit()->GetMenuItemKeyHint(item->GetMenuItem()) : "<none>";
}

TEST_F(SNFrameGuiTest, TheTreeWithItsSearchRowMenusToolbarAndCaption) {
    Start({Seed("main.sdb", StandardItems())});
    ASSERT_TRUE(tab->IsDatabaseOpen());
    // Two spaces of indent per level: Emails holds Thanks, Contact us and Acknowledge, and Thanks
    // holds Interest and Feedback.
    EXPECT_EQ(Outline(), "Emails\n  Thanks\n    Interest\n    Feedback\n  Contact us\n  Acknowledge\nGreeting\n"
                         "Signature\nAlpha\nEmpty\nZulu\n");
    EXPECT_EQ(tab->ftype, MFB_SN);
    EXPECT_EQ(tab->tabTitle, "Snippets");
    EXPECT_EQ(frame->GetTitle(), "Quillmere (Snippets)");
    // The search text control is the search box's own editor, not a separate field.
    EXPECT_EQ(tab->pSearchText, tab->pSearchBox->editor);
    EXPECT_EQ(tab->pSearchText->GetHint(), "Type to search...");
    EXPECT_EQ(tab->pResetButton->GetName(), "Reset filter and show all clips (F9)");
    // Disabled because nothing is filtered yet.
    EXPECT_FALSE(tab->pResetButton->IsEnabled());
    EXPECT_FALSE(tab->pPasswordPanel->IsShown());
    EXPECT_TRUE(tab->pTree->IsSelected(Find("Emails"))) << "the first item is selected after the fill";
    // The search row sits below the tree: its top edge is at or under the tree's bottom edge.
    EXPECT_GE(tab->pSearchBox->GetScreenPosition().y, tab->pTree->GetScreenRect().GetBottom());

    ASSERT_NE(frame->GetMenuBar(), nullptr);
    // The frame shows this tab's own menu bar, whose second menu is Snippet.
    EXPECT_EQ(frame->GetMenuBar(), tab->pMenuBar.get());
    EXPECT_EQ(frame->GetMenuBar()->GetMenuCount(), 3u);
    EXPECT_EQ(frame->GetMenuBar()->GetMenuLabel(1), "&Snippet");
    // The hints of paste and copy are no accelerators: Enter and Ctrl+C stay the focused control's.
    EXPECT_EQ(frame->GetMenuBar()->FindItem(MENU_ID_SN_PASTE)->GetAccel(), nullptr);
    EXPECT_EQ(frame->GetMenuBar()->FindItem(MENU_ID_SN_COPY)->GetAccel(), nullptr);
    // GetAccel returns a new entry that the caller owns, hence the unique_ptr.
    std::unique_ptr<wxAcceleratorEntry> typeIn(frame->GetMenuBar()->FindItem(MENU_ID_SN_TYPE_IN)->GetAccel());
    ASSERT_NE(typeIn, nullptr);
    EXPECT_EQ(typeIn->GetKeyCode(), 'Z');
    // They show as hints all the same, in the menu bar and in the context menu.
    for (wxMenu* menu : {frame->GetMenuBar()->GetMenu(1), tab->pContextMenu}) {
        EXPECT_EQ(KeyHint(menu, MENU_ID_SN_PASTE), "Enter \\ Space \\ Arrow Right");
        EXPECT_EQ(KeyHint(menu, MENU_ID_SN_COPY), "Ctrl + C");
        EXPECT_EQ(KeyHint(menu, MENU_ID_SN_TYPE_IN), "") << "the toolkit shows Ctrl+Z itself";
    }

    wxToolBar* toolbar = tab->toolBarRef.get();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(toolbar->IsShown());
    // The toolbar is parented to the frame rather than the tab.
    EXPECT_EQ(toolbar->GetParent(), frame);
    EXPECT_EQ(toolbar->GetToolsCount(), 10u);
    // Short help carries the key in parentheses, spelled out the same way as the menu hints.
    EXPECT_EQ(toolbar->GetToolShortHelp(MENU_ID_SN_MOVE_UP), "Move up (Ctrl + Arrow Up)");
    EXPECT_EQ(toolbar->GetToolShortHelp(MENU_ID_SN_PASTE), "Paste to active window (Enter \\ Space \\ Arrow Right)");

    Select("Interest");
    // Pumped so the selection is painted before the screenshot.
    Pump(150);
    kit::GrabScreen("snippets_tab_light");
}

// Folders and snippets, then search results, in the dark theme.
TEST_F(SNFrameGuiTest, DarkTabAndSearchResults) {
    // The theme and the dark palette are both set before Start, so the tab is built dark.
    ApplyThemeSetting(2);
    SetThemePalette(FillThemePalette(true));
    Start({Seed("main.sdb", StandardItems())});
    Select("Interest");
    Pump(150);
    kit::GrabScreen("snippets_tab_dark");
    // Unlike ChangeValue, SetValue sends a text event, so filtering starts as if the text had been
    // typed.
    tab->pSearchText->SetValue("thank");
    // The filter leaves the Emails branch down to Thanks and its two children.
    ASSERT_TRUE(PumpUntil([&] { return Outline() == "Emails\n  Thanks\n    Interest\n    Feedback\n"; }));
    // The preview tip is hidden so it does not cover the tree in the shot.
    host.HidePreviewTip();
    Pump(150);
    const wxImage shot = kit::GrabScreen("snippets_search_dark");
    // The nested rows of the expanded matches stand without connector lines, drawn in the line colour.
    const wxColour line = GetThemePalette().underlineColour;
    // Clipped to the image, since the tree's rectangle may reach past the screen.
    const wxRect tree = tab->pTree->GetScreenRect().Intersect(wxRect(shot.GetSize()));
    int linePixels = 0;
    // Counts pixels inside the tree whose RGB equals the line colour. The strict bounds skip the
    // last row and column.
    for (int y = tree.y; y < tree.GetBottom(); ++y)
        for (int x = tree.x; x < tree.GetRight(); ++x)
            linePixels += kit::Rgb(kit::PixelAt(shot, wxPoint(x, y))) == kit::Rgb(line);
    // (A line is dozens of pixels; a few smoothed edges of pictures and letters may share the colour.)
    EXPECT_LT(linePixels, 10);
}

TEST_F(SNFrameGuiTest, NoToolbarForTheSettingZeroAndMenuIconsStillFollowIt) {
    UseConfig("");
    // Setting 0 means no toolbar is built at all.
    GetLiveOptions().ToolbarSettings2 = 0;
    Start({Seed("main.sdb", StandardItems())});
    EXPECT_EQ(tab->toolBarRef.get(), nullptr);
    EXPECT_EQ(tab->pToolBar, nullptr);
    // Activates the panel without a toolbar, then rebuilds the menu pictures for setting 6. The
    // key hints must survive that rebuild.
    tab->ActivatePanel(true);
    GetLiveOptions().ToolbarSettings2 = 6;
    tab->UpdateMenuIcons();
    EXPECT_EQ(KeyHint(tab->pMenuBar->GetMenu(1), MENU_ID_SN_PASTE), "Enter \\ Space \\ Arrow Right")
        << "kept by items given a new picture";
    EXPECT_EQ(KeyHint(tab->pContextMenu, MENU_ID_SN_COPY), "Ctrl + C");
    // A toolbar built later stays hidden until the panel is activated again.
    tab->CreateToolBar();
    ASSERT_NE(tab->toolBarRef.get(), nullptr);
    EXPECT_FALSE(tab->toolBarRef->IsShown()) << "a new toolbar waits for the activation";
    tab->ActivatePanel(true);
    EXPECT_TRUE(tab->toolBarRef->IsShown());
}

} // namespace

namespace {

TEST_F(SNFrameGuiTest, TypingInTheTreeSearchesAsTypedAndEnterPastesTheMatch) {
    // Supplies the name that Signature's macro expands to, as "Regards from Tester" shows below.
    wxSetEnv("QM_TEST_NAME", "Tester");
    // RestoreClipboard is off so the pasted text can be read back; the main-window tooltip is off
    // so it cannot get in the way.
    GetLiveOptions().RestoreClipboard = false;
    GetLiveOptions().ShowTooltipInMainWindow = false;
    Start({Seed("main.sdb", StandardItems())});
    tab->pTree->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return tab->pTree->HasFocus(); }));
    // The keys are typed into the tree with 80 ms between them. The tree hands them to the search
    // field, which ends up focused and holding all three characters.
    ASSERT_TRUE(XDo({"type", "--delay", "80", "g%a"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->pSearchText->GetValue() == "g%a"; }))
        << "field holds: " << tab->pSearchText->GetValue().utf8_string();
    EXPECT_TRUE(tab->pSearchText->HasFocus());
    EXPECT_TRUE(tab->pResetButton->IsEnabled());
    // The % is a wildcard: only "Signature" has a g followed by an a (its text: "Regards").
    ASSERT_TRUE(PumpUntil([&] { return Outline() == "Signature\n"; })) << Outline();
    EXPECT_EQ(tab->pTree->GetItemText(tab->pTree->GetSelection()), "Signature") << "few matches: the first selected";
    Pump(100);
    kit::GrabScreen("snippets_search_light");

    ASSERT_TRUE(XDo({"key", "Return"}));
    // Paste runs through events, so the test waits for the count to reach one.
    ASSERT_TRUE(PumpUntil([&] { return tab->pasteCount == 1; }));
    EXPECT_EQ(host.keystrokes, 1);
    EXPECT_EQ(host.pastes, 1);
    EXPECT_EQ(host.hides, 1);
    // The listener was disarmed and then armed again around the paste.
    EXPECT_EQ(host.listenerArmed, (std::vector<bool>{false, true}));
    EXPECT_EQ(GetClipboardText(), "Regards from Tester") << "macros expanded, the remark gone";
    // Collapse after pasting is on: the filter went with the paste.
    EXPECT_TRUE(tab->searchText.empty());
    EXPECT_EQ(Outline().substr(0, 7), "Emails\n");
    EXPECT_FALSE(tab->pResetButton->IsEnabled());
}

TEST_F(SNFrameGuiTest, ClearingTheFieldResetsAtOnceAndShowCurrentKeepsTheMatch) {
    // A one-minute delay keeps the timer from applying the filter on its own, so only Enter can
    // apply it.
    GetLiveOptions().IncrementalSearchDelay = 60000;
    Start({Seed("main.sdb", StandardItems())});
    tab->pSearchText->SetFocus();
    ASSERT_TRUE(XDo({"type", "feed"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->pSearchText->GetValue() == "feed"; }));
    EXPECT_TRUE(tab->filterTimer->IsRunning()) << "the long delay is still running";
    ASSERT_TRUE(XDo({"key", "Return"}));
    // Enter applied the pending filter at once.
    ASSERT_TRUE(PumpUntil([&] { return Outline() == "Emails\n  Thanks\n    Feedback\n"; })) << Outline();
    EXPECT_EQ(tab->pTree->GetItemText(tab->pTree->GetSelection()), "Feedback");
    EXPECT_EQ(tab->pasteCount, 0) << "Enter applied the waiting filter only";

    // Ctrl+F9: "Clear filter and show current".
    ASSERT_TRUE(XDo({"key", "ctrl+F9"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->searchText.empty(); }));
    Pump(50);
    EXPECT_EQ(tab->pTree->GetItemText(tab->pTree->GetSelection()), "Feedback");
    EXPECT_EQ(tab->selectAfterReset, 0);
    // The filtered outline was 28 characters long; more than 40 means the whole tree is back.
    EXPECT_GT(Outline().size(), 40u);

    // Deleting the last character resets at once, without the delay.
    tab->pSearchText->SetFocus();
    ASSERT_TRUE(XDo({"type", "x"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->pSearchText->GetValue() == "x"; }));
    ASSERT_TRUE(XDo({"key", "BackSpace"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->pSearchText->GetValue().empty(); }));
    // Emptying the field stops the timer instead of letting it run out.
    EXPECT_FALSE(tab->filterTimer->IsRunning());
    EXPECT_FALSE(tab->pResetButton->IsEnabled());
}

TEST_F(SNFrameGuiTest, CtrlArrowsReorderAndTheFileHoldsPositionsOneToN) {
    const auto file = Seed("main.sdb", StandardItems());
    Start({file});
    Select("Signature");
    tab->pTree->SetFocus();
    // Starting from Emails, Greeting, Signature, Alpha, Ctrl+Down swaps Signature with Alpha.
    ASSERT_TRUE(XDo({"key", "ctrl+Down"}));
    ASSERT_TRUE(PumpUntil([&] { return Outline().find("Alpha\nSignature\n") != std::string::npos; })) << Outline();
    EXPECT_EQ(tab->pTree->GetItemText(tab->pTree->GetSelection()), "Signature") << "the moved item stays selected";
    // Two moves up take Signature past Alpha and then past Greeting, giving Emails, Signature,
    // Greeting, Alpha.
    ASSERT_TRUE(XDo({"key", "ctrl+Up", "ctrl+Up"}));
    ASSERT_TRUE(PumpUntil([&] { return Outline().find("Emails\n") != 0 || true; }));
    ASSERT_TRUE(PumpUntil([&] { return Outline().find("Signature\nGreeting\nAlpha\n") != std::string::npos; }))
        << Outline();
    EXPECT_EQ(tab->pTree->GetItemText(tab->pTree->GetSelection()), "Signature");
    // The first child goes no further up.
    Select("Emails");
    // Emails is already first, so moving it up leaves it in place.
    Command(MENU_ID_SN_MOVE_UP);
    EXPECT_EQ(Outline().substr(0, 7), "Emails\n");

    // Not while filtering, even from the keys.
    tab->pSearchText->SetValue("a");
    // ApplyFilter applies the filter immediately instead of waiting for the delay.
    tab->ApplyFilter();
    const std::string filtered = Outline();
    Select("Signature");
    tab->pSearchText->SetFocus();
    // Ctrl+Down from the search field while filtered must move nothing.
    ASSERT_TRUE(XDo({"key", "ctrl+Down"}));
    Pump(200);
    EXPECT_EQ(Outline(), filtered);
    tab->pSearchText->SetValue(wxString());

    frame->Destroy();
    frame = nullptr;
    Pump(50);
    // Positions 1..n of the top level in tree order: Emails, Signature, Greeting, Alpha, Empty, Zulu.
    const std::string rows = FileRows(file);
    EXPECT_NE(rows.find(" 0 1 0 Emails\n"), std::string::npos) << rows;
    EXPECT_NE(rows.find(" 0 2 2 Signature\n"), std::string::npos) << rows;
    EXPECT_NE(rows.find(" 0 3 1 Greeting\n"), std::string::npos) << rows;
    EXPECT_NE(rows.find(" 0 4 2 Alpha\n"), std::string::npos) << rows;
    EXPECT_NE(rows.find(" 0 6 2 Zulu\n"), std::string::npos) << rows;
}

TEST_F(SNFrameGuiTest, CtrlDeleteCtrlZAndF2ActOnce) {
    Start({Seed("main.sdb", StandardItems())});
    // Cancel answers the confirmation, so the first Ctrl+Delete keeps Zulu.
    messageAnswer = wxCANCEL;
    Select("Zulu");
    tab->pTree->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return tab->pTree->HasFocus(); }));
    ASSERT_TRUE(XDo({"key", "ctrl+Delete"}));
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
    // Extra pumping gives any second handler of the key time to show another box; only one may
    // appear.
    Pump(200);
    EXPECT_EQ(messages, std::vector<wxString>{"Are you sure?"});
    EXPECT_TRUE(Find("Zulu").IsOk()) << "Cancel keeps it";

    ASSERT_TRUE(XDo({"key", "ctrl+z"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->typeInCount > 0; }));
    // The same wait shows that Ctrl+Z typed in only once.
    Pump(300);
    EXPECT_EQ(tab->typeInCount, 1);

    Select("Empty");
    // Padded with spaces to check that the title is stored trimmed.
    dialogs.textAnswer = "  Renamed  ";
    tab->pTree->SetFocus();
    ASSERT_TRUE(XDo({"key", "F2"}));
    ASSERT_TRUE(PumpUntil([&] { return !dialogs.textQuestions.empty(); }));
    Pump(200);
    // The fixture records the prompt and the current title joined by a bar.
    EXPECT_EQ(dialogs.textQuestions, std::vector<wxString>{"Enter new title:|Empty"});
    EXPECT_TRUE(Find("Renamed").IsOk()) << "stored trimmed";
    EXPECT_EQ(host.modalFlags, (std::vector<bool>{true, false}));

    // OK this time: Zulu goes, and this second box makes two in all.
    messageAnswer = wxOK;
    Select("Zulu");
    tab->pTree->SetFocus();
    ASSERT_TRUE(XDo({"key", "ctrl+Delete"}));
    ASSERT_TRUE(PumpUntil([&] { return !Find("Zulu").IsOk(); }));
    Pump(200);
    EXPECT_EQ(messages.size(), 2u);
}

} // namespace
