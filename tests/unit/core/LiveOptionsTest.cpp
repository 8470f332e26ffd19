/*
 * Tests that LiveOptions::Load reads options from a config, fills in defaults for missing keys and
 * pulls out-of-range values back into range. Load also sets globals such as TitleLength and
 * UseShiftReturnForTypeIn, which the tests check directly.
 */
#include "core/LiveOptions.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

namespace {
qm::LiveOptions LoadFrom(const char* text) {
    wxStringInputStream in(wxString::FromUTF8(text));
    wxFileConfig config(in);
    qm::LiveOptions options;
    options.Load(config);
    return options;
}
} // namespace

TEST(LiveOptions, MissingKeysTakeDefaultsAndTitleLengthBecomes70) {
    // Set to another value first, so the 70 proves Load wrote it.
    TitleLength = 50;
    auto o = LoadFrom("");
    EXPECT_EQ(TitleLength, 70);
    EXPECT_EQ(o.optFilterOutBigClips, 40);
    EXPECT_EQ(o.ShortcutList, "1234567890QWERTYUIOPSFGHJKLXBM");
    EXPECT_TRUE(UseShiftReturnForTypeIn);
}

TEST(LiveOptions, OutOfRangeValuesAreCorrected) {
    // Each value lies outside its accepted range; the checks show where each is pulled to, and
    // that the shortcut list is uppercased.
    auto o = LoadFrom("[Options]\nToolbarSettings2=3\nPastedItemsHighlightStyle=7\nIncrementalSearchDelay=0\n"
                      "ShortcutList=abc\n");
    EXPECT_EQ(o.ToolbarSettings2, 5);
    EXPECT_EQ(o.PastedItemsHighlightStyle, 3);
    EXPECT_EQ(o.IncrementalSearchDelay, 1);
    EXPECT_EQ(o.ShortcutList, "ABC");
    EXPECT_EQ(LoadFrom("[Options]\nPastedItemsHighlightStyle=-1\n").PastedItemsHighlightStyle, 3);
}
