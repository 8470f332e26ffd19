// The options pages' rules without a display: the paste delay field, the mouse delay scale, the font-scale rounding,
// the database tab labels and groups, and which keys each page writes on OK over a configuration read from a string.
#include "ui/options/OptionsRules.h"
#include "common/TempHome.h"
#include "core/LiveOptions.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

using namespace qm::options;
namespace fs = std::filesystem;

namespace {

// Builds a configuration from UTF-8 text, so each test starts from a known set of keys.
std::unique_ptr<wxFileConfig> ConfigFrom(const char* text) {
    wxStringInputStream in(wxString::FromUTF8(text));
    return std::make_unique<wxFileConfig>(in);
}

// Every entry of the configuration as "/group/key=value".
std::set<std::string> Entries(wxConfigBase& config, const wxString& group = "/") {
    std::set<std::string> out;
    // The path is restored before the groups are visited, since each recursive call sets the path
    // to its own group.
    const wxString old = config.GetPath();
    config.SetPath(group);
    wxString name;
    long index = 0;
    for (bool more = config.GetFirstEntry(name, index); more; more = config.GetNextEntry(name, index))
        out.insert((config.GetPath() + "/" + name + "=" + config.Read(name, wxString())).utf8_string());
    std::vector<wxString> groups;
    for (bool more = config.GetFirstGroup(name, index); more; more = config.GetNextGroup(name, index))
        groups.push_back(config.GetPath() + "/" + name);
    config.SetPath(old);
    for (const wxString& sub : groups) {
        const auto inner = Entries(config, sub);
        out.insert(inner.begin(), inner.end());
    }
    return out;
}

// The entries `after` has that `before` had not (new or changed).
std::set<std::string> Written(const std::set<std::string>& before, const std::set<std::string>& after) {
    // A changed value makes a new string, so changed entries show up here too; removed keys never
    // do.
    std::set<std::string> out;
    for (const std::string& e : after)
        if (!before.count(e))
            out.insert(e);
    return out;
}

} // namespace

TEST(OptionsRules, DelayFieldCorrectsItsText) {
    struct Case {
        const char* previous; // last accepted text
        const char* typed;    // the field's text after the change
        long insertion;
        const char* shown;
        long delay;
        long caret;
    };
    const Case cases[] = {
        {"200", "", 0, "0", 0, 1},       // cleared: "0" with the caret after it
        {"200", " ", 1, "0", 0, 1},      // one blank counts as empty
        {"0", "05", 2, "5", 5, 1},       // typing 5 after the 0
        {"70", "70a", 3, "70", 70, 2},   // a letter disappears
        {"70", "7x0", 2, "70", 70, 2},   // anywhere
        {"70", "-70", 1, "70", 70, 2},   // no sign
        {"70", "700", 3, "700", 700, 3}, // a number is taken as typed
        {"1500", "1500", 4, "1000", 1000, 4},
        {"0", "999999999999999999999", 3, "1000", 1000, 3}, // too long for a number is above the limit too
    };
    // A stray character brings back the last accepted text with its caret (2 for 70). A dropped
    // leading zero moves the caret back by one. A value over 1000, or one too long to parse, shows
    // 1000 with the caret where it was typed.
    for (const Case& c : cases) {
        // The previous state is built from the previous text with the caret at its end, as if that
        // text had just been typed.
        DelayTextState previous = CorrectDelayText(c.previous, 0, {});
        previous.caret = static_cast<long>(previous.lastValid.length());
        const DelayTextState state = CorrectDelayText(c.typed, c.insertion, previous);
        EXPECT_EQ(state.lastValid, c.shown) << c.typed;
        EXPECT_EQ(state.delay, c.delay) << c.typed;
        EXPECT_EQ(state.caret, c.caret) << c.typed;
    }
}

TEST(OptionsRules, MouseDelayScale) {
    const std::pair<long, int> toPosition[] = {{0, 0},    {150, 0},   {199, 0},   {200, 1}, {1000, 5},
                                               {1100, 5}, {2000, 10}, {5000, 10}, {-40, 0}};
    // One slider step is 200 ms, rounded down and held between 0 and 10: 1100 ms is position 5,
    // and 150 ms is position 0.
    for (auto [ms, position] : toPosition)
        EXPECT_EQ(MouseDelayToSliderPosition(ms), position) << ms;
    // The reverse is position × 200, except that position 0 means 20 ms. Positions outside 0 to 10
    // are clamped.
    const std::pair<int, long> toDelay[] = {{0, 20}, {1, 200}, {5, 1000}, {10, 2000}, {11, 2000}, {-1, 20}};
    for (auto [position, ms] : toDelay)
        EXPECT_EQ(SliderPositionToMouseDelay(position), ms) << position;
}

TEST(OptionsRules, MouseSaveWritesWhatDiffersFromTheLiveValues) {
    struct Case {
        long liveDelay;
        const char* written; // "/Options/MouseDelay" afterwards, "" when not written
    };
    // The live delay goes through the slider, so 1100 is saved as 1000 and 150 as 20. Only 1000
    // survives the round trip unchanged, so it alone is not written.
    for (const Case c : {Case{1100, "1000"}, Case{150, "20"}, Case{1000, ""}, Case{5000, "2000"}}) {
        auto config = ConfigFrom("");
        qm::LiveOptions live;
        live.MouseDelay = c.liveDelay;
        const MouseValues values = LoadMouseValues(live);
        // The return value says whether any corner or a mouse mode is on, so with none it is
        // false.
        EXPECT_FALSE(SaveMouseValues(values, *config, live)) << "no gesture on";
        EXPECT_EQ(config->Read("/Options/MouseDelay", wxString()), c.written) << c.liveDelay;
        EXPECT_FALSE(config->HasEntry("/Options/MouseMode"));
    }

    auto config = ConfigFrom("");
    qm::LiveOptions live;
    MouseValues values = LoadMouseValues(live);
    values.corners[1] = true;
    EXPECT_TRUE(SaveMouseValues(values, *config, live)) << "one corner asks for the observer";
    EXPECT_TRUE(live.MouseCorner2);
    // The live option is updated too, and only the changed key is written.
    EXPECT_EQ(Entries(*config), (std::set<std::string>{"/Options/MouseCorner2=1"}));
    values.corners[1] = false;
    values.mouseMode = 1;
    EXPECT_TRUE(SaveMouseValues(values, *config, live));
    values.mouseMode = 0;
    EXPECT_FALSE(SaveMouseValues(values, *config, live));

    live.MouseMode = 9; // no such button: shown as None
    EXPECT_EQ(LoadMouseValues(live).mouseMode, 0);
}

TEST(OptionsRules, FontScaleRoundsToTheNearestStep) {
    // Choices are percentages in steps of 5 from 75 to 150. 1.474 is 147.4 and rounds to 145,
    // while 1.476 rounds to 150. 0.5 and 9.0 are held to the ends of the range.
    const std::pair<double, int> cases[] = {{1.07, 105},  {1.08, 110},  {1.0, 100}, {0.75, 75}, {1.5, 150},
                                            {1.474, 145}, {1.476, 150}, {0.5, 75},  {9.0, 150}};
    for (auto [scale, choice] : cases)
        EXPECT_EQ(FontScaleToChoice(scale), choice) << scale;
    EXPECT_EQ(FontScaleChoiceText(95), "0.95");
    EXPECT_EQ(FontScaleChoiceText(100), "1.00");
}

TEST(OptionsRules, InterfaceSaveWritesScaleAndHighlightAlwaysAndTheThemeOnlyWhenChanged) {
    auto config = ConfigFrom("[Options]\nTheme=abc\n");
    qm::LiveOptions live;
    // An unreadable theme loads as 0, and so does the out-of-range 7 further down.
    InterfaceValues values = LoadInterfaceValues(*config, live, 1.0);
    EXPECT_EQ(values.theme, 0);
    const long themeAtOpen = values.theme;
    const auto before = Entries(*config);
    // The theme is unchanged since the page opened, so the only new entries are the font scale and
    // the highlight style, which are always written.
    InterfaceEffects effects = SaveInterfaceValues(values, themeAtOpen, *config, live);
    EXPECT_FALSE(effects.toolbarChanged);
    EXPECT_FALSE(effects.restartRequested);
    EXPECT_EQ(Written(before, Entries(*config)),
              (std::set<std::string>{"/Options/InterfaceFontScale=1", "/Options/PastedItemsHighlightStyle=3"}));

    values.fontScaleChoice = 95;
    values.theme = 2;
    values.toolbarSettings = 6;
    // The theme now differs from themeAtOpen, which asks for a restart. The new toolbar style
    // differs from live.ToolbarSettings2, which is then updated.
    effects = SaveInterfaceValues(values, themeAtOpen, *config, live);
    EXPECT_TRUE(effects.toolbarChanged);
    EXPECT_TRUE(effects.restartRequested);
    EXPECT_EQ(config->Read("/Options/InterfaceFontScale", wxString()), "0.95") << "a C-locale number";
    EXPECT_EQ(config->ReadLong("/Options/Theme", -1), 2);
    EXPECT_EQ(live.ToolbarSettings2, 6);
    EXPECT_FALSE(SaveInterfaceValues(values, themeAtOpen, *config, live).toolbarChanged) << "same style again";

    auto bad = ConfigFrom("[Options]\nTheme=7\n");
    EXPECT_EQ(LoadInterfaceValues(*bad, live, 1.0).theme, 0);
}

TEST(OptionsRules, TabGroupsEndAtTheFirstGapAndLabelsNameTheKind) {
    auto config = ConfigFrom("[Tab/1]\ntype=1\n[Tab/2]\ntype=2\nTabName=Work\n[Tab/4]\ntype=2\n");
    // Numbering stops at the first missing group, so Tab/4 is not listed after the gap at 3.
    const std::vector<wxString> groups = ListTabGroups(*config);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0], "/Tab/1");
    EXPECT_EQ(groups[1], "/Tab/2");

    // Type 1 is the clipboard history and type 2 is snippets. A name, when set, comes first with
    // the kind in brackets, and any other type gets no label.
    EXPECT_EQ(DatabaseTabLabel(2, "Work"), "Work (Snippets)");
    EXPECT_EQ(DatabaseTabLabel(2, ""), "Snippets");
    EXPECT_EQ(DatabaseTabLabel(1, ""), "Clipboard history");
    EXPECT_EQ(DatabaseTabLabel(1, "Old"), "Old (Clipboard history)");
    EXPECT_EQ(DatabaseTabLabel(7, "Odd"), "");
    EXPECT_EQ(DatabaseTabLabel(0, ""), "");
}

TEST(OptionsRules, AdvancedRangesAreIgnoredOutsideAndTypingDelayIsCapped) {
    // Type-in delays above 20 are capped to 20, and negatives are rejected with nullopt.
    EXPECT_EQ(AcceptedTypeInDelay(35), 20);
    EXPECT_EQ(AcceptedTypeInDelay(20), 20);
    EXPECT_EQ(AcceptedTypeInDelay(0), 0);
    EXPECT_EQ(AcceptedTypeInDelay(-1), std::nullopt);

    auto config = ConfigFrom("[Options]\ncountLastClipsToShowLess=100\n");
    qm::LiveOptions live;
    ::TitleLength = 70;
    // TitleLength is a process-wide global, so the test sets it first and resets it to 70 at the
    // end for the tests that follow.
    AdvancedValues values = LoadAdvancedValues(*config, live);
    values.countLastClipsToShowLess = 0;
    values.countLastClipsToShowMore = -1;
    values.titleLength = -5;
    values.typeInDelay = -1;
    values.filterOutBigTextClips = -1;
    values.incrementalSearchDelay = 0;
    values.catchSleep = -1;
    values.numberOfDuplicateCheck = -1;
    // Every value here is out of range, so no key is written and the live options keep their
    // values: the stored 100 and the live TypeInDelay of 3 stay.
    AdvancedEffects effects = SaveAdvancedValues(values, *config, live);
    EXPECT_FALSE(effects.lessChanged);
    EXPECT_FALSE(effects.moreChanged);
    EXPECT_FALSE(effects.duplicateCount);
    for (const char* key : {"countLastClipsToShowMore", "TitleLength", "TypeInDelay", "FilterOutBigTextClips",
                            "IncrementalSearchDelay", "CatchSleep", "NumberOfDuplicateCheck"})
        EXPECT_FALSE(config->HasEntry(wxString("/Options/") + key)) << key;
    EXPECT_EQ(config->ReadLong("/Options/countLastClipsToShowLess", 0), 100);
    EXPECT_EQ(::TitleLength, 70);
    EXPECT_EQ(live.TypeInDelay, 3);

    values.countLastClipsToShowLess = 100; // the stored value: not rewritten, no refresh
    values.typeInDelay = 35;
    values.filterOutBigTextClips = 0;
    values.titleLength = 90;
    values.numberOfDuplicateCheck = 0;
    // The capped delay of 20 is both written and applied live, and TitleLength takes the new 90.
    effects = SaveAdvancedValues(values, *config, live);
    EXPECT_FALSE(effects.lessChanged);
    EXPECT_EQ(config->ReadLong("/Options/TypeInDelay", 0), 20);
    EXPECT_EQ(live.TypeInDelay, 20);
    EXPECT_EQ(config->ReadLong("/Options/FilterOutBigTextClips", -1), 0);
    EXPECT_EQ(::TitleLength, 90);
    EXPECT_EQ(effects.duplicateCount, 0);
    ::TitleLength = 70;
}

TEST(OptionsRules, AdvancedSaveOfUnchangedValuesRewritesOnlyTheUnconditionalKeys) {
    auto config = ConfigFrom("");
    qm::LiveOptions live;
    ::TitleLength = 70;
    // Loading from an empty configuration yields the live defaults. Saving them writes only the
    // keys below plus ExitConfirmation, which was changed.
    AdvancedValues values = LoadAdvancedValues(*config, live);
    values.exitConfirmation = false;
    SaveAdvancedValues(values, *config, live);
    const std::set<std::string> expected{
        "/Options/NumberOfDuplicateCheck=5",
        "/Options/PastingClipIsDefaultAction=1",
        "/Options/AlwaysMoveFocusToNewCatchedClip=0",
        "/Options/AutomaticallyShowTooltipWhenOpen=1",
        "/Options/ShowTooltipInMainWindow=1",
        "/Options/DontCatchDataWithCVIF=1",
        "/Options/AddClipboardViewerIgnoreFormatWhenPasting=1",
        "/Options/AddClipboardViewerIgnoreFormatWhenCopying=0",
        "/Options/AddClipboardViewerIgnoreFormatWhenRestoring=1",
        "/Options/IncrementalSearchDelay=200",
        "/Options/CatchSleep=20",
        "/Options/TypeInDelay=3",
        "/Options/FilterOutBigTextClips=100",
        "/Options/ExitConfirmation=0",
    };
    EXPECT_EQ(Entries(*config), expected);
    EXPECT_FALSE(live.ExitConfirmation);
}

TEST(OptionsRules, HotkeyOptionsRangesCaseAndDefaults) {
    EXPECT_EQ(NormalizeShortcutList("abc"), "ABC");
    // Letters are upper-cased, and an empty list is replaced by the default list.
    EXPECT_EQ(NormalizeShortcutList(""), "1234567890QWERTYUIOPSFGHJKLXBM");
    // Valid menu counts run from 0 to 30.
    for (long n : {0L, 10L, 30L})
        EXPECT_TRUE(IsValidMenuCount(n)) << n;
    for (long n : {31L, -1L, -30L})
        EXPECT_FALSE(IsValidMenuCount(n)) << n;

    auto config = ConfigFrom("");
    qm::LiveOptions live;
    HotkeyOptionValues values = LoadHotkeyOptionValues(live);
    SaveHotkeyOptionValues(values, *config, live);
    EXPECT_TRUE(Entries(*config).empty()) << "the running defaults are not written";

    int listChanges = 0, snRedraws = 0, chRedraws = 0;
    HotkeyOptionHooks hooks;
    // The before hook must see the old live list and the after hook the new one, so the live value
    // changes between the two calls.
    hooks.beforeShortcutList = [&] { EXPECT_EQ(live.ShortcutList, "1234567890QWERTYUIOPSFGHJKLXBM"); };
    hooks.afterShortcutList = [&] {
        EXPECT_EQ(live.ShortcutList, "ABC");
        ++listChanges;
    };
    hooks.afterShortcutsSN = [&] { ++snRedraws; };
    hooks.afterShortcutsCH = [&] { ++chRedraws; };
    // An invalid count is neither written nor applied, and the live value stays at its default of
    // 10.
    for (long bad : {31L, -1L}) {
        values.menuCountCHItem = bad;
        SaveHotkeyOptionValues(values, *config, live, hooks);
        EXPECT_FALSE(config->HasEntry("/Options/MenuCountCHItem"));
        EXPECT_EQ(live.MenuCountCHItem, 10);
    }
    values.menuCountCHItem = 20;
    values.menuSnippetsMode = 1;
    values.shortcutList = "abc";
    values.useShortcutsSN = false;
    // Only the four changed values are written, and changing the list runs its after hook once.
    SaveHotkeyOptionValues(values, *config, live, hooks);
    EXPECT_EQ(Entries(*config), (std::set<std::string>{"/Options/MenuCountCHItem=20", "/Options/MenuSnippetsMode=1",
                                                       "/Options/ShortcutList=ABC", "/Options/UseShortcutsSN=0"}));
    EXPECT_EQ(live.MenuCountCHItem, 20);
    EXPECT_EQ(listChanges, 1);
    EXPECT_EQ(snRedraws, 1);
    EXPECT_EQ(chRedraws, 0) << "only the snippets tabs redraw";

    values.shortcutList = "";
    hooks.beforeShortcutList = nullptr;
    hooks.afterShortcutList = nullptr;
    // The empty list becomes the default list, which differs from ABC, so it is written. The list
    // hooks are cleared here, and the save still runs.
    SaveHotkeyOptionValues(values, *config, live, hooks);
    EXPECT_EQ(config->Read("/Options/ShortcutList", wxString()), "1234567890QWERTYUIOPSFGHJKLXBM");
}

TEST(OptionsRules, PasteWritesTheDelayEveryTime) {
    auto config = ConfigFrom("");
    qm::LiveOptions live;
    // Saving the live values unchanged still writes Sleep; the other two keys appear only once
    // they differ.
    SavePasteValues({live.RestoreClipboard, live.PasteWithCtrlV, live.Sleep}, *config, live);
    EXPECT_EQ(Entries(*config), (std::set<std::string>{"/Options/Sleep=200"}));
    SavePasteValues({false, true, 70}, *config, live);
    EXPECT_EQ(Entries(*config),
              (std::set<std::string>{"/Options/Sleep=70", "/Options/RestoreClipboard=0", "/Options/PasteWithCtrlV=1"}));
    EXPECT_EQ(live.Sleep, 70);
}

TEST(OptionsRules, GeneralWritesTheUnconditionalKeysAndReportsWhatToApply) {
    auto config = ConfigFrom("");
    qm::LiveOptions live;
    GeneralLoaded loaded;
    loaded.initialLanguage = 58;
    GeneralValues values;
    values.soundFile = "sound1.wav";
    values.language = 58;
    values.languagePrefix = "en";
    // With the language matching the initial 58, only these two keys are written and no effect is
    // reported.
    GeneralEffects effects = SaveGeneralValues(values, loaded, *config, live);
    EXPECT_EQ(Entries(*config), (std::set<std::string>{"/Options/MinimizeOnRun=1", "/updates/CCheckForUpdates=1"}));
    EXPECT_FALSE(effects.tray);
    EXPECT_FALSE(effects.autorun);
    EXPECT_FALSE(effects.reloadSound);
    EXPECT_FALSE(effects.restartRequested);

    values.tray = false;
    values.autorun = true;
    values.soundFile = "";
    values.language = 88;
    values.languagePrefix = "de";
    values.minimizeOnClose = false;
    // Changing the language from the initial 58 asks for a restart, and a changed sound file asks
    // for a reload. An empty sound file is stored as an empty value.
    effects = SaveGeneralValues(values, loaded, *config, live);
    EXPECT_EQ(effects.tray, false);
    EXPECT_EQ(effects.autorun, true);
    EXPECT_TRUE(effects.reloadSound);
    EXPECT_TRUE(effects.restartRequested);
    EXPECT_EQ(config->Read("/Options/Localization/LanguageStr", wxString()), "de");
    EXPECT_EQ(config->Read("/Options/PlaySoundFile", wxString("x")), "");
    EXPECT_FALSE(live.MinimizeOnClose);
}

TEST(OptionsRules, SoundFilesAreListedByNameFromSubFoldersToo) {
    const fs::path folder = qm::test::MakeTempDir("sounds");
    fs::create_directories(folder / "more" / ".hidden");
    for (const fs::path& p :
         {folder / "a.wav", folder / "more" / "b.wav", folder / "more" / ".hidden" / "c.wav", folder / "note.txt"})
        std::ofstream(p) << "x";
    const std::vector<wxString> names = ListSoundFiles(wxString::FromUTF8(folder.string()));
    // Names are listed without their folders, from every depth including a hidden folder, and only
    // .wav files count. A missing folder gives an empty list.
    EXPECT_EQ(std::set<wxString>(names.begin(), names.end()), (std::set<wxString>{"a.wav", "b.wav", "c.wav"}));
    EXPECT_TRUE(ListSoundFiles(wxString::FromUTF8((folder / "missing").string())).empty());
}
