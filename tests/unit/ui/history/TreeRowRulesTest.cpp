#include "ui/history/TreeRowRules.h"
#include "ui/kit/ThemePalette.h"

#include <gtest/gtest.h>

using namespace qm::tree;

TEST(TreeRowRules, RowHeightIsTheFactorOfTheBaseAndNeverBelowIt) {
    EXPECT_EQ(RowBaseHeight(16, 16, 4), 20);
    EXPECT_EQ(RowBaseHeight(10, 16, 4), 16); // a small font still gets 16
    struct Case {
        int base, factor, height;
    } cases[] = {{20, 16, 32}, {20, 10, 20}, {20, 5, 20}, {20, 0, 20}, {21, 15, 31}, {21, 16, 33}, {20, 25, 50}};
    for (const auto& c : cases)
        EXPECT_EQ(RowHeightForFactor(c.base, c.factor), c.height) << c.base << " x " << c.factor;
}

namespace {
RowLayoutInput HistoryRow(int width) {
    RowLayoutInput in;
    in.clientWidth = width;
    in.textRectX = 21; // icon ends up at the 13-pixel limit, text at 34
    in.showNumber = true;
    in.numberBoxWidth = 16;
    in.starAllowed = true;
    return in;
}
} // namespace

TEST(TreeRowRules, NarrowingDropsTheBoxThenTheStarThenIconAndText) {
    const RowMetrics m;
    struct Case {
        int width;
        bool box, star, icon, text;
        int starX, right;
    } cases[] = {
        {300, true, true, true, true, 256, 250}, // box at 278, star left of it
        {84, true, true, true, false, 40, 34},   // the text has no room left
        {83, false, true, true, true, 61, 55},   // the star keeps the right end, the box goes
        {62, false, true, true, false, 40, 34},
        {61, false, false, true, true, 0, 55}, // no room for the star either
        {41, false, false, true, true, 0, 35},
        {40, false, false, true, false, 0, 34}, // the text goes first of the two, then the icon
        {35, false, false, true, false, 0, 29},
        {34, false, false, false, false, 0, 28},
    };
    for (const auto& c : cases) {
        const RowLayout l = LayoutRow(HistoryRow(c.width), m);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(l.iconX, 13);
        EXPECT_EQ(l.textX, 34);
        EXPECT_EQ(l.numberBox, c.box);
        EXPECT_EQ(l.star, c.star);
        EXPECT_EQ(l.icon, c.icon);
        EXPECT_EQ(l.text, c.text);
        if (c.star) {
            EXPECT_EQ(l.starX, c.starX);
        }
        if (c.box) {
            EXPECT_EQ(l.numberBoxX, c.width - 6 - 16);
        }
        EXPECT_EQ(l.rightEdge, c.right);
    }
}

TEST(TreeRowRules, AWiderShortcutCharacterWidensTheBoxAndMovesTheStar) {
    RowLayoutInput in = HistoryRow(300);
    in.numberBoxWidth = 24;
    const RowLayout l = LayoutRow(in, RowMetrics());
    EXPECT_EQ(l.numberBoxX, 300 - 6 - 24);
    EXPECT_EQ(l.starX, 300 - 6 - 24 - 6 - 16);

    in.showNumber = false; // no shortcuts: the star takes the right end
    EXPECT_EQ(LayoutRow(in, RowMetrics()).starX, 300 - 6 - 16);
    in.starAllowed = false; // stars off: the text runs to the right edge
    const RowLayout plain = LayoutRow(in, RowMetrics());
    EXPECT_FALSE(plain.star);
    EXPECT_EQ(plain.rightEdge, 294);
}

TEST(TreeRowRules, IconPositionFollowsTheTextRectangleWithLimits) {
    const RowMetrics m;
    RowLayoutInput in = HistoryRow(400);
    in.textRectX = 60;
    EXPECT_EQ(LayoutRow(in, m).iconX, 60 - 3 - 16 + 8);
    in.textRectX = 0;
    in.scrollX = 20; // scrolled right: the limit moves left with the content
    EXPECT_EQ(LayoutRow(in, m).iconX, 13 - 20);
    EXPECT_FALSE(LayoutRow(in, m).icon); // a negative x draws no icon
    // In a tree with buttons a leaf moves left by the indent, and never into its parent's glyph.
    in.scrollX = 0;
    in.textRectX = 80;
    in.hasButtons = true;
    in.indent = 15;
    EXPECT_EQ(LayoutRow(in, m).iconX, 80 - 3 - 16 - 15);
    in.parentGlyphRight = 50;
    EXPECT_EQ(LayoutRow(in, m).iconX, 50 + 1 + 8);
    in.isFolder = true; // folders keep the plain offset
    EXPECT_EQ(LayoutRow(in, m).iconX, 80 - 3 - 16 + 8);
}

namespace {
wxColour Derive(const wxColour&, bool pressed) {
    return pressed ? wxColour(1, 2, 3) : wxColour(4, 5, 6);
}
} // namespace

TEST(TreeRowRules, RowColoursFollowSelectionFocusHoverAndPasted) {
    const ThemePalette p = FillThemePalette(false);
    RowColourInput in;
    in.background = p.controlBackground;
    in.foreground = p.textColour;

    auto colours = ChooseRowColours(in, p, Derive);
    EXPECT_EQ(colours.row, p.controlBackground);
    EXPECT_EQ(colours.text, p.textColour);

    in.selected = true;
    in.treeHasFocus = true;
    in.itemText = *wxRED; // an item's own text colour does not apply to a selected row
    colours = ChooseRowColours(in, p, Derive);
    EXPECT_EQ(colours.row, p.selectionBackground);
    EXPECT_EQ(colours.text, p.textColour);
    in.treeHasFocus = false;
    EXPECT_EQ(ChooseRowColours(in, p, Derive).row, p.hoverBackground);
    in.dropHighlighted = true; // a drop target counts as focused
    EXPECT_EQ(ChooseRowColours(in, p, Derive).row, p.selectionBackground);

    // Another background derives its selection colour: pressed with focus, hover without.
    in.dropHighlighted = false;
    in.background = wxColour(10, 20, 30);
    EXPECT_EQ(ChooseRowColours(in, p, Derive).row, wxColour(4, 5, 6));
    in.treeHasFocus = true;
    EXPECT_EQ(ChooseRowColours(in, p, Derive).row, wxColour(1, 2, 3));

    // Hover: the derived hover colour, unless the item has a background of its own.
    in.selected = false;
    in.hovered = true;
    colours = ChooseRowColours(in, p, Derive);
    EXPECT_EQ(colours.row, wxColour(4, 5, 6));
    EXPECT_EQ(colours.text, *wxRED);
    in.itemBackground = *wxGREEN;
    EXPECT_EQ(ChooseRowColours(in, p, Derive).row, *wxGREEN);

    in.pastedAccent = true;
    EXPECT_EQ(ChooseRowColours(in, p, Derive).text, p.accentColour);
}

TEST(TreeRowRules, HighContrastUsesTheDesktopColours) {
    const ThemePalette p = FillThemePalette(true);
    RowColourInput in;
    in.background = p.controlBackground;
    in.foreground = p.textColour;
    in.itemBackground = *wxGREEN;
    in.itemText = *wxRED;
    in.highContrast = true;
    in.pastedAccent = true;
    in.hovered = true;
    in.systemWindow = *wxWHITE;
    in.systemWindowText = *wxBLACK;
    in.systemHighlight = *wxBLUE;
    in.systemHighlightText = *wxCYAN;
    auto colours = ChooseRowColours(in, p, Derive);
    EXPECT_EQ(colours.background, *wxWHITE);
    EXPECT_EQ(colours.row, *wxWHITE);
    EXPECT_EQ(colours.text, *wxBLACK);
    in.selected = true;
    colours = ChooseRowColours(in, p, Derive);
    EXPECT_EQ(colours.row, *wxBLUE);
    EXPECT_EQ(colours.text, *wxCYAN);
}

TEST(TreeRowRules, PastedHighlightStyles) {
    EXPECT_FALSE(PastedStyleIsBold(0));
    EXPECT_FALSE(PastedStyleIsAccent(0));
    EXPECT_TRUE(PastedStyleIsBold(1));
    EXPECT_FALSE(PastedStyleIsAccent(1));
    EXPECT_FALSE(PastedStyleIsBold(2));
    EXPECT_TRUE(PastedStyleIsAccent(2));
    EXPECT_TRUE(PastedStyleIsBold(3));
    EXPECT_TRUE(PastedStyleIsAccent(3));
}

TEST(TreeRowRules, TextIsCutAtTheEndOnOneLine) {
    const auto measure = [](const wxString& s) { return static_cast<int>(s.length()) * 10; };
    const wxString ellipsis = wxString::FromUTF8("\xE2\x80\xA6");
    EXPECT_EQ(CutTextToWidth("hello", 50, measure), "hello");
    EXPECT_EQ(CutTextToWidth("hello world", 50, measure), "hell" + ellipsis);
    EXPECT_EQ(CutTextToWidth("hello", 10, measure), ellipsis);
    EXPECT_EQ(CutTextToWidth("hello", 9, measure), "");
    EXPECT_EQ(CutTextToWidth("a\r\nb\tc", 100, measure), "a  b c");
    EXPECT_EQ(CutTextToWidth("&File", 50, measure), "&File"); // no mnemonics
    EXPECT_EQ(CutTextToWidth("", 0, measure), "");
    const wxString cjk = wxString::FromUTF8("\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97");
    EXPECT_EQ(CutTextToWidth(cjk, 30, measure), cjk.Left(2) + ellipsis);
}

TEST(TreeRowRules, ImageIndexesCarryTypeStarAndShortcut) {
    EXPECT_EQ(OrdinaryImage(0, false), 0);
    EXPECT_EQ(OrdinaryImage(5, false), 5);
    EXPECT_EQ(OrdinaryImage(1, true), 7);
    EXPECT_EQ(OrdinaryImage(5, true), 11);
    EXPECT_EQ(OrdinaryImage(9, true), 6); // unknown types draw as "other"
    EXPECT_EQ(OrdinaryImage(-1, false), 0);
    EXPECT_EQ(NumberTextForImage(12, "1234"), "1");
    EXPECT_EQ(NumberTextForImage(15, "1234"), "4");
    EXPECT_EQ(NumberTextForImage(16, "1234"), "");
    EXPECT_EQ(NumberTextForImage(11, "1234"), "");
    EXPECT_EQ(NumberTextForImage(12, ""), "");
}

TEST(TreeRowRules, PageKeysMoveToThePageEdgeThenByAPage) {
    struct Case {
        int focus, first, last;
        bool down;
        int steps;
    } cases[] = {
        {0, 0, 9, true, 9},                         // to the last row shown
        {9, 0, 9, true, 9},                         // from there one page on
        {4, 0, 9, false, -4},                       // to the first row shown
        {0, 0, 9, false, -9},                       // from there one page back
        {-1, 0, 9, true, 10},                       // a partly shown row above the page
        {10, 0, 9, false, -10}, {0, 0, 0, true, 1}, // one row per page still moves
        {0, 0, 0, false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageMoveSteps(c.focus, c.first, c.last, c.down), c.steps)
            << c.focus << " " << c.first << ".." << c.last << (c.down ? " down" : " up");
}
