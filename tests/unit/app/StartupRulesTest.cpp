/*
 * Tests the startup rules as plain functions. Command-line parsing yields an action with portable
 * and restart flags, and the restart argument list is built from the executable path. A path is
 * stored relative to the program folder in portable mode, and the user data folder follows the XDG
 * rules. Run and day counters are kept in a config, and the usage query and web links are built
 * from them. A wheel-zoom accumulator turns wheel rotation into scale steps. Each function is
 * called directly with values, environment variables or an in-memory wxFileConfig.
 */
#include "app/StartupRules.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>
#include <wx/utils.h>

using namespace qm::app;
using Action = CommandLineRequest::Action;

TEST(CommandLine, HelpListsTheThreeSwitchesWithTheirTexts) {
    for (const char* sw : {"-h", "--help"}) {
        // The first element is the executable path, as in argv; switches follow it.
        auto r = ParseCommandLine({"/opt/q/quillmere", sw});
        ASSERT_EQ(r.action, Action::ShowHelp) << sw;
        EXPECT_TRUE(r.message.Contains("-h, --help")) << r.message;
        EXPECT_TRUE(r.message.Contains("Show this message"));
        EXPECT_TRUE(r.message.Contains("-p, --portable"));
        EXPECT_TRUE(
            r.message.Contains("Portable mode: Use data are located in current folder (vorbel.db, quillmere.cfg etc)"));
        EXPECT_TRUE(r.message.Contains("--restart"));
        EXPECT_TRUE(r.message.Contains("Restart Quillmere, for internal using"));
    }
}

TEST(CommandLine, SwitchesAndExecutableNameChoosePortableAndRestart) {
    // A name ending in "-portable" or "-Portable" turns portable mode on, "-PORTABLE" does not,
    // and a folder named that way does not count; "/p", single-dash "-restart" and unknown
    // switches are errors.
    struct Case {
        std::vector<wxString> args;
        Action action;
        bool portable, restarted;
    } cases[] = {
        {{"/opt/q/quillmere"}, Action::Run, false, false},
        {{"/opt/q/quillmere", "-p"}, Action::Run, true, false},
        {{"/opt/q/quillmere", "--portable"}, Action::Run, true, false},
        {{"/opt/q/quillmere", "--restart"}, Action::Run, false, true},
        {{"/opt/q/quillmere", "--restart", "--portable"}, Action::Run, true, true},
        {{"/opt/q/quillmere-portable"}, Action::Run, true, false},
        {{"/opt/q/quillmere-Portable"}, Action::Run, true, false},
        {{"/opt/q/quillmere-PORTABLE"}, Action::Run, false, false},
        {{"/opt/q-portable/quillmere"}, Action::Run, false, false},
        {{"/opt/q/quillmere", "--bogus"}, Action::Error, false, false},
        {{"/opt/q/quillmere", "/p"}, Action::Error, false, false},
        {{"/opt/q/quillmere", "-restart"}, Action::Error, false, false},
    };
    for (const auto& c : cases) {
        auto r = ParseCommandLine(c.args);
        wxString line;
        for (const auto& a : c.args)
            line << a << " ";
        EXPECT_EQ(r.action, c.action) << line;
        // For errors only the usage text is checked, not the flags.
        if (c.action == Action::Error) {
            EXPECT_TRUE(r.message.Contains("Usage")) << r.message;
            continue;
        }
        EXPECT_EQ(r.portable, c.portable) << line;
        EXPECT_EQ(r.restarted, c.restarted) << line;
    }
}

TEST(CommandLine, RestartArgumentsKeepThePathWhole) {
    // A path with a space stays one element, so it reaches StartDetached whole without quoting.
    EXPECT_EQ(BuildRestartArguments("/opt/my apps/quillmere", false),
              (std::vector<std::string>{"/opt/my apps/quillmere", "--restart"}));
    EXPECT_EQ(BuildRestartArguments("/opt/q/quillmere", true),
              (std::vector<std::string>{"/opt/q/quillmere", "--restart", "--portable"}));
}

TEST(StoredPath, RelativeOnlyInsideTheProgramFolderInPortableMode) {
    // The path becomes relative only in portable mode and only inside the program folder, matched
    // case-sensitively and by whole folder names: "/apps/qq" is not inside "/apps/q/".
    struct Case {
        const char* path;
        bool portable;
        const char* stored;
    } cases[] = {
        {"/apps/q/db/vorbel.db", true, "db/vorbel.db"},          {"/apps/q/vorbel.db", true, "vorbel.db"},
        {"/Apps/Q/db/vorbel.db", true, "/Apps/Q/db/vorbel.db"}, // another folder on Linux
        {"/apps/qq/vorbel.db", true, "/apps/qq/vorbel.db"},      {"/home/u/vorbel.db", true, "/home/u/vorbel.db"},
        {"/apps/q/db/vorbel.db", false, "/apps/q/db/vorbel.db"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToStoredPath(c.path, "/apps/q/", c.portable), c.stored) << c.path;
}

TEST(DataFolder, FollowsXdgDataHome) {
    // HOME is fixed so the fallback folder is predictable.
    wxSetEnv("HOME", "/home/someone");
    wxSetEnv("XDG_DATA_HOME", "/var/data/");
    // The trailing slash of XDG_DATA_HOME is dropped before the name is appended.
    EXPECT_EQ(UserDataFolder("Quillmere"), "/var/data/Quillmere");
    wxSetEnv("XDG_DATA_HOME", "relative/data"); // not absolute: ignored as the XDG rules say
    EXPECT_EQ(UserDataFolder("Quillmere"), "/home/someone/.local/share/Quillmere");
    wxUnsetEnv("XDG_DATA_HOME");
    EXPECT_EQ(UserDataFolder("Quillmere"), "/home/someone/.local/share/Quillmere");
}

TEST(UsageCounters, CountRunsAndDaysSinceTheFirstRun) {
    wxStringInputStream in(wxString(""));
    // The config is read from an empty string stream, so it starts with no keys.
    wxFileConfig config(in);
    const std::time_t first = 1'700'000'000;
    // The first run stores FirstRun and counts as day 1.
    auto c = CountRun(config, first);
    EXPECT_EQ(c.runs, 1);
    EXPECT_EQ(c.days, 1);
    EXPECT_EQ(config.ReadLong("/Stat/FirstRun", 0), first);
    // 1439 × 60 + 59 = 86,399 seconds, one short of a full day, so days stays 1; at 86,400 it
    // becomes 2, i.e. days = 1 + whole days since the first run.
    c = CountRun(config, first + 1439 * 60 + 59);
    EXPECT_EQ(c.runs, 2);
    EXPECT_EQ(c.days, 1);
    c = CountRun(config, first + 1440 * 60);
    EXPECT_EQ(c.runs, 3);
    EXPECT_EQ(c.days, 2);
    EXPECT_EQ(config.ReadLong("/Stat/Days", 0), 2);
    EXPECT_EQ(config.ReadLong("/Stat/FirstRun", 0), first);
}

TEST(UsageCounters, QueryAndLinks) {
    // {7, 3} is runs 7 and days 3, as the expected query shows; "pt_BR" is cut to "pt" at the
    // underscore.
    const wxString q = BuildUsageQuery({7, 3}, "pt_BR");
    EXPECT_EQ(q, "utm_nooverride=1&ver=5.7.2&days=3&runs=7&lng=pt");
    // A space in the language name becomes an underscore.
    EXPECT_EQ(BuildUsageQuery({1, 1}, "Serbian Latin"), "utm_nooverride=1&ver=5.7.2&days=1&runs=1&lng=Serbian_Latin");
    const auto plain = BuildWebLinks(q, false);
    const auto local = BuildWebLinks(q, true);
    EXPECT_TRUE(plain.home.EndsWith("?" + q));
    EXPECT_TRUE(plain.feedback.EndsWith("?" + q));
    EXPECT_TRUE(plain.helpCenter.EndsWith("?" + q));
    // The macros help link carries only the first parameter, not the counters.
    EXPECT_TRUE(plain.macrosHelp.EndsWith("?utm_nooverride=1"));
    // The second argument changes the home and macros help links but leaves the updates link as it
    // is.
    EXPECT_NE(plain.home, local.home);
    EXPECT_NE(plain.macrosHelp, local.macrosHelp);
    EXPECT_EQ(plain.updates, local.updates);
}

TEST(WheelZoom, WholeNotchesStepTheScaleWithinItsLimits) {
    WheelZoom zoom;
    // The third argument is the current scale; it comes back unchanged until the stored rotation
    // reaches a whole notch.
    EXPECT_DOUBLE_EQ(zoom.AddRotation(60, 120, 1.0), 1.0); // half a notch: nothing yet
    // The two halves make one notch: 1.0 + 0.05, and the stored rest goes back to 0.
    EXPECT_DOUBLE_EQ(zoom.AddRotation(60, 120, 1.0), 1.05);
    EXPECT_EQ(zoom.GetRemainder(), 0);
    // -240 is two notches down: 1.0 − 2 × 0.05 = 0.9.
    EXPECT_DOUBLE_EQ(zoom.AddRotation(-240, 120, 1.0), 0.9);
    // 1.5 is the upper limit and 0.75 the lower, so a step past either leaves the scale there.
    EXPECT_DOUBLE_EQ(zoom.AddRotation(120, 120, 1.5), 1.5);
    EXPECT_DOUBLE_EQ(zoom.AddRotation(-120, 120, 0.75), 0.75);
    // Three notches from 1.42 would give 1.57, which is held at 1.5.
    EXPECT_DOUBLE_EQ(zoom.AddRotation(360, 120, 1.42), 1.5);
    zoom.AddRotation(60, 120, 1.0);
    zoom.Reset(); // e.g. Ctrl+Shift+wheel in between
    // Reset dropped the stored half notch, so this half notch again changes nothing.
    EXPECT_DOUBLE_EQ(zoom.AddRotation(60, 120, 1.0), 1.0);
}
