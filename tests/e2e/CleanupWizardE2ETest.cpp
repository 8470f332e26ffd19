// The cleanup wizard in the real program over a seeded history: the cleanup command (10121, sent twice by the test
// hook, as the options page will send it) opens one wizard; its buttons are pressed through the accessibility bus
// as a screen reader would (toolbar tools and these buttons have no keys); "Open folder" hands the folder to
// xdg-open (a recording one first in PATH); Preview, Delete, Delete duplicates and Compact show their counts, and
// the database holds what they say.
#include "common/AtspiDriver.h"
#include "common/ProgramConfig.h"
#include "common/ProgramUnderTest.h"
#include "common/Screenshot.h"
#include "common/SessionBus.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "core/clip/MCContentData.h"
#include "core/history/DuplicateCheckList.h"
#include "core/history/MyDataProvider.h"

#include <gtest/gtest.h>

#include <memory>
#include <wx/wxsqlite3.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace qm::test;
using namespace std::chrono_literals;

namespace {

const char* const kWizard = "Database cleanup wizard";

fs::path DataFolder() {
    return fs::path(std::getenv("XDG_DATA_HOME")) / "Quillmere";
}

int CountRows(const fs::path& file) {
    try {
        wxSQLite3Database db;
        db.Open(wxString::FromUTF8(file.string()), wxEmptyString, WXSQLITE_OPEN_READONLY);
        db.SetBusyTimeout(2000);
        return db.ExecuteScalar("SELECT count(*) FROM log");
    } catch (const wxSQLite3Exception&) {
        return -1;
    }
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class CleanupWizardE2ETest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(DataFolder());
        bus = std::make_unique<PrivateSessionBus>();
        ASSERT_TRUE(bus->IsStarted()) << "dbus-daemon did not start";
        // xdg-open that only writes down what it was given.
        const fs::path bin = MakeTempDir("bin");
        record = MakeTempDir("record") / "xdg-open.txt";
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << record.string() << "'\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        setenv("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str(), 1);
        setenv("QM_TEST_HOOK", "cleanup-wizard", 1);
    }

    void TearDown() override {
        if (program && program->IsStarted()) {
            program->Signal(SIGTERM);
            program->Wait(10s);
        }
        bus.reset();
        unsetenv("QM_TEST_HOOK");
    }

    // Eight clips, all old: four texts of "editor" (two alike), a short one, two pictures (the second starred) and a
    // text of "browser".
    void SeedHistory() {
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(wxString::FromUTF8(History().string()), ""));
        DuplicateCheckList none(0, nullptr);
        for (const char* text : {"a first long text", "a second long text", "repeated long text", "repeated long text",
                                 "ab", "picture one", "picture two", "browser long text"}) {
            MCContentData clip;
            clip.AddTextFormat(text, 13);
            clip.DetectContentType();
            clip.MakeDescription();
            clip.title = text;
            clip.appname = "editor";
            ASSERT_GT(provider.AddNewLogEntry(clip, &none, false), 0);
        }
        auto* db = provider.GetDatabase();
        db->ExecuteUpdate("UPDATE log SET created = '2020-01-01 10:00:00'");
        db->ExecuteUpdate("UPDATE log SET type = 5 WHERE id IN (6, 7)");
        db->ExecuteUpdate("UPDATE log SET starred = 1 WHERE id = 7");
        db->ExecuteUpdate("UPDATE log SET appname = 'browser' WHERE id = 8");
    }

    static fs::path History() { return DataFolder() / "vorbel.db"; }

    void StartProgram() {
        std::ofstream(DataFolder() / "quillmere.cfg") << "[Options]\nConfigOK=1\nMinimizeOnRun=0\n[Stat]\nWizard=1\n"
                                                      << kLanguageAnswered;
        program = std::make_unique<Subprocess>(std::vector<std::string>{QM_PROGRAM_PATH});
        ASSERT_TRUE(program->IsStarted());
    }

    size_t CountWizards() {
        const auto ids = RunCommand({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                     std::to_string(program->GetPid()), "--name", kWizard});
        size_t n = 0;
        if (ids)
            for (char c : *ids)
                n += c == '\n';
        return n;
    }

    bool Press(const std::string& name, const std::string& window = kWizard) {
        return AtspiPress(program->GetPid(), window, name);
    }

    std::string Labels() { return AtspiLabels(program->GetPid(), kWizard); }

    bool WaitForLabel(const std::string& text) {
        return WaitUntil([&] { return Labels().find(text) != std::string::npos; }, 15s);
    }

    std::unique_ptr<Subprocess> program;
    fs::path record;
    std::unique_ptr<PrivateSessionBus> bus;
};

} // namespace

TEST_F(CleanupWizardE2ETest, OneWizardPreviewDeleteDuplicatesCompactAndTheFolder) {
    if (!HasAtspiDriver()) {
        GTEST_SKIP() << "python3-gi is missing";
    }
    SeedHistory();
    StartProgram();
    ASSERT_TRUE(WaitUntil([&] { return CountWizards() > 0; }, 30s)) << "no cleanup wizard";
    SleepMs(500); // time for a second wizard that must not come
    EXPECT_EQ(CountWizards(), 1u) << "the second cleanup command did nothing";
    ASSERT_TRUE(WaitForLabel("Database size: ")) << Labels();
    EXPECT_NE(Labels().find("; clips: 8; starred: 1"), std::string::npos) << Labels();

    ASSERT_TRUE(Press("Open folder"));
    ASSERT_TRUE(WaitUntil([&] { return HoldsWholeLines(record); }, 10s));
    EXPECT_EQ(ReadFile(record), DataFolder().string() + "\n");

    ASSERT_TRUE(Press("Next >"));
    ASSERT_TRUE(Press("Preview"));
    ASSERT_TRUE(WaitForLabel("2 of 8 clips selected.")) << Labels();
    TakeScreenshot("e2e_cleanup_preview");
    ASSERT_TRUE(Press("Delete"));
    // The question (a dialog of its own): Cancel is its default, so OK is pressed by name.
    ASSERT_TRUE(Press("OK", ""));
    ASSERT_TRUE(WaitForLabel("2 clips deleted; 6 remain in the database.")) << Labels();
    EXPECT_EQ(CountRows(History()), 6);

    ASSERT_TRUE(Press("Next >"));
    ASSERT_TRUE(Press("Next >"));
    ASSERT_TRUE(Press("Delete duplicates"));
    ASSERT_TRUE(Press("OK", ""));
    ASSERT_TRUE(WaitForLabel("1 clips deleted; 5 remain in the database.")) << Labels();

    ASSERT_TRUE(Press("Next >"));
    ASSERT_TRUE(Press("Compact database"));
    ASSERT_TRUE(WaitForLabel("3 clips deleted; 5 remain in the database.")) << Labels();
    EXPECT_NE(Labels().find("Summary:"), std::string::npos);
    TakeScreenshot("e2e_cleanup_summary");
    ASSERT_TRUE(Press("Finish"));
    EXPECT_TRUE(WaitUntil([&] { return CountWizards() == 0; }, 10s)) << "Finish closes the wizard";
    TakeScreenshot("e2e_cleanup_finished");
    EXPECT_EQ(CountRows(History()), 5);
}
