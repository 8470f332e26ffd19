// Shortcut numbers and the keys around them: Ctrl with a character of the shortcut list, folders opened or pasted
// from, the numbers following the selection, Alt and F9 for collapsing and expanding, developer keys, the context
// menu by keyboard and after a mouse-hold, and a tab that goes while its menu bar is shown.
#include "gui/ui/snippets/SnippetsTabFixture.h"

#include <wx/config.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

using namespace qm::test;
using kit::Pump;
using kit::PumpUntil;
using kit::XDo;
using qm::GetLiveOptions;

namespace {

class SNFrameKeysGuiTest : public SnippetsTabFixture {
protected:
    // The mark drawn beside a row, read from the tree's draw info; it is empty when the row has
    // none.
    wxString NumberOf(const wxString& name) { return tab->pTree->GetItemDrawInfo(Find(name)).numberText; }

    // Builds folder Many holding count items named "item 01" onward, then folder Closed with one
    // item, then Last. The top level therefore has three rows.
    std::vector<SeedItem> ManyItems(int count) {
        std::vector<SeedItem> children;
        for (int i = 1; i <= count; ++i)
            children.push_back(Text(wxString::Format("item %02d", i), wxString::Format("text %d", i)));
        return {Folder("Many", children), Folder("Closed", {Text("inside", "x")}), Text("Last", "last")};
    }
};

TEST_F(SNFrameKeysGuiTest, NumbersFollowTheSelectionAndCtrlCharactersSelectThem) {
    // Off, so that a shortcut only selects and the selection can be checked without a paste.
    GetLiveOptions().PasteAfterShrortcutSN = false;
    GetLiveOptions().ShowTooltipInMainWindow = false;
    Start({Seed("many.sdb", ManyItems(40))});
    // With nothing inside a folder selected, the top level carries the numbers: Many is 1 and Last
    // is 3.
    EXPECT_EQ(NumberOf("Many"), "1");
    EXPECT_EQ(NumberOf("Last"), "3");

    // A snippet inside a folder: its siblings, the first 30 of 40.
    Select("item 05");
    EXPECT_EQ(NumberOf("item 01"), "1");
    // Only 30 of the 40 siblings are numbered: the 30th shows M and the 31st shows nothing.
    EXPECT_EQ(NumberOf("item 30"), "M");
    EXPECT_EQ(NumberOf("item 31"), "");
    EXPECT_EQ(NumberOf("Many"), "") << "the top level lost its numbers";
    EXPECT_EQ(tab->pTree->numbered.size(), 30u);

    // Ctrl+Q: the 11th, selected only (paste-after-shortcut is off).
    tab->pTree->SetFocus();
    // Ctrl+Q reaches item 11, the eleventh mark of the list.
    ASSERT_TRUE(XDo({"key", "ctrl+q"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->pTree->GetItemText(tab->pTree->GetSelection()) == "item 11"; }));
    EXPECT_EQ(host.pastes, 0);
    // Also from the search field, and with a keypad digit.
    tab->pSearchText->SetFocus();
    // The keypad 3 acts like the digit 3. Selecting by shortcut leaves the search field empty.
    ASSERT_TRUE(XDo({"key", "ctrl+KP_3"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->pTree->GetItemText(tab->pTree->GetSelection()) == "item 03"; }));
    EXPECT_TRUE(tab->pSearchText->GetValue().empty());

    // A collapsed folder is opened by its shortcut.
    Select("Last");
    // With Last selected the top level is numbered again, so Closed is 2 and Ctrl+2 expands it.
    tab->pTree->Collapse(Find("Closed"));
    ASSERT_EQ(NumberOf("Closed"), "2");
    ASSERT_TRUE(XDo({"key", "ctrl+2"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->pTree->IsExpanded(Find("Closed")); }));

    // Deleting a numbered item clears the numbers until the next selection.
    Select("Last");
    tab->pTree->Delete(Find("Closed"));
    EXPECT_TRUE(tab->pTree->numbered.empty());
    EXPECT_EQ(NumberOf("Last"), "");
    // With Closed gone the top level holds Many and Last, so once Many is selected Last becomes 2.
    tab->pTree->Collapse(Find("Many"));
    Select("Many");
    EXPECT_EQ(NumberOf("Last"), "2");

    // Shortcuts off: no numbers, Ctrl+1 selects nothing.
    Command(MENU_ID_SN_SHORTCUTS);
    EXPECT_FALSE(GetLiveOptions().UseShortcutsSN);
    EXPECT_EQ(NumberOf("Last"), "");
    // Index 0, the first shortcut, finds nothing while shortcuts are off.
    EXPECT_FALSE(tab->pTree->GetItemForShortcutX(0).IsOk());
    Command(MENU_ID_SN_SHORTCUTS);
    EXPECT_EQ(NumberOf("Last"), "2");
}

TEST_F(SNFrameKeysGuiTest, AShortcutPastesWhenPasteAfterShortcutIsOn) {
    GetLiveOptions().RestoreClipboard = false;
    Start({Seed("many.sdb", ManyItems(3))});
    tab->pTree->SetFocus();
    // Ctrl+3 is Last, whose text "last" gets pasted.
    ASSERT_TRUE(XDo({"key", "ctrl+3"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->pasteCount == 1; }));
    EXPECT_EQ(GetClipboardText(), "last");
    EXPECT_EQ(host.keystrokes, 1);
}

TEST_F(SNFrameKeysGuiTest, AltAndF9CollapseAndExpand) {
    GetLiveOptions().ShowTooltipInMainWindow = false;
    Start({Seed("main.sdb", StandardItems())});
    tab->pTree->SetFocus();
    // Alt+Down expands everything, down to the nested Thanks. Alt+Up then collapses it all, and
    // Alt+F9 expands it again.
    ASSERT_TRUE(XDo({"key", "alt+Down"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->pTree->IsExpanded(Find("Thanks")); }));
    EXPECT_TRUE(tab->pTree->IsExpanded(Find("Emails")));
    ASSERT_TRUE(XDo({"key", "alt+Up"}));
    ASSERT_TRUE(PumpUntil([&] { return !tab->pTree->IsExpanded(Find("Emails")); }));
    ASSERT_TRUE(XDo({"key", "alt+F9"}));
    ASSERT_TRUE(PumpUntil([&] { return tab->pTree->IsExpanded(Find("Emails")); }));
    // F9 (nothing filtered): collapse all and select the first item.
    Select("Feedback");
    ASSERT_TRUE(XDo({"key", "F9"}));
    ASSERT_TRUE(PumpUntil([&] { return !tab->pTree->IsExpanded(Find("Emails")); }));
    EXPECT_TRUE(tab->pTree->IsSelected(Find("Emails")));
    // Ctrl+F9 (nothing filtered): collapse all but the current one.
    Select("Feedback");
    ASSERT_TRUE(XDo({"key", "ctrl+F9"}));
    Pump(200);
    EXPECT_TRUE(tab->pTree->IsSelected(Find("Feedback")));
    EXPECT_TRUE(tab->pTree->IsVisible(Find("Feedback")));
    EXPECT_FALSE(tab->pTree->IsExpanded(Find("Emails")) && tab->pTree->IsExpanded(Find("Empty")));
}

TEST_F(SNFrameKeysGuiTest, DeveloperKeysOnlyInDeveloperMode) {
    // The language starts as en_GB, so the switch made by the developer key can be seen.
    UseConfig("[Options/Localization]\nLanguageStr=en_GB\n");
    Start({Seed("main.sdb", StandardItems())});
    tab->pTree->SetFocus();
    // Outside developer mode the key does nothing: no restart follows.
    ASSERT_TRUE(XDo({"key", "ctrl+alt+shift+F5"}));
    Pump(200);
    EXPECT_EQ(host.restarts, 0);
    GetLiveOptions().GodMode = true;
    ASSERT_TRUE(XDo({"key", "ctrl+alt+shift+F5"}));
    ASSERT_TRUE(PumpUntil([&] { return host.restarts == 1; }));
    // Ctrl+Alt+Shift+F5 wrote the language ru and restarted.
    EXPECT_EQ(wxConfigBase::Get()->Read("/Options/Localization/LanguageStr"), "ru");
    ASSERT_TRUE(XDo({"key", "ctrl+alt+shift+F6"}));
    ASSERT_TRUE(PumpUntil([&] { return host.restarts == 2; }));
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("/Options/Theme", 0), 2L) << "the desktop is light";
}

TEST_F(SNFrameKeysGuiTest, ContextMenuByKeyboardAndNotAfterAMouseHold) {
    GetLiveOptions().ShowTooltipInMainWindow = false;
    Start({Seed("main.sdb", StandardItems())});
    Select("Alpha");
    // Filtering first makes the menu show its filtering label. Alpha is selected again afterwards
    // because the filter rebuilds the tree.
    tab->pSearchText->SetValue("a");
    tab->ApplyFilter();
    Select("Alpha");
    wxString label;
    wxTimer close;
    // The menu runs its own loop, so this timer reads the label from inside it and closes the menu
    // with Escape.
    close.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        label = tab->pContextMenu->FindItem(MENU_ID_SN_SHOW_CURRENT)->GetItemLabel();
        XDo({"key", "Escape"});
    });
    close.StartOnce(500);
    wxTreeEvent keyboard(wxEVT_TREE_ITEM_MENU, tab->pTree, Find("Alpha"));
    // The default position marks the request as coming from the keyboard.
    keyboard.SetPoint(wxDefaultPosition);
    tab->GetEventHandler()->ProcessEvent(keyboard);
    EXPECT_EQ(label, "&Clear filter and show current\tCtrl+F9") << "filtering";

    // This flag marks the request as coming from a mouse hold; the tab must take the flag and show
    // no menu.
    host.openedByMouseHold = true;
    label.clear();
    close.StartOnce(500);
    wxTreeEvent held(wxEVT_TREE_ITEM_MENU, tab->pTree, Find("Alpha"));
    tab->GetEventHandler()->ProcessEvent(held);
    // A menu would have held the call until the timer closed it.
    EXPECT_TRUE(label.empty()) << "no menu after the mouse-hold";
    // Stopped so that a pending Escape does not fire later.
    close.Stop();
    EXPECT_FALSE(host.openedByMouseHold) << "the flag is taken";
}

TEST_F(SNFrameKeysGuiTest, RightClickOpensTheMenuWithoutAPreview) {
    GetLiveOptions().ShowTooltipInMainWindow = true;
    Start({Seed("main.sdb", StandardItems())});
    Select("Greeting");
    ASSERT_TRUE(PumpUntil([&] {
        return host.preview && host.preview->IsShown() && host.lastPreview.appname == "Greeting";
    })) << "a selection previews";
    Pump(200);
    // The number of previews shown so far; the menu must add none.
    const int shown = host.previewShows;

    // The press selects the row before the menu opens; while the menu is up, the preview delay passes.
    bool previewDuringMenu = true;
    bool menuOpen = false;
    wxTimer close;
    // While the menu is up, the timer records whether a preview is showing, takes the screenshot
    // and closes the menu.
    close.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        menuOpen = true;
        previewDuringMenu = host.preview && host.preview->IsShown();
        kit::GrabScreen("snippets_context_menu");
        XDo({"key", "Escape"});
    });
    close.StartOnce(600);
    ASSERT_TRUE(kit::MoveTo(RowOnScreen("Alpha")));
    // Button 3 is a right-click on Alpha's row.
    ASSERT_TRUE(XDo({"click", "3"}));
    ASSERT_TRUE(PumpUntil([&] { return menuOpen; }));
    Pump(200);
    EXPECT_TRUE(tab->pTree->IsSelected(Find("Alpha")));
    EXPECT_FALSE(previewDuringMenu) << "the menu is not covered";
    EXPECT_EQ(host.previewShows, shown) << "the menu's selection starts no preview: " << host.lastPreview.appname;
    EXPECT_FALSE(host.preview && host.preview->IsShown()) << "nothing stays over the rows";
}

TEST_F(SNFrameKeysGuiTest, ATabThatGoesTakesItsMenuBarFromTheWindow) {
    Start({Seed("main.sdb", StandardItems()), Seed("second.sdb", {Text("x", "y")})});
    ASSERT_EQ(frame->GetMenuBar(), tab->pMenuBar.get());
    EXPECT_EQ(frame->GetTitle(), "Quillmere (Snippets)");
    // Activating the second tab swaps in its menu bar and a title numbered 2.
    tabs[1]->ActivatePanel(true);
    EXPECT_EQ(frame->GetMenuBar(), tabs[1]->pMenuBar.get());
    EXPECT_EQ(frame->GetTitle(), "Quillmere (Snippets 2)");
    // Deleting the active page takes its menu bar off the frame, leaving none until another tab is
    // activated.
    book->DeletePage(1);
    Pump(50);
    EXPECT_EQ(frame->GetMenuBar(), nullptr);
    // The host let go of exactly one tab.
    EXPECT_EQ(host.forgotten.size(), 1u);
    tab->ActivatePanel(true);
    EXPECT_EQ(frame->GetMenuBar(), tab->pMenuBar.get());
}

TEST_F(SNFrameKeysGuiTest, EndOfSessionSavesEveryTabAtOnce) {
    const auto file = Seed("main.sdb", StandardItems());
    Start({file});
    Select("Zulu");
    Command(MENU_ID_SN_DELETE);
    ASSERT_TRUE(tab->pProvider->dirty);
    EXPECT_NE(FileRows(file).find("Zulu"), std::string::npos) << "a minute before the timer saves";
    // Writes every dirty tab at once, as at the end of a session. Afterwards the provider is clean
    // and Zulu is gone from the file.
    SaveAllSnippetsDatabases();
    EXPECT_FALSE(tab->pProvider->dirty);
    EXPECT_EQ(FileRows(file).find("Zulu"), std::string::npos);
}

} // namespace
