/*
 * Checks DescribeTrayMenu's four entries. Toolbar settings 5 to 7 give icon names and no picture.
 * Settings 0 to 2 give picture paths and no icon name. The monitoring flag sets the check on the
 * second entry, id 4. The ids are 2, 4, 0 and 3.
 */
#include "ui/shell/TrayMenu.h"

#include <gtest/gtest.h>

TEST(TrayMenu, EntriesFollowTheToolbarSettingAndTheMonitoringState) {
    using qm::shell::DescribeTrayMenu;
    for (long setting : {5L, 6L, 7L}) {
        const auto entries = DescribeTrayMenu(setting, true);
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries[0].fluentIcon, "paste_clipboard");
        EXPECT_EQ(entries[3].fluentIcon, "power-off_red");
        EXPECT_TRUE(entries[0].picture.empty());
    }
    for (long setting : {0L, 1L, 2L}) {
        const auto entries = DescribeTrayMenu(setting, false);
        EXPECT_EQ(entries[0].picture, "icons\\paste_clipboard.png");
        EXPECT_EQ(entries[3].picture, "icons\\power-off_red.png");
        EXPECT_TRUE(entries[0].fluentIcon.empty());
        EXPECT_FALSE(entries[1].checked);
    }
    const auto entries = DescribeTrayMenu(5, true);
    EXPECT_EQ(entries[1].id, 4);
    EXPECT_TRUE(entries[1].checkItem);
    EXPECT_TRUE(entries[1].checked);
    EXPECT_EQ(entries[2].id, 0);
    EXPECT_EQ(entries[0].id, 2);
    EXPECT_EQ(entries[3].id, 3);
}
