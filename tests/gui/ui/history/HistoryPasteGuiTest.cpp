// The history tab's paste commands, labels and keys under Xvfb with the X11 platform: quick copy walked with held
// modifiers into zenity, the star menu (screenshot) and its label flow, typing in the list, shortcut keys,
// deleting, moving, and the multiple-pasting dialog's keys and stored choices.
#include "gui/ui/history/HistoryTabFixture.h"

#include "core/clip/MyClipboardBase.h"
#include "ui/history/MultiPaste.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

using namespace qm::test;
using kit::Pump;
using kit::PumpUntil;
using kit::XDo;

namespace {

// Runs `action` once, `ms` after now, also inside a menu's or a dialog's own loop.
class Later : public wxTimer {
public:
    // Because the timer starts in its constructor, a Later must be declared before the blocking
    // call it is meant to interrupt and must live until that call returns. Destroying a wxTimer
    // stops it, so a temporary would never fire.
    Later(int ms, std::function<void()> action) : action(std::move(action)) { StartOnce(ms); }
    void Notify() override { action(); }

private:
    std::function<void()> action;
};

// The UTF-8 std::string lets gtest print readable values on failure and compare against plain
// string literals.
std::string TextOf(const wxString& s) {
    return s.utf8_string();
}

class HistoryPasteGuiTest : public HistoryTabFixture {
protected:
    // Scans the list's top-level rows in order and returns the first exact match. With no match it
    // returns an invalid id, whose IsOk() is false, as the starred-clip checks rely on.
    wxTreeItemId ItemWithText(const wxString& text) {
        for (const auto& item : Items())
            if (tab->pTree->GetItemText(item) == text)
                return item;
        return {};
    }
};

TEST_F(HistoryPasteGuiTest, QuickCopyWalksOlderWhileTheKeysAreHeldAndPastesOnRelease) {
    Seed(Numbered(6));
    Start();
    // Six clips are seeded, and position 1 right after the load is the newest, "clip 6".
    ASSERT_EQ(tab->quickCopyPosition, 1u);
    // zenity's entry box is the paste target; zenity prints the accepted entry text followed by a
    // newline, which the last check reads.
    Subprocess zenity({"zenity", "--entry", "--title=QmQuick", "--text=paste"}, true);
    std::string window;
    ASSERT_TRUE(PumpUntil(
        [&] {
            // xdotool lists matching window ids one per line and only the first is kept. A failed
            // or empty search leaves the id empty, so the pump keeps polling for up to 15 seconds.
            const auto ids = RunCommand({"xdotool", "search", "--all", "--onlyvisible", "--name", "^QmQuick$"});
            window = ids && !ids->empty() ? ids->substr(0, ids->find('\n')) : std::string();
            return !window.empty();
        },
        15000));
    // With --sync, xdotool waits until the window is really active, so the later paste lands in
    // zenity.
    ASSERT_TRUE(XDo({"windowactivate", "--sync", window}));

    // While the real X modifiers stay down, the tab's key-release timer keeps polling instead of
    // ending the walk.
    ASSERT_TRUE(XDo({"keydown", "ctrl", "shift"}));
    tab->QuickCopy(true, false); // "next" right after the load: the newest again
    EXPECT_EQ(tab->quickCopyPosition, 1u);
    EXPECT_EQ(TextOf(GetClipboardText()), "clip 6");
    const wxPoint tip = tab->quickCopyTipPosition;
    // Each older step raises the position by one, and position n holds clip 7 − n. So the walk 2,
    // 3, 4 ends on "clip 3", as checked below.
    for (std::uint32_t expected : {2u, 3u, 4u}) {
        tab->QuickCopy(false, false);
        Pump(20);
        EXPECT_EQ(tab->quickCopyPosition, expected);
    }
    EXPECT_EQ(tab->quickCopyTipPosition, tip) << "taken at the first step only";
    EXPECT_EQ(TextOf(GetClipboardText()), "clip 3");
    // The 300 ms wait shows the walk ends only when the keys are released, not after a fixed
    // delay.
    Pump(300);
    EXPECT_TRUE(tab->pKeyReleaseTimer->IsRunning()) << "the keys are still held";
    ASSERT_TRUE(XDo({"keyup", "ctrl", "shift"}));
    // Only after the release does the timer stop, and that is when the chosen clip is pasted.
    ASSERT_TRUE(PumpUntil([&] { return !tab->pKeyReleaseTimer->IsRunning(); }, 3000));
    Pump(500); // zenity takes the clip
    // Return accepts zenity's entry, so zenity exits and prints the pasted text.
    ASSERT_TRUE(XDo({"windowactivate", "--sync", window}));
    ASSERT_TRUE(XDo({"key", "Return"}));
    zenity.Wait(std::chrono::seconds(10));
    EXPECT_EQ(zenity.ReadOutput(), "clip 3\n");
}

TEST_F(HistoryPasteGuiTest, TheStarMenuOfTwoClipsAddsALabelToBoth) {
    Seed(Numbered(3));
    Start();
    const wxTreeItemId one = ItemWithText("clip 1");
    const wxTreeItemId two = ItemWithText("clip 2");
    // Only clip 1 gets the star and the Work label, so the two targets start with different
    // labels.
    ASSERT_TRUE(tab->MarkClips({tab->pTree->GetMyItemId(one)}, true, "Work"));
    tab->pTree->UnselectAll();
    tab->pTree->SelectItem(one);
    tab->pTree->SelectItem(two);
    kit::MoveTo(tab->pTree->ClientToScreen(wxPoint(60, 60)));

    // Two targets, one starred: the other is starred first; Work is not on both, so it is unchecked; choose it.
    Later choose(700, [] {
        kit::GrabScreen("history_star_menu");
        XDo({"key", "--delay", "80", "Down", "Down", "Down", "Down", "Return"});
    });
    // ShowStarMenu blocks inside the menu's loop until the timer's keys choose an item, so
    // `choose` must still be alive here.
    tab->ShowStarMenu(two);
    const wxString tags = tab->pProvider->GetClipTags(
        std::vector<std::int32_t>{tab->pTree->GetMyItemId(one), tab->pTree->GetMyItemId(two)});
    // The expected tag string holds Work once for each of the two clips.
    EXPECT_EQ(tags, ",Work,,Work,");
    // The unstarred target got its star from the same menu choice.
    EXPECT_TRUE(tab->pTree->GetMyItemData(two)->starred != 0);

    // Now both carry Work: checked, and choosing it takes it away from both.
    Later again(700, [] { XDo({"key", "--delay", "80", "Down", "Down", "Down", "Down", "Return"}); });
    tab->ShowStarMenu(two);
    EXPECT_EQ(tab->pProvider->GetClipTags(
                  std::vector<std::int32_t>{tab->pTree->GetMyItemId(one), tab->pTree->GetMyItemId(two)}),
              ",,");
}

TEST_F(HistoryPasteGuiTest, TypingInTheListGoesOnInTheSearchBox) {
    Seed(Numbered(5));
    Start();
    // Three kinds of key are tried: a typed letter, a shifted digit and a keypad digit. Each must
    // arrive in the search box as its character.
    for (const auto& [keys, expected] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"type", "x"}, "x"}, {{"key", "shift+5"}, "%"}, {{"key", "KP_7"}, "7"}}) {
        // ChangeValue clears the box without sending a text event, so the clearing itself starts
        // no search.
        tab->pSearchText->ChangeValue(wxString());
        tab->pTree->SetFocus();
        // Focus changes are asynchronous under X, so the test waits for the tree to report focus
        // before typing.
        ASSERT_TRUE(PumpUntil([&] { return tab->pTree->HasFocus(); }));
        ASSERT_TRUE(XDo(keys));
        EXPECT_TRUE(PumpUntil([&] { return tab->pSearchText->GetValue() == wxString::FromUTF8(expected); }, 2000))
            << expected << ": " << TextOf(tab->pSearchText->GetValue());
        EXPECT_TRUE(tab->pSearchText->HasFocus());
    }
}

TEST_F(HistoryPasteGuiTest, CtrlAndAShortcutCharacterSelectsItsClip) {
    Seed(Numbered(5));
    // With this option off, the shortcut only selects its clip and nothing is pasted away.
    qm::GetLiveOptions().PasteAfterShrortcutCH = false;
    Start();
    tab->pTree->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return tab->pTree->HasFocus(); }));
    ASSERT_TRUE(XDo({"key", "ctrl+2"}));
    // With five clips, ctrl+2 lands on the second newest, "clip 4"; ctrl+1 would pick "clip 5".
    ASSERT_TRUE(PumpUntil([&] { return tab->pTree->GetFocusedItem() == ItemWithText("clip 4"); }, 2000));
    EXPECT_EQ(tab->pTree->GetSelectedItemsInOrder().size(), 1u);
    // With shortcuts off the key goes on to the list, which ignores it.
    qm::GetLiveOptions().UseShortcutsCH = false;
    ASSERT_TRUE(XDo({"key", "ctrl+1"}));
    Pump(200);
    // If the key had still worked as a shortcut, ctrl+1 would have moved focus to "clip 5".
    EXPECT_EQ(tab->pTree->GetFocusedItem(), ItemWithText("clip 4"));
}

TEST_F(HistoryPasteGuiTest, DeleteSkipsStarredClipsAndKeepsALimitedListFull) {
    Seed(Numbered(110));
    Start();
    // Of the 110 clips, only the newest 100 are loaded into the list.
    ASSERT_EQ(Items().size(), 100u);
    const wxTreeItemId starred = ItemWithText("clip 110");
    ASSERT_TRUE(tab->MarkClips({tab->pTree->GetMyItemId(starred)}, true, wxString()));
    tab->pTree->UnselectAll();
    // The selection mixes the starred "clip 110" with two unstarred clips.
    for (const char* text : {"clip 110", "clip 109", "clip 108"})
        tab->pTree->SelectItem(ItemWithText(text));
    tab->DeleteSelectedClips();
    EXPECT_TRUE(messages.empty()) << "a mixed selection says nothing";
    // Only the two unstarred clips leave the file: 110 − 2 = 108.
    EXPECT_EQ(RowsInFile(), 108);
    // The list now holds clip 110 plus the 99 next clips, 107 down to 9. That is why "clip 9"
    // appears, though it was outside the list before.
    EXPECT_EQ(Items().size(), 100u) << "topped up from the older clips";
    EXPECT_TRUE(ItemWithText("clip 110").IsOk());
    EXPECT_TRUE(ItemWithText("clip 9").IsOk());

    tab->pTree->UnselectAll();
    // A selection made only of starred clips deletes nothing and shows exactly one message.
    tab->pTree->SelectItem(ItemWithText("clip 110"));
    tab->DeleteSelectedClips();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "You cannot delete starred clips. Remove their stars first.");
    EXPECT_EQ(RowsInFile(), 108);
}

TEST_F(HistoryPasteGuiTest, MovingTwoClipsDownKeepsThemSelected) {
    Seed(Numbered(5));
    qm::GetLiveOptions().PastedItemsHighlightStyle = 0;
    Start();
    // Newest at the bottom: clip 1 ... clip 5.
    tab->pTree->UnselectAll();
    tab->pTree->SelectItem(ItemWithText("clip 2"));
    tab->pTree->SelectItem(ItemWithText("clip 3"));
    // Ids are taken before the move so they can be compared by row position afterwards.
    const std::vector<int> ids = ListIds();
    // Moving down by one swaps the selected block with "clip 4" below it.
    tab->MoveSelectedClips(false);
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"clip 1", "clip 4", "clip 2", "clip 3", "clip 5"}));
    EXPECT_EQ(ListIds(), ids) << "each row keeps its clip id";
    std::vector<std::string> selected;
    for (const auto& item : tab->pTree->GetSelectedItemsInOrder())
        selected.push_back(TextOf(tab->pTree->GetItemText(item)));
    EXPECT_EQ(selected, (std::vector<std::string>{"clip 2", "clip 3"}));
    // The database moved with the list.
    EXPECT_EQ(TextOf(tab->pProvider->GetDescriptionById(ids[1])), "clip 4");
    // The newest at the end cannot go further down.
    tab->pTree->UnselectAll();
    tab->pTree->SelectItem(ItemWithText("clip 5"));
    tab->MoveSelectedClips(false);
    EXPECT_EQ(ListTexts().back(), "clip 5");
}

TEST_F(HistoryPasteGuiTest, MultiplePastingEnterAddsALineInTheSeparatorAndCancelKeepsTheChoices) {
    // An empty configuration means the dialog starts from its defaults and no stored choices exist
    // yet.
    UseConfig("");
    Start();
    auto* dialog = new MultiplePasting(frame, ID_MULTIPLE_PASTING_DLG, "Multiple Pasting");
    EXPECT_TRUE(dialog->pAsPlainText->GetValue());
    EXPECT_FALSE(dialog->pImages->IsEnabled()) << "a plain-text paste takes no pictures";
    EXPECT_FALSE(dialog->pSeparator->IsEnabled());
    ASSERT_TRUE(kit::ShowActive(dialog)) << "the typed keys go to the active window";
    // Setting a radio button's value in code sends no event. The event is therefore processed by
    // hand to run the handler that enables the separator box.
    dialog->pOther->SetValue(true);
    wxCommandEvent chosen(wxEVT_RADIOBUTTON, ID_MP_OTHER);
    dialog->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_TRUE(dialog->pSeparator->IsEnabled());
    dialog->pSeparator->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return dialog->pSeparator->HasFocus(); }));
    ASSERT_TRUE(XDo({"type", "a"}));
    ASSERT_TRUE(XDo({"key", "Return"}));
    ASSERT_TRUE(XDo({"type", "b"}));
    // Typing "a", Return, "b" leaves a two-line value; had Return pressed a default button
    // instead, the dialog would have closed.
    ASSERT_TRUE(PumpUntil([&] { return dialog->pSeparator->GetValue() == "a\nb"; }, 2000))
        << TextOf(dialog->pSeparator->GetValue());
    EXPECT_TRUE(dialog->IsShown()) << "Enter in the separator text is a line break";
    // The stored settings turn each line break into "\r\n": "a\nb" becomes "a\r\nb".
    EXPECT_EQ(dialog->GetSettings()->separator, "a\r\nb");
    // Destroying the dialog directly takes the Cancel path; the choices are still written, with
    // plain "\n" breaks.
    dialog->Destroy(); // as Cancel ends it
    Pump(50);
    EXPECT_EQ(TextOf(wxConfigBase::Get()->Read("/Options/MultiplePastingDLG/Separator")), "a\nb");
    // The default of -1 makes a missing key fail this check instead of matching by chance.
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("/Options/MultiplePastingDLG/SeparatorType", -1), 3);
}

} // namespace
