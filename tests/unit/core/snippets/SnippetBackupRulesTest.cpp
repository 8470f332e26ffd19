// The backup file name and the periodic backup decision.
#include "core/snippets/SnippetBackupRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace qm::snippets;

namespace {

TEST(SnippetBackupRules, TheNameCarriesTheLocalTimeAndAlwaysTheDot) {
    const wxDateTime at(5, wxDateTime::Mar, 2024, 17, 4, 9);
    EXPECT_EQ(MakeBackupFilePath("/data/Backup", "/data/snippets.sdb", at),
              "/data/Backup/snippets backup 2024-03-05 17-04-09.sdb");
    EXPECT_EQ(MakeBackupFilePath("/data/Backup/", "/x/work.db.sdb", at),
              "/data/Backup/work.db backup 2024-03-05 17-04-09.sdb");
    EXPECT_EQ(MakeBackupFilePath("/b", "/x/noextension", at), "/b/noextension backup 2024-03-05 17-04-09.");
}

TEST(SnippetBackupRules, LastBackupIsWrittenEightHoursTwentyMinutesEarly) {
    EXPECT_EQ(LastBackupStampAfter(1'700'000'000), 1'700'000'000 - 30'000);
}

TEST(SnippetBackupRules, WhenAPeriodicBackupIsDue) {
    const std::int64_t now = 1'800'000'000; // beyond 32-bit milliseconds in any case
    struct Case {
        long period;
        std::int64_t last;
        bool due;
    } cases[] = {
        {3, 0, true},                                  // never backed up
        {1, now - 30'000, false},                      // just backed up
        {1, now - 86'400, true},                       // exactly a day
        {1, now - 86'399, false},                      // a second short
        {1, LastBackupStampAfter(now - 86'400), true}, // the next daily check after a backup
        {3, now - 2 * 86'400, false},
        {3, now + 1, true}, // in the future: the clock went back
        {1, -1, true},
        {0, 0, false}, // automatic backups off
        {-1, now - 1'000 * 86'400, false},
        {1, std::numeric_limits<std::int64_t>::min(), true}, // no overflow
        {std::numeric_limits<long>::max(), 0, false},
        {10000, 0, true}, // 10,000 days in ms overflows 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPeriodicBackupDue(c.period, c.last, now), c.due) << c.period << " days, last " << c.last;
}

} // namespace
