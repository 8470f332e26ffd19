/*
 * Drives the history list tree inside a live window to check how it fills clips, numbers the
 * newest ones with shortcut characters and icons, and keeps item data through swaps and stars. It
 * also checks how rows are sized and hit tested, how keys and presses on the star are handled, how
 * hover repaints work, which parts of a row drop as the tree narrows, and how each row state
 * paints in light and dark palettes. Each test seeds clips through the fixture's provider, calls
 * Fill to build the rows and reads them back with Rows and RowIds, newest at the bottom unless
 * newestAtTop is set. Real input goes through wxUIActionSimulator, so each step pumps events or
 * waits on a state until the tree has reacted.
 */
#include "common/Screenshot.h"
#include "gui/ui/history/HistoryTreeFixture.h"

#include <algorithm>

using namespace qm::test;
using qm::GetLiveOptions;

namespace {

// The row height the tests expect for factor 10 is the larger of 16 device-independent pixels and
// the character height plus 4; with a 15-pixel character height at 100% scaling that is max(16,
// 19) = 19.
int ExpectedBase(CHTreeCtrl* tree) {
    return std::max(tree->FromDIP(16), tree->GetCharHeight() + tree->FromDIP(4));
}

// Moves the pointer with XTest and waits until the tree saw it there.
void MoveMouse(wxUIActionSimulator& sim, const wxPoint& screen) {
    // The simulator takes screen coordinates, so callers convert client points with ClientToScreen
    // first.
    sim.MouseMove(screen);
    Pump(30);
}

} // namespace

// With a ten-character shortcut list and twelve clips, only the ten newest rows get a shortcut:
// shortcut k belongs to rows[11 - k] and shows image 12 + k, so the newest row has '1' and image
// 12, and rows[2] has '0' and image 21.
TEST_F(HistoryTreeFixture, FillsNewestAtTheBottomWithShortcutsCountedUpwards) {
    StoreTexts(12);
    GetLiveOptions().ShortcutList = "1234567890";
    // The image list is rebuilt after the shortcut list is set and before filling, as every test
    // that changes the list does.
    tree->CreateImageList();
    Fill();
    const auto ids = RowIds();
    ASSERT_EQ(ids.size(), 12u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << "oldest first, newest last";
    EXPECT_EQ(tree->GetMyItemId(tree->GetNewestItem()), ids.back());
    EXPECT_EQ(tree->GetMyItemId(tree->GetOldestItem()), ids.front());
    EXPECT_EQ(tree->GetItemText(tree->GetNewestItem()), "Clip 12");
    const auto rows = Rows();
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(tree->GetItemImage(rows[11 - k]), 12 + k);
        EXPECT_EQ(tree->GetItemForShortcutX(k), rows[11 - k]);
        EXPECT_EQ(tree->GetItemDrawInfo(rows[11 - k]).numberText, wxString("1234567890")[k]);
    }
    EXPECT_EQ(tree->GetItemImage(rows[1]), 1); // plain text icons above the numbered ones
    EXPECT_EQ(tree->GetItemDrawInfo(rows[1]).numberText, "");

    // The other orientation gives the same clips in the reverse order.
    tree->newestAtTop = true;
    // Refilling with newestAtTop set reverses the rows, so the numbered image 12 lands on the
    // first row.
    Fill();
    auto reversed = RowIds();
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(reversed, ids);
    EXPECT_EQ(tree->GetItemImage(Rows().front()), 12);
}

TEST_F(HistoryTreeFixture, ACaptureGivesTheFormerTenthItemItsTypeIconBack) {
    StoreTexts(12);
    GetLiveOptions().ShortcutList = "1234567890";
    tree->CreateImageList();
    Fill();
    // Shortcut 9 is the tenth newest row, the last one that still has a number before the capture.
    const wxTreeItemId formerTenth = tree->GetItemForShortcutX(9);
    const int newId = provider.AddNewLogEntry(MakeTextClip("New"), &noCheck, false);
    ASSERT_GT(newId, 0);
    // As the tab's capture does: the newer clips go to the newest end.
    tree->newestAtTop = !tree->newestAtTop;
    {
        // The batch scope closes at the brace, before the orientation is flipped back and the
        // numbers are redrawn.
        CHTreeCtrl::FillBatch batch(*tree);
        ASSERT_TRUE(provider.FillTreeWithFewItem(*tree, nullptr, newId - 1, true, 100));
    }
    tree->newestAtTop = !tree->newestAtTop;
    // Renumbering after the insert shifts every shortcut one row along: the new row takes image
    // 12, and the former tenth row falls out of the numbered range and gets its plain text icon 1
    // back.
    tree->ChangeNumberIcon();
    EXPECT_EQ(tree->GetMyItemId(tree->GetNewestItem()), newId);
    EXPECT_EQ(tree->GetItemImage(tree->GetNewestItem()), 12);
    EXPECT_EQ(tree->GetItemImage(formerTenth), 1);
    // Shortcut 9 now sits on the next sibling of the former tenth row, which with the newest at
    // the bottom is the row one step newer.
    EXPECT_EQ(tree->GetItemForShortcutX(9), tree->GetNextSibling(formerTenth));
}

// Starring a numbered row keeps its number image and number text; only ResetNumberIcon replaces
// them with the combined text-and-star image 7.
TEST_F(HistoryTreeFixture, StarsKeepNumbersAndShortcutsOffGiveNoItem) {
    StoreTexts(5);
    Fill();
    const wxTreeItemId numbered = tree->GetItemForShortcutX(1);
    tree->SetStarredFlag(numbered, true);
    EXPECT_EQ(tree->GetItemImage(numbered), 13) << "the number image stays";
    const ItemDrawInfo info = tree->GetItemDrawInfo(numbered);
    EXPECT_TRUE(info.starred);
    EXPECT_EQ(info.numberText, "2");
    tree->ResetNumberIcon();
    EXPECT_EQ(tree->GetItemImage(numbered), 7) << "text + star once the numbers are reset";

    // The recorder collects toolkit assertion messages instead of stopping, so the test can check
    // which calls assert.
    AssertRecorder asserts;
    // With shortcuts off, asking for one returns an invalid item without any assertion.
    GetLiveOptions().UseShortcutsCH = false;
    EXPECT_FALSE(tree->GetItemForShortcutX(0).IsOk());
    EXPECT_TRUE(AssertRecorder::Messages().empty());
    GetLiveOptions().UseShortcutsCH = true;
    // With shortcuts on but only five rows, index 7 has no row, and exactly one assertion reports
    // it.
    EXPECT_FALSE(tree->GetItemForShortcutX(7).IsOk());
    ASSERT_EQ(AssertRecorder::Messages().size(), 1u);
    EXPECT_EQ(AssertRecorder::Messages()[0], "item.IsOk(): GetItemForShortcutX: item is not OK");
}

TEST_F(HistoryTreeFixture, ItemOperationsKeepDataAndReportBadItems) {
    StoreTexts(4);
    Fill();
    // The numbers are reset first, so the images checked below are type and star images rather
    // than number images.
    tree->ResetNumberIcon();
    auto rows = Rows();
    const int idA = tree->GetMyItemId(rows[1]), idB = tree->GetMyItemId(rows[2]);
    tree->SetItemBold(rows[1]);
    tree->SetStarredFlag(rows[1], true);
    // Moving a clip: the rows exchange their ids in the data, then everything the user sees and the data.
    std::swap(tree->GetMyItemData(rows[1])->id, tree->GetMyItemData(rows[2])->id);
    // SwapTreeItems exchanges the rows' texts, bold state, images, star flags and item data;
    // because the ids were swapped in the data just before, each row ends with the id it started
    // with while the visible parts trade places, e.g. rows[1] keeps idA but shows 'Clip 3'.
    tree->SwapTreeItems(rows[1], rows[2]);
    EXPECT_EQ(tree->GetMyItemId(rows[1]), idA);
    EXPECT_EQ(tree->GetMyItemId(rows[2]), idB);
    EXPECT_EQ(tree->GetItemText(rows[1]), "Clip 3");
    EXPECT_EQ(tree->GetItemText(rows[2]), "Clip 2");
    EXPECT_FALSE(tree->IsBold(rows[1]));
    EXPECT_TRUE(tree->IsBold(rows[2]));
    EXPECT_EQ(tree->GetItemImage(rows[2]), 7);
    EXPECT_TRUE(tree->GetItemDrawInfo(rows[2]).starred);

    EXPECT_EQ(tree->FindItemByClipId(idB), rows[2]);
    EXPECT_FALSE(tree->FindItemByClipId(9999).IsOk());
    // Setting the type also sets the row's image to that type, here 5.
    tree->SetMyItemType(rows[0], 5);
    EXPECT_EQ(tree->GetMyItemType(rows[0]), 5);
    EXPECT_EQ(tree->GetItemImage(rows[0]), 5);

    EXPECT_TRUE(tree->SelectNewestItem());
    EXPECT_EQ(tree->GetFocusedItem(), tree->GetNewestItem());
    // Here the pasted highlight lands on the newest row, which SelectNewestItem has just focused.
    tree->HighlightPastedItem();
    EXPECT_TRUE(tree->GetItemDrawInfo(tree->GetNewestItem()).pasted);

    AssertRecorder asserts;
    // Invalid items and rows without item data both read as 0; the list checked below gives the
    // exact messages and their order.
    EXPECT_EQ(tree->GetMyItemId(wxTreeItemId()), 0);
    EXPECT_EQ(tree->GetMyItemType(wxTreeItemId()), 0);
    tree->SetStarredFlag(wxTreeItemId(), true);
    // A row appended straight through the toolkit carries no item data, which the getters report
    // with the 'pdata' messages.
    const auto bare = tree->AppendItem(tree->GetRootItem(), "no data");
    EXPECT_EQ(tree->GetMyItemId(bare), 0);
    EXPECT_EQ(tree->GetMyItemType(bare), 0);
    EXPECT_EQ(
        AssertRecorder::Messages(),
        (std::vector<std::string>{"item.IsOk(): GetMyItemType: current item is not OK",
                                  "item.IsOk(): SetStarredFlag: current item is not OK",
                                  "pdata: GetMyItemId: item data is NULL", "pdata: GetMyItemType: item data is NULL"}));
    // With no rows, nothing is focused, SelectNewestItem returns false, and HighlightPastedItem
    // asserts on the missing target.
    tree->DeleteAllItems();
    EXPECT_FALSE(tree->GetFocusedItem().IsOk());
    EXPECT_FALSE(tree->SelectNewestItem());
    // Cleared so the last check sees only the message from HighlightPastedItem.
    AssertRecorder::Messages().clear();
    tree->HighlightPastedItem();
    EXPECT_EQ(AssertRecorder::Messages(), (std::vector<std::string>{"target.IsOk(): Invalid Item"}));
}

// The factor is in tenths of the base height: 16 gives base * 16 / 10, e.g. 32 pixels for a base
// of 20, while 10 and anything below stay at the base, so 5 does not shrink the rows.
TEST_F(HistoryTreeFixture, RowHeightIsTheFactorOfTheBase) {
    StoreTexts(3);
    Fill();
    const int base = ExpectedBase(tree);
    struct Case {
        int factor, height;
    } cases[] = {{16, base * 16 / 10}, {10, base}, {5, base}};
    for (const auto& c : cases) {
        tree->SetRowHeightFactor(c.factor);
        // The new height is read only after events have been processed.
        Pump(30);
        wxRect rect;
        ASSERT_TRUE(tree->GetBoundingRect(Rows()[1], rect));
        EXPECT_EQ(rect.height, c.height) << "factor " << c.factor;
        EXPECT_EQ(tree->GetRowHeight(), c.height);
        wxRect next;
        tree->GetBoundingRect(Rows()[2], next);
        // Consecutive rows lie exactly one row height apart, so nothing is added between them.
        EXPECT_EQ(next.y - rect.y, c.height);
    }
    // A new font or image list does not bring the toolkit's own height back.
    tree->SetRowHeightFactor(16);
    // A larger font raises the base itself, so the expected height is recomputed from the new
    // character height while the factor 16 still applies.
    tree->SetFont(tree->GetFont().Scaled(1.5f));
    tree->CreateImageList();
    Pump(30);
    EXPECT_EQ(tree->GetRowHeight(), ExpectedBase(tree) * 16 / 10);
}

// GetChildAt counts the root's children from 0 and returns an invalid item past the end, here at
// 100.
TEST_F(HistoryTreeFixture, HitTestAgreesWithRowRectanglesAlsoAfterScrolling) {
    StoreTexts(100);
    Fill();
    const auto rows = Rows();
    for (size_t k : {size_t(0), size_t(1), size_t(57), size_t(99)})
        EXPECT_EQ(tree->GetChildAt(tree->GetRootItem(), k), rows[k]);
    EXPECT_FALSE(tree->GetChildAt(tree->GetRootItem(), 100).IsOk());

    // Every point of a row inside the client area hits that row.
    const auto check = [&] {
        // For each visible row, the callback's rectangle must equal GetBoundingRect, and hit tests
        // at the top, middle and bottom lines, each at the left edge, centre and right edge, must
        // return that row.
        int visible = 0;
        const int clientHeight = tree->GetClientSize().y;
        tree->ForEachVisibleRow([&](const wxTreeItemId& item, const wxRect& rect) {
            ++visible;
            wxRect bounding;
            EXPECT_TRUE(tree->GetBoundingRect(item, bounding));
            EXPECT_EQ(bounding, rect);
            for (int y : {rect.y, rect.y + rect.height / 2, rect.GetBottom()}) {
                // Rows cut off at the top or bottom of the client area are probed only on their
                // visible lines.
                if (y < 0 || y >= clientHeight)
                    continue;
                // x = 1 and width - 2 stay just inside the client edges.
                for (int x : {1, rect.width / 2, tree->GetClientSize().x - 2}) {
                    int flags = 0;
                    EXPECT_EQ(tree->HitTest(wxPoint(x, y), flags), item) << x << "," << y;
                }
            }
            return true;
        });
        return visible;
    };
    // Partly visible rows are counted too, so at least a page's worth of rows must be visited.
    EXPECT_GE(check(), tree->GetCountPerPage());
    // After scrolling, rows[40] must be fully in view and rows[0] above the client area, so the
    // second check runs on scrolled positions.
    tree->ScrollTo(rows[40]);
    Pump(50);
    wxRect shown;
    tree->GetBoundingRect(rows[40], shown);
    EXPECT_GE(shown.y, 0);
    EXPECT_LE(shown.GetBottom(), tree->GetClientSize().y);
    tree->GetBoundingRect(rows[0], shown);
    EXPECT_LT(shown.y, 0) << "scrolled";
    EXPECT_GE(check(), tree->GetCountPerPage());
}

TEST_F(HistoryTreeFixture, PageKeysMoveByAPageAndShiftArrowsMoveTheFocus) {
    StoreTexts(60);
    Fill();
    const auto rows = Rows();
    tree->SetFocus();
    tree->SelectItemOnly(rows[0], true);
    Pump(50);
    // The page must hold more than three rows for the steps below to land on distinct rows.
    const int page = tree->GetCountPerPage();
    ASSERT_GT(page, 3);
    wxUIActionSimulator sim;
    const auto indexOf = [&](const wxTreeItemId& item) {
        return static_cast<int>(std::find(rows.begin(), rows.end(), item) - rows.begin());
    };
    // From rows[0], PageDown moves to the last fully visible row, index page - 1; a second press
    // moves another page - 1 rows, e.g. with a page of 10 from 9 to 18, and leaves only that row
    // selected.
    sim.Char(WXK_PAGEDOWN);
    ASSERT_TRUE(PumpUntil([&] { return indexOf(tree->GetFocusedItem()) == page - 1; }))
        << indexOf(tree->GetFocusedItem());
    sim.Char(WXK_PAGEDOWN);
    ASSERT_TRUE(PumpUntil([&] { return indexOf(tree->GetFocusedItem()) == 2 * page - 2; }));
    EXPECT_TRUE(tree->IsSelected(rows[2 * page - 2]));
    wxArrayTreeItemIds selected;
    EXPECT_EQ(tree->GetSelections(selected), 1u);
    sim.Char(WXK_PAGEUP);
    ASSERT_TRUE(PumpUntil([&] { return indexOf(tree->GetFocusedItem()) < 2 * page - 2; }));
    sim.Char(WXK_END);
    ASSERT_TRUE(PumpUntil([&] { return tree->GetFocusedItem() == rows.back(); }));
    sim.Char(WXK_PAGEDOWN); // at the end it stays
    Pump(50);
    EXPECT_EQ(tree->GetFocusedItem(), rows.back());

    // Shift with an arrow extends the selection from rows[10]: each press selects one more row and
    // moves the focus there, while rows[10] stays selected.
    tree->SelectItemOnly(rows[10], true);
    Pump(30);
    sim.Char(WXK_DOWN, wxMOD_SHIFT);
    ASSERT_TRUE(PumpUntil([&] { return tree->IsSelected(rows[11]); }));
    sim.Char(WXK_DOWN, wxMOD_SHIFT);
    ASSERT_TRUE(PumpUntil([&] { return tree->IsSelected(rows[12]); }));
    EXPECT_EQ(tree->GetFocusedItem(), rows[12]);
    EXPECT_TRUE(tree->IsSelected(rows[10]));
}

// Tab hands the focus to the fixture's search field, the next control, and Shift+Tab to the
// control before the tree.
TEST_F(HistoryTreeFixture, TabLeavesTheListForTheNextControlAndShiftTabForThePrevious) {
    StoreTexts(3);
    Fill();
    tree->SetFocus();
    // SetFocus acts through the event loop, so the test waits for FindFocus to report the tree
    // before each key.
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == tree; }));
    wxUIActionSimulator sim;
    sim.Char(WXK_TAB);
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == search; }));
    tree->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == tree; }));
    sim.Char(WXK_TAB, wxMOD_SHIFT);
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == before; }));
}

TEST_F(HistoryTreeFixture, AStarPressKeepsTheSelectionAndOnlyAReleaseOnTheSameStarOpensTheMenu) {
    StoreTexts(6);
    Fill();
    const auto rows = Rows();
    tree->SelectItemOnly(rows[0], true);
    std::vector<wxTreeItemId> menus;
    // A recorder replaces the star menu so the request can be checked without opening a real menu.
    tree->showStarMenu = [&](const wxTreeItemId& item) { menus.push_back(item); };
    wxUIActionSimulator sim;

    // The pointer is aimed 8 pixels right of and below the star rectangle's top-left corner.
    const wxRect star = tree->GetStarRect(rows[2]);
    ASSERT_FALSE(star.IsEmpty());
    const wxPoint starCentre = tree->ClientToScreen(star.GetPosition() + wxSize(8, 8));
    MoveMouse(sim, starCentre);
    // Waiting for the hover to reach the star shows the tree has handled the move before the
    // button goes down.
    ASSERT_TRUE(PumpUntil([&] { return tree->hoverStarRect == star; }));
    EXPECT_TRUE(tree->GetCursor().IsOk()) << "a hand over the star";
    sim.MouseDown();
    ASSERT_TRUE(PumpUntil([&] { return tree->starPressed; }));
    // The press records the row as pressedItem but leaves the selection on rows[0], as checked
    // after the release.
    EXPECT_EQ(tree->pressedItem, rows[2]);
    sim.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return !menus.empty(); }));
    EXPECT_EQ(menus, std::vector<wxTreeItemId>{rows[2]});
    EXPECT_FALSE(tree->IsSelected(rows[2]));
    EXPECT_TRUE(tree->IsSelected(rows[0]));

    // Released elsewhere: nothing.
    MoveMouse(sim, starCentre);
    sim.MouseDown();
    ASSERT_TRUE(PumpUntil([&] { return tree->starPressed; }));
    // Releasing over another row ends the press with no menu and without selecting that row.
    MoveMouse(sim, RowPoint(rows[4], 40));
    sim.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return !tree->starPressed; }));
    Pump(50);
    EXPECT_EQ(menus.size(), 1u);
    EXPECT_TRUE(tree->IsSelected(rows[0]));
    EXPECT_FALSE(tree->IsSelected(rows[4]));

    // Stars off: the right end is an ordinary part of the row.
    GetLiveOptions().ShowStarsInList = false;
    EXPECT_TRUE(tree->GetStarRect(rows[3]).IsEmpty());
    MoveMouse(sim, RowPoint(rows[3], star.x + 8));
    sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return tree->IsSelected(rows[3]); }));
    EXPECT_EQ(menus.size(), 1u);
}

// Moving the hover from rows[2] to rows[3] must repaint only those two rows: the painted
// rectangles unite to the two full-width strips, each one pixel shorter than its row, e.g. y 40 to
// 58 and 60 to 78 for rows of height 20 at y 40 and 60.
TEST_F(HistoryTreeFixture, AHoverMoveRepaintsExactlyTheTwoRows) {
    StoreTexts(8);
    Fill();
    const auto rows = Rows();
    wxUIActionSimulator sim;
    MoveMouse(sim, RowPoint(rows[2], 60));
    ASSERT_TRUE(PumpUntil([&] {
        wxRect r;
        tree->GetBoundingRect(rows[2], r);
        return tree->hoverRowRect.y == r.y;
    }));
    // Extra pumping lets pending paints finish, so paintCount is stable before the next move.
    Pump(100);
    wxRect second, third;
    tree->GetBoundingRect(rows[2], second);
    tree->GetBoundingRect(rows[3], third);
    const int paints = tree->paintCount;
    MoveMouse(sim, RowPoint(rows[3], 60));
    ASSERT_TRUE(PumpUntil([&] { return tree->paintCount > paints && tree->hoverRowRect.y == third.y; }));
    const wxRect expected = wxRect(0, second.y, tree->GetClientSize().x, second.height - 1)
                                .Union(wxRect(0, third.y, tree->GetClientSize().x, third.height - 1));
    wxRect painted;
    for (const auto& r : tree->lastPaintRects)
        painted = painted.IsEmpty() ? r : painted.Union(r);
    EXPECT_EQ(painted, expected);

    // Rows moved under the still pointer (as after a new clip): the paint that finds the hover on another row has
    // drawn those rows already and asks for no second one.
    tree->hoverRowRect = wxRect(0, second.y, tree->GetClientSize().x, second.height - 1);
    const int before = tree->paintCount;
    tree->Refresh();
    ASSERT_TRUE(PumpUntil([&] { return tree->paintCount > before; }));
    Pump(200);
    EXPECT_EQ(tree->hoverRowRect.y, third.y);
    // A second paint here would mean the hover change had scheduled another repaint.
    EXPECT_EQ(tree->paintCount, before + 1);

    // Leaving the tree clears the hover.
    MoveMouse(sim, search->GetScreenPosition() + wxPoint(10, 5));
    ASSERT_TRUE(PumpUntil([&] { return tree->hoverRowRect.IsEmpty(); }));
}

// The parts must disappear in order: the number box first while star and icon remain, then the
// star, then icon and text, both of which survive above 20 pixels; which of icon and text goes
// first is not fixed.
TEST_F(HistoryTreeFixture, NarrowingDropsTheBoxThenTheStarThenIconAndText) {
    StoreTexts(3);
    Fill();
    const wxTreeItemId item = tree->GetItemForShortcutX(0);
    tree->SetStarredFlag(item, true);
    // The narrowest width at which each part is still drawn.
    int box = 0, star = 0, icon = 0, text = 0;
    // Each pass overwrites a variable only while its part is still laid out, so it ends holding
    // the smallest such width.
    for (int width = 320; width >= 20; width -= 1) {
        tree->SetSize(width, tree->GetSize().y);
        const auto layout = tree->GetRowLayout(item);
        box = layout.numberBox ? width : box;
        star = layout.star ? width : star;
        icon = layout.icon ? width : icon;
        text = layout.text ? width : text;
        // At every width a box implies a star and an icon, and a star implies an icon, so no part
        // outlives one dropped before it.
        if (layout.numberBox) {
            EXPECT_TRUE(layout.star && layout.icon) << width;
        }
        if (layout.star) {
            EXPECT_TRUE(layout.icon) << width;
        }
    }
    EXPECT_GT(box, star);
    EXPECT_GT(star, icon);
    EXPECT_GT(star, text);
    EXPECT_GT(icon, 20);
    EXPECT_GT(text, 20);
}

// Replacing '3' with the wider 'W' widens the number box, so its left edge numberBoxX moves left,
// and every row uses the same position, not only the row whose character changed.
TEST_F(HistoryTreeFixture, AWideShortcutCharacterWidensTheBoxOnEveryRow) {
    StoreTexts(4);
    GetLiveOptions().ShortcutList = "1234";
    tree->CreateImageList();
    Fill();
    tree->SetFont(tree->GetFont().Scaled(2.0f));
    Pump(30);
    const auto rows = Rows();
    const int narrow = tree->GetRowLayout(rows[3]).numberBoxX;
    GetLiveOptions().ShortcutList = "12W4";
    // Refresh alone picks up the changed option, without rebuilding the image list or refilling.
    tree->Refresh();
    Pump(30);
    std::vector<int> boxes;
    for (const auto& row : rows)
        boxes.push_back(tree->GetRowLayout(row).numberBoxX);
    EXPECT_LT(boxes[0], narrow);
    EXPECT_TRUE(std::all_of(boxes.begin(), boxes.end(), [&](int x) { return x == boxes[0]; }));
}

namespace {

// The type given here becomes the row's image, as SetMyItemType shows above.
MCContentData TypedClip(const wxString& title, int type) {
    MCContentData clip = MakeTextClip(title);
    clip.type = type;
    return clip;
}

// Distance between a screenshot pixel and a colour as the sum of the absolute red, green and blue
// differences, from 0 to 765; e.g. (10,20,30) against (12,18,30) gives 4.
int Distance(const wxImage& image, const wxPoint& p, const wxColour& c) {
    return std::abs(image.GetRed(p.x, p.y) - c.Red()) + std::abs(image.GetGreen(p.x, p.y) - c.Green()) +
           std::abs(image.GetBlue(p.x, p.y) - c.Blue());
}

} // namespace

// Eleven clips give rows 0 to 10, oldest first; with the shortcut list '1234' the four newest,
// rows 7 to 10, are numbered, so rows[9] is both starred and numbered.
TEST_F(HistoryTreeFixture, ScreenshotsShowEveryRowStateLightAndDark) {
    const std::pair<wxString, int> clips[] = {
        {"Meeting notes: agenda for Thursday", 1},
        {"Quarterly report (rich text)", 2},
        {"<p>Release announcement</p> from the project page", 3},
        {"/home/user/Documents/report-final.pdf", 4},
        {"Screenshot 1280 x 800", 5},
        {"A clip of another kind", 0},
        {"A long line of text that is much wider than the list and ends with an ellipsis somewhere here", 1},
        {"Pasted a moment ago", 1},
        {"Selected, with the focus", 1},
        {"Selected as well", 1},
        {"Newest clip", 1},
    };
    provider.BeginTransaction();
    for (const auto& [title, type] : clips)
        ASSERT_GT(provider.AddNewLogEntry(TypedClip(title, type), &noCheck, false), 0);
    provider.CommitTransaction();
    GetLiveOptions().ShortcutList = "1234";
    tree->CreateImageList();
    Fill();
    const auto rows = Rows();
    tree->SetStarredFlag(rows[1], true);
    tree->SetStarredFlag(rows[9], true); // starred and numbered
    tree->HighlightPastedItem(rows[7]);
    tree->SelectItem(rows[9]);
    tree->SelectItemOnly(rows[8], false);
    tree->SetFocus();
    wxUIActionSimulator sim;
    // Each pass applies a palette, hovers the star of rows[3], forces a fresh paint, takes a
    // screenshot, then samples pixels against that palette.
    for (bool dark : {false, true}) {
        SetThemePalette(FillThemePalette(dark));
        ApplyColours();
        const wxRect star = tree->GetStarRect(rows[3]);
        MoveMouse(sim, tree->ClientToScreen(star.GetPosition() + wxSize(8, 8)));
        // Both the star hover and the tree's focus must be in place before the refresh, so the
        // shot shows them.
        ASSERT_TRUE(PumpUntil([&] { return tree->hoverStarRect == star && wxWindow::FindFocus() == tree; }));
        const int paints = tree->paintCount;
        tree->Refresh();
        ASSERT_TRUE(PumpUntil([&] { return tree->paintCount > paints; }));
        Pump(100);
        const wxImage shot = TakeScreenshot(dark ? "history-tree-dark" : "history-tree-light");
        ASSERT_TRUE(shot.IsOk());

        const ThemePalette& p = GetThemePalette();
        wxRect focused;
        tree->GetBoundingRect(rows[8], focused);
        // The pill is sampled 3 device-independent pixels from the left edge at the focused row's
        // vertical middle, and the selection background at the row's centre, 2 pixels below its
        // top; a distance of 6 allows small rounding.
        const wxPoint pill = tree->ClientToScreen(wxPoint(tree->FromDIP(3), focused.y + focused.height / 2));
        EXPECT_LE(Distance(shot, pill, p.accentColour), 6) << "accent pill";
        EXPECT_LE(Distance(shot, tree->ClientToScreen(wxPoint(tree->GetClientSize().x / 2, focused.y + 2)),
                           p.selectionBackground),
                  6);

        // Some pixel of the pasted row's text is in the accent colour.
        const auto layout = tree->GetRowLayout(rows[7]);
        wxRect pasted;
        tree->GetBoundingRect(rows[7], pasted);
        // Antialiased glyphs rarely hit the exact accent colour, so a tolerance of 30 and more
        // than 20 matching pixels are required, scanning 120 pixels from the text start and
        // skipping 4 pixels at the top and bottom of the row.
        int accentPixels = 0;
        for (int x = layout.textX; x < layout.textX + 120; ++x)
            for (int y = pasted.y + 4; y < pasted.GetBottom() - 4; ++y)
                if (Distance(shot, tree->ClientToScreen(wxPoint(x, y)), p.accentColour) <= 30)
                    ++accentPixels;
        EXPECT_GT(accentPixels, 20) << "accent text of the pasted row";
        // The plain row rows[6], scanned over the same columns, must show no accent pixel, so the
        // colour above comes from the pasted state.
        int accentInPlainRow = 0;
        tree->GetBoundingRect(rows[6], pasted);
        for (int x = layout.textX; x < layout.textX + 120; ++x)
            for (int y = pasted.y + 4; y < pasted.GetBottom() - 4; ++y)
                if (Distance(shot, tree->ClientToScreen(wxPoint(x, y)), p.accentColour) <= 30)
                    ++accentInPlainRow;
        EXPECT_EQ(accentInPlainRow, 0);
    }
    // The light palette is restored for the tests that follow.
    SetThemePalette(FillThemePalette(false));
}

namespace {
// A folder tree on the same base, as the snippets tree will be.
class FolderTree : public MyTreeBase {
public:
    // The window gets buttons, a hidden root, full-row highlight and single selection, and then
    // builds its images and appearance, in that order.
    explicit FolderTree(wxWindow* parent) {
        Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
               wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_FULL_ROW_HIGHLIGHT | wxTR_SINGLE);
        CreateImageList();
        InitAppearance();
    }
    void CreateImageList() override { BuildImageList({0, 1, 2, 3, 4, 5, 6, 7}, 0); }
    // Rows with children draw with type 6 and leaves with type 1, matching the images the test
    // gives when it appends them.
    ItemDrawInfo GetItemDrawInfo(const wxTreeItemId& item) override {
        ItemDrawInfo info;
        info.type = GetChildrenCount(item, false) > 0 ? 6 : 1;
        return info;
    }
};
} // namespace

// The folder tree takes the history tree's place in its sizer, and the history tree is hidden, so
// the screenshot shows only the folders.
TEST_F(HistoryTreeFixture, ScreenshotOfAFolderTreeWithButtonsAndLines) {
    auto* folders = new FolderTree(tree->GetParent());
    tree->GetContainingSizer()->Replace(tree, folders);
    tree->Hide();
    folders->SetBackgroundColour(GetThemePalette().controlBackground);
    folders->SetForegroundColour(GetThemePalette().textColour);
    const auto root = folders->AddRoot("root");
    const auto work = folders->AppendItem(root, "Work", 6, 6);
    folders->AppendItem(work, "Signature", 1, 1);
    const auto replies = folders->AppendItem(work, "Replies", 6, 6);
    folders->AppendItem(replies, "Thanks for your message", 1, 1);
    folders->AppendItem(replies, "Out of office", 1, 1);
    folders->AppendItem(work, "Address", 1, 1);
    folders->AppendItem(root, "Personal", 6, 6);
    folders->AppendItem(folders->GetLastChild(root), "Phone number", 1, 1);
    folders->AppendItem(root, "Loose snippet", 1, 1);
    folders->Expand(work);
    folders->Expand(replies);
    // Layout sizes the new tree before the paint the test waits for.
    folders->GetParent()->Layout();
    folders->SelectItem(replies);
    const int paints = folders->paintCount;
    ASSERT_TRUE(PumpUntil([&] { return folders->paintCount > paints; }));
    Pump(100);
    EXPECT_TRUE(TakeScreenshot("tree-with-buttons-light").IsOk());
    // Children stand right of their parent's glyph.
    const auto replyLayout = folders->GetRowLayout(replies);
    const auto childLayout = folders->GetRowLayout(folders->GetChildAt(replies, 0));
    // A child of Replies sits two levels below Work, so its icon must lie further right.
    EXPECT_GT(childLayout.iconX, folders->GetRowLayout(work).iconX);
    EXPECT_TRUE(replyLayout.icon && childLayout.icon && childLayout.text);
}
