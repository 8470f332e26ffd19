// The database tab pages' rules without a display: the caps Save applies, another tab's file, the group and keys of
// a new tab, and the swaps and renumbering that must leave every group whole even when a rename fails.
#include "ui/options/DatabaseTabRules.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/sstream.h>

#include <map>
#include <memory>

using namespace qm::options;

namespace {

// A file configuration whose renames can be made to fail: the n-th (from 1) and every rename after it when `always`.
class FailingRenameConfig : public wxFileConfig {
public:
    // Reads the initial groups and keys from the stream; renames fail only once failAt is set.
    explicit FailingRenameConfig(wxInputStream& in) : wxFileConfig(in) {}
    bool RenameGroup(const wxString& oldName, const wxString& newName) override {
        ++calls;
        // A failAt of 0 disables failures. calls counts every rename, failed or not, so failAt
        // picks a rename by its order within one operation.
        if (failAt != 0 && (calls == failAt || (always && calls > failAt)))
            return false;
        return wxFileConfig::RenameGroup(oldName, newName);
    }
    int calls = 0;
    int failAt = 0;
    bool always = false;
};

std::unique_ptr<FailingRenameConfig> ConfigFrom(const char* text) {
    wxStringInputStream in(wxString::FromUTF8(text));
    return std::make_unique<FailingRenameConfig>(in);
}

// "/Tab/N/key" -> value for every entry under /Tab.
std::map<std::string, std::string> TabEntries(wxConfigBase& config) {
    // Group names are collected before any group is visited, because changing the path inside the
    // group loop would disturb the enumeration that index tracks. The caller's path is restored at
    // the end.
    std::map<std::string, std::string> out;
    const wxString old = config.GetPath();
    config.SetPath("/Tab");
    std::vector<wxString> groups;
    wxString name;
    long index = 0;
    for (bool more = config.GetFirstGroup(name, index); more; more = config.GetNextGroup(name, index))
        groups.push_back(name);
    for (const wxString& group : groups) {
        config.SetPath("/Tab/" + group);
        for (bool more = config.GetFirstEntry(name, index); more; more = config.GetNextEntry(name, index))
            out[("/Tab/" + group + "/" + name).utf8_string()] = config.Read(name, wxString()).utf8_string();
    }
    config.SetPath(old);
    return out;
}

// Tab 1 is the history tab and has no DBPath. Tab 3 alone has an Active key, which the swap test
// uses to check that keys move with their group rather than being merged.
const char* kFourTabs = "[Tab/1]\ntype=1\nTabName=History\nCountDeletedItems=7\n"
                        "[Tab/2]\ntype=2\nTabName=Two\nDBPath=/d/two.sdb\nLastBackup=100\n"
                        "[Tab/3]\ntype=2\nTabName=Three\nDBPath=/d/three.sdb\nActive=0\nLastBackup=300\n"
                        "[Tab/4]\ntype=2\nTabName=Four\nDBPath=/d/four.sdb\n";

const qm::shell::PathFolders kFolders{"/data/", "/prog/", false};

} // namespace

TEST(DatabaseTabRules, SaveCapsNumbersTakenAsUnsigned) {
    struct Case {
        long value, cap, stored;
    } cases[] = {{250000, kMaxCountStoredItems, 100000}, {-1, kMaxCountStoredItems, 100000},
                 {0, kMaxCountStoredItems, 0},           {50000, kMaxCountStoredItems, 50000},
                 {365, kMaxBackupPeriod, 100},           {0, kMaxBackupPeriod, 0},
                 {-1, kMaxStoredBackups, 1000},          {1000, kMaxStoredBackups, 1000}};
    // A negative value read as unsigned is huge, so −1 is stored as the cap: 100000 items or 1000
    // backups. The backup period caps at 100.
    for (const Case& c : cases)
        EXPECT_EQ(CapAsUnsigned(c.value, c.cap), c.stored) << c.value << " capped at " << c.cap;
}

TEST(DatabaseTabRules, AnotherTabsFileIsFoundByItsNormalPathWithCaseCounting) {
    auto config = ConfigFrom(kFourTabs);
    // The history tab has no DBPath: its file is the default one in the data folder.
    EXPECT_TRUE(IsDBPathUsedByOtherTab(*config, "/data/vorbel.db", kFolders));
    // Paths are compared after their . and .. parts are normalised, but case counts, so /d/TWO.sdb
    // is a different file.
    EXPECT_TRUE(IsDBPathUsedByOtherTab(*config, "/d/x/../two.sdb", kFolders));
    EXPECT_TRUE(IsDBPathUsedByOtherTab(*config, "/d/./four.sdb", kFolders));
    EXPECT_FALSE(IsDBPathUsedByOtherTab(*config, "/d/TWO.sdb", kFolders));
    EXPECT_FALSE(IsDBPathUsedByOtherTab(*config, "/d/new.sdb", kFolders));
    // A page asking about the others leaves its own group out.
    EXPECT_FALSE(IsDBPathUsedByOtherTab(*config, "/d/two.sdb", kFolders, "/Tab/2"));
    EXPECT_TRUE(IsDBPathUsedByOtherTab(*config, "/d/two.sdb", kFolders, "/Tab/3"));
    // The history tab pointed at a snippets file is refused like any other.
    EXPECT_TRUE(IsDBPathUsedByOtherTab(*config, "/d/three.sdb", kFolders, "/Tab/1"));
}

TEST(DatabaseTabRules, NewTabTakesTheFirstFreeNumberAndIsNamedAfterItsFile) {
    auto config = ConfigFrom(kFourTabs);
    // Numbers 1 to 4 are taken, so the next one is 5. In the second configuration the gap at 2 is
    // used before 4.
    EXPECT_EQ(FreeTabGroup(*config), "/Tab/5");
    auto gap = ConfigFrom("[Tab/1]\ntype=1\n[Tab/3]\ntype=2\n");
    EXPECT_EQ(FreeTabGroup(*gap), "/Tab/2");
    // An entry of that path takes the number too.
    auto entry = ConfigFrom("[Tab]\n1=x\n");
    EXPECT_EQ(FreeTabGroup(*entry), "/Tab/2");

    // Only the folder and the last extension are removed, so archive.old.sdb keeps its inner dot.
    EXPECT_EQ(TabNameFromFile("/home/u/My Files/Work.sdb"), "Work");
    EXPECT_EQ(TabNameFromFile("/home/u/archive.old.sdb"), "archive.old");
    WriteNewSnippetsTabGroup(*config, "/Tab/5", "Work", "/home/u/Work.sdb");
    const auto entries = TabEntries(*config);
    EXPECT_EQ(entries.at("/Tab/5/type"), "2");
    EXPECT_EQ(entries.at("/Tab/5/active"), "1");
    EXPECT_EQ(entries.at("/Tab/5/TabName"), "Work");
    EXPECT_EQ(entries.at("/Tab/5/DBPath"), "/home/u/Work.sdb");
    EXPECT_EQ(entries.at("/Tab/5/ReadOnly"), "0");
}

TEST(DatabaseTabRules, SwapExchangesEveryKeyAndLeavesNoTemporaryGroup) {
    for (bool stale : {false, true}) {
        // The second round starts with a leftover temporary group, which the swap must get past
        // and remove.
        auto config =
            ConfigFrom(stale ? (std::string(kFourTabs) + "[Tab/TEMPTEMPTEMP]\nTabName=stale\n").c_str() : kFourTabs);
        config->SetPath("/Options");
        const auto before = TabEntries(*config);
        // Whole groups are exchanged, so every key moves with its group, and the caller's /Options
        // path stays in place.
        ASSERT_TRUE(SwapTabGroups(*config, "/Tab/3", "/Tab/2")) << stale;
        const auto after = TabEntries(*config);
        EXPECT_EQ(after.at("/Tab/2/TabName"), "Three");
        EXPECT_EQ(after.at("/Tab/2/LastBackup"), "300");
        EXPECT_EQ(after.at("/Tab/2/Active"), "0");
        EXPECT_EQ(after.at("/Tab/3/TabName"), "Two");
        EXPECT_EQ(after.at("/Tab/3/LastBackup"), "100");
        // Tab/2 had no Active key, so after the swap Tab/3 has none either: keys are exchanged,
        // not merged.
        EXPECT_EQ(after.count("/Tab/3/Active"), 0u);
        EXPECT_FALSE(config->HasGroup("/Tab/TEMPTEMPTEMP"));
        EXPECT_EQ(config->GetPath(), "/Options");
        // Swapping back gives the start again (the stale group aside).
        ASSERT_TRUE(SwapTabGroups(*config, "/Tab/2", "/Tab/3"));
        auto expected = before;
        std::erase_if(expected, [](const auto& e) { return e.first.find("TEMPTEMPTEMP") != std::string::npos; });
        EXPECT_EQ(TabEntries(*config), expected);
    }
}

TEST(DatabaseTabRules, AFailedSwapRenameLeavesEveryGroupAsItWas) {
    // wxLogNull suppresses wx log output for its lifetime, which keeps the messages from the
    // failed renames out of the test output.
    wxLogNull quiet;
    // A swap goes through a temporary group and takes three renames. Failing each of them in turn
    // must still restore both groups and leave no temporary group.
    for (int failAt : {1, 2, 3}) {
        auto config = ConfigFrom(kFourTabs);
        const auto before = TabEntries(*config);
        config->failAt = failAt;
        EXPECT_FALSE(SwapTabGroups(*config, "/Tab/1", "/Tab/2")) << failAt;
        EXPECT_EQ(TabEntries(*config), before) << "rename " << failAt << " failed";
        EXPECT_FALSE(config->HasGroup("/Tab/TEMPTEMPTEMP"));
    }
}

TEST(DatabaseTabRules, DeletingRenumbersTheGroupsBehind) {
    auto config = ConfigFrom(kFourTabs);
    // The groups after the deleted one each move down one number, and the moves are returned in
    // order for the caller to follow.
    const auto moves = DeleteAndRenumberTabGroups(*config, "/Tab/2", {"/Tab/3", "/Tab/4"});
    ASSERT_TRUE(moves.has_value());
    const std::vector<std::pair<wxString, wxString>> expectedMoves{{"/Tab/3", "/Tab/2"}, {"/Tab/4", "/Tab/3"}};
    EXPECT_EQ(*moves, expectedMoves);
    const auto after = TabEntries(*config);
    EXPECT_EQ(after.at("/Tab/1/TabName"), "History");
    EXPECT_EQ(after.at("/Tab/2/TabName"), "Three");
    EXPECT_EQ(after.at("/Tab/2/LastBackup"), "300");
    EXPECT_EQ(after.at("/Tab/3/TabName"), "Four");
    EXPECT_FALSE(config->HasGroup("/Tab/4"));
    EXPECT_FALSE(config->HasGroup("/Tab/TEMPTEMPTEMP"));

    // The last group goes without moving any.
    auto last = ConfigFrom(kFourTabs);
    // Deleting the last group needs no moves, so the list passed is empty and only that group
    // goes.
    ASSERT_TRUE(DeleteAndRenumberTabGroups(*last, "/Tab/4", {}).has_value());
    EXPECT_FALSE(last->HasGroup("/Tab/4"));
    EXPECT_TRUE(last->HasGroup("/Tab/3"));
}

TEST(DatabaseTabRules, AFailedRenumberingPutsBackTheDeletedGroupToo) {
    wxLogNull quiet;
    for (int failAt : {1, 2, 3}) {
        auto config = ConfigFrom(kFourTabs);
        const auto before = TabEntries(*config);
        config->failAt = failAt;
        // Failing any rename must put back both the renumbered groups and the deleted one, so the
        // entries match the starting state.
        EXPECT_FALSE(DeleteAndRenumberTabGroups(*config, "/Tab/2", {"/Tab/3", "/Tab/4"}).has_value()) << failAt;
        EXPECT_EQ(TabEntries(*config), before) << "rename " << failAt << " failed";
        EXPECT_FALSE(config->HasGroup("/Tab/TEMPTEMPTEMP"));
    }
}
