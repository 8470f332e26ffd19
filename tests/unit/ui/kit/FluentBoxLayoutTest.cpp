/*
 * Checks the pixel geometry that pure functions compute for the fluent text control, combo box and
 * underline from a client size, state flags and a DipToPixels callback. Each function runs at
 * scale 1 and scale 2 through the two lambdas below, so every DIP constant appears doubled in the
 * scale-2 rows.
 */
#include "ui/kit/FluentBoxLayout.h"

#include <gtest/gtest.h>

namespace {
// These are identity and doubling conversions, so a 36 DIP inset becomes 72 pixels under kScale2.
const DipToPixels kScale1 = [](int v) { return v; };
const DipToPixels kScale2 = [](int v) { return v * 2; };

TEST(FluentBoxLayout, TextCtrlLayoutTable) {
    // Worked row: a 300x32 client with a 22-high editor centres the editor at y (32-22)/2 = 5 and
    // gives it 300-36-36 = 228 between the insets, which are 36 with a button and 10 without. The
    // buttons are 28x28 at x 4 and x 300-4-28 = 268 even when not shown. At height 1 their y is
    // (1-28)/2 = -13 by truncating division, and a negative right x is held at 0.
    struct Case {
        wxSize client;
        int editorHeight;
        bool left, right;
        int scale;
        int leftInset, rightInset;
        wxRect editor, leftButton, rightButton;
    } cases[] = {
        {{300, 32}, 22, true, true, 1, 36, 36, {36, 5, 228, 22}, {4, 2, 28, 28}, {268, 2, 28, 28}},
        {{300, 32}, 22, false, true, 1, 10, 36, {10, 5, 254, 22}, {4, 2, 28, 28}, {268, 2, 28, 28}},
        {{300, 32}, 22, false, false, 1, 10, 10, {10, 5, 280, 22}, {4, 2, 28, 28}, {268, 2, 28, 28}},
        // Lower than the editor wants: it keeps 4 DIP above and below.
        {{60, 20}, 22, true, false, 1, 36, 10, {36, 4, 14, 12}, {4, -4, 28, 28}, {28, -4, 28, 28}},
        // Narrower than both insets: no room for the editor, the right button stops at the left edge.
        {{40, 32}, 22, true, true, 1, 36, 36, {36, 5, 0, 22}, {4, 2, 28, 28}, {8, 2, 28, 28}},
        {{1, 1}, 22, true, true, 1, 36, 36, {36, 0, 0, 0}, {4, -13, 28, 28}, {0, -13, 28, 28}},
        {{0, 0}, 22, false, false, 1, 10, 10, {10, 0, 0, 0}, {4, -14, 28, 28}, {0, -14, 28, 28}},
        {{600, 64}, 44, true, true, 2, 72, 72, {72, 10, 456, 44}, {8, 4, 56, 56}, {536, 4, 56, 56}},
    };
    for (const Case& c : cases) {
        const FluentTextLayout l =
            LayoutFluentTextCtrl(c.client, c.editorHeight, c.left, c.right, c.scale == 2 ? kScale2 : kScale1);
        SCOPED_TRACE(testing::Message() << c.client.x << "x" << c.client.y << " left " << c.left << " right " << c.right
                                        << " scale " << c.scale);
        EXPECT_EQ(l.leftInset, c.leftInset);
        EXPECT_EQ(l.rightInset, c.rightInset);
        EXPECT_EQ(l.editor, c.editor);
        EXPECT_EQ(l.leftButton, c.leftButton);
        EXPECT_EQ(l.rightButton, c.rightButton);
    }
}

TEST(FluentBoxLayout, BestSizes) {
    // The text control asks for 100 DIP of width and the editor height plus 12 DIP, never below 32
    // DIP: 22 gives 34, and at scale 2 the 46 pixels rise to 64. The combo works the same way from
    // its font height at 160 DIP wide, and its popup is 20 DIP wider than the width asked.
    EXPECT_EQ(FluentTextCtrlBestClientSize(22, kScale1), wxSize(100, 34));
    EXPECT_EQ(FluentTextCtrlBestClientSize(10, kScale1), wxSize(100, 32));
    EXPECT_EQ(FluentTextCtrlBestClientSize(22, kScale2), wxSize(200, 64));
    EXPECT_EQ(FluentComboBestSize(16, kScale1), wxSize(160, 32));
    EXPECT_EQ(FluentComboBestSize(20, kScale1), wxSize(160, 32));
    EXPECT_EQ(FluentComboBestSize(25, kScale1), wxSize(160, 37));
    EXPECT_EQ(FluentComboBestSize(25, kScale2), wxSize(320, 64));
    EXPECT_EQ(FluentComboPopupMinWidth(130, kScale1), 150);
}

TEST(FluentBoxLayout, UnderlineAccentOnlyWhileActiveAndEnabled) {
    const wxSize client(160, 32);
    const FluentUnderline rest = LayoutFluentUnderline(client, false, true, kScale1);
    EXPECT_FALSE(rest.accent);
    EXPECT_EQ(rest.width, 1);
    // The resting line runs 4 DIP in from each side on the last pixel row, which is 31 for a
    // height of 32.
    EXPECT_EQ(rest.from, wxPoint(4, 31));
    EXPECT_EQ(rest.to, wxPoint(156, 31));
    const FluentUnderline active = LayoutFluentUnderline(client, true, true, kScale1);
    EXPECT_TRUE(active.accent);
    EXPECT_EQ(active.width, 2);
    EXPECT_FALSE(LayoutFluentUnderline(client, true, false, kScale1).accent);
    EXPECT_EQ(LayoutFluentUnderline(client, true, true, kScale2).width, 4);
}

TEST(FluentBoxLayout, ComboFaceStates) {
    // The hover fill needs enabled, hovered and closed; the accent needs enabled plus focus or an
    // open list; disabled rows get neither.
    struct Case {
        bool enabled, hover, focused, open;
        bool hoverFill, accent;
    } cases[] = {
        {true, false, false, false, false, false}, {true, true, false, false, true, false},
        {true, true, false, true, false, true},    {true, false, true, false, false, true},
        {false, true, false, false, false, false}, {false, false, true, false, false, false},
        {false, true, true, true, false, false},
    };
    for (const Case& c : cases) {
        const FluentComboFace face = LayoutFluentComboFace({160, 32}, c.enabled, c.hover, c.focused, c.open, kScale1);
        EXPECT_EQ(face.hoverFill, c.hoverFill) << c.enabled << c.hover << c.focused << c.open;
        EXPECT_EQ(face.underline.accent, c.accent) << c.enabled << c.hover << c.focused << c.open;
    }
    const FluentComboFace face = LayoutFluentComboFace({160, 32}, true, false, false, false, kScale1);
    EXPECT_EQ(face.textX, 10);
    // The 36 DIP arrow area starts at 160-36 = 124, and the text runs from 10 up to it, 114 wide.
    EXPECT_EQ(face.textWidth, 114);
    EXPECT_EQ(face.arrowArea, wxRect(124, 0, 36, 32));
    // A face narrower than the arrow area leaves no room for text.
    EXPECT_EQ(LayoutFluentComboFace({30, 32}, true, false, false, false, kScale1).textWidth, 0);
}
} // namespace
