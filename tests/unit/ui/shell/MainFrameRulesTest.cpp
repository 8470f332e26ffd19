// The main window's rules without a display: placement at the mouse, tab groups and page order, database and
// backup paths (portable mode too), the hotkeys' exclusion pattern, toggling, quitting, saving once, About.
#include "ui/shell/MainFrameRules.h"
#include "common/TempHome.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <filesystem>
#include <memory>

using namespace qm::shell;
namespace fs = std::filesystem;

namespace {

// Reads INI text held in memory into a configuration, so each test sees only the entries it spells
// out.
std::unique_ptr<wxFileConfig> ConfigFrom(const char* text) {
    wxStringInputStream in(wxString::FromUTF8(text));
    return std::make_unique<wxFileConfig>(in);
}

// Converts to UTF-8 strings so results compare against plain string lists.
std::vector<std::string> Strings(const std::vector<wxString>& values) {
    std::vector<std::string> out;
    for (const wxString& v : values)
        out.push_back(v.utf8_string());
    return out;
}

// Default paths are built under the first folder; the portable set gives both folders the same
// value, so its defaults cannot show which folder was used.
const PathFolders kNormal{"/home/u/.local/share/Quillmere/", "/opt/quillmere/", false};
const PathFolders kPortable{"/media/stick/Quillmere/", "/media/stick/Quillmere/", true};

} // namespace

// x is mouse.x minus width / 2 and y is mouse.y minus 2 × height / 3, each clamped to 5 px inside
// the work area; e.g. at the right edge 1275 − 225 = 1050 is limited to 1280 − 450 − 5 = 825.
TEST(MainFrameRules, OpeningAtTheMousePutsThePointerAtTwoThirdsAndKeepsFivePixelsInside) {
    const wxRect work(0, 0, 1280, 1000);
    const wxSize window(450, 730);
    struct Case {
        wxPoint mouse;
        wxPoint expected;
    } cases[] = {
        {{640, 600}, {415, 114}},  // centred, the pointer at two thirds of the height (600 - 1460 / 3)
        {{10, 600}, {5, 114}},     // 10 px from the left edge: the left edge at 5
        {{1275, 600}, {825, 114}}, // past the right edge: 5 px inside it
        {{640, 100}, {415, 5}},    // above the top
        {{640, 999}, {415, 265}},  // below the bottom
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaceAtMouse(c.mouse, window, work), c.expected) << c.mouse.x << "," << c.mouse.y;
    }
    // Odd sizes divide toward zero; a work area that does not start at 0 clamps to its own edges.
    EXPECT_EQ(PlaceAtMouse({2000, 500}, {401, 301}, wxRect(1280, 30, 1920, 1050)), wxPoint(1800, 300));
    EXPECT_EQ(PlaceAtMouse({1281, 31}, {401, 301}, wxRect(1280, 30, 1920, 1050)), wxPoint(1285, 35));
}

// A point inside a rectangle picks that one, otherwise the nearest: (1000, 1000) lies 200 below
// the first and 280 left of the second, so the first wins; an empty list gives 0.
TEST(MainFrameRules, TheCaretMonitorIsTheOneHoldingThePointOrTheNearest) {
    const std::vector<wxRect> monitors{wxRect(0, 0, 1280, 800), wxRect(1280, 0, 1920, 1080)};
    EXPECT_EQ(NearestRectIndex(monitors, {100, 100}), 0u);
    EXPECT_EQ(NearestRectIndex(monitors, {1500, 900}), 1u);
    EXPECT_EQ(NearestRectIndex(monitors, {1000, 1000}), 0u); // below the first, off every screen
    EXPECT_EQ(NearestRectIndex(monitors, {5000, -20}), 1u);
    EXPECT_EQ(NearestRectIndex({}, {1, 1}), 0u);
    // The monitor's centre, moved 200 left and 100 up.
    EXPECT_EQ(CentreOfMonitorForWindow(monitors[1]), wxPoint(1280 + 960 - 200, 540 - 100));
}

// The test name calls type 1 history and type 2 snippets; both groups are created active.
TEST(MainFrameRules, AnEmptyConfigurationGetsAHistoryAndASnippetsTab) {
    auto config = ConfigFrom("");
    EnsureDefaultTabGroups(*config);
    EXPECT_EQ(config->ReadLong("/Tab/1/type", 0), 1);
    EXPECT_TRUE(config->ReadBool("/Tab/1/active", false));
    EXPECT_EQ(config->ReadLong("/Tab/2/type", 0), 2);
    EXPECT_TRUE(config->ReadBool("/Tab/2/active", false));
    EXPECT_EQ(Strings(ActiveTabPaths(*config)), (std::vector<std::string>{"/Tab/1", "/Tab/2"}));

    // A configuration that has its groups keeps them, also when "/Tab/1" is only an entry.
    auto entry = ConfigFrom("[Tab]\n1=x\n");
    EnsureDefaultTabGroups(*entry);
    EXPECT_FALSE(entry->HasEntry("/Tab/2/type"));
}

// Groups are read as /Tab/1, /Tab/2 and so on until a number is missing, so /Tab/5 after the
// absent /Tab/4 is never reached. A group without "active" counts as active, and active=0 leaves
// it out.
TEST(MainFrameRules, ActiveGroupsGivePagesInConfigurationOrderAndAGapEndsTheList) {
    auto config = ConfigFrom("[Tab/1]\ntype=1\n[Tab/2]\ntype=2\nactive=0\n[Tab/3]\ntype=1\nTabName=Work\n"
                             "[Tab/5]\ntype=1\n");
    EXPECT_EQ(Strings(ActiveTabPaths(*config)), (std::vector<std::string>{"/Tab/1", "/Tab/3"}));
    EXPECT_EQ(TabInsertionIndex(*config, "/Tab/1", 0), 0u);
    // The index counts active groups before the given one, capped at the page count passed in. For
    // /Tab/5, groups 1 and 3 count, giving 2, which equals the 2 pages.
    EXPECT_EQ(TabInsertionIndex(*config, "/Tab/3", 1), 1u);
    // Group 2 activated later goes after group 1, before group 3.
    EXPECT_EQ(TabInsertionIndex(*config, "/Tab/2", 2), 1u);
    // A group after the gap counts every group there is.
    EXPECT_EQ(TabInsertionIndex(*config, "/Tab/5", 2), 2u);

    // An active snippets group without a page (its tab does not exist yet) still counts in the configuration;
    // the index never passes the pages there are.
    auto snippetsFirst = ConfigFrom("[Tab/1]\ntype=2\n[Tab/2]\ntype=1\n");
    // Group 1 counts, giving 1, but with no pages the cap makes it 0.
    EXPECT_EQ(TabInsertionIndex(*snippetsFirst, "/Tab/2", 0), 0u);
    EXPECT_EQ(TabInsertionIndex(*snippetsFirst, "/Tab/2", 1), 1u);
}

// The tab's own DBPath comes first, then the global entry for its kind (SnippetsPath for kind 2),
// then the default file under the first folder; kinds other than 1 and 2 give "_ERROR_".
TEST(MainFrameRules, DatabasePathsFollowTabThenGlobalThenDefault) {
    auto config = ConfigFrom("[Options]\nSnippetsPath=/data/snips.sdb\n[Tab/3]\nDBPath=/data/work.db\n");
    struct Case {
        const char* tab;
        int kind;
        PathFolders folders;
        const char* expected;
    } cases[] = {
        {"/Tab/1", 1, kNormal, "/home/u/.local/share/Quillmere/vorbel.db"},
        {"/Tab/3", 1, kNormal, "/data/work.db"},
        {"/Tab/2", 2, kNormal, "/data/snips.sdb"},
        {"/Tab/1", 1, kPortable, "/media/stick/Quillmere/vorbel.db"},
        {"/Tab/2", 2, kPortable, "/media/stick/Quillmere/snippets.sdb"},
        {"/Tab/3", 1, kPortable, "/data/work.db"},
        {"/Tab/1", 3, kNormal, "_ERROR_"},
        {"/Tab/1", 0, kPortable, "_ERROR_"},
    };
    // In portable mode the global SnippetsPath is not read, so kind 2 falls back to its default,
    // while a tab's own DBPath still wins.
    for (const Case& c : cases)
        EXPECT_EQ(DatabasePathForTab(*config, c.tab, c.kind, c.folders).utf8_string(), c.expected)
            << c.tab << " kind " << c.kind << (c.folders.portable ? " portable" : "");
}

TEST(MainFrameRules, InPortableModeEveryRelativePathIsTakenFromTheProgramFolder) {
    // What ToStoredPath keeps for files below the program folder: relative, with or without a folder part.
    auto config = ConfigFrom("[Options]\nPortableDBPath=db/vorbel.db\nPortableSnippetsPath=snippets.sdb\n"
                             "[Options/Backup]\nPortableSnippetsBackupPath=Backup/snippets\n"
                             "[Tab/4]\nDBPath=/mnt/elsewhere/h.db\nBackupPath=/mnt/elsewhere/backup\n");
    // Portable entries are relative and are joined to the portable folder.
    EXPECT_EQ(DatabasePathForTab(*config, "/Tab/1", 1, kPortable), "/media/stick/Quillmere/db/vorbel.db");
    EXPECT_EQ(DatabasePathForTab(*config, "/Tab/2", 2, kPortable), "/media/stick/Quillmere/snippets.sdb");
    // Absolute paths in a tab are kept as they are, for databases and backups alike.
    EXPECT_EQ(DatabasePathForTab(*config, "/Tab/4", 1, kPortable), "/mnt/elsewhere/h.db");
    EXPECT_EQ(BackupPathForTab(*config, "/Tab/2", kPortable), "/media/stick/Quillmere/Backup/snippets");
    EXPECT_EQ(BackupPathForTab(*config, "/Tab/4", kPortable), "/mnt/elsewhere/backup");

    auto defaults = ConfigFrom("");
    // Without any backup entry the folder is "Backup" under the first folder.
    EXPECT_EQ(BackupPathForTab(*defaults, "/Tab/2", kPortable), "/media/stick/Quillmere/Backup");
    EXPECT_EQ(BackupPathForTab(*defaults, "/Tab/2", kNormal), "/home/u/.local/share/Quillmere/Backup");
    // Outside portable mode values stay as they are.
    auto relative = ConfigFrom("[Options]\nDBPath=db/vorbel.db\n");
    EXPECT_EQ(DatabasePathForTab(*relative, "/Tab/1", 1, kNormal), "db/vorbel.db");
}

TEST(MainFrameRules, BackupFoldersAreMadePrivate) {
    const fs::path base = qm::test::MakeTempDir("backup");
    const fs::path folder = base / "one" / "two";
    // Missing parents are created too, and both checked folders end with owner-only read, write
    // and search permission; an existing folder still gives true, an empty path false.
    ASSERT_TRUE(MakePrivateFolder(wxString::FromUTF8(folder.string())));
    for (const fs::path& made : {base / "one", folder})
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
    EXPECT_TRUE(MakePrivateFolder(wxString::FromUTF8(folder.string())));
    EXPECT_FALSE(MakePrivateFolder(wxString()));
}

// Each part between '*' is cut to its file name after the last '/' or '\', lower-cased and
// stripped of ".exe". Empty parts are dropped and the rest are wrapped in '*', so an empty list
// gives "*".
TEST(MainFrameRules, TheHotkeyExclusionPatternHoldsFileNamesInLowerCaseWithoutExe) {
    EXPECT_EQ(BuildHotKeyAppsPattern(""), "*");
    EXPECT_EQ(BuildHotKeyAppsPattern("C:\\Program Files\\Fun\\Game.EXE*notepad.exe*"), "*game*notepad*");
    EXPECT_EQ(BuildHotKeyAppsPattern("/usr/games/Game.EXE*notepad.exe*"), "*game*notepad*");
    EXPECT_EQ(BuildHotKeyAppsPattern("**/usr/bin/xterm*"), "*xterm*");

    const wxString pattern = BuildHotKeyAppsPattern("C:\\Program Files\\Fun\\Game.EXE*notepad.exe*");
    // Names match whole between stars: "note" is only a prefix of "notepad" and "gamepad" only
    // contains "game", so both fail; an empty name never matches.
    EXPECT_TRUE(IsApplicationInPattern(pattern, ApplicationNameForPattern("notepad.exe")));
    EXPECT_TRUE(IsApplicationInPattern(pattern, ApplicationNameForPattern("game")));
    EXPECT_TRUE(IsApplicationInPattern(pattern, ApplicationNameForPattern("Game.EXE")));
    EXPECT_FALSE(IsApplicationInPattern(pattern, ApplicationNameForPattern("note")));
    EXPECT_FALSE(IsApplicationInPattern(pattern, ApplicationNameForPattern("gamepad")));
    EXPECT_FALSE(IsApplicationInPattern(pattern, wxString()));
}

// Fields in order: shown, iconized, active, taskbar in front, last active window ours. A hidden or
// iconized window is shown and an active one hidden; with the taskbar in front, it hides only when
// our window was the last one active.
TEST(MainFrameRules, TheTrayClickAndASecondStartShowOrHideTheWindow) {
    using A = ToggleAction;
    struct Case {
        bool shown, iconized, active, taskbarInFront, lastWasOurs;
        A expected;
    } cases[] = {
        {false, false, false, false, false, A::Show},
        {true, true, false, false, false, A::Show},
        {true, false, true, false, false, A::Hide},
        {true, false, false, true, true, A::Hide}, // clicked the tray icon while the window was in front
        {true, false, false, true, false, A::Show},
        {true, false, false, false, true, A::Show},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideToggle(c.shown, c.iconized, c.active, c.taskbarInFront, c.lastWasOurs), c.expected)
            << c.shown << c.iconized << c.active << c.taskbarInFront << c.lastWasOurs;
}

TEST(MainFrameRules, QuittingAsksWhenTheOptionSaysAndAModalDialogBlocksIt) {
    using A = QuitAction;
    // A true first argument quits whatever follows; otherwise a true second argument does nothing,
    // and the third chooses between asking and quitting.
    EXPECT_EQ(DecideQuit(false, false, true), A::Ask);
    EXPECT_EQ(DecideQuit(false, false, false), A::Quit);
    EXPECT_EQ(DecideQuit(false, true, true), A::Nothing);
    EXPECT_EQ(DecideQuit(false, true, false), A::Nothing);
    EXPECT_EQ(DecideQuit(true, true, true), A::Quit);
    EXPECT_EQ(DecideQuit(true, false, true), A::Quit);
}

TEST(MainFrameRules, StartingHiddenAndOfferingToShare) {
    // Stays minimized only with a true first argument and neither the second nor the third set.
    EXPECT_TRUE(StaysMinimizedAtStart(true, false, false));
    EXPECT_FALSE(StaysMinimizedAtStart(true, true, false)); // a relaunch
    EXPECT_FALSE(StaysMinimizedAtStart(true, false, true)); // the first run
    EXPECT_FALSE(StaysMinimizedAtStart(false, false, false));

    // Offers only for a version above 0 and below 5.72, a nonzero second argument and counters
    // summing to more than 1000: 600 + 401 = 1001 passes. In the last case 0xFFFFFFFF + 2 wraps to
    // 1.
    EXPECT_TRUE(OffersShareAtStart(5.71, 1, 600, 401));
    EXPECT_FALSE(OffersShareAtStart(5.71, 1, 600, 400)); // 1000 is not more than 1000
    EXPECT_FALSE(OffersShareAtStart(5.72, 1, 600, 401));
    EXPECT_FALSE(OffersShareAtStart(0, 1, 600, 401)); // a fresh configuration
    EXPECT_FALSE(OffersShareAtStart(5.71, 0, 600, 401));
    // The counters add as 32-bit unsigned numbers.
    EXPECT_FALSE(OffersShareAtStart(5.5, 1, 0xFFFFFFFFu, 2));
}

TEST(MainFrameRules, TheWindowsOwnValuesAreSavedOncePerRun) {
    auto config = ConfigFrom("");
    OptionsSaver saver;
    OptionsSaver::Values values;
    values.alwaysOnTop = true;
    values.hideWindowAfter = false;
    values.countCopy = 7;
    values.countPaste = 3;
    values.currentTabNumber = 1;
    // Save writes the given values plus three more option entries and returns true only on its
    // first call; later calls return false and write nothing until Reset.
    EXPECT_TRUE(saver.Save(*config, values));
    EXPECT_TRUE(config->ReadBool("/Options/AlwaysOnTop", false));
    EXPECT_FALSE(config->ReadBool("/Options/HideWindowAfter", true));
    EXPECT_EQ(config->ReadLong("/Stat/CountCopy", 0), 7);
    EXPECT_EQ(config->ReadLong("/Stat/CountPaste", 0), 3);
    EXPECT_EQ(config->ReadLong("/Options/CurrentTabNumber", 0), 1);
    EXPECT_TRUE(config->HasEntry("/Options/CollapseTreeAfterPasting"));
    EXPECT_TRUE(config->HasEntry("/Options/UseShortcutsSN"));
    EXPECT_TRUE(config->HasEntry("/Options/UseShortcutsCH"));

    values.countCopy = 8;
    values.alwaysOnTop = false;
    EXPECT_FALSE(saver.Save(*config, values));
    EXPECT_EQ(config->ReadLong("/Stat/CountCopy", 0), 7);
    EXPECT_TRUE(config->ReadBool("/Options/AlwaysOnTop", false));

    // A relaunch that did not start: the real end saves again.
    saver.Reset();
    EXPECT_TRUE(saver.Save(*config, values));
    EXPECT_EQ(config->ReadLong("/Stat/CountCopy", 0), 8);
}

// Each %Name% placeholder gets its value and each visible phrase passes through the translator
// given. "become a fan" comes out as the translation of "Like!", and %Year% becomes " - " followed
// by the current year.
TEST(MainFrameRules, TheAboutPageGetsEveryPlaceholderAndItsPhrasesTranslated) {
    const wxString page = "<img src=\"%Logo%\">Take full control over your clipboard history|Version: %Ver%|"
                          "Release date: %Date%|Web Site: <a href=\"%HomeLink%\">x</a>|Support: "
                          "<a href=\"%ContactUsLink%\">contact us</a>, useful tips|<a href=\"%FacebookPage%\">become "
                          "a fan</a>|&copy; 2026%Year%|Close window";
    AboutValues values;
    values.logoUrl = "file:///opt/q/resource.bin#zip:logo.png";
    values.versionText = "5.7.2";
    values.releaseDate = "December 13, 2026";
    values.homeLink = "https://example.org/?Support=Version&s=about";
    values.contactLink = "https://example.org/feedback/?s=about";
    values.socialPage = "https://example.org/community/";
    values.currentYear = 2031;
    const auto upper = [](const wxString& phrase) { return "[" + phrase.Upper() + "]"; };
    const wxString text = BuildAboutPage(page, values, upper);
    EXPECT_EQ(text.utf8_string(),
              "<img src=\"file:///opt/q/resource.bin#zip:logo.png\">[TAKE FULL CONTROL OVER YOUR CLIPBOARD HISTORY]|"
              "[VERSION]: 5.7.2|[RELEASE DATE]: December 13, 2026|[WEB SITE]: <a "
              "href=\"https://example.org/?Support=Version&s=about\">x</a>|[SUPPORT]: <a "
              "href=\"https://example.org/feedback/?s=about\">[CONTACT US]</a>, [USEFUL TIPS]|<a "
              "href=\"https://example.org/community/\">[LIKE!]</a>|&copy; 2026 - 2031|[CLOSE WINDOW]");

    values.currentYear = 2004; // a clock that is wrong: no range
    // An earlier year leaves only the text before %Year%.
    EXPECT_TRUE(BuildAboutPage("2026%Year%", values, upper) == "2026");
}

// The tag goes in as an "s" parameter, after "&" when the address already has a query and after
// "?" otherwise.
TEST(MainFrameRules, WebPagesCarryTheirSourceTag) {
    EXPECT_EQ(WithSourceTag("https://example.org/?ver=1", "menu"), "https://example.org/?ver=1&s=menu");
    EXPECT_EQ(WithSourceTag("https://example.org/", "about"), "https://example.org/?s=about");
}
