// The cleanup wizard's filters run on a real history file: what each selects and deletes, the age cut-off in
// calendar days, the duplicates rule, and the texts with their figures.
#include "core/cleanup/CleanupRules.h"
#include "unit/core/history/HistoryFixture.h"

#include <wx/filename.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using namespace qm::test;
using namespace qm::cleanup;

namespace {

// Noon of 5 April 2024, local time: ten days back reaches over the change to summer time of 31 March.
wxDateTime Now() {
    // Fixed, so every age cut-off in these tests is repeatable.
    return wxDateTime(5, wxDateTime::Apr, 2024, 12, 0, 0);
}

// HistoryFixture supplies a real history database through provider and Exec; these helpers seed
// and read its log table.
class CleanupRules : public HistoryFixture {
protected:
    // Values are formatted straight into the SQL text, so they must not contain single quotes.
    void Row(const char* created, int type, int datasize, const char* description, const char* app, int starred,
             const char* title = "t", const char* data = "d") {
        Exec(wxString::Format("INSERT INTO log (created, type, datasize, description, appname, starred, title, data) "
                              "VALUES ('%s', %i, %i, '%s', '%s', %i, '%s', '%s')",
                              created, type, datasize, description, app, starred, title, data));
    }

    // Ids come back in ascending order, so they compare directly with the expected lists.
    std::vector<int> Ids() {
        std::vector<int> ids;
        wxSQLite3ResultSet rows = provider.GetDatabase()->ExecuteQuery("SELECT id FROM log ORDER BY id");
        while (rows.NextRow())
            ids.push_back(rows.GetInt(0));
        return ids;
    }

    // Ten clips of every kind the filters tell apart ("old" is 1 March, "new" the morning of 5 April).
    void SeedMixed() {
        // "old" lies well beyond ten days before Now and "recent" three hours before it, so only
        // the recent rows escape the age cut-off.
        const char* old = "2024-03-01 10:00:00";
        const char* recent = "2024-04-05 09:00:00";
        Row(old, 1, 100, "a long enough text", "editor", 0);          // 1
        Row(old, 5, 1000, "", "paint", 0);                            // 2 image
        Row(recent, 5, 1000, "", "paint", 0);                         // 3 image, too new
        Row(old, 5, 1000, "", "paint", 1);                            // 4 image, starred
        // "short" has 5 characters, under the 10-character limit of the format filter.
        Row(old, 1, 100, "short", "editor", 0);                       // 5 short text
        // 600 × 1024 bytes exceeds the 512000-byte (500 × 1024) large-clip limit; clip 10 is
        // larger still but starred.
        Row(old, 1, 600 * 1024, "a long enough text", "other", 0);    // 6 large
        Row(old, 0, 100, "a long enough text", "editor", 0);          // 7 unknown data
        Row(old, 4, 100, "/home/u/a long file name", "files", 0);     // 8 files
        Row(old, 2, 100, "a long enough rich text", "", 0);           // 9 rich text, no application
        Row(recent, 1, 900 * 1024, "a long enough text", "other", 1); // 10 large, starred
    }
};

} // namespace

// Each case fixes the exact SQL text, parameter types and values, and the ids left after deletion.
TEST_F(CleanupRules, FiltersSelectAndDeleteExactlyTheirClips) {
    struct Case {
        std::string name;
        std::function<void(FilterHelper&)> build;
        wxString where;
        std::vector<std::int32_t> types;
        std::vector<wxString> values;
        std::vector<int> remain;
    };
    // Only the large-clip criterion stays on; without the age limit no date condition is added.
    FormatFilterSettings largeOnly;
    largeOnly.image = largeOnly.fileList = largeOnly.otherType = false;
    largeOnly.shortText = largeOnly.olderThan = false;
    // Ticked items read "number - name"; only the name after the first " - " reaches the query.
    ApplicationFilterSettings twoApps;
    twoApps.tickedItems = {"3 - editor", "3 - paint"};
    twoApps.olderThan = true;
    twoApps.olderThanDays = 10;
    ApplicationFilterSettings noName;
    noName.tickedItems = {"1 - "};
    // Default case: the type list picks clips 2, 7 and 8 (3 is too new, 4 starred), the size limit
    // picks 6, and the length limit picks 5, leaving 1, 3, 4, 9 and 10.
    const std::vector<Case> cases = {
        {"format page as it starts",
         [](FilterHelper& f) { BuildFormatFilter(FormatFilterSettings{}, f, Now()); },
         " (  type IN ( ?,  ?,  ?)  OR datasize > ?  OR LENGTH(description) < ?  ) AND starred = 0  AND created < ? ",
         {1, 1, 1, 1, 1, 2},
         {"5", "4", "0", "512000", "10", "2024-03-27T00:00:00"},
         {1, 3, 4, 9, 10}},
        {"large clips alone",
         [&](FilterHelper& f) { BuildFormatFilter(largeOnly, f, Now()); },
         " (  datasize > ?  ) AND starred = 0 ",
         {1},
         {"512000"},
         {1, 2, 3, 4, 5, 7, 8, 9, 10}},
        {"two applications, older than 10 days",
         [&](FilterHelper& f) { BuildApplicationFilter(twoApps, f, Now()); },
         " appname IN (  ?,  ?) AND starred = 0  AND created < ? ",
         {0, 0, 2},
         {"editor", "paint", "2024-03-27T00:00:00"},
         {3, 4, 6, 8, 9, 10}},
        {"an application without a name",
         [&](FilterHelper& f) { BuildApplicationFilter(noName, f, Now()); },
         " appname IN (  ?) AND starred = 0 ",
         {0},
         {""},
         {1, 2, 3, 4, 5, 6, 7, 8, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing sqlite_sequence restarts the ids at 1 each case, so they match the numbering in
        // SeedMixed.
        Exec("DELETE FROM log");
        Exec("DELETE FROM sqlite_sequence");
        SeedMixed();
        // GetCountClipInDatabase takes a shared pointer, hence make_shared.
        auto filter = std::make_shared<FilterHelper>();
        c.build(*filter);
        EXPECT_EQ(filter->where, c.where);
        EXPECT_EQ(filter->paramTypes, c.types);
        EXPECT_EQ(filter->paramValues, c.values);
        // The preview's count and the deletion agree with each other and with the expected rows.
        const int selected = provider.GetCountClipInDatabase(filter);
        // A nonzero start shows that DeleteByFilter adds to the counter rather than setting it.
        provider.deletedSinceVacuum = 3;
        const int deleted = DeleteByFilter(provider, *filter);
        EXPECT_EQ(deleted, 10 - static_cast<int>(c.remain.size()));
        EXPECT_EQ(selected, deleted);
        EXPECT_EQ(provider.deletedSinceVacuum, 3 + deleted);
        EXPECT_EQ(Ids(), c.remain);
    }
}

// A filter with no selecting criterion, such as age alone or an age limit with no ticked
// application, stays unset and deletes nothing.
TEST_F(CleanupRules, EmptyFiltersNeverRun) {
    SeedMixed();
    FormatFilterSettings ageOnly;
    ageOnly.image = ageOnly.fileList = ageOnly.otherType = ageOnly.largeClips = ageOnly.shortText = false;
    ApplicationFilterSettings noneTicked;
    noneTicked.olderThan = true;
    FilterHelper filter;
    BuildFormatFilter(ageOnly, filter, Now());
    EXPECT_FALSE(filter.IsSet());
    EXPECT_TRUE(filter.paramValues.empty());
    EXPECT_EQ(DeleteByFilter(provider, filter), 0);
    BuildApplicationFilter(noneTicked, filter, Now());
    EXPECT_FALSE(filter.IsSet());
    EXPECT_EQ(DeleteByFilter(provider, filter), 0);
    EXPECT_EQ(Ids().size(), 10u);
}

TEST_F(CleanupRules, DayOneKeepsTodaysFirstSecond) {
    // Uses the real clock; the two rows straddle today's midnight.
    const wxDateTime now = wxDateTime::Now();
    const wxString today = now.GetDateOnly().Format("%Y-%m-%d");
    const wxString yesterday = (now.GetDateOnly() - wxDateSpan::Day()).Format("%Y-%m-%d");
    Row((yesterday + " 23:59:59").utf8_str(), 1, 10, "text", "x", 0);
    Row((today + " 00:00:00").utf8_str(), 1, 10, "text", "x", 0);
    ApplicationFilterSettings settings;
    settings.tickedItems = {"2 - x"};
    settings.olderThan = true;
    // One day puts the cut-off at today's midnight, and the strict "<" deletes the 23:59:59 row
    // (id 1) but keeps the 00:00:00 row.
    settings.olderThanDays = 1;
    FilterHelper filter;
    BuildApplicationFilter(settings, filter, now);
    EXPECT_EQ(DeleteByFilter(provider, filter), 1);
    EXPECT_EQ(Ids(), std::vector<int>{2});
}

// TZ is switched to a zone with daylight-saving changes and put back afterwards, with tzset
// applying each change.
TEST(CleanupAge, CountsCalendarDaysAcrossDaylightSavingChanges) {
    std::optional<std::string> oldTz;
    if (const char* tz = std::getenv("TZ"))
        oldTz = tz;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    struct Case {
        wxDateTime now;
        int days;
        const char* cutoff;
    };
    // The cut-off is midnight of the day days − 1 calendar days before now's day, whatever the
    // hour and across 23- or 25-hour days: 10 days from noon or from 00:30 gives the same
    // midnight, and 3650 days lands 3649 days back.
    const Case cases[] = {
        {wxDateTime(5, wxDateTime::Apr, 2024, 12, 0, 0), 10, "2024-03-27T00:00:00"},
        {wxDateTime(5, wxDateTime::Apr, 2024, 0, 30, 0), 10, "2024-03-27T00:00:00"},
        {wxDateTime(31, wxDateTime::Mar, 2024, 23, 0, 0), 1, "2024-03-31T00:00:00"},
        {wxDateTime(1, wxDateTime::Apr, 2024, 0, 0, 0), 2, "2024-03-31T00:00:00"},
        {wxDateTime(28, wxDateTime::Oct, 2024, 1, 0, 0), 2, "2024-10-27T00:00:00"},
        {wxDateTime(5, wxDateTime::Apr, 2024, 12, 0, 0), 3650, "2014-04-09T00:00:00"},
    };
    for (const Case& c : cases) {
        FilterHelper filter;
        // AgeCutoff only computes the moment; AddDateCondition stores it as an ISO text parameter.
        filter.AddDateCondition("AND created < ?", AgeCutoff(c.now, c.days), false);
        EXPECT_EQ(filter.paramValues.at(0), c.cutoff) << c.now.FormatISOCombined() << " days " << c.days;
    }
    if (oldTz)
        setenv("TZ", oldTz->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Duplicates share title and data; the highest id and every starred copy are kept, and row 6,
// which differs only in data, is not a duplicate, so rows 1 and 7 go.
TEST_F(CleanupRules, DuplicatesKeepTheNewestAndEveryStarredCopy) {
    const char* when = "2024-03-01 10:00:00";
    Row(when, 1, 1, "A", "e", 0, "A", "a"); // 1
    Row(when, 1, 1, "A", "e", 1, "A", "a"); // 2 starred copy
    Row(when, 1, 1, "A", "e", 0, "A", "a"); // 3 newest
    Row(when, 1, 1, "B", "e", 1, "B", "b"); // 4 starred copy
    Row(when, 1, 1, "B", "e", 0, "B", "b"); // 5 newest
    Row(when, 1, 1, "B", "e", 0, "B", "x"); // 6 same title, other data
    Row(when, 1, 1, "C", "e", 0, "C", "c"); // 7 older copy
    Row(when, 1, 1, "C", "e", 1, "C", "c"); // 8 newest, starred
    // The vacuum counter rises by the number deleted.
    EXPECT_EQ(DeleteDuplicates(provider), 2);
    EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 4, 5, 6, 8}));
    EXPECT_EQ(provider.deletedSinceVacuum, 2);
    // A second run finds nothing left to delete.
    EXPECT_EQ(DeleteDuplicates(provider), 0);
}

TEST(CleanupTexts, SizesCountsAndTheWelcomeFigures) {
    EXPECT_EQ(SizeText(0), "Not available");
    EXPECT_EQ(SizeText(wxInvalidSize), "Not available");
    EXPECT_EQ(SizeText(512), "512 B");
    // 12897485 / 1048576 ≈ 12.30, shown with one decimal as "12.3 MB".
    EXPECT_EQ(SizeText(wxULongLong(12897485)), "12.3 MB");
    // Freed space is the first size minus the second; zero, growth or an invalid size gives "Not
    // available", while 8192 − 4096 = 4096 shows as "4.0 KB".
    EXPECT_EQ(FreedSpaceText(4096, 4096), "Not available");
    EXPECT_EQ(FreedSpaceText(4096, 8192), "Not available"); // grew meanwhile: no wrapped 16 EiB
    EXPECT_EQ(FreedSpaceText(wxInvalidSize, 10), "Not available");
    EXPECT_EQ(FreedSpaceText(8192, 4096), "4.0 KB");
    EXPECT_EQ(SelectedText(3, 10), "3 of 10 clips selected.");
    EXPECT_EQ(DeletedText(20, 480), "20 clips deleted; 480 remain in the database.");
    EXPECT_EQ(SummaryText(0, 5, 4096, 4096),
              "Summary:\n\n  0 clips deleted; 5 remain in the database.\n  Freed Not available of space. The database "
              "size is now 4.0 KB.");
    // The arguments are the database path, size 0, 7 clips and 2 starred; the text names only the
    // file, never its folder, and size 0 shows "Not available".
    const wxString welcome = WelcomeText("/home/u/.local/share/quillmere/vorbel.db", 0, 7, 2);
    EXPECT_NE(welcome.Find("open the folder containing vorbel.db, then"), wxNOT_FOUND);
    EXPECT_EQ(welcome.Find("/home/u"), wxNOT_FOUND);
    EXPECT_TRUE(welcome.EndsWith("\n\nDatabase size: Not available; clips: 7; starred: 2"));
    // Only the text up to the first " - " is stripped, so names containing " - " survive and "3 -
    // " gives an empty name.
    EXPECT_EQ(ApplicationNameOfItem("12 - a - b"), "a - b");
    EXPECT_EQ(ApplicationNameOfItem("3 - "), "");
}
