// The history tab's settings, its size limit and vacuum, and why a history file did not open.
#include "ui/history/HistoryMaintenance.h"
#include "common/Subprocess.h"
#include "ui/history/CaptureSound.h"
#include "ui/history/HistorySettings.h"
#include "unit/core/history/HistoryFixture.h"
#include "unit/core/snippets/SnippetsFixture.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace qm::history;
using qm::test::HistoryFixture;
using qm::test::LogCapture;
using qm::test::MakeTempDir;
using qm::test::ManualClock;
using qm::test::ReadFileBytes;

namespace {

// Same in-memory config helper as in the filter tests: INI text in, a wxFileConfig with no backing
// file out.
std::unique_ptr<wxFileConfig> ConfigFrom(const char* text) {
    wxStringInputStream in(wxString::FromUTF8(text));
    return std::make_unique<wxFileConfig>(in);
}

// Converts through UTF-8 so paths with non-ASCII folder names reach the wx functions unchanged.
wxString Path(const fs::path& p) {
    return wxString::FromUTF8(p.string());
}

// Keys in the tab's own group override [Options]: in the third case the tab's 0 replaces 300. A
// group for another tab, "/Tab/2", is not read. With nothing stored, the database is not in memory
// and keeps 50000 items.
TEST(HistorySettingsTest, TabKeysDefaultToTheOptions) {
    const struct {
        const char* config;
        bool inMemory;
        long stored;
    } cases[] = {
        {"", false, 50000},
        {"[Options]\nInMemoryDB=1\nCountStoredItems=300\n", true, 300},
        {"[Options]\nInMemoryDB=1\nCountStoredItems=300\n[Tab/1]\nInMemoryDB=0\nCountStoredItems=0\n", false, 0},
        {"[Tab/1]\nInMemoryDB=1\n", true, 50000},
        {"[Tab/2]\nInMemoryDB=1\n", false, 50000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        auto config = ConfigFrom(c.config);
        const HistoryDatabaseOptions o = ReadHistoryDatabaseOptions(*config, "/Tab/1");
        EXPECT_EQ(o.inMemory, c.inMemory);
        EXPECT_EQ(o.countStoredItems, c.stored);
    }
}

// Each default is checked with an empty config, then the second config turns each one around. Mode
// 2 switches to the "more" count of 2500, and a stored duplicate check count of 0 is kept as 0
// rather than replaced by the default of 5.
TEST(HistorySettingsTest, ListOptionsAndTheirDefaults) {
    auto empty = ConfigFrom("");
    HistoryDatabaseOptions o = ReadHistoryDatabaseOptions(*empty, "/Tab/1");
    EXPECT_TRUE(o.lessMode);
    EXPECT_EQ(o.clipsToShow, 100);
    EXPECT_FALSE(o.newestAtTop);
    EXPECT_EQ(ReadDuplicateCheckCount(*empty), 5);
    const CaptureSoundOptions sound = ReadCaptureSoundOptions(*empty);
    EXPECT_FALSE(sound.play);
    EXPECT_EQ(sound.file, "sound1.wav");

    auto more = ConfigFrom("[Options]\ncountClipsToShowMode=2\ncountLastClipsToShowMore=2500\nNewestClipsAtTheTop=1\n"
                           "NumberOfDuplicateCheck=0\nPlaySound=1\nPlaySoundFile=ding.wav\n");
    o = ReadHistoryDatabaseOptions(*more, "/Tab/1");
    EXPECT_FALSE(o.lessMode);
    EXPECT_EQ(o.clipsToShow, 2500);
    EXPECT_TRUE(o.newestAtTop);
    EXPECT_EQ(ReadDuplicateCheckCount(*more), 0);
    EXPECT_TRUE(ReadCaptureSoundOptions(*more).play);
    // The sound path is the given folder, then "sounds/", then the file name. The folder passed
    // here already ends in a slash.
    EXPECT_EQ(GetCaptureSoundPath("/opt/quillmere/", ReadCaptureSoundOptions(*more).file),
              "/opt/quillmere/sounds/ding.wav");
}

// Every missing folder on the way to the file is created with mode 0700. A second call on existing
// folders still succeeds, and the database file itself is not created here.
TEST(HistorySettingsTest, TheHistoryFolderIsMadePrivateWithItsParents) {
    const fs::path base = MakeTempDir("folders");
    const fs::path file = base / "a" / "b" / "vorbel.db";
    ASSERT_TRUE(MakeHistoryFolder(Path(file)));
    for (const fs::path& folder : {base / "a", base / "a" / "b"}) {
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_TRUE(MakeHistoryFolder(Path(file))) << "an existing folder is fine";
    EXPECT_FALSE(fs::exists(file)) << "the database makes the file";
}

class HistoryTrimTest : public HistoryFixture {
protected:
    // A recursive CTE yields 1 to count, so all rows go in with one INSERT. In a fresh table their
    // ids run 1 to count, which the trim tests rely on.
    void StoreMany(int count) {
        Exec(wxString::Format("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                              "INSERT INTO log(title, type, description) SELECT 'clip ' || i, 1, 'clip ' || i FROM n",
                              count));
    }
};

// With 60000 clips and a limit of 50000, clip 1 is starred and stays. Ids 2 to 10001 go, which is
// 10000 rows, leaving 1 plus 10002 to 60000, 50000 in all. The counter becomes 7 + 10000 = 10007.
TEST_F(HistoryTrimTest, SixtyThousandClipsLoseTheirTenThousandOldest) {
    StoreMany(60000);
    Exec("UPDATE log SET starred = 1 WHERE id = 1");
    provider.deletedSinceVacuum = 7;
    TrimHistoryDatabase(provider, 50000);
    EXPECT_EQ(Count("SELECT count(*) FROM log"), 50000);
    EXPECT_EQ(Count("SELECT min(id) FROM log WHERE starred = 0"), 10002) << "the oldest unstarred clips went";
    EXPECT_EQ(Count("SELECT count(*) FROM log WHERE id = 1"), 1) << "a starred clip stays";
    EXPECT_EQ(provider.deletedSinceVacuum, 10007) << "the deletions count towards the vacuum";
    EXPECT_TRUE(IsVacuumDue(provider.deletedSinceVacuum));
}

// A limit of 0 keeps everything, and a limit equal to the row count deletes nothing, so the
// counter stays 0. A limit one lower deletes exactly one clip.
TEST_F(HistoryTrimTest, NoLimitOrRoomLeftKeepsEverything) {
    StoreMany(30);
    TrimHistoryDatabase(provider, 0);
    TrimHistoryDatabase(provider, 30);
    EXPECT_EQ(Count("SELECT count(*) FROM log"), 30);
    EXPECT_EQ(provider.deletedSinceVacuum, 0);
    TrimHistoryDatabase(provider, 29);
    EXPECT_EQ(Count("SELECT count(*) FROM log"), 29);
}

// After the delete, 20 rows sit over ids 1 to 30. For limits 100 and 30, the span of ids alone
// proves the rows fit, so no full count may run and no statement may scan rows. At 29 and 20 the
// count runs and finds the rows fit. At 15, five clips go.
TEST_F(HistoryTrimTest, TheFullCountRunsOnlyWhenTheIdsDoNotProveTheHistoryFits) {
    StoreMany(30);
    Exec("DELETE FROM log WHERE id BETWEEN 11 AND 20"); // 20 clips over the ids 1 to 30
    // Each statement run, with the rows it stepped through one by one.
    std::vector<std::pair<std::string, int>> statements;
    // A profile trace records each finished statement's SQL with its full-scan step count. The
    // context pointer is the statements vector, and p is the statement.
    sqlite3_trace_v2(
        provider.GetDatabase()->GetHandle(), SQLITE_TRACE_PROFILE,
        [](unsigned, void* context, void* p, void*) {
            auto* stmt = static_cast<sqlite3_stmt*>(p);
            static_cast<std::vector<std::pair<std::string, int>>*>(context)->emplace_back(
                sqlite3_sql(stmt), sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0));
            return 0;
        },
        &statements);
    const struct {
        long limit;
        bool counted;
        int left;
    } cases[] = {{100, false, 20}, {30, false, 20}, {29, true, 20}, {20, true, 20}, {15, true, 15}};
    for (const auto& c : cases) {
        statements.clear();
        TrimHistoryDatabase(provider, c.limit);
        // The full count is recognized by its exact SQL text, semicolon included.
        const bool counted = std::any_of(statements.begin(), statements.end(),
                                         [](const auto& s) { return s.first == "SELECT count(id) FROM log;"; });
        EXPECT_EQ(counted, c.counted) << c.limit;
        if (!c.counted) {
            for (const auto& [sql, scanned] : statements)
                EXPECT_EQ(scanned, 0) << sql << ": the ids must come from the key, not from reading the rows";
        }
        EXPECT_EQ(Count("SELECT count(*) FROM log"), c.left) << c.limit;
    }
    // The trace is removed before the test returns, so later SQL from the fixture cannot call back
    // into the statements vector after it is gone.
    sqlite3_trace_v2(provider.GetDatabase()->GetHandle(), 0, nullptr, nullptr);
}

// A vacuum is due only strictly above 500 deletions. The scheduler waits kVacuumDelayMs on the
// manual clock and checks the count again when the delay ends.
TEST_F(HistoryTrimTest, VacuumAfterThreeMinutesOnlyAboveFiveHundredDeletions) {
    EXPECT_FALSE(IsVacuumDue(500));
    EXPECT_TRUE(IsVacuumDue(501));

    ManualClock clock;
    MyDataProvider* current = &provider;
    VacuumScheduler vacuum(clock, [&] { return current; });
    provider.deletedSinceVacuum = 501;
    vacuum.Schedule();
    // One millisecond short of the delay, nothing has run and the vacuum is still pending. The
    // last millisecond runs it and resets the counter to 0.
    clock.Advance(kVacuumDelayMs - 1);
    EXPECT_EQ(provider.deletedSinceVacuum, 501);
    EXPECT_TRUE(vacuum.IsPending());
    clock.Advance(1);
    EXPECT_EQ(provider.deletedSinceVacuum, 0) << "vacuumed";
    EXPECT_FALSE(vacuum.IsPending());

    // Scheduling with exactly 500 deletions does nothing when the delay ends, because the count no
    // longer qualifies.
    provider.deletedSinceVacuum = 500;
    vacuum.Schedule();
    clock.Advance(kVacuumDelayMs);
    EXPECT_EQ(provider.deletedSinceVacuum, 500) << "not enough deletions any more";

    provider.deletedSinceVacuum = 900;
    vacuum.Schedule();
    // The database is closed before the delay ends, and the counter stays at 900, so no vacuum
    // runs on the closed provider.
    provider.CloseDatabase(); // the tab was locked meanwhile
    clock.Advance(kVacuumDelayMs);
    EXPECT_EQ(provider.deletedSinceVacuum, 900);
}

// Why a file did not open, from what the provider reports while opening it; the file is never changed.
class OpenFailureTest : public testing::Test {
protected:
    // Writes in binary mode so NUL and 0xFF bytes land unchanged.
    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path file = folder / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    // The provider must fail to open the file. Everything logged during the attempt becomes the
    // report passed to ExplainOpenFailure. The inner scope destroys the provider and the log
    // capture before the file's bytes are compared.
    OpenFailure Open(const fs::path& file, const wxString& key = wxString()) {
        const std::string before = ReadFileBytes(file);
        wxString reported;
        {
            LogCapture log;
            MyDataProvider provider;
            EXPECT_FALSE(provider.Open(Path(file), key));
            for (const auto& e : log.Entries())
                reported += wxString::FromUTF8(e.text);
        }
        EXPECT_EQ(ReadFileBytes(file), before) << "byte for byte";
        return ExplainOpenFailure(Path(file), reported);
    }

    // A fixed seed of 42 makes the bytes the same on every run. Each byte keeps the low 8 bits of
    // one generator output.
    static std::string Random(size_t size) {
        std::mt19937 random(42);
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        return bytes;
    }

    fs::path folder = MakeTempDir("open");
};

// A database created with a key is reported as maybe encrypted, both when opened without a key and
// with a wrong one.
TEST_F(OpenFailureTest, OnlyAFileThatMayBeEncryptedAsksForAPassword) {
    const fs::path encrypted = folder / "encrypted.db";
    {
        // Scoping the provider closes the file before the later opens.
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(Path(encrypted), "secret"));
        DuplicateCheckList none(0, nullptr);
        provider.AddNewLogEntry(qm::test::TextClip("hidden"), &none, false);
    }
    EXPECT_TRUE(Open(encrypted).mayBeEncrypted);
    EXPECT_TRUE(Open(encrypted, "wrong").mayBeEncrypted);

    // A plain database whose first page is damaged after its header.
    const fs::path plain = folder / "plain.db";
    {
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(Path(plain), ""));
        DuplicateCheckList none(0, nullptr);
        for (int i = 0; i < 50; ++i)
            provider.AddNewLogEntry(qm::test::TextClip(wxString::Format("clip %d", i)), &none, false);
    }
    // Bytes 100 to 4095 are overwritten with 0xA5, keeping the 100-byte SQLite header. The damage
    // must be explained with the path and an "Error (" message, not as possible encryption.
    std::string bytes = ReadFileBytes(plain);
    ASSERT_GT(bytes.size(), 4096u);
    for (size_t i = 100; i < 4096; ++i)
        bytes[i] = static_cast<char>(0xA5);
    const fs::path damaged = Write("damaged.db", bytes);
    const OpenFailure d = Open(damaged);
    EXPECT_FALSE(d.mayBeEncrypted);
    EXPECT_TRUE(d.message.Contains(Path(damaged))) << d.message;
    EXPECT_TRUE(d.message.Contains("Error (")) << d.message;

    // Three files that are not databases: 5000 random bytes, plain text, and the SQLite header
    // followed by 0xFF up to 4096 bytes. None counts as maybe encrypted, and each message names
    // its file.
    const struct {
        const char* name;
        std::string bytes;
    } notEncrypted[] = {
        {"random.db", Random(5000)},
        {"notes.txt", "These are my notes, not a database.\n"},
        {"header.db", std::string("SQLite format 3\0", 16) + std::string(4080, '\xff')},
    };
    for (const auto& c : notEncrypted) {
        SCOPED_TRACE(c.name);
        const fs::path file = Write(c.name, c.bytes);
        const OpenFailure f = Open(file);
        EXPECT_FALSE(f.mayBeEncrypted);
        EXPECT_TRUE(f.message.Contains(Path(file))) << f.message;
    }

    // Whole pages of random bytes cannot be told from an encrypted database.
    EXPECT_TRUE(Open(Write("pages.db", Random(8192))).mayBeEncrypted);
}

// Text starting with "RIFF" and a missing file both fail IsWaveFile. Load gives nullptr for the
// non-wave file, even with a folder to search for players.
TEST(CaptureSoundTest, OurSoundIsAWaveFileAndOthersAreNot) {
    // The shipped sound is found relative to this source file, not the working directory.
    const fs::path shipped = fs::path(__FILE__).parent_path() / "../../../../resources/sounds/sound1.wav";
    EXPECT_TRUE(IsWaveFile(Path(shipped)));
    const fs::path folder = MakeTempDir("sound");
    std::ofstream(folder / "text.wav") << "RIFF but not really";
    EXPECT_FALSE(IsWaveFile(Path(folder / "text.wav")));
    EXPECT_FALSE(IsWaveFile(Path(folder / "missing.wav")));
    EXPECT_EQ(CaptureSound::Load(Path(folder / "text.wav"), folder.string()), nullptr);
}

TEST(CaptureSoundTest, PlaysThroughTheFirstPlayerFoundWithoutWaitingForIt) {
    const fs::path shipped = fs::path(__FILE__).parent_path() / "../../../../resources/sounds/sound1.wav";
    const fs::path empty = MakeTempDir("nobin");
    // An empty folder as the search path finds no player, so Load returns nullptr.
    EXPECT_EQ(CaptureSound::Load(Path(shipped), empty.string()), nullptr) << "no player: silent";

    // Two players on the path; the one of the earlier kind wins wherever it is.
    const fs::path first = MakeTempDir("bin1");
    const fs::path second = MakeTempDir("bin2");
    const fs::path played = MakeTempDir("out") / "played";
    // Writes a shell script with owner-only permissions, including execute, so it can be found and
    // run as a player.
    auto script = [&](const fs::path& file, const std::string& body) {
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(file, fs::perms::owner_all);
    };
    script(first / "aplay", "exit 0");
    script(second / "paplay", "exit 0");
    // The search path lists first before second, yet paplay in second is chosen over aplay in
    // first. The kind of player outranks its place on the path.
    auto sound = CaptureSound::Load(Path(shipped), first.string() + ":" + second.string());
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetPlayer(), (second / "paplay").string());

    // The player notes the file, then takes its time: Play has returned long before it is done.
    const fs::path done = played.parent_path() / "done";
    // The script writes its first argument to a temp file and renames it into place, so the test
    // never reads a half-written line. Only 30 seconds later does it create done.
    script(second / "paplay", "echo \"$1\" > '" + played.string() + ".tmp'; mv '" + played.string() + ".tmp' '" +
                                  played.string() + "'; sleep 30; touch '" + done.string() + "'");
    // done is still missing right after Play returns, which shows Play did not wait for the
    // player. The first argument the player received must be the sound file's path.
    EXPECT_TRUE(sound->Play());
    EXPECT_FALSE(fs::exists(done));
    ASSERT_TRUE(qm::test::WaitUntil([&] { return fs::exists(played); }, std::chrono::seconds(10)));
    std::string line;
    std::getline(std::ifstream(played), line);
    EXPECT_EQ(fs::path(line), fs::path(Path(shipped).utf8_string()));
}

} // namespace
