/*
 * Tests the autostart entry and keyboard layouts on X11. Each autostart test points
 * XDG_CONFIG_HOME at a fresh temporary folder, enables an entry, and then checks the written
 * desktop file through IsEnabled, GetCommand and GetEntryPath. The first test also runs
 * desktop-file-validate on the entry, disables it, and checks that disabling twice still succeeds.
 * The second test appends Hidden=true to the entry and expects it to count as disabled with an
 * empty command.
 */
#include "platform/x11/XdgAutostart.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "platform/api/KeyboardLayouts.h"
#include "platform/x11/X11Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using qm::platform::x11::XdgAutostart;

TEST(XdgAutostart, WritesAValidEntryThatSurvivesSpacesAndRemovesIt) {
    auto config = qm::test::MakeTempDir("xdg config");
    // The variable is set before the platform is built, with overwrite on, so the entry is written
    // inside the temporary folder.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    qm::platform::x11::X11Platform platform;
    auto* autostart = platform.GetAutostart();
    ASSERT_NE(autostart, nullptr);
    EXPECT_FALSE(autostart->IsEnabled());

    // The path contains a space, an apostrophe and double quotes, and GetCommand must give back
    // exactly these arguments from the Exec line.
    const std::vector<std::string> argv{"/opt/My Apps/it's \"Q\"/quillmere", "--portable"};
    ASSERT_TRUE(autostart->Enable("Quillmere", argv));
    const fs::path entry = config / "autostart" / "quillmere.desktop";
    ASSERT_TRUE(fs::exists(entry));
    // The autostart folder must be created with mode 0700, owner only.
    EXPECT_EQ(fs::status(entry.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(autostart->IsEnabled());
    EXPECT_EQ(autostart->GetCommand(), argv);

    qm::test::Subprocess validate({"desktop-file-validate", entry.string()}, true);
    ASSERT_TRUE(validate.IsStarted()) << "desktop-file-validate is missing (package desktop-file-utils)";
    auto rc = validate.Wait(std::chrono::seconds(10));
    // On failure, the validator's output is shown.
    EXPECT_EQ(rc, 0) << validate.ReadOutput();

    ASSERT_TRUE(autostart->Disable());
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(autostart->IsEnabled());
    EXPECT_TRUE(autostart->Disable()); // nothing left to remove is no failure
}

TEST(XdgAutostart, AnEntryTheDesktopSwitchedOffDoesNotCount) {
    auto config = qm::test::MakeTempDir("cfg");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    XdgAutostart autostart("quillmere.desktop");
    ASSERT_TRUE(autostart.Enable("Quillmere", {"/usr/bin/quillmere"}));
    std::ofstream(autostart.GetEntryPath(), std::ios::app) << "Hidden=true\n";
    EXPECT_FALSE(autostart.IsEnabled());
    EXPECT_TRUE(autostart.GetCommand().empty());
    // An argument containing a newline makes Enable fail.
    EXPECT_FALSE(autostart.Enable("Quillmere", {"/usr/bin/quill\nmere"}));
}

TEST(KeyboardLayouts, ReadsTheServersLayouts) {
    // Xvfb starts with the default rules, whose layout is "us".
    auto layouts = qm::platform::GetKeyboardLayouts();
    ASSERT_FALSE(layouts.empty());
    EXPECT_EQ(layouts[0], "us");
}
