/*
 * Checks the pure geometry of the fluent tab strip: tab width, strip height, indicator width, the
 * parts of one tab and the window list button with its chevron, at scale 1 and doubled at scale 2.
 */
#include "ui/kit/FluentTabLayout.h"

#include <gtest/gtest.h>

namespace {
const DipToPixels kScale1 = [](int v) { return v; };
const DipToPixels kScale2 = [](int v) { return v * 2; };

TEST(FluentTabLayout, TabWidthFollowsTheWindowWidth) {
    struct Case {
        // The width is the window less 80 DIP, held between 64 and 240 DIP, then cut to the
        // caption plus 32 DIP. For example, caption 20 in 100 gives min(52, 64) = 52.
        int caption, client, scale, width;
    } cases[] = {
        {500, 400, 1, 240},                   // capped at 240 DIP
        {500, 200, 1, 120},                   // the window less 80 DIP
        {500, 100, 1, 64},                    // never below 64 DIP
        {500, 0, 1, 64},    {10, 400, 1, 42}, // a short caption gets its width plus 32 DIP
        {20, 100, 1, 52},   {500, 800, 2, 480}, {500, 200, 2, 128}, {10, 800, 2, 74},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FluentTabWidth(c.caption, c.client, c.scale == 2 ? kScale2 : kScale1), c.width)
            << c.caption << " in " << c.client << " at scale " << c.scale;
}

TEST(FluentTabLayout, StripIsAtLeast44DipHigh) {
    // The height is the font height plus 24 DIP, at least 44 DIP: 21 gives 45, and at scale 2,
    // 30+48 = 78 rises to 88.
    EXPECT_EQ(FluentTabStripHeight(16, kScale1), 44);
    EXPECT_EQ(FluentTabStripHeight(20, kScale1), 44);
    EXPECT_EQ(FluentTabStripHeight(21, kScale1), 45);
    EXPECT_EQ(FluentTabStripHeight(30, kScale1), 54);
    EXPECT_EQ(FluentTabStripHeight(30, kScale2), 88);
}

TEST(FluentTabLayout, IndicatorIsFortyPercentRounded) {
    // The width is rounded to nearest and never below 1: 94 gives 37.6, rounded to 38, and 6 gives
    // 2.4, rounded to 2.
    const std::pair<int, int> cases[] = {{100, 40}, {94, 38}, {0, 1}, {1, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 3}, {-5, 1}};
    for (auto [shape, bar] : cases)
        EXPECT_EQ(FluentIndicatorWidth(shape), bar) << shape;
}

TEST(FluentTabLayout, TabPartsInsideThePageRectangle) {
    const FluentTabShape tab = LayoutFluentTab(wxRect(10, 0, 100, 44), kScale1);
    ASSERT_TRUE(tab.visible);
    // The shape is the page inset by 3 DIP across and 6 down, and the indicator is centred at
    // 13+(94-38)/2 = 41 and ends one pixel above the shape's bottom.
    EXPECT_EQ(tab.shape, wxRect(13, 6, 94, 32));
    EXPECT_EQ(tab.indicator, wxRect(41, 35, 38, 2));
    EXPECT_EQ(tab.caption, wxRect(25, 6, 70, 32));

    const FluentTabShape big = LayoutFluentTab(wxRect(0, 0, 200, 88), kScale2);
    EXPECT_EQ(big.shape, wxRect(6, 12, 188, 64));
    EXPECT_EQ(big.indicator, wxRect(6 + (188 - 75) / 2, 12 + 64 - 1 - 4, 75, 4));
    EXPECT_EQ(big.caption, wxRect(30, 12, 140, 64));

    // Too narrow or too low for a shape: nothing is drawn, the caption area is empty.
    EXPECT_FALSE(LayoutFluentTab(wxRect(0, 0, 6, 44), kScale1).visible);
    EXPECT_FALSE(LayoutFluentTab(wxRect(0, 0, 100, 12), kScale1).visible);
    EXPECT_EQ(FluentTabCaptionRect(wxRect(0, 0, 30, 44), kScale1).width, 0);
}

TEST(FluentTabLayout, WindowListButtonAtEitherEndOrNowhere) {
    const wxRect in(0, 1, 400, 44);
    // The button is a 28 DIP square centred vertically at 1+(44-28)/2 = 9, at the right end unless
    // the left is asked for; the last flag gives an empty rect.
    EXPECT_EQ(FluentWindowListButtonRect(in, false, false, kScale1), wxRect(372, 9, 28, 28));
    EXPECT_EQ(FluentWindowListButtonRect(in, true, false, kScale1), wxRect(0, 9, 28, 28));
    EXPECT_TRUE(FluentWindowListButtonRect(in, false, true, kScale1).IsEmpty());
    EXPECT_EQ(FluentWindowListButtonRect(wxRect(0, 0, 400, 88), false, false, kScale2), wxRect(344, 16, 56, 56));

    const FluentChevron chevron = FluentWindowListChevron(wxRect(372, 9, 28, 28), kScale1);
    // At scale 1 the V spans 5 pixels on either side of the centre x 386, and 2 above and below
    // the centre y 23.
    EXPECT_EQ(chevron.left, wxPoint(381, 21));
    EXPECT_EQ(chevron.bottom, wxPoint(386, 25));
    EXPECT_EQ(chevron.right, wxPoint(391, 21));
}
} // namespace
