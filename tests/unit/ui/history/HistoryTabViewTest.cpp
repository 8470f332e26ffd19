/*
 * Checks how the history window builds its title, picks toolbar PNG paths by icon size, decides
 * whether the preview tip opens on activation, and lays out its menu icon table.
 */
#include "ui/history/HistoryTabView.h"
#include "core/LiveOptions.h"

#include <gtest/gtest.h>

#include <iterator>

TEST(HistoryTabView, TitleToolbarPicturesAndPreviewOnActivation) {
    EXPECT_EQ(MakeHistoryWindowTitle("Quillmere", "Clipboard history", "All clips"),
              "Quillmere (Clipboard history : All clips)");
    // Size index 2 adds the _32 suffix to the name; index 1 uses the bare name.
    EXPECT_EQ(ToolbarPngPath("paste_clipboard", GetToolbarIconSize(2)), "icons/paste_clipboard_32.png");
    EXPECT_EQ(ToolbarPngPath("paste_clipboard", GetToolbarIconSize(1)), "icons/paste_clipboard.png");

    qm::LiveOptions options;
    // The preview shows by default and needs both tooltip options on.
    EXPECT_TRUE(ShowsPreviewOnActivation(options));
    options.ShowTooltipInMainWindow = false;
    EXPECT_FALSE(ShowsPreviewOnActivation(options));
    options.ShowTooltipInMainWindow = true;
    options.AutomaticallyShowTooltipWhenOpen = false;
    EXPECT_FALSE(ShowsPreviewOnActivation(options));
}

TEST(HistoryTabView, MenuIconTableHoldsEveryRowWithTheSubmenuOnes) {
    ASSERT_EQ(std::distance(HistoryMenuIconsBegin(), HistoryMenuIconsEnd()), 25);
    int bySubmenu = 0;
    for (auto* e = HistoryMenuIconsBegin(); e != HistoryMenuIconsEnd(); ++e) {
        if (e->bySubmenu) {
            ++bySubmenu;
            EXPECT_TRUE(e->commandId == 11022 || e->commandId == 11339 || e->commandId == 10109);
        }
        EXPECT_FALSE(e->noPng);
    }
    EXPECT_EQ(bySubmenu, 3);
    EXPECT_STREQ(HistoryMenuIconsBegin()->iconName, "paste_clipboard");
}
