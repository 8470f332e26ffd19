/*
 * Checks how clip labels are read, removed, renamed and deleted. Each clip's labels sit in the log
 * table's tags column as a comma-wrapped list such as ",Work,Private,", where "," means none. The
 * options entry "tags" holds the list of known labels. StoreClips stores clips through the fixture
 * and then overwrites starred and tags with a bound UPDATE. Tags reads the column back in id
 * order, so expectations are positional, and failing renames must leave both the clips and the
 * list as they were.
 */
#include "unit/core/history/HistoryFixture.h"

using namespace qm::test;

namespace {

class HistoryLabels : public HistoryFixture {
protected:
    // Stores one clip per entry with that star and label list; the ids are 1, 2, ...
    void StoreClips(const std::vector<std::pair<int, const char*>>& clips) {
        for (const auto& [starred, tags] : clips) {
            const int id = Store(wxString::Format("clip %s", tags));
            // Binding the values keeps quotes, percent signs and backslashes in labels exactly as
            // written.
            wxSQLite3Statement s =
                provider.GetDatabase()->PrepareStatement("UPDATE log SET starred = ?, tags = ? WHERE id = ?");
            s.Bind(1, starred);
            s.Bind(2, wxString::FromUTF8(tags));
            s.Bind(3, id);
            s.ExecuteUpdate();
        }
    }

    std::vector<wxString> Tags() {
        std::vector<wxString> tags;
        // Ordering by id makes the nth entry belong to the nth stored clip, even when ids no
        // longer start at 1.
        wxSQLite3ResultSet rows = provider.GetDatabase()->ExecuteQuery("SELECT tags FROM log ORDER BY id");
        while (rows.NextRow())
            tags.push_back(rows.GetString(0));
        return tags;
    }
};

} // namespace

TEST_F(HistoryLabels, NewDatabaseAndFreshClipsAndSelections) {
    // A new database seeds the known-labels list with three labels.
    EXPECT_EQ(provider.ReadOptionsString("tags"), ",Important,Work,Private,");
    Store("fresh");
    // A clip with no labels reads back as ","; an id with no row gives the empty string.
    EXPECT_EQ(provider.GetClipTags(1), ",");
    EXPECT_EQ(provider.GetClipTags(99), "");

    StoreClips({{1, ",Work,"}, {1, ",Work,Private,"}});
    // The list form joins each clip's column in the given order: ",Work," followed by
    // ",Work,Private," gives ",Work,,Work,Private,".
    EXPECT_EQ(provider.GetClipTags({2, 3}), ",Work,,Work,Private,");
    EXPECT_EQ(provider.GetClipTags(std::vector<std::int32_t>{}), "");
}

TEST_F(HistoryLabels, RemoveTagTakesOnlyTheWholeLabel) {
    StoreClips({{1, ",Important,Work,"}, {1, ",Homework,"}, {1, ",Work,Private,"}, {0, ",Work,"}});
    // Only clips 1 and 2 are touched, and "Work" must be a whole label between commas, so
    // ",Homework," stays while ",Important,Work," drops to ",Important,".
    EXPECT_TRUE(provider.RemoveTag({1, 2}, "Work"));
    EXPECT_EQ(Tags(), (std::vector<wxString>{",Important,", ",Homework,", ",Work,Private,", ",Work,"}));

    // An empty label clears every label of the clip: ",Work,Private," becomes ",".
    EXPECT_TRUE(provider.RemoveTag({3}, ""));
    EXPECT_EQ(provider.GetClipTags(3), ",");
    // The star stays.
    EXPECT_EQ(Count("SELECT starred FROM log WHERE id = 3"), 1);
}

TEST_F(HistoryLabels, RenameOrDeleteTagInClipsAndList) {
    struct Case {
        const char* oldLabel;
        const char* newLabel;
        std::vector<wxString> tags;
        const char* list;
    };
    // The fourth clip is not starred and keeps ",Work," in every case, so renaming and deleting
    // reach only starred clips. A rename keeps the label's place in the list, and an empty new
    // label deletes it. An empty old label clears every starred clip and the list to ",". An
    // unknown label changes nothing yet still reports success.
    const Case cases[] = {
        {"Work", "Job", {",Important,Job,", ",Homework,", ",Job,", ",Work,"}, ",Important,Job,Private,Homework,"},
        {"Work", "", {",Important,", ",Homework,", ",", ",Work,"}, ",Important,Private,Homework,"},
        {"", "", {",", ",", ",", ",Work,"}, ","},
        {"Missing", "Job", {",Important,Work,", ",Homework,", ",Work,", ",Work,"}, ",Important,Work,Private,Homework,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.oldLabel) + " -> " + c.newLabel);
        // The sequence is not reset, so ids keep rising between cases; Tags reads by position,
        // which keeps the expectations valid.
        Exec("DELETE FROM log");
        StoreClips({{1, ",Important,Work,"}, {1, ",Homework,"}, {1, ",Work,"}, {0, ",Work,"}});
        // Homework is added to the list so each case also shows how the list itself changes.
        ASSERT_TRUE(provider.WriteOptionsString("tags", ",Important,Work,Private,Homework,"));
        EXPECT_TRUE(provider.RenameOrDeleteTag(wxString::FromUTF8(c.oldLabel), wxString::FromUTF8(c.newLabel)));
        EXPECT_EQ(Tags(), c.tags);
        EXPECT_EQ(provider.ReadOptionsString("tags"), wxString::FromUTF8(c.list));
    }
}

// Underscore, percent and backslash carry meaning in SQL LIKE patterns, and every operation here
// must treat them as plain characters: "a_c" leaves "abc" alone, "50%" leaves "500" and "x_y"
// leaves "x\y".
TEST_F(HistoryLabels, WildcardCharactersInLabelsMatchOnlyThemselves) {
    StoreClips({{1, ",a_c,abc,"}, {1, ",50%,500,"}, {1, ",x\\y,"}});
    ASSERT_TRUE(provider.WriteOptionsString("tags", ",a_c,abc,50%,500,x\\y,"));

    EXPECT_TRUE(provider.RenameOrDeleteTag("a_c", "A"));
    EXPECT_TRUE(provider.RenameOrDeleteTag("50%", ""));
    EXPECT_TRUE(provider.RemoveTag({3}, "x_y"));
    // Starring clip 1 with label "_" appends it to that clip's labels, giving ",A,abc,_,", but the
    // known-labels list checked below does not gain it.
    EXPECT_TRUE(provider.SetStarredFlag({1}, 1, "_"));
    EXPECT_EQ(Tags(), (std::vector<wxString>{",A,abc,_,", ",500,", ",x\\y,"}));
    EXPECT_EQ(provider.ReadOptionsString("tags"), ",A,abc,500,x\\y,");

    EXPECT_TRUE(provider.RemoveTag({3}, "x\\y"));
    EXPECT_EQ(provider.GetClipTags(3), ",");
}

TEST_F(HistoryLabels, FailedRenameChangesNeitherClipsNorList) {
    StoreClips({{1, ",Work,"}});
    // The trigger aborts any insert into options, so the rename fails when it writes the list.
    Exec("CREATE TRIGGER list_is_read_only BEFORE INSERT ON options BEGIN SELECT RAISE(ABORT, 'forced'); END");
    LogCapture log;
    EXPECT_FALSE(provider.RenameOrDeleteTag("Work", "Job"));
    EXPECT_TRUE(log.Contains("Can't RenameOrDeleteTag.\n Error (19): "));
    // Neither the clip's labels nor the list changed, and autocommit is back on, so no transaction
    // is left open after the failure.
    EXPECT_EQ(provider.GetClipTags(1), ",Work,");
    EXPECT_EQ(provider.ReadOptionsString("tags"), ",Important,Work,Private,");
    EXPECT_TRUE(provider.GetDatabase()->GetAutoCommit());

    // A missing list table fails the same way, before anything is written.
    Exec("DROP TRIGGER list_is_read_only");
    Exec("ALTER TABLE options RENAME TO kept");
    EXPECT_FALSE(provider.RenameOrDeleteTag("Work", "Job"));
    EXPECT_EQ(provider.GetClipTags(1), ",Work,");
}
