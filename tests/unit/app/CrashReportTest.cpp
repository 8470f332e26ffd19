/*
 * Tests the crash report path and the detached relaunch. InstallCrashHandler takes the report
 * folder and the configuration file, and WriteCrashReportNow builds an archive for a signal and
 * leaves a "pending" note beside it. ReadCrashReport lists the archive's members and its context
 * text, and TakePendingCrashReport hands the archive back once on a later start. Each test
 * installs the handler with its own folders before writing a report. StartDetached is tested with
 * a script that records how its arguments arrived.
 */
#include "app/CrashReport.h"
#include "app/Relaunch.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TEST(CrashReport, ArchiveHoldsContextAndConfigurationAndIsOfferedOnce) {
    auto data = qm::test::MakeTempDir("data");
    std::ofstream(data / "quillmere.cfg") << "[Options]\nConfigOK=1\nTheme=2\n";
    const auto folder = (data / "CrashReport").string();
    // The third member is left empty here.
    qm::app::InstallCrashHandler({folder, (data / "quillmere.cfg").string(), {}});

    // Writes the report directly for the given signal without raising it, and returns the archive
    // path, or empty on failure.
    const std::string archive = qm::app::WriteCrashReportNow(SIGSEGV);
    ASSERT_FALSE(archive.empty());
    EXPECT_EQ(fs::path(archive).parent_path(), fs::path(folder));
    // The folder is created owner-only (0700) and the archive is 0600.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(archive).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    auto contents = qm::app::ReadCrashReport(archive);
    ASSERT_TRUE(contents);
    ASSERT_EQ(contents->members.size(), 2u);
    EXPECT_EQ(contents->members[0].first, "context.txt");
    EXPECT_EQ(contents->members[1].first, "quillmere.cfg");
    // 29 is the byte length of the config text written above: 10, 11 and 8 bytes for its three
    // lines including their newlines.
    EXPECT_EQ(contents->members[1].second, 29u);
    EXPECT_NE(contents->context.find("Signal: 11 SIGSEGV"), std::string::npos) << contents->context;
    EXPECT_NE(contents->context.find("Call stack:"), std::string::npos);
    // Only the archive and the note remain in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);

    // The first call returns the archive path and consumes the note, so the second finds nothing.
    EXPECT_EQ(qm::app::TakePendingCrashReport(folder), archive);
    EXPECT_FALSE(qm::app::TakePendingCrashReport(folder));
}

TEST(CrashReport, APendingNoteNeverPointsOutsideItsFolder) {
    auto folder = qm::test::MakeTempDir("crash");
    // The escaping name points at a file that really exists, so its rejection comes from the
    // folder check, not from a missing file.
    std::ofstream(folder.parent_path() / "secret.zip") << "x";
    std::ofstream(folder / "pending") << "../secret.zip";
    EXPECT_FALSE(qm::app::TakePendingCrashReport(folder.string()));
    // The default ofstream mode truncates, so the note now names only a file that does not exist,
    // and that is refused too.
    std::ofstream(folder / "pending") << "gone.zip";
    EXPECT_FALSE(qm::app::TakePendingCrashReport(folder.string()));
}

TEST(CrashReport, AReportWithoutConfigurationStillHasItsContext) {
    auto data = qm::test::MakeTempDir("data");
    // The configuration path does not exist.
    qm::app::InstallCrashHandler({(data / "CrashReport").string(), (data / "missing.cfg").string(), {}});
    auto contents = qm::app::ReadCrashReport(qm::app::WriteCrashReportNow(SIGABRT));
    ASSERT_TRUE(contents);
    // Only the context member is present.
    ASSERT_EQ(contents->members.size(), 1u);
    EXPECT_NE(contents->context.find("SIGABRT"), std::string::npos);
}

TEST(Relaunch, StartsAProgramInAFolderWithSpacesWithItsArguments) {
    // The folder name holds spaces and double quotes, so arguments must reach the program without
    // being split or re-quoted.
    auto dir = qm::test::MakeTempDir("my apps") / "with \"quotes\" and spaces";
    fs::create_directories(dir);
    auto script = dir / "fake program";
    auto out = dir / "args.txt";
    // The script writes each argument in brackets on its own line, so the output shows exactly how
    // the arguments were split.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" << out.string() << "'\n";
    // Replaces the permissions with exactly 0700 so the script can be executed.
    fs::permissions(script, fs::perms::owner_all);
    ASSERT_TRUE(qm::app::StartDetached({script.string(), "--restart", "--portable"}));
    // StartDetached does not wait for the child, so the test polls the output for up to five
    // seconds.
    ASSERT_TRUE(qm::test::WaitUntil(
        [&] {
            std::ifstream in(out);
            std::stringstream s;
            s << in.rdbuf();
            return s.str() == "[--restart]\n[--portable]\n";
        },
        std::chrono::seconds(5)));

    // A missing program is reported as a failure of the call itself.
    EXPECT_FALSE(qm::app::StartDetached({(dir / "missing").string(), "--restart"}));
    // ofstream creates the file without an execute bit, so starting it must fail.
    std::ofstream(dir / "not executable") << "#!/bin/sh\n";
    EXPECT_FALSE(qm::app::StartDetached({(dir / "not executable").string()}));
}
