/*
 * Checks tooltip text wrapping, truncation to the work area, placement of the tooltip box, and the
 * hover timer that decides when a tooltip is due. A fixed width of 7 pixels per character makes
 * every wrap width a whole number of characters. One metrics set with 16-pixel lines is shared by
 * all the layout cases. ToolTipHover is driven with explicit time points counted from t0.
 */
#include "ui/kit/ToolTipLayout.h"
#include "ui/kit/ToolTipHover.h"

#include <gtest/gtest.h>

namespace {

constexpr int kCharWidth = 7;
// Measures text at 7 pixels per character, so a 400-pixel wrap holds 57 characters (57 × 7 = 399).
int FixedWidth(const wxString& s) {
    return static_cast<int>(s.length()) * kCharWidth;
}

const wxUniChar kEllipsis(0x2026);

// 4/10/8 DIP at scale 1, a 14-pixel font.
ToolTipMetrics Metrics() {
    // Only lineHeight is set; the other fields keep the defaults that the placement cases' numbers
    // are based on.
    ToolTipMetrics m;
    m.lineHeight = 16;
    return m;
}

const wxRect kWorkArea(0, 0, 1920, 1080);

wxString Joined(const std::vector<wxString>& lines) {
    wxString all;
    for (const auto& l : lines)
        all += l;
    return all;
}

} // namespace

TEST(ToolTipWrap, ALongWordIsCutIntoFullLinesWithoutLosingACharacter) {
    wxString word;
    for (int i = 0; i < 2000; ++i)
        word += wxUniChar('a' + i % 26);
    const int wrapWidth = 400; // 57 characters
    const WrappedText wrapped = WrapToolTipText(word, wrapWidth, FixedWidth);
    ASSERT_GT(wrapped.lines.size(), 30u);
    for (const auto& line : wrapped.lines)
        EXPECT_LE(FixedWidth(line), wrapWidth) << line;
    EXPECT_EQ(wrapped.lines.front().length(), 57u);
    EXPECT_EQ(Joined(wrapped.lines), word);
    EXPECT_EQ(wrapped.maxWidth, 57 * kCharWidth);
}

TEST(ToolTipWrap, BreaksAtTheLastSpaceAndDropsIt) {
    const WrappedText wrapped = WrapToolTipText("aaa bbb ccc", 7 * kCharWidth, FixedWidth);
    EXPECT_EQ(wrapped.lines, (std::vector<wxString>{"aaa bbb", "ccc"}));

    // A space at the very start is no place to break: the line is cut before its last character instead.
    const WrappedText leading = WrapToolTipText(" abcdef", 4 * kCharWidth, FixedWidth);
    EXPECT_EQ(leading.lines, (std::vector<wxString>{" abc", "def"}));
}

TEST(ToolTipWrap, LineFeedsEndLinesAndATrailingOneLeavesAnEmptyLine) {
    // Line feeds are hard breaks and belong to no line. An empty text still gives one empty line.
    EXPECT_EQ(WrapToolTipText("one\ntwo\n", 1000, FixedWidth).lines, (std::vector<wxString>{"one", "two", ""}));
    EXPECT_EQ(WrapToolTipText("a\n\nb", 1000, FixedWidth).lines, (std::vector<wxString>{"a", "", "b"}));
    EXPECT_EQ(WrapToolTipText("", 1000, FixedWidth).lines, (std::vector<wxString>{""}));
}

TEST(ToolTipWrap, OneCharacterWiderThanTheWrapStaysWhole) {
    // A 1-pixel wrap is narrower than any character, yet each line keeps one character, so
    // wrapping still advances through the text.
    const WrappedText wrapped = WrapToolTipText("xyz", 1, FixedWidth);
    EXPECT_EQ(wrapped.lines, (std::vector<wxString>{"x", "y", "z"}));
}

TEST(ToolTipLayoutTest, FiveHundredLinesAreCutToTheWorkAreaEndingInAnEllipsis) {
    wxString text;
    for (int i = 0; i < 500; ++i)
        text += wxString::Format("line %d\n", i);
    const ToolTipMetrics m = Metrics();
    const ToolTipLayout layout = LayoutToolTip(text, wxPoint(100, 100), kWorkArea, m, FixedWidth);
    // (1080 - 2*4 - 2*8) / 16 lines fit.
    ASSERT_EQ(layout.lines.size(), 66u);
    EXPECT_EQ(layout.lines[64], "line 64");
    EXPECT_EQ(layout.lines.back(), wxString("line 65") + kEllipsis);
    EXPECT_EQ(layout.rect.width, 420); // the wrap width after an ellipsis, plus padding
    EXPECT_EQ(layout.rect.height, 66 * 16 + 16);
    EXPECT_GE(layout.rect.y, 4);
    EXPECT_LE(layout.rect.GetBottom() + 1, 1080 - 4);
}

TEST(ToolTipLayoutTest, TheEllipsisLineIsShortenedToTheWrapWidth) {
    std::vector<wxString> lines{wxString('a', 10), wxString('b', 10), wxString('c', 10)};
    // Ten b's plus the ellipsis would take 77 pixels against a 70-pixel wrap, so one b is dropped
    // to make room. The function returns true when it cut lines.
    EXPECT_TRUE(TruncateToolTipLines(lines, 2, 10 * kCharWidth, FixedWidth));
    EXPECT_EQ(lines, (std::vector<wxString>{wxString('a', 10), wxString('b', 9) + kEllipsis}));

    std::vector<wxString> fits{"a", "b"};
    EXPECT_FALSE(TruncateToolTipLines(fits, 2, 100, FixedWidth));
    EXPECT_EQ(fits, (std::vector<wxString>{"a", "b"}));
}

TEST(ToolTipLayoutTest, PlacementKeepsInsideTheWorkArea) {
    const ToolTipMetrics m = Metrics();
    // "tip" = 21 px wide: box 41 x 32.
    struct Case {
        const char* name;
        wxRect work;
        wxPoint pointer;
        wxRect expected;
    } cases[] = {
        {"below the pointer", kWorkArea, {100, 100}, {100, 120, 41, 32}},
        {"above near the bottom", kWorkArea, {100, 1050}, {100, 1050 - 8 - 32, 41, 32}},
        {"shifted left at the right edge", kWorkArea, {1910, 100}, {1920 - 4 - 41, 120, 41, 32}},
        {"bottom-right corner", kWorkArea, {1919, 1079}, {1920 - 4 - 41, 1079 - 8 - 32, 41, 32}},
        {"a second monitor with a panel", {1920, 30, 1280, 994}, {1925, 35}, {1925, 55, 41, 32}},
        {"top-left margin", {1920, 30, 1280, 994}, {1000, 0}, {1924, 34, 41, 32}},
    };
    // The box goes 20 pixels below the pointer, or 8 above it when it would pass the bottom. At
    // the right edge it is pushed in to 4 pixels from the edge, and at the top-left it is pulled 4
    // pixels inside the work area (1920 + 4, 30 + 4).
    for (const auto& c : cases) {
        const ToolTipLayout layout = LayoutToolTip("tip", c.pointer, c.work, m, FixedWidth);
        EXPECT_EQ(layout.rect, c.expected) << c.name;
    }
}

TEST(ToolTipLayoutTest, ATinyWorkAreaStillGivesAPositiveWrapAndOneLine) {
    const ToolTipLayout layout = LayoutToolTip("some words here", {5, 5}, wxRect(0, 0, 20, 20), Metrics(), FixedWidth);
    ASSERT_EQ(layout.lines.size(), 1u);
    // In a 20-pixel work area no word of the text fits, so the single line is just the ellipsis
    // and the box stays within 12 pixels.
    EXPECT_EQ(layout.lines[0], wxString(kEllipsis));
    EXPECT_LE(layout.rect.width, 12);
    EXPECT_LE(layout.rect.height, 12);
}

TEST(ToolTipHoverTest, TimingOnTheTestClock) {
    using namespace std::chrono_literals;
    const ToolTipHover::Clock::time_point t0{};
    int button = 0, other = 0;
    const ToolTipTarget onButton{&button, ToolTipTarget::kNoItem, "Clear"};
    const ToolTipTarget onOther{&other, ToolTipTarget::kNoItem, "Filter"};

    ToolTipHover hover;
    // Update returns true when the target changes, which restarts the one-second delay, so 900 ms
    // is not yet due.
    EXPECT_TRUE(hover.Update(onButton, t0));
    EXPECT_FALSE(hover.IsDue(t0 + 900ms));
    // Moving within the same target does not restart the delay.
    EXPECT_FALSE(hover.Update(onButton, t0 + 500ms));
    EXPECT_TRUE(hover.IsDue(t0 + 1000ms));

    // A key hides it until the target changes.
    hover.Suppress();
    EXPECT_FALSE(hover.Update(onButton, t0 + 1100ms));
    EXPECT_FALSE(hover.IsDue(t0 + 5s));
    // A new target ends the suppression. Returning to the button starts a fresh delay from 6 s,
    // which is due at 7 s.
    EXPECT_TRUE(hover.Update(onOther, t0 + 5s));
    EXPECT_TRUE(hover.Update(onButton, t0 + 6s));
    EXPECT_FALSE(hover.IsDue(t0 + 6s + 999ms));
    EXPECT_TRUE(hover.IsDue(t0 + 7s));

    // Another tool of the same toolbar, or a new text, is another target.
    const ToolTipTarget tool1{&other, 1, "Paste"}, tool2{&other, 2, "Paste"};
    // Targets differ when their window, item or text differ, so each of these three updates counts
    // as a change.
    EXPECT_TRUE(hover.Update(tool1, t0 + 8s));
    EXPECT_TRUE(hover.Update(tool2, t0 + 8s));
    EXPECT_TRUE(hover.Update({&other, 2, "Paste all"}, t0 + 8s));

    // No target: never due.
    EXPECT_TRUE(hover.Update({}, t0 + 9s));
    EXPECT_FALSE(hover.IsDue(t0 + 20s));
    hover.Update(onButton, t0 + 20s);
    hover.Clear();
    EXPECT_FALSE(hover.HasTarget());
    EXPECT_FALSE(hover.IsDue(t0 + 30s));
}
