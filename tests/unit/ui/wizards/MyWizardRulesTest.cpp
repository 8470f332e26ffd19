// The first-run wizard's rules: the theme written only forward against the value read at start, the sample
// sequence, and the auto-paste option written only forward when changed.
#include "ui/wizards/MyWizardRules.h"

#include <gtest/gtest.h>

using namespace qm::wizards;

TEST(MyWizardRules, ThemeIsWrittenOnlyForwardAndOnlyWhenItDiffersFromTheValueRead) {
    EXPECT_EQ(ThemeComboSelection(0), 0);
    EXPECT_EQ(ThemeComboSelection(1), 1);
    EXPECT_EQ(ThemeComboSelection(2), 2);
    EXPECT_EQ(ThemeComboSelection(7), 0);
    EXPECT_EQ(ThemeComboSelection(-1), 0);
    EXPECT_EQ(ThemeFromSelection(wxNOT_FOUND), 0);
    EXPECT_EQ(ThemeFromSelection(2), 2);

    struct Case {
        bool forward;
        long initial;
        int selection;
        bool writes;
    } cases[] = {
        {true, 1, 1, false}, // "Light" left as it was
        {true, 2, 2, false}, {true, 0, 0, false},
        {true, 7, 0, true},                        // out of range read, "System" shown: 0 differs from 7
        {true, 1, 0, true},  {false, 1, 2, false}, // Back never writes
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThemeNeedsWriting(c.forward, c.initial, ThemeFromSelection(c.selection)), c.writes)
            << c.forward << " " << c.initial << " " << c.selection;
}

TEST(MyWizardRules, SamplesGoOutInOrderAndTheSixthEndsTheSequence) {
    const auto samples = SampleClipTexts();
    ASSERT_EQ(samples.size(), 6u);
    EXPECT_EQ(samples.front(), "Example of clip #1");
    EXPECT_EQ(samples[2], "This is a very...\nvery\nvery...\n...long clip spanning several lines.");
    EXPECT_EQ(samples.back(), "Last copied clip");
    for (int tick = 0; tick < 8; ++tick) {
        const SampleTick step = SampleTimerStep(tick);
        EXPECT_EQ(step.sample, static_cast<size_t>(std::min(tick, 5))) << tick;
        EXPECT_EQ(step.startRepeating, tick == 0) << tick;
        EXPECT_EQ(step.last, tick >= 5) << tick;
    }
}

TEST(MyWizardRules, AutoPasteIsWrittenOnlyForwardWhenChanged) {
    EXPECT_TRUE(AutoPasteNeedsWriting(true, false, true));
    EXPECT_TRUE(AutoPasteNeedsWriting(true, true, false));
    EXPECT_FALSE(AutoPasteNeedsWriting(true, true, true));
    EXPECT_FALSE(AutoPasteNeedsWriting(false, false, true));
}
