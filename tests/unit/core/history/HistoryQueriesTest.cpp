/*
 * Checks the queries that list and count clips through a FilterHelper. A filter carries a where
 * fragment plus parallel paramTypes and paramValues, which the provider binds in order. The same
 * filter drives FillTree, FillTreeWithFewItem and the count methods, so most tests check that the
 * tree's ids and the count agree. FillTree adds one root item and then the clips newest first,
 * while FillTreeWithFewItem pages to older or newer ids than a given one without a root. Broken
 * filters, RunSQLUsingFilter, the clip menu, the cleanup wizard's application list and recent
 * format names are covered too.
 */
#include "core/clip/StandardClipboardFormats.h"
#include "unit/core/history/HistoryFixture.h"

using namespace qm::test;

namespace {

class HistoryQueries : public HistoryFixture {
protected:
    // Clips 1..n titled "clip <id>", every third one starred.
    void StoreNumbered(int n) {
        for (int i = 1; i <= n; ++i)
            Store(wxString::Format("clip %i", i));
        Exec("UPDATE log SET starred = 1 WHERE id % 3 = 0");
    }
};

// Gives the ids from from down to downTo inclusive, matching the tree's newest-first order:
// Range(5, 1) is {5, 4, 3, 2, 1}.
std::vector<int> Range(int from, int downTo) {
    std::vector<int> ids;
    for (int i = from; i >= downTo; --i)
        ids.push_back(i);
    return ids;
}

} // namespace

TEST(FilterHelperBinding, StarredAndLabelViews) {
    FilterHelper filter;
    // Mode 2 leaves the filter unset, 0 and 1 select unstarred and starred clips, and 3 selects
    // starred clips that carry the label.
    filter.SetFilterStarredTag(2, "");
    EXPECT_FALSE(filter.IsSet());
    filter.SetFilterStarredTag(0, "");
    EXPECT_EQ(filter.where, " starred = 0 ");
    filter.SetFilterStarredTag(3, "Work");
    EXPECT_EQ(filter.where, " starred = 1  AND tags LIKE ? ESCAPE '\\' ");
    EXPECT_EQ(filter.paramTypes, (std::vector<std::int32_t>{0}));
    // The label is wrapped in "%," and ",%" so it matches only a whole entry of the comma-wrapped
    // list.
    EXPECT_EQ(filter.paramValues, (std::vector<wxString>{"%,Work,%"}));
    filter.SetFilterStarredTag(3, "a_b%c\\d");
    // Underscore, percent and backslash each get a backslash in front, matching the ESCAPE clause:
    // a_b%c\d becomes %,a\_b\%c\\d,%.
    EXPECT_EQ(filter.paramValues, (std::vector<wxString>{"%,a\\_b\\%c\\\\d,%"}));
    filter.SetFilterStarredTag(1, "");
    EXPECT_EQ(filter.where, " starred = 1 ");
    // Each call replaces the previous condition and parameters.
    EXPECT_TRUE(filter.paramValues.empty());
}

TEST_F(HistoryQueries, LabelViewMatchesWholeLabelsLiterally) {
    // The title repeats the tags text, so a failing case shows which row matched.
    for (const char* tags : {",a_c,", ",abc,", ",Homework,", ",Work,Private,", ",50%,", ",500,", ",x\\y,", ",xy,"})
        Exec(wxString::Format("INSERT INTO log (title, starred, tags) VALUES ('%s', 1, '%s')", tags, tags));
    Exec("INSERT INTO log (title, starred, tags) VALUES ('unstarred', 0, ',Work,')");
    struct Case {
        const char* label;
        std::vector<int> ids;
    };
    // Only whole labels match. "a_c" skips "abc", and "Work" skips both "Homework" and the
    // unstarred row 9. "Private" finds the second entry of row 4, and "ork" finds nothing.
    for (const Case& c : {Case{"a_c", {1}}, Case{"Work", {4}}, Case{"50%", {5}}, Case{"x\\y", {7}},
                          Case{"Private", {4}}, Case{"ork", {}}}) {
        SCOPED_TRACE(c.label);
        auto filter = std::make_shared<FilterHelper>();
        filter->SetFilterStarredTag(3, c.label);
        RecordingTree tree;
        ASSERT_TRUE(provider.FillTree(tree, filter, 0));
        EXPECT_EQ(tree.Ids(), c.ids);
        EXPECT_EQ(provider.GetCountClipInDatabase(filter), static_cast<int>(c.ids.size()));
    }
}

TEST_F(HistoryQueries, FillTreeListsNewestFirstUnderTheRoot) {
    StoreNumbered(5);
    Exec("UPDATE log SET url = 'https://u', type = 3 WHERE id = 5");
    // A limit of 0 or -1 lists every clip, as does a limit above the row count; the root is always
    // "Clip List" with id 0.
    for (int limit : {0, -1, 10}) {
        RecordingTree tree;
        ASSERT_TRUE(provider.FillTree(tree, nullptr, limit));
        EXPECT_EQ(tree.roots, 1);
        EXPECT_EQ(tree.rootText, "Clip List");
        EXPECT_EQ(tree.rootId, 0);
        EXPECT_EQ(tree.Ids(), Range(5, 1));
    }
    RecordingTree tree;
    // An empty FilterHelper behaves as no filter, and a limit of 2 keeps the two newest clips.
    ASSERT_TRUE(provider.FillTree(tree, std::make_shared<FilterHelper>(), 2));
    ASSERT_EQ(tree.Ids(), Range(5, 4));
    EXPECT_EQ(tree.items[0].title, "clip 5");
    EXPECT_EQ(tree.items[0].type, 3);
    EXPECT_EQ(tree.items[0].url, "https://u");
    // Id 5 is not a multiple of 3, so it stays unstarred.
    EXPECT_EQ(tree.items[0].starred, 0);
}

TEST_F(HistoryQueries, ParametersOfEveryTypeSelectExactlyTheirRows) {
    StoreNumbered(6);
    // Id 3 sits exactly on the boundary, which checks that "<" excludes an equal time and ">="
    // includes it.
    Exec("UPDATE log SET created = '2024-05-01 09:59:59' WHERE id <= 2");
    Exec("UPDATE log SET created = '2024-05-01 10:00:00' WHERE id = 3");
    Exec("UPDATE log SET created = '2024-05-02 08:00:00' WHERE id > 3");
    Exec("UPDATE log SET appname = 'notepad' WHERE id IN (1, 4, 6)");

    struct Case {
        const char* where;
        std::vector<std::int32_t> types;
        std::vector<wxString> values;
        std::vector<int> ids;
    };
    // Type 2 values put a 'T' between date and time and are matched against the stored form, which
    // has a space; an hour of 25 also matches nothing. Type 1 values arrive as strings and compare
    // as integers, so "1" matches starred rows. Rows 1, 4 and 6 are notepad, of which only 6 is
    // starred. LIKE with no wildcard matches only the whole name, so the OR case gives notepad
    // rows 1, 4 and 6 plus row 2 by title. Every stored clip has one of the three listed types.
    const Case cases[] = {
        {"created < ?", {2}, {"2024-05-01T10:00:00"}, {2, 1}},
        {"created >= ?", {2}, {"2024-05-01T10:00:00"}, {6, 5, 4, 3}},
        // Not the stored layout: binds NULL, which matches nothing.
        {"created < ?", {2}, {"2024-05-01 10:00:00"}, {}},
        {"created < ?", {2}, {"2024-05-01T25:00:00"}, {}},
        {"appname = ? AND starred = ?", {0, 1}, {"notepad", "1"}, {6}},
        {"(title LIKE ? OR appname LIKE ?)", {0, 0}, {"%clip 2%", "notepad"}, {6, 4, 2, 1}},
        {"type IN(?, ?, ?)", {1, 1, 1}, {"1", "3", "2"}, {6, 5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto filter = MakeFilter(c.where);
        // Types and values are assigned directly, so any pairing can be tried.
        filter->paramTypes = c.types;
        filter->paramValues = c.values;
        RecordingTree tree;
        ASSERT_TRUE(provider.FillTree(tree, filter, 0));
        EXPECT_EQ(tree.Ids(), c.ids);
        EXPECT_EQ(provider.GetCountClipInDatabase(filter), static_cast<int>(c.ids.size()));
    }
}

TEST_F(HistoryQueries, OrFilterCountsWhatTheTreeShows) {
    StoreNumbered(9);
    auto filter = MakeFilter("starred = 1");
    filter->AddCondition("(title LIKE ? OR title LIKE ?)", true);
    filter->AddStringParameter("%clip 1%");
    filter->AddStringParameter("%clip 2%");
    Exec("UPDATE log SET starred = 1 WHERE id = 2");
    // Starred: 2, 3, 6, 9; of these only 2 matches the titles.
    RecordingTree newer;
    // With true, only clips newer than id 1 are listed.
    ASSERT_TRUE(provider.FillTreeWithFewItem(newer, filter, 1, true, 100));
    EXPECT_EQ(newer.Ids(), (std::vector<int>{2}));
    EXPECT_EQ(provider.GetCountClipInDatabaseAfterSpecifiedItem(1, filter), 1);

    auto orOnly = MakeFilter("title LIKE ? OR starred = ?");
    orOnly->AddStringParameter("%clip 8%");
    orOnly->AddIntParameter(1);
    RecordingTree tree;
    ASSERT_TRUE(provider.FillTreeWithFewItem(tree, orOnly, 4, true, 100));
    EXPECT_EQ(tree.Ids(), (std::vector<int>{9, 8, 6}));
    // Newer than 4 are ids 5 to 9: 8 matches the title and 6 and 9 are starred, giving 3. That
    // count needs the OR grouped before the id limit is added; ungrouped, starred rows 2 and 3
    // would be counted as well.
    EXPECT_EQ(provider.GetCountClipInDatabaseAfterSpecifiedItem(4, orOnly), 3);
    // Without a filter, every clip newer than id 4 counts: ids 5 to 9.
    EXPECT_EQ(provider.GetCountClipInDatabaseAfterSpecifiedItem(4, nullptr), 5);
    // Starred are 3, 6, 9 and the updated 2; the other five are not.
    EXPECT_EQ(provider.GetCountStarredClipInDatabase(), 4);
    EXPECT_EQ(provider.GetCountNotStarredClipInDatabase(), 5);
}

TEST_F(HistoryQueries, FewItemsOlderPageAndNewerClip) {
    provider.BeginTransaction();
    for (int i = 1; i <= 400; ++i)
        Store(wxString::Format("%s %i", i % 2 ? "odd" : "even", i));
    provider.CommitTransaction();
    auto odd = MakeFilter("title LIKE ?");
    odd->AddStringParameter("odd%");

    // The oldest shown is 301: the next 100 older odd clips are 299 down to 101.
    RecordingTree tree;
    // With false, the page goes to older clips, newest first, and adds no root item.
    ASSERT_TRUE(provider.FillTreeWithFewItem(tree, odd, 301, false, 100));
    ASSERT_EQ(tree.items.size(), 100u);
    EXPECT_EQ(tree.items.front().id, 299);
    EXPECT_EQ(tree.items.back().id, 101);
    EXPECT_EQ(tree.roots, 0);

    RecordingTree last;
    // Only the odd ids 49 down to 1 are older than 51, which is 25 clips, fewer than the page
    // size.
    ASSERT_TRUE(provider.FillTreeWithFewItem(last, odd, 51, false, 100));
    EXPECT_EQ(last.items.size(), 25u);

    // After a capture only the new clip comes.
    const int newId = Store("odd new");
    RecordingTree added;
    ASSERT_TRUE(provider.FillTreeWithFewItem(added, odd, newId - 1, true, 100));
    EXPECT_EQ(added.Ids(), (std::vector<int>{newId}));
    RecordingTree none;
    // Unlike FillTree, a count of 0 here returns no clips.
    ASSERT_TRUE(provider.FillTreeWithFewItem(none, nullptr, 10, false, 0));
    EXPECT_TRUE(none.items.empty());
}

TEST_F(HistoryQueries, BrokenFiltersFailTheQueryAndAreLogged) {
    StoreNumbered(3);
    // Type 7 is not a type the provider handles, and the second filter has two placeholders but
    // one value; both must make every call fail.
    auto unknownType = MakeFilter("id > ?");
    unknownType->paramTypes = {7};
    unknownType->paramValues = {"1"};
    auto missingValue = MakeFilter("id > ? AND id < ?");
    missingValue->paramTypes = {1, 1};
    missingValue->paramValues = {"1"};

    for (const auto& filter : {unknownType, missingValue}) {
        LogCapture log;
        RecordingTree tree;
        EXPECT_FALSE(provider.FillTree(tree, filter, 0));
        // FillTree adds its root before the query fails, so the root is there but no items follow.
        EXPECT_EQ(tree.roots, 1);
        EXPECT_TRUE(tree.items.empty());
        EXPECT_FALSE(provider.FillTreeWithFewItem(tree, filter, 0, true, 10));
        EXPECT_EQ(provider.GetCountClipInDatabase(filter), 0);
        EXPECT_EQ(provider.GetCountClipInDatabaseAfterSpecifiedItem(0, filter), 0);
        // RunSQLUsingFilter runs where as a whole statement, so the copy turns the condition into
        // a DELETE; its failure must delete nothing, which the row count after the loop confirms.
        auto statement = std::make_shared<FilterHelper>(*filter);
        statement->where = "DELETE FROM log WHERE" + filter->where;
        EXPECT_FALSE(provider.RunSQLUsingFilter(statement));
        ASSERT_EQ(log.Entries().size(), 5u);
        EXPECT_TRUE(log.Contains("FillTree error (103): "));
        EXPECT_TRUE(log.Contains("FillTreeWithFewItem error (103): "));
        EXPECT_TRUE(log.Contains("GetCountClipInDatabase Error : " + std::string(filter->where.utf8_str()) +
                                 ".\n Error (103): "));
        EXPECT_TRUE(log.Contains("Can't RunSQLUsingFilter.\n Error (103): "));
    }
    EXPECT_EQ(Count("SELECT count(*) FROM log"), 3);
    LogCapture log;
    provider.GetCountClipInDatabase(unknownType);
    // The unknown type is also named in its own log entry.
    EXPECT_TRUE(log.Contains("What is ParamType?"));
}

TEST_F(HistoryQueries, RunSQLUsingFilterRunsTheWholeStatement) {
    StoreNumbered(5);
    Exec("UPDATE log SET created = '2020-01-01 00:00:00' WHERE id < 3");
    auto filter = std::make_shared<FilterHelper>();
    // The where holds the complete statement: ids 1 and 2 are dated before the bound time and
    // unstarred, so only those two are deleted.
    filter->where = "DELETE FROM log WHERE starred = 0 AND created < ?";
    filter->paramTypes = {2};
    filter->paramValues = {"2021-01-01T00:00:00"};
    EXPECT_TRUE(provider.RunSQLUsingFilter(filter));
    RecordingTree tree;
    provider.FillTree(tree, nullptr, 0);
    EXPECT_EQ(tree.Ids(), (std::vector<int>{5, 4, 3}));

    AssertCapture asserts;
    // An empty filter is refused with an assertion instead of running.
    EXPECT_FALSE(provider.RunSQLUsingFilter(std::make_shared<FilterHelper>()));
    ASSERT_EQ(asserts.Entries().size(), 1u);
    EXPECT_EQ(asserts.Entries()[0].message, "Filter can't be empty");
}

TEST_F(HistoryQueries, ClipMenuTakesTheNewestClipsWithoutFilter) {
    StoreNumbered(4);
    Exec("UPDATE log SET title = '', type = 5 WHERE id = 4");
    RecordingMenu menu;
    // The menu takes the newest clips first, limited to 2, and passes the empty title and the
    // stored type through as they are.
    ASSERT_TRUE(provider.FillClipMenu(menu, 2));
    ASSERT_EQ(menu.items.size(), 2u);
    EXPECT_EQ(menu.items[0].id, 4);
    EXPECT_EQ(menu.items[0].type, 5);
    EXPECT_EQ(menu.items[0].title, "");
    EXPECT_EQ(menu.items[1].title, "clip 3");
    RecordingMenu all;
    // A limit of 0 means no limit.
    ASSERT_TRUE(provider.FillClipMenu(all, 0));
    EXPECT_EQ(all.items.size(), 4u);

    AssertCapture asserts;
    provider.CloseDatabase();
    RecordingMenu closed;
    // On a closed database the menu fails without raising an assertion.
    EXPECT_FALSE(provider.FillClipMenu(closed, 0));
    EXPECT_TRUE(closed.items.empty());
    EXPECT_TRUE(asserts.Entries().empty());
}

TEST_F(HistoryQueries, CleanupWizardApplicationsByCount) {
    for (int i = 0; i < 12; ++i)
        Store(wxString::Format("n%i", i), "notepad");
    for (int i = 0; i < 3; ++i)
        Store(wxString::Format("t%i", i), "terminal");
    Store("s", "starred-only");
    // Clip 1 is starred, so notepad counts 11 of its 12, and the app whose only clip is starred
    // drops out of the list. Each entry reads "<count> - <appname>".
    Exec("UPDATE log SET starred = 1 WHERE appname = 'starred-only' OR id = 1");
    const wxArrayString apps = provider.GetListAppnamesAndCountForCleanupWizard();
    ASSERT_EQ(apps.size(), 2u);
    EXPECT_EQ(apps[0], "11 - notepad");
    EXPECT_EQ(apps[1], "3 - terminal");
}

TEST_F(HistoryQueries, FormatNamesOfTheLastClipsOnceEachInOrder) {
    MCContentData old = TextClip("old");
    // "Older Format" is only in the oldest clip, so it is named only when three clips are read.
    old.AddFormat("x", GetFormatIdByName("Older Format"));
    Store(old);
    MCContentData html = TextClip("b");
    html.AddFormat("<b>b</b>", GetFormatIdByName("HTML Format"));
    Store(html);
    Store("c");
    // Both of the two newest clips carry the text format, yet it is named once, followed by the
    // HTML format.
    const wxArrayString names = provider.GetFormatNamesForLastXClips(2);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "CF_UNICODETEXT");
    EXPECT_EQ(names[1], "HTML Format");
    EXPECT_EQ(provider.GetFormatNamesForLastXClips(3).size(), 3u);
}
