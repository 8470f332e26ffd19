// Joining selected clips into one text, and the multiple-pasting dialog's choices as stored and as settings.
#include "ui/history/SelectedClipsMerger.h"
#include "ui/history/MultiPaste.h"
#include "unit/core/history/HistoryFixture.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

using namespace qm::test;

namespace {

// Stores clips through the history fixture and runs SelectedClipsMerger over them with the chosen
// separator and switches.
class SelectedClipsMergerTest : public HistoryFixture {
protected:
    // A stored clip with this type (the description is what a list of files contributes).
    ClipItemRef Clip(const wxString& text, int type, const wxString& description = wxString()) {
        MCContentData clip = TextClip(text);
        clip.type = type;
        if (!description.empty())
            clip.description = description;
        return {Store(clip), type};
    }

    // A clip that holds only "{\rtf1 x}" under a custom format id, so it has no text to contribute
    // even when typed as text.
    ClipItemRef NoText(int type) {
        MCContentData clip;
        clip.AddFormat("{\\rtf1 x}", 0xC100);
        clip.type = type;
        clip.description = "rtf";
        return {Store(clip), type};
    }

    wxString Merge(std::vector<ClipItemRef> items, const wxString& separator, bool files = false, bool reverse = false,
                   bool images = false) {
        // The merger reads each clip through the fixture's provider. The switches are fields set
        // after construction, and Merge is called last.
        SelectedClipsMerger merger(std::move(items), &provider);
        merger.SetSeparator(separator);
        merger.isFiles = files;
        merger.isReverse = reverse;
        merger.isImages = images;
        return merger.Merge();
    }
};

TEST_F(SelectedClipsMergerTest, JoinsAcceptedTextsWithoutTrailingSeparator) {
    const ClipItemRef a = Clip("a", ClipTypeText);
    const ClipItemRef html = Clip("b", ClipTypeHtml);
    const ClipItemRef rtf = Clip("c", ClipTypeRichText);
    const ClipItemRef image = NoText(ClipTypeImage);
    const ClipItemRef files = Clip("ignored", ClipTypeFiles, "List of copied files:\n\n\n/tmp/x\n/tmp/y");
    const ClipItemRef other = Clip("other", ClipTypeOther);
    // Built with an explicit length of 3 so the NUL is part of the stored text.
    const ClipItemRef nul = Clip(wxString("d\0e", 3), ClipTypeText);
    const ClipItemRef noText = NoText(ClipTypeText);

    struct Case {
        std::vector<ClipItemRef> items;
        wxString separator;
        bool files, reverse, images;
        wxString expected;
    };
    // Each case lists the items, the separator, the files, reverse and images switches, then the
    // expected text. A separator goes only between two texts that were added.
    const Case cases[] = {
        {{a, html, rtf}, "\r\n\r\n", false, false, false, "a\r\n\r\nb\r\n\r\nc"},
        {{a, html, rtf}, "\r\n\r\n", false, true, false, "c\r\n\r\nb\r\n\r\na"},
        // Pictures, other clips and clips without text add nothing, not even a separator.
        {{a, image, other, noText, html}, "|", false, false, true, "a|b"},
        {{image, a}, "|", false, false, false, "a"},
        // A list of files gives its description with CR LF; only when files take part.
        {{a, files}, "\t", true, false, false, "a\tList of copied files:\r\n\r\n\r\n/tmp/x\r\n/tmp/y"},
        {{a, files}, "\t", false, false, false, "a"},
        // Text ends at the first NUL.
        {{nul, a}, ",", false, false, false, "d,a"},
        {{a, html}, "", false, false, false, "ab"},
        {{image}, "|", false, false, true, ""},
        {{}, "|", false, false, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Merge(c.items, c.separator, c.files, c.reverse, c.images), c.expected) << c.expected.utf8_string();
}

TEST_F(SelectedClipsMergerTest, AClipThatCannotBeReadIsSkipped) {
    const ClipItemRef a = Clip("a", ClipTypeText);
    LogCapture log;
    // 987654 names no stored clip. The merge skips it without adding a separator, and the capture
    // is in place for the failed read.
    EXPECT_EQ(Merge({a, {987654, ClipTypeText}}, "|"), "a");
}

TEST(MultiplePastingChoices, FirstUseDefaults) {
    // An empty config stands for the first use: every switch but reverse is on, and the separator
    // type is 0, Enter.
    wxStringInputStream in("");
    wxFileConfig config(in);
    const MultiplePastingChoices c = MultiplePastingChoices::Load(config);
    EXPECT_TRUE(c.asPlainText);
    EXPECT_FALSE(c.isReverse);
    EXPECT_TRUE(c.isTexts);
    EXPECT_TRUE(c.isImages);
    EXPECT_TRUE(c.isFiles);
    EXPECT_EQ(c.separator, "");
    EXPECT_EQ(c.separatorType, 0);
}

TEST(MultiplePastingChoices, StoredWithLineFeedsAndPastedWithCrLf) {
    wxStringInputStream in("");
    wxFileConfig config(in);
    MultiplePastingChoices c;
    c.asPlainText = false;
    c.isReverse = true;
    c.isImages = false;
    // The separator is written with its bare line feed under the dialog's section. ToSettings
    // turns it into CR LF for the paste, and MergerSeparator passes that on for type 3.
    c.separator = "a\nb";
    c.separatorType = 3;
    c.Save(config);
    EXPECT_EQ(config.Read("/Options/MultiplePastingDLG/Separator"), "a\nb");
    EXPECT_EQ(config.ReadLong("/Options/MultiplePastingDLG/SeparatorType", -1), 3);

    const MultiplePastingChoices back = MultiplePastingChoices::Load(config);
    EXPECT_FALSE(back.asPlainText);
    EXPECT_TRUE(back.isReverse);
    EXPECT_FALSE(back.isImages);
    const MultiplePastingContolData settings = back.ToSettings();
    EXPECT_EQ(settings.separatorType, 3);
    EXPECT_EQ(settings.separator, "a\r\nb");
    EXPECT_EQ(MergerSeparator(settings), "a\r\nb");
}

TEST(MultiplePastingChoices, SeparatorOfEachType) {
    MultiplePastingChoices c;
    c.separator = "kept only for Other";
    const wxString expected[] = {"\r\n", "\r\n\r\n", "\t", "kept only for Other"};
    // Types 0 to 3 give Enter, two Enters, Tab and the typed text. The settings carry a separator
    // only for type 3, and MergerSeparator derives the rest.
    for (long type = 0; type <= 3; ++type) {
        c.separatorType = type;
        const MultiplePastingContolData s = c.ToSettings();
        EXPECT_EQ(s.separator.empty(), type != 3);
        EXPECT_EQ(MergerSeparator(s), expected[type]);
    }
    c.separatorType = 9; // the dialog shows Enter for an unknown value
    EXPECT_EQ(c.ToSettings().separatorType, 0);
}

} // namespace
