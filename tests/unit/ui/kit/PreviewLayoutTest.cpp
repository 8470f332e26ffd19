#include "ui/kit/PreviewLayout.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>

#include <memory>

namespace {
// Every character is 10 pixels wide (7 for the small font); character heights 10 and 16.
int Large(const wxString& text) {
    return 10 * static_cast<int>(text.length());
}
int Small(const wxString& text) {
    return 7 * static_cast<int>(text.length());
}
PreviewFonts Fonts() {
    return {Small, 10, Large, 16};
}

std::vector<wxString> Wrap(const wxString& text, int maxWidth = 100, size_t maxLines = 20) {
    return WrapPreviewText(Large, text, maxWidth, maxLines);
}

wxString Lines(int count) {
    wxString text;
    for (int i = 1; i <= count; ++i)
        text << (i > 1 ? "\n" : "") << "line" << i;
    return text;
}
} // namespace

TEST(PreviewLayout, TitleJoinsApplicationAndWindowTitle) {
    struct Case {
        const char* app;
        const char* title;
        const char* expected;
    } cases[] = {
        {"firefox", "Page", "firefox: Page"}, {"gedit", "gedit", "gedit"}, // the same text is not repeated
        {"gedit", "Gedit", "gedit: Gedit"},                                // compared with letter case
        {"", "Only title", "Only title"},     {"app", "", "app"},          {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakePreviewTitle(c.app, c.title), c.expected) << c.app << " / " << c.title;
}

TEST(PreviewLayout, PictureClipsShowTheirTextOnlyWhenAsked) {
    ClipPreviewData data;
    data.description = "text";
    EXPECT_EQ(MakePreviewTexts(data).body, "text");
    data.hasImage = true;
    data.image = std::make_shared<wxBitmap>();
    EXPECT_EQ(MakePreviewTexts(data).body, "");
    data.showTextWithImage = true;
    EXPECT_EQ(MakePreviewTexts(data).body, "text");
    // A stored date that cannot be read is shown as it is.
    data.created = "not a date";
    EXPECT_EQ(MakePreviewTexts(data).date, "not a date");
}

TEST(PreviewLayout, FitTextToWidthKeepsTheLongestPrefixWithEllipsis) {
    EXPECT_EQ(FitTextToWidth(Large, "abcdef", 60), "abcdef");
    EXPECT_EQ(FitTextToWidth(Large, "abcdefg", 60), "abc...");
    EXPECT_EQ(FitTextToWidth(Large, "abcdefg", 35), "...");
    EXPECT_EQ(FitTextToWidth(Large, "abcdefg", 20), "...");
}

TEST(PreviewLayout, ThumbnailsAreNeverEnlargedAndKeepTheirProportions) {
    EXPECT_EQ(PreviewThumbnailSize({9000, 10}, 800, 660), wxSize(0, 0));
    EXPECT_EQ(PreviewThumbnailSize({100, 8001}, 800, 660), wxSize(0, 0));
    EXPECT_EQ(PreviewThumbnailSize({100, 50}, 800, 660), wxSize(100, 50));
    EXPECT_EQ(PreviewThumbnailSize({1400, 700}, 800, 660), wxSize(660, 330));
    EXPECT_EQ(PreviewThumbnailSize({1400, 700}, 165, 660), wxSize(330, 165));
    EXPECT_EQ(PreviewThumbnailSize({8000, 1}, 800, 660), wxSize(660, 1)); // never below one pixel
    EXPECT_EQ(PreviewThumbnailSize({100, 50}, 0, 660), wxSize(0, 0));
    EXPECT_EQ(PreviewThumbnailSize({0, 0}, 800, 660), wxSize(0, 0));
}

TEST(PreviewLayout, BodyKeepsTwentyLinesAndMarksTheRest) {
    auto thirty = Wrap(Lines(30));
    ASSERT_EQ(thirty.size(), 20u);
    EXPECT_EQ(thirty[19], "line20...");
    EXPECT_EQ(thirty[18], "line19");

    auto twenty = Wrap(Lines(20));
    ASSERT_EQ(twenty.size(), 20u);
    EXPECT_EQ(twenty[19], "line20");

    // The ellipsis is fitted into the width as well.
    auto narrow = Wrap("0123456789\nnext", 100, 1);
    ASSERT_EQ(narrow.size(), 1u);
    EXPECT_EQ(narrow[0], "0123456...");
}

TEST(PreviewLayout, LineEndsTabsAndBackslashes) {
    EXPECT_EQ(Wrap("one\r\ntwo\r\n"), (std::vector<wxString>{"one", "two", ""}));
    EXPECT_EQ(Wrap("a\tb"), (std::vector<wxString>{"a    b"}));
    // A backslash before a line feed is an ordinary character: the two lines stay apart.
    EXPECT_EQ(Wrap("a\\\nb"), (std::vector<wxString>{"a\\", "b"}));
    EXPECT_EQ(Wrap("a\n\nb"), (std::vector<wxString>{"a", "", "b"}));
    EXPECT_TRUE(Wrap("").empty());
    EXPECT_TRUE(Wrap("text", 0).empty());
}

TEST(PreviewLayout, WrapsAtSpacesAndBreaksOnlyWordsThatStartALine) {
    EXPECT_EQ(Wrap("aaa bbb ccc ddd"), (std::vector<wxString>{"aaa bbb ", "ccc ddd"}));
    // A word wider than the line at the paragraph's start is broken between characters ...
    EXPECT_EQ(Wrap("abcdefghijklmnopqrstuvwxy end"), (std::vector<wxString>{"abcdefghij", "klmnopqrst", "uvwxy end"}));
    // ... the same word after other words moves whole to a line of its own.
    EXPECT_EQ(Wrap("ab abcdefghijklmnopqrstuvwxy"), (std::vector<wxString>{"ab ", "abcdefghijklmnopqrstuvwxy"}));
    // Runs of spaces: one space is dropped where a line is wrapped.
    EXPECT_EQ(Wrap("aaaaaaaaa  bbbb"), (std::vector<wxString>{"aaaaaaaaa ", "bbbb"}));
}

TEST(PreviewLayout, EmptyRecordIsMinimumWidthAndTwoInsetsHigh) {
    PreviewMetrics metrics;
    auto layout = LayoutPreview({}, wxSize(0, 0), metrics, Fonts(), 0);
    EXPECT_EQ(layout.width, 260);
    EXPECT_EQ(layout.height, 20);
    EXPECT_FALSE(layout.hasTitle);
    EXPECT_FALSE(layout.hasDetails);
    EXPECT_TRUE(layout.bodyLines.empty());
}

TEST(PreviewLayout, PositionsOfTitleBodyPictureAndDetails) {
    PreviewMetrics metrics;
    PreviewTexts texts{"app: title", "one\ntwo", "https://example.org/", "", "12:00"};
    auto layout = LayoutPreview(texts, wxSize(100, 50), metrics, Fonts(), 0);
    EXPECT_TRUE(layout.hasTitle);
    EXPECT_EQ(layout.titleY, 10);
    EXPECT_EQ(layout.titleSeparatorY, 10 + 5 + 10);
    EXPECT_EQ(layout.imageY, 35);
    EXPECT_EQ(layout.thumbnail, wxSize(100, 50));
    EXPECT_EQ(layout.firstBodyY, 35 + 50 + 10);
    EXPECT_EQ(layout.largeLineHeight, 19);
    EXPECT_EQ(layout.detailsSeparatorY, 95 + 2 * 19 + 10);
    EXPECT_EQ(layout.firstDetailY, layout.detailsSeparatorY + 7);
    ASSERT_EQ(layout.details.size(), 2u); // the empty labels are left out
    EXPECT_EQ(layout.details[0], (PreviewDetailLine{"https://example.org/", 140}));
    EXPECT_EQ(layout.details[1].text, "12:00");
    EXPECT_EQ(layout.height, layout.firstDetailY + 2 * 12 + 10);
    EXPECT_EQ(layout.width, 260);

    // Long texts widen the popup up to its maximum, and the details are shortened to fit.
    texts.url = wxString('u', 200);
    layout = LayoutPreview(texts, wxSize(0, 0), metrics, Fonts(), 0);
    EXPECT_EQ(layout.width, 680);
    EXPECT_EQ(layout.details[0].text, wxString('u', 91) + "...");
    EXPECT_EQ(layout.details[0].width, 94 * 7);
}

TEST(PreviewLayout, PictureShrinksToFitTheHeightLimit) {
    PreviewMetrics metrics;
    PreviewTexts texts{"", "", "", "", ""};
    // A limit of 400 leaves 380 for the picture after two insets.
    auto layout = LayoutPreview(texts, wxSize(1400, 1400), metrics, Fonts(), 400);
    EXPECT_EQ(layout.thumbnail, wxSize(380, 380));
    EXPECT_EQ(layout.height, 400);
    layout = LayoutPreview(texts, wxSize(1400, 700), metrics, Fonts(), 0);
    EXPECT_EQ(layout.thumbnail, wxSize(660, 330));
    EXPECT_EQ(layout.width, 680);
}

TEST(PreviewLayout, PlacementBesideTheMainWindow) {
    const wxRect work(0, 0, 1920, 1040);
    const wxSize size(300, 200);
    // Fits to the right.
    EXPECT_EQ(PlacePreview(1000, 100, 500, size, work, 10), wxPoint(1000, 100));
    // Overflows right: goes left of the main window (right edge at altX).
    EXPECT_EQ(PlacePreview(1700, 100, 1248, size, work, 10), wxPoint(948, 100));
    // Overflows both ways: 10 inside the right edge.
    EXPECT_EQ(PlacePreview(1700, 100, 200, size, work, 10), wxPoint(1610, 100));
    // No alternative: 10 inside the right edge.
    EXPECT_EQ(PlacePreview(1700, 100, 0, size, work, 10), wxPoint(1610, 100));
    // Bottom and top edges.
    EXPECT_EQ(PlacePreview(100, 1000, 0, size, work, 10), wxPoint(100, 830));
    EXPECT_EQ(PlacePreview(100, -50, 0, size, work, 10), wxPoint(100, 10));
    EXPECT_EQ(PlacePreview(-500, 0, 0, size, wxRect(100, 30, 800, 600), 10), wxPoint(110, 40));
    EXPECT_EQ(PreviewMaxPopupHeight(work, 10), 1020);
    EXPECT_EQ(PreviewMaxPopupHeight(wxRect(0, 0, 100, 10), 10), 1);
}
