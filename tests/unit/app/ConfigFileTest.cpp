/*
 * Tests how OpenConfigFile opens and repairs the settings file. A file counts as healthy only when
 * it holds ConfigOK=1. A healthy file is copied to the ".bak" backup on opening, and a file
 * without the flag is replaced by that backup. A file that cannot be parsed is set aside as
 * ".damaged" (a later one as ".damaged.2") and the program starts from defaults. Each test reads
 * values through the returned config inside a block, then checks the files on disk once that
 * object is gone; the optional second argument receives the set-aside copy's path, or empty when
 * none was made.
 */
#include "app/ConfigFile.h"
#include "common/TempHome.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
// Binary mode writes the bytes exactly as given, and the temporary stream closes at the end of the
// statement, so the file is complete before OpenConfigFile reads it.
void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
wxString Path(const fs::path& p) {
    return wxString::FromUTF8(p.string());
}
// True only for exactly owner read and write (mode 0600); any group, other or execute bit makes it
// false.
bool IsPrivate(const fs::path& p) {
    return (fs::status(p).permissions() & fs::perms::all) == (fs::perms::owner_read | fs::perms::owner_write);
}
} // namespace

TEST(ConfigFile, AFileWithoutTheFlagIsReplacedByItsBackup) {
    auto dir = qm::test::MakeTempDir("cfg");
    auto cfg = dir / "quillmere.cfg";
    WriteFile(cfg, "[Options]\nTheme=2\n"); // damaged: the flag is missing
    // The backup carries values that differ from the damaged file, so the reads below show which
    // of the two was loaded.
    WriteFile(dir / "quillmere.cfg.bak", "[Options]\nConfigOK=1\nTheme=1\nTitleLength=33\n");
    {
        auto config = qm::app::OpenConfigFile(Path(cfg));
        // 1 comes from the backup, not the 2 in the damaged file.
        EXPECT_EQ(config->ReadLong("/Options/Theme", -1), 1);
        EXPECT_EQ(config->ReadLong("/Options/TitleLength", -1), 33);
        EXPECT_TRUE(config->ReadBool("/Options/ConfigOK", false));
    }
    // Once the config is gone, the backup's contents have taken the damaged file's place on disk.
    EXPECT_NE(ReadFile(cfg).find("TitleLength=33"), std::string::npos);
    EXPECT_NE(ReadFile(cfg).find("ConfigOK=1"), std::string::npos);
}

TEST(ConfigFile, WithoutBackupTheNewFileGetsTheFlagAndBecomesTheBackup) {
    auto dir = qm::test::MakeTempDir("cfg");
    auto cfg = dir / "quillmere.cfg";
    // Seeded with a non-empty value so the test proves OpenConfigFile clears it when nothing is
    // set aside.
    wxString kept = "unset";
    {
        auto config = qm::app::OpenConfigFile(Path(cfg), &kept);
        EXPECT_TRUE(config->ReadBool("/Options/ConfigOK", false));
    }
    EXPECT_TRUE(kept.empty()) << "a first start has nothing to keep";
    ASSERT_TRUE(fs::exists(cfg));
    ASSERT_TRUE(fs::exists(dir / "quillmere.cfg.bak"));
    EXPECT_NE(ReadFile(dir / "quillmere.cfg.bak").find("ConfigOK=1"), std::string::npos);
    EXPECT_TRUE(IsPrivate(cfg));
    EXPECT_TRUE(IsPrivate(dir / "quillmere.cfg.bak"));
}

TEST(ConfigFile, AHealthyFileRefreshesTheBackupBeforeAnyChange) {
    auto dir = qm::test::MakeTempDir("cfg");
    auto cfg = dir / "quillmere.cfg";
    WriteFile(cfg, "[Options]\nConfigOK=1\nTheme=2\n");
    WriteFile(dir / "quillmere.cfg.bak", "[Options]\nConfigOK=1\nTheme=0\n");
    {
        auto config = qm::app::OpenConfigFile(Path(cfg));
        EXPECT_EQ(config->ReadLong("/Options/Theme", -1), 2);
        // The change comes after opening, so the backup taken on opening still holds Theme=2 while
        // the file itself ends with Theme=1.
        config->Write("/Options/Theme", 1L);
    }
    EXPECT_NE(ReadFile(dir / "quillmere.cfg.bak").find("Theme=2"), std::string::npos);
    EXPECT_NE(ReadFile(cfg).find("Theme=1"), std::string::npos);
}

TEST(ConfigFile, GarbageOrAnUnreadableFileStartsWithDefaults) {
    auto dir = qm::test::MakeTempDir("cfg");
    auto cfg = dir / "quillmere.cfg";
    // The length is given explicitly because the third byte is NUL, where the char* constructor
    // alone would stop.
    const std::string garbage("\x01\x02\x00[[[garbage\n=\n", 17);
    WriteFile(cfg, garbage);
    wxString kept;
    {
        auto config = qm::app::OpenConfigFile(Path(cfg), &kept);
        EXPECT_EQ(config->ReadLong("/Options/Theme", 0), 0);
    }
    EXPECT_NE(ReadFile(cfg).find("ConfigOK=1"), std::string::npos);
    // The damaged file is kept beside it, byte for byte and private, and only once: the new file is healthy.
    EXPECT_EQ(kept, Path(dir / "quillmere.cfg.damaged"));
    EXPECT_EQ(ReadFile(dir / "quillmere.cfg.damaged"), garbage);
    EXPECT_TRUE(IsPrivate(dir / "quillmere.cfg.damaged"));
    // A second open of the now healthy file sets nothing aside and clears kept; the returned
    // config is dropped at once.
    qm::app::OpenConfigFile(Path(cfg), &kept);
    EXPECT_TRUE(kept.empty());
    // A later damage does not overwrite the earlier copy.
    WriteFile(cfg, "more garbage");
    qm::app::OpenConfigFile(Path(cfg), &kept);
    // The earlier copy stays, and the new one takes the next free numbered name.
    EXPECT_EQ(kept, Path(dir / "quillmere.cfg.damaged.2"));
    EXPECT_EQ(ReadFile(dir / "quillmere.cfg.damaged"), garbage);

    // A folder in place of the file cannot be read nor written: defaults, no crash.
    auto blocked = dir / "blocked.cfg";
    fs::create_directory(blocked);
    // A directory sits at the file's path, so it can be neither read nor written.
    auto config = qm::app::OpenConfigFile(Path(blocked));
    ASSERT_NE(config, nullptr);
    // The default passed in comes back because nothing was read.
    EXPECT_EQ(config->ReadLong("/Options/Theme", 7), 7);
}
