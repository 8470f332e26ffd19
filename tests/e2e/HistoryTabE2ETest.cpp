// The history tab in the real program, fed by programs we did not write: xclip puts text, HTML, a picture and a file
// list on the clipboard; xdotool types the password of an encrypted history. The database is read with SQLite.
// These run once the main window loads the history tab; until then they are skipped.
#include "common/ProgramUnderTest.h"
#include "common/Screenshot.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "common/XdoTool.h"
#include "core/clip/MCContentData.h"
#include "core/history/DuplicateCheckList.h"
#include "core/history/MyDataProvider.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/wxsqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;
using namespace qm::test;
using namespace std::chrono_literals;

namespace {

// The program holds the tab's class once its main window makes history tabs (the linker leaves it out before).
bool ProgramHasHistoryTab() {
    static const bool has = ProgramHoldsClass(U"CHFrame");
    return has;
}

#define SKIP_WITHOUT_HISTORY_TAB()                                                                                     \
    if (!ProgramHasHistoryTab())                                                                                       \
    GTEST_SKIP() << "the main window does not load the history tab yet"

// Every test reads and writes this one path; the fixture never clears it, so each test starts from
// whatever the data folder already holds.
fs::path HistoryFile() {
    return ProgramDataFolder() / "vorbel.db";
}

struct Row {
    int id;
    int type;
    std::string appname;
    std::string description;
};

// The rows of the history, oldest first; empty when it cannot be read.
std::vector<Row> ReadRows(const fs::path& file) {
    std::vector<Row> rows;
    try {
        wxSQLite3Database db;
        // Read-only, so the test never creates or changes the file the program keeps open. Any
        // failure to open or query throws wxSQLite3Exception and ends in the catch below.
        db.Open(wxString::FromUTF8(file.string()), wxEmptyString, WXSQLITE_OPEN_READONLY);
        // Waits up to 2 s for the program's lock instead of failing at once, which would read as
        // an empty history.
        db.SetBusyTimeout(2000);
        wxSQLite3ResultSet r = db.ExecuteQuery("SELECT id, type, appname, description FROM log ORDER BY id");
        while (r.NextRow())
            rows.push_back({r.GetInt(0), r.GetInt(1), r.GetAsString(2).utf8_string(), r.GetAsString(3).utf8_string()});
    } catch (const wxSQLite3Exception&) {
        // Rows read before a failure are dropped too, so a half-read history never matches a count
        // in WaitForRows.
        rows.clear();
    }
    return rows;
}

class HistoryTabE2ETest : public testing::Test {
protected:
    void SetUp() override {
        // The folder exists before StartProgram writes the configuration and launches the program.
        fs::create_directories(ProgramDataFolder());
        // Not a first run (no setup wizard) and the window shown at start.
        options = "ConfigOK=1\nMinimizeOnRun=0\n";
    }

    void TearDown() override {
        for (auto& owner : owners)
            owner.reset();
        // program is null when StopProgram already ran, or when the test skipped or failed before
        // starting it.
        if (program && program->IsStarted()) {
            program->Signal(SIGTERM);
            program->Wait(10s);
        }
    }

    void StartProgram() {
        // Written at each start, so lines a test appends to options before StartProgram also take
        // effect.
        WriteProgramConfig(options);
        program = std::make_unique<Subprocess>(std::vector<std::string>{QM_PROGRAM_PATH});
        ASSERT_TRUE(program->IsStarted());
        // Polls for up to 20 s for a visible window of this process whose title matches the regex
        // ^Quillmere.
        ASSERT_TRUE(WaitUntil([&] { return !VisibleWindow(program->GetPid(), "^Quillmere").empty(); }, 20s))
            << "no main window";
    }

    // Ends the program as the desktop would; its exit code.
    std::optional<int> StopProgram() {
        program->Signal(SIGTERM);
        auto rc = program->Wait(15s);
        // Resetting leaves TearDown nothing to signal a second time.
        program.reset();
        return rc;
    }

    // xclip owns the clipboard with `path`'s bytes as `target` until another program takes it (-quiet: it does not
    // fork, so it is the owner the program sees).
    void Offer(const fs::path& path, const std::string& target) {
        // Each offer adds one more xclip and keeps it until TearDown. An older xclip stops being
        // the owner once a newer one takes the clipboard.
        owners.push_back(std::make_unique<Subprocess>(
            std::vector<std::string>{"xclip", "-quiet", "-selection", "clipboard", "-t", target, path.string()}));
        ASSERT_TRUE(owners.back()->IsStarted());
    }

    fs::path WriteTemp(const std::string& name, const std::string& bytes) {
        const fs::path file = MakeTempDir("clip") / name;
        // The temporary stream flushes and closes at the end of this statement, so the file is
        // complete before xclip reads it.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    void OfferText(const std::string& text) { Offer(WriteTemp("text.txt", text), "UTF8_STRING"); }

    // Waits until the history holds `count` rows.
    bool WaitForRows(size_t count, std::chrono::milliseconds timeout = 15s) {
        // Compares for an exact count. An extra row keeps this false until the timeout, and an
        // unreadable file counts as zero rows.
        return WaitUntil([&] { return ReadRows(HistoryFile()).size() == count; }, timeout);
    }

    // Waits until xclip answers with the clipboard's text: the clipboard has changed hands.
    static bool WaitForClipboardText(const std::string& text) {
        return WaitUntil(
            [&] {
                // Each poll allows xclip 2 s. A run that gives no output optional counts as not
                // yet changed.
                auto out = RunCommand({"xclip", "-o", "-selection", "clipboard"}, 2s);
                return out && *out == text;
            },
            10s);
    }

    std::string options; // lines of [Options]
    std::unique_ptr<Subprocess> program;
    std::vector<std::unique_ptr<Subprocess>> owners;
};

TEST_F(HistoryTabE2ETest, TextHtmlPictureAndFilesFromXclipBecomeClipsOfTheirTypes) {
    SKIP_WITHOUT_HISTORY_TAB();
    StartProgram();
    // WaitForRows(0) alone would pass on a missing file, because ReadRows returns no rows then, so
    // existence is checked first.
    ASSERT_TRUE(WaitUntil([] { return fs::exists(HistoryFile()); }, 15s));
    ASSERT_TRUE(WaitForRows(0));

    OfferText("plain words from xclip");
    // Each offer waits for its own row before the next one, so id order equals offer order, which
    // the type list below relies on.
    ASSERT_TRUE(WaitForRows(1));
    Offer(WriteTemp("page.html", "<b>bold</b> words"), "text/html");
    ASSERT_TRUE(WaitForRows(2));
    // The check keeps a second PNG handler from being added when several tests run in one process.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage picture(8, 6);
    // Fills all 8×6 pixels with one colour, so the PNG is small and fully defined.
    picture.SetRGB(wxRect(0, 0, 8, 6), 200, 30, 30);
    const fs::path png = MakeTempDir("png") / "red.png";
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(png.string()), wxBITMAP_TYPE_PNG));
    Offer(png, "image/png");
    ASSERT_TRUE(WaitForRows(3));
    const fs::path listed = WriteTemp("listed file.txt", "x");
    Offer(WriteTemp("uris", "file://" + listed.string() + "\r\n"), "text/uri-list");
    ASSERT_TRUE(WaitForRows(4));

    const auto rows = ReadRows(HistoryFile());
    std::vector<int> types;
    for (const Row& r : rows) {
        types.push_back(r.type);
        EXPECT_EQ(r.appname, "xclip") << r.description;
    }
    // Row by row, the types follow the offers: the UTF8_STRING text gives 1, text/html gives 3,
    // image/png gives 5 and text/uri-list gives 4.
    EXPECT_EQ(types, (std::vector<int>{1, 3, 5, 4}));
    EXPECT_EQ(rows[0].description, "plain words from xclip");
    TakeScreenshot("e2e_history_captured");
    EXPECT_EQ(StopProgram(), 0);
}

TEST_F(HistoryTabE2ETest, TheSameTextTwiceIsOneClip) {
    SKIP_WITHOUT_HISTORY_TAB();
    StartProgram();
    ASSERT_TRUE(WaitUntil([] { return fs::exists(HistoryFile()); }, 15s));
    OfferText("twice");
    ASSERT_TRUE(WaitForRows(1));
    OfferText("twice");
    // Confirms the second xclip owns the clipboard, which proves the change happened but not
    // whether it was stored.
    ASSERT_TRUE(WaitForClipboardText("twice"));
    OfferText("after");
    // "after" acts as a marker. With the repeat skipped it becomes row 2. Had the repeat been
    // stored, "after" would make 3 rows and the wait would fail.
    ASSERT_TRUE(WaitForRows(2)) << "the repeat was not stored, the next text was";
    const auto rows = ReadRows(HistoryFile());
    EXPECT_EQ(rows[0].description, "twice");
    EXPECT_EQ(rows[1].description, "after");
    EXPECT_EQ(StopProgram(), 0);
}

TEST_F(HistoryTabE2ETest, WithMonitoringOffNothingIsStoredNotEvenAtLoad) {
    SKIP_WITHOUT_HISTORY_TAB();
    // Appended before StartProgram writes the configuration.
    options += "MonitorClipBoard=0\n";
    // Offered before the start, so a capture at load time would also show up as a row.
    OfferText("on the clipboard at start");
    ASSERT_TRUE(WaitForClipboardText("on the clipboard at start"));
    StartProgram();
    ASSERT_TRUE(WaitUntil([] { return fs::exists(HistoryFile()); }, 15s));
    OfferText("copied while running");
    ASSERT_TRUE(WaitForClipboardText("copied while running"));
    SleepMs(1000); // time for a capture that must not happen
    EXPECT_EQ(StopProgram(), 0);
    EXPECT_TRUE(ReadRows(HistoryFile()).empty());
}

TEST_F(HistoryTabE2ETest, AnEncryptedHistoryAsksForItsPasswordAndCapturesOnceWhenUnlocked) {
    SKIP_WITHOUT_HISTORY_TAB();
    // Encrypted as the program encrypts: through its own provider.
    {
        MyDataProvider provider;
        // The scope closes this provider before the program opens the same file.
        ASSERT_TRUE(provider.Open(wxString::FromUTF8(HistoryFile().string()), "secret"));
        MCContentData clip;
        clip.AddTextFormat("stored before the password", 13);
        clip.DetectContentType();
        clip.MakeDescription();
        DuplicateCheckList none(0, nullptr);
        ASSERT_GT(provider.AddNewLogEntry(clip, &none, false), 0);
    }
    // rfind with position 0 tests for a prefix: it returns 0 only when the file begins with the
    // plain SQLite header.
    ASSERT_NE(ReadFileBytes(HistoryFile()).rfind("SQLite format 3", 0), 0u) << "the file is encrypted";
    // A snapshot; later byte-for-byte equality shows that the locked program wrote nothing.
    const std::string bytes = ReadFileBytes(HistoryFile());

    StartProgram();
    const pid_t pid = program->GetPid();
    SleepMs(300); // the first paint
    TakeScreenshot("e2e_history_locked");
    OfferText("copied while locked");
    ASSERT_TRUE(WaitForClipboardText("copied while locked"));
    SleepMs(500); // time for a capture that must not happen
    EXPECT_EQ(ReadFileBytes(HistoryFile()), bytes) << "nothing written while locked";

    const std::string window = VisibleWindow(pid, "^Quillmere");
    ASSERT_FALSE(window.empty());
    RunCommand({"xdotool", "windowactivate", "--sync", window});
    // Dialogs already shown are listed first, so the message for the wrong password is found as
    // the one new id.
    const std::vector<std::string> before = VisibleDialogsOf(pid);
    RunCommand({"xdotool", "type", "--delay", "30", "wrong"});
    RunCommand({"xdotool", "key", "Return"});
    std::string message;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const std::string& id : VisibleDialogsOf(pid))
                if (std::find(before.begin(), before.end(), id) == before.end()) {
                    message = id;
                    return true;
                }
            return false;
        },
        10s))
        << "no \"Incorrect password!\" message";
    TakeScreenshot("e2e_history_wrong_password");
    // Return dismisses the message; HasGone then confirms that this id has disappeared.
    RunCommand({"xdotool", "key", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return HasGone(message); }, 10s));
    EXPECT_EQ(ReadFileBytes(HistoryFile()), bytes) << "still locked";

    RunCommand({"xdotool", "windowactivate", "--sync", window});
    RunCommand({"xdotool", "type", "--delay", "30", "secret"});
    RunCommand({"xdotool", "key", "Return"});
    // A changed file is the only sign of the unlock that the test waits on, for up to 15 s.
    ASSERT_TRUE(WaitUntil([&] { return ReadFileBytes(HistoryFile()) != bytes; }, 15s)) << "not unlocked";
    SleepMs(300);
    TakeScreenshot("e2e_history_unlocked");
    EXPECT_EQ(StopProgram(), 0);

    MyDataProvider provider;
    ASSERT_TRUE(provider.Open(wxString::FromUTF8(HistoryFile().string()), "secret"));
    wxSQLite3ResultSet r = provider.GetDatabase()->ExecuteQuery("SELECT description FROM log ORDER BY id");
    std::vector<std::string> texts;
    while (r.NextRow())
        texts.push_back(r.GetAsString(0).utf8_string());
    // The text copied while locked is captured after the unlock, and a second row of it would fail
    // this equality.
    EXPECT_EQ(texts, (std::vector<std::string>{"stored before the password", "copied while locked"}))
        << "exactly one capture after unlocking: the clipboard's text";
}

TEST_F(HistoryTabE2ETest, DamagedFilesShowAMessageAndStayAsTheyAre) {
    SKIP_WITHOUT_HISTORY_TAB();
    // A plain history whose first page is damaged after its header, random bytes, and a text file.
    {
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(wxString::FromUTF8(HistoryFile().string()), ""));
        DuplicateCheckList none(0, nullptr);
        // Fifty clips make the file larger than 4096 bytes, which the next assertion checks before
        // the overwrite.
        for (int i = 0; i < 50; ++i) {
            MCContentData clip;
            clip.AddTextFormat(wxString::Format("clip %d", i), 13);
            clip.DetectContentType();
            clip.MakeDescription();
            ASSERT_GT(provider.AddNewLogEntry(clip, &none, false), 0);
        }
    }
    std::string damaged = ReadFileBytes(HistoryFile());
    ASSERT_GT(damaged.size(), 4096u);
    // The first 100 bytes, the SQLite header, stay intact, and the rest of the first 4096 bytes
    // become one filler value.
    for (size_t i = 100; i < 4096; ++i)
        damaged[i] = '\x5a';
    // A fixed seed gives the same noise on every run, so a failure repeats.
    std::mt19937 random(7);
    std::string noise(10000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());

    const struct {
        const char* name;
        std::string bytes;
    } files[] = {{"page", damaged}, {"random", noise}, {"text", "My shopping list: bread, milk.\n"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        // Each case replaces the file before its own start, and the program from the previous case
        // has already been stopped.
        std::ofstream(HistoryFile(), std::ios::binary | std::ios::trunc) << f.bytes;
        StartProgram();
        SleepMs(300); // the first paint
        TakeScreenshot(std::string("e2e_history_damaged_") + f.name);
        OfferText(std::string("copied over the damaged ") + f.name);
        ASSERT_TRUE(WaitForClipboardText(std::string("copied over the damaged ") + f.name));
        SleepMs(500);
        EXPECT_EQ(StopProgram(), 0) << "no crash";
        // Neither opening the file nor the copy made while it is open may change a byte of it.
        EXPECT_EQ(ReadFileBytes(HistoryFile()), f.bytes) << "byte for byte";
    }
}

} // namespace
