// The list's filter as the search row builds it, run against a real history so the fragments also select what they
// promise; and the counts of the clips-to-show modes.
#include "ui/history/HistoryFilter.h"
#include "unit/core/history/HistoryFixture.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <memory>

using namespace qm::history;
using qm::test::HistoryFixture;
using qm::test::RecordingTree;

namespace {

// Builds a wxFileConfig from INI text held in memory, so each case reads its settings without any
// file on disk. An empty string gives a config with no keys at all.
std::unique_ptr<wxFileConfig> ConfigFrom(const char* text) {
    wxStringInputStream in(wxString::FromUTF8(text));
    return std::make_unique<wxFileConfig>(in);
}

// Converts the bound values to UTF-8 std::string, so EXPECT_EQ can compare them with plain
// literals and print them readably when a check fails.
std::vector<std::string> Values(const FilterHelper& f) {
    std::vector<std::string> values;
    for (const wxString& v : f.paramValues)
        values.push_back(v.utf8_string());
    return values;
}

TEST(HistoryFilterTest, TheThreeFragmentsAreExact) {
    FilterHelper f;
    FilterInputs typed;
    typed.searchText = "abc";
    // The search text is wrapped in % on both sides and bound twice, once for description and once
    // for title, both with parameter type 0.
    EXPECT_TRUE(BuildFilterSql(f, typed));
    EXPECT_EQ(f.where, " (description LIKE ? OR title LIKE ?) ");
    EXPECT_EQ(Values(f), (std::vector<std::string>{"%abc%", "%abc%"}));
    EXPECT_EQ(f.paramTypes, (std::vector<std::int32_t>{0, 0}));

    FilterInputs starred = typed;
    starred.viewMode = ViewStarred;
    EXPECT_TRUE(BuildFilterSql(f, starred));
    EXPECT_EQ(f.where, " starred = 1  AND (description LIKE ? OR title LIKE ?) ");

    // anyText starts from defaults, so only the format choice counts. Selection 1 expands to an IN
    // list of three type values, bound with parameter type 1 instead of the 0 used for text
    // patterns.
    FilterInputs anyText;
    anyText.advancedSearch = true;
    anyText.formatSelection = 1;
    EXPECT_TRUE(BuildFilterSql(f, anyText));
    EXPECT_EQ(f.where, " type IN(?, ?, ?) ");
    EXPECT_EQ(Values(f), (std::vector<std::string>{"1", "3", "2"}));
    EXPECT_EQ(f.paramTypes, (std::vector<std::int32_t>{1, 1, 1}));
}

// Each format selection maps to the one type value it binds. A null type means no condition, and
// then BuildFilterSql returns false, as for 0, 8 and the out-of-range -1.
TEST(HistoryFilterTest, FormatChoicesGiveTheirTypes) {
    const struct {
        int selection;
        const char* type; // nullptr: no condition
    } cases[] = {{0, nullptr}, {2, "1"}, {3, "2"}, {4, "3"}, {5, "5"}, {6, "4"}, {7, "0"}, {8, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        FilterHelper f;
        FilterInputs in;
        in.advancedSearch = true;
        in.formatSelection = c.selection;
        EXPECT_EQ(BuildFilterSql(f, in), c.type != nullptr);
        if (c.type) {
            EXPECT_EQ(f.where, " type = ? ");
            EXPECT_EQ(Values(f), std::vector<std::string>{c.type});
        } else {
            EXPECT_TRUE(f.where.empty());
        }
    }
}

// Advanced fields stay in FilterInputs while the advanced row is hidden. Without advancedSearch
// they produce no SQL, and AreSearchInputsEmpty still calls the inputs empty.
TEST(HistoryFilterTest, AdvancedInputsTakePartOnlyWhileShown) {
    FilterInputs in;
    in.appText = "xclip";
    in.titleText = "example.org";
    in.formatSelection = 4;
    FilterHelper f;
    EXPECT_FALSE(BuildFilterSql(f, in)) << "kept while hidden, but not used";
    EXPECT_TRUE(f.where.empty());
    EXPECT_TRUE(AreSearchInputsEmpty(in));

    in.advancedSearch = true;
    EXPECT_FALSE(AreSearchInputsEmpty(in));
    EXPECT_TRUE(BuildFilterSql(f, in));
    // Title text is tried against both apptitle and url, so its pattern is bound twice. Selection
    // 4 binds "3", as in the table above.
    EXPECT_EQ(f.where, " appname LIKE ?  AND (apptitle LIKE ? OR url LIKE ?)  AND type = ? ");
    EXPECT_EQ(Values(f), (std::vector<std::string>{"%xclip%", "%example.org%", "%example.org%", "3"}));
}

// A view can add SQL without the return turning true: the label view writes a starred and tags
// condition, yet BuildFilterSql returns false. A single search character then makes it true.
TEST(HistoryFilterTest, TheViewAloneDoesNotEnableTheButtons) {
    FilterHelper f;
    FilterInputs in;
    for (int mode : {ViewAll, ViewStarred, ViewUnstarred}) {
        in.viewMode = mode;
        EXPECT_FALSE(BuildFilterSql(f, in)) << mode;
    }
    in.viewMode = ViewLabel;
    in.viewLabel = "Work";
    EXPECT_FALSE(BuildFilterSql(f, in));
    EXPECT_EQ(f.where, " starred = 1  AND tags LIKE ? ESCAPE '\\' ");
    in.searchText = "a";
    EXPECT_TRUE(BuildFilterSql(f, in));
}

class HistoryFilterQueryTest : public HistoryFixture {
protected:
    std::vector<int> Matching(const FilterInputs& in) {
        auto filter = std::make_shared<FilterHelper>();
        BuildFilterSql(*filter, in);
        RecordingTree tree;
        EXPECT_TRUE(provider.FillTree(tree, filter, 0));
        return tree.Ids();
    }
};

TEST_F(HistoryFilterQueryTest, FragmentsSelectWhatTheySay) {
    const int plain = Store("see http://www.mit.edu/ now");
    const int other = Store("100% sure");
    MCContentData html = qm::test::TextClip("page", "firefox");
    html.type = ClipTypeHtml;
    html.apptitle = "News - Mozilla Firefox";
    html.url = "https://news.example.org/a";
    const int page = Store(html);
    // Stars the second clip and sets its tags straight in SQL, so the label and starred views have
    // a row to find.
    Exec(wxString::Format("UPDATE log SET starred = 1, tags = ',Work,' WHERE id = %d", other));

    FilterInputs in;
    // The % is not escaped, so it acts as a LIKE wildcard inside the typed text. "SURE" finding
    // "100% sure" shows the match ignores ASCII case.
    in.searchText = "http://%.edu";
    EXPECT_EQ(Matching(in), std::vector<int>{plain}) << "% is a wildcard";
    in.searchText = "SURE";
    EXPECT_EQ(Matching(in), std::vector<int>{other});

    in = {};
    in.advancedSearch = true;
    in.titleText = "example.org";
    EXPECT_EQ(Matching(in), std::vector<int>{page}) << "the source URL";
    in.titleText = "Mozilla";
    EXPECT_EQ(Matching(in), std::vector<int>{page}) << "the source window's title";
    in.titleText.clear();
    in.appText = "fire";
    EXPECT_EQ(Matching(in), std::vector<int>{page});
    in.appText.clear();
    in.formatSelection = 1;
    EXPECT_EQ(Matching(in), (std::vector<int>{page, other, plain})) << "text and HTML are text formats";
    in.formatSelection = 5;
    EXPECT_TRUE(Matching(in).empty());

    in = {};
    // The label view with "sure" keeps only the starred, tagged clip. The unstarred view with the
    // same text excludes it, because that clip is starred.
    in.viewMode = ViewLabel;
    in.viewLabel = "Work";
    in.searchText = "sure";
    EXPECT_EQ(Matching(in), std::vector<int>{other});
    in.viewMode = ViewUnstarred;
    EXPECT_TRUE(Matching(in).empty());
}

// Mode 1 reads countLastClipsToShowLess, and every other stored mode, 0 and 7 included, reads the
// "more" count. The defaults are 100 with nothing stored and 1000 when the "more" count is absent.
TEST(HistoryFilterTest, StoredModeOneIsLessAnyOtherMore) {
    const struct {
        const char* config;
        long expected;
    } cases[] = {
        {"", 100},
        {"[Options]\ncountClipsToShowMode=1\ncountLastClipsToShowLess=40\n", 40},
        {"[Options]\ncountClipsToShowMode=2\n", 1000},
        {"[Options]\ncountClipsToShowMode=0\n", 1000},
        {"[Options]\ncountClipsToShowMode=7\ncountLastClipsToShowMore=5000\n", 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        auto config = ConfigFrom(c.config);
        EXPECT_EQ(ClipsToShowForStoredMode(*config), c.expected);
    }
}

// A kept clip at a zero-based index at or past the limit gives index + 30: 249 gives 279 and 100
// gives 130. Index 99 already fits a limit of 100, so the limit stays. A limit of 0 means no limit
// and stays 0.
TEST(HistoryFilterTest, KeepingAClipEnlargesALimitedListJustEnough) {
    EXPECT_EQ(ClipsToShowForKeptClip(100, 249), 279) << "the 250th newest clip with 30 older ones below it";
    EXPECT_EQ(ClipsToShowForKeptClip(100, 100), 130) << "the 101st newest clip is outside a list of 100";
    EXPECT_EQ(ClipsToShowForKeptClip(100, 99), 100) << "already in the list";
    EXPECT_EQ(ClipsToShowForKeptClip(0, 5000), 0) << "all clips are shown";
}

} // namespace
