// The snippet windows in the real program under openbox, driven with xclip and xdotool: Ctrl+N with a long line on
// the clipboard, Enter into the new text snippet's editor (stored at once), Esc, and the "Back up" command with its
// success message (Cancel by default, OK opening the folder through xdg-open) and its failure message.
#include "common/ProgramConfig.h"
#include "common/ProgramUnderTest.h"
#include "common/Screenshot.h"
#include "common/SnippetsFile.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "common/TestPictures.h"
#include "common/XdoTool.h"
#include "core/clip/DropFiles.h"
#include "core/clip/MCContentDataBase.h"
#include "core/clip/StandardClipboardFormats.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>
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

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, which the
// callers take as "not there".
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Looks for the name in the program binary as the raw bytes of a UTF-32 string in native byte
// order, so the 9 characters make a 36-byte needle; the static means the binary is read once per
// test process, however many tests call this.
bool ProgramHasSnippetWindows() {
    static const bool has = [] {
        const std::u32string name = U"SNNewItem";
        const std::string needle(reinterpret_cast<const char*>(name.data()), name.size() * sizeof(char32_t));
        return ReadFile(QM_PROGRAM_PATH).find(needle) != std::string::npos;
    }();
    return has;
}

fs::path DataFolder() {
    return fs::path(std::getenv("XDG_DATA_HOME")) / "Quillmere";
}

// xdotool prints one window id per line; this keeps the first, and gives an empty string when the
// command fails or finds no window.
std::string Window(pid_t pid, const std::string& title) {
    const auto ids =
        RunCommand({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(pid), "--name", title});
    return ids && !ids->empty() ? ids->substr(0, ids->find('\n')) : std::string();
}

// Mirrors the four columns RowNamed selects; the -1 defaults are all replaced when a row is read.
struct Row {
    int type = -1;
    int pid = -1;
    int pos = -1;
    std::string data;
};

// Opens the snippets file read-only and takes the first row whose name matches. No matching row,
// or any wxSQLite3 error such as a missing file or table, gives nullopt, so a test can assert on
// the optional alone.
std::optional<Row> RowNamed(const fs::path& file, const std::string& name) {
    try {
        wxSQLite3Database db;
        db.Open(wxString::FromUTF8(file.string()), wxEmptyString, WXSQLITE_OPEN_READONLY);
        wxSQLite3Statement query = db.PrepareStatement("SELECT type, pid, pos, data FROM common WHERE name = ?");
        query.Bind(1, wxString::FromUTF8(name));
        wxSQLite3ResultSet rows = query.ExecuteQuery();
        if (!rows.NextRow())
            return std::nullopt;
        return Row{rows.GetInt(0), rows.GetInt(1), rows.GetInt(2), rows.GetAsString(3).utf8_string()};
    } catch (const wxSQLite3Exception&) {
        return std::nullopt;
    }
}

// The stored clip format of one format.
wxMemoryBuffer StoredClip(std::uint32_t id, const std::string& bytes) {
    // One format with the given id and bytes, serialised the way the program stores a clip
    // snippet's data column.
    MCContentDataBase content;
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(id);
    format->data.AppendData(bytes.data(), bytes.size());
    content.AddFormat(format);
    wxMemoryOutputStream out;
    content.SaveToStream(out, true);
    wxMemoryBuffer blob;
    // Copies the stream's bytes out so they can be bound as a blob after the stream is gone.
    blob.AppendData(out.GetOutputStreamBuffer()->GetBufferStart(), out.GetLength());
    return blob;
}

// SetUp prepares the snippets file, the backup folder and a recording xdg-open; each test then
// calls StartProgram, which the other helpers need because they dereference program.
class SnippetWindowsE2ETest : public testing::Test {
protected:
    void SetUp() override {
        // When skipped, TearDown still runs with oldPath empty and program null, so it leaves PATH
        // and processes alone.
        if (!ProgramHasSnippetWindows())
            GTEST_SKIP() << "the program has no snippet windows yet";
        fs::create_directories(DataFolder());
        file = DataFolder() / "work.sdb";
        backups = DataFolder() / "SnippetBackups";
        // Cleared so the later count of backup files starts from zero.
        fs::remove_all(backups);
        WritePlainSnippetsFile(file);

        // xdg-open records what it was asked to open.
        bin = GetTemporaryHome() / "bin";
        fs::create_directories(bin);
        record = GetTemporaryHome() / "xdg-open.txt";
        fs::remove(record);
        // The script appends each argument on its own line to record, which the test reads back
        // after waiting for whole lines.
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << record.string() << "'\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        // Saved for TearDown; bin goes first in PATH so that a lookup of xdg-open finds the script
        // before any system one.
        oldPath = std::getenv("PATH");
        setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    }

    void TearDown() override {
        if (!oldPath.empty())
            setenv("PATH", oldPath.c_str(), 1);
        // program is null when StartProgram never ran or the test already ended and reset it.
        if (program && program->IsStarted()) {
            program->Signal(SIGTERM);
            program->Wait(10s);
        }
    }

    void StartProgram() {
        // One tab of type 2 named Work, pointing at the fixture's snippets file and backup folder;
        // its name is what makes the main window's title "Quillmere (Work)".
        std::ofstream(DataFolder() / "quillmere.cfg")
            << "[Options]\nConfigOK=1\nMinimizeOnRun=0\nRTFInvertBackgroundForSnippets=1\n[Stat]\nWizard=1\n[Tab/"
               "1]\ntype=2\nTabName=Work\nDBPath="
            << file.string() << "\nBackupPath=" << backups.string() << "\n"
            << kLanguageAnswered;
        program = std::make_unique<Subprocess>(std::vector<std::string>{QM_PROGRAM_PATH});
        ASSERT_TRUE(program->IsStarted());
        ASSERT_TRUE(
            WaitUntil([&] { return !(window = Window(program->GetPid(), "^Quillmere \\(Work\\)$")).empty(); }, 20s));
        ASSERT_TRUE(RunCommand({"xdotool", "windowactivate", "--sync", window}));
    }

    // Waits for a window of the program and brings it to the front.
    std::string Await(const std::string& title) {
        std::string id;
        // Activates only a window that was found; on time-out the empty id is returned for the
        // caller to assert on.
        if (WaitUntil([&] { return !(id = Window(program->GetPid(), title)).empty(); }, 15s))
            RunCommand({"xdotool", "windowactivate", "--sync", id});
        return id;
    }

    // Waits for a box of the program titled "Quillmere", not a popup named after the program, and brings it to the
    // front.
    std::string AwaitBox() {
        std::string id;
        if (WaitUntil([&] { return !(id = VisibleDialog(program->GetPid())).empty(); }, 15s))
            RunCommand({"xdotool", "windowactivate", "--sync", id});
        return id;
    }

    // The titles of the program's visible windows, for failure messages.
    std::string Titles() {
        std::string out;
        const auto ids = RunCommand(
            {"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(program->GetPid()), "--name", "."});
        std::istringstream lines(ids.value_or(""));
        for (std::string id; std::getline(lines, id);)
            out += "[" + RunCommand({"xdotool", "getwindowname", id}).value_or("?") + "]";
        return out;
    }

    bool Gone(const std::string& title) {
        // True once no visible window of the program matches within 15 seconds.
        return WaitUntil([&] { return Window(program->GetPid(), title).empty(); }, 15s);
    }

    // File > Back up, by its mnemonic; the pointer kept off the menu so that no submenu takes the keys.
    void BackUp() {
        RunCommand({"xdotool", "mousemove", "--sync", "0", "0"});
        RunCommand({"xdotool", "windowactivate", "--sync", window});
        Key("alt+f");
        // Gives the File menu time to open before the mnemonic key is sent.
        SleepMs(300);
        Key("b");
    }

    // --clearmodifiers keeps any modifier still held from changing the keys sent.
    void Key(const std::string& keys) { RunCommand({"xdotool", "key", "--clearmodifiers", keys}); }

    fs::path file, backups, bin, record;
    std::string oldPath;
    std::string window;
    std::unique_ptr<Subprocess> program;
};

TEST_F(SnippetWindowsE2ETest, NewSnippetFromTheClipboardThenBackUpWithBothMessages) {
    StartProgram();
    // An 80-character first line: 40 'a' then 40 'b'. The snippet's name is its first 50
    // characters, 40 'a' and 10 'b', which is how RowNamed finds it at the end.
    const std::string line = std::string(40, 'a') + std::string(40, 'b');
    const fs::path clip = GetTemporaryHome() / "clip.txt";
    std::ofstream(clip) << line << "\nsecond line";
    // xclip with -quiet stays in the foreground and serves the clipboard for as long as owner
    // lives; the wait below holds until the clipboard reads back exactly.
    Subprocess owner({"xclip", "-quiet", "-selection", "clipboard", "-i", clip.string()});
    ASSERT_TRUE(WaitUntil(
        [&] {
            return RunCommand({"xclip", "-o", "-selection", "clipboard"}, 2s) == line + "\nsecond line";
        },
        10s));

    // Ctrl+N: the first 50 characters, Save enabled; Enter makes a Text snippet at the end of the top level.
    RunCommand({"xdotool", "windowactivate", "--sync", window});
    Key("Home");
    Key("ctrl+n");
    ASSERT_FALSE(Await("^Quillmere : Snippet$").empty()) << "the new-snippet dialog";
    SleepMs(300); // paint only, for the screenshot
    TakeScreenshot("e2e_snippet_new_item");
    Key("Return");
    ASSERT_TRUE(Gone("^Quillmere : Snippet$"));
    ASSERT_FALSE(Await("^Snippet$").empty()) << "the editor of the new snippet";
    SleepMs(300);
    TakeScreenshot("e2e_snippet_editor");
    // Kept for the lookup after the program ends.
    const std::string title = line.substr(0, 50);
    Key("Escape");
    ASSERT_TRUE(Gone("^Snippet$"));

    // Back up: the success message; Return takes Cancel, the default.
    BackUp();
    std::string box = AwaitBox();
    ASSERT_FALSE(box.empty()) << "the success message";
    SleepMs(300);
    TakeScreenshot("e2e_snippet_backup_done");
    Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return HasGone(box); }, 15s));
    size_t count = 0;
    // Exactly one file must be made; rfind at position 0 is a prefix test, so each name must begin
    // with "work backup ".
    for (const auto& entry : fs::directory_iterator(backups)) {
        ++count;
        EXPECT_EQ(entry.path().filename().string().rfind("work backup ", 0), 0u) << entry.path();
        EXPECT_EQ(entry.path().extension(), ".sdb");
    }
    EXPECT_EQ(count, 1u);
    // Waits more than a second so that a late call to xdg-open would already have written record
    // before its absence is checked.
    SleepMs(1100);
    EXPECT_FALSE(fs::exists(record)) << "Cancel opened nothing";

    // Again, with OK: the folder opens through xdg-open.
    BackUp();
    box = AwaitBox();
    ASSERT_FALSE(box.empty());
    Key("alt+o");
    ASSERT_TRUE(WaitUntil([&] { return HasGone(box); }, 15s));
    // Waiting for whole lines avoids reading the record while the script is still writing it.
    ASSERT_TRUE(WaitUntil([&] { return HoldsWholeLines(record); }, 10s));
    EXPECT_EQ(ReadFile(record), backups.string() + "\n");

    // The backup folder cannot be made: "Backup failed".
    fs::remove_all(backups);
    // A regular file in place of the folder, so the folder cannot be created and the backup fails.
    std::ofstream(backups) << "in the way";
    BackUp();
    // The provider's log entry ("Can't backup database ...") comes first, in a window of its own; then the box
    // titled "Message".
    auto anyWindow = [](const std::string& title) {
        const auto ids = RunCommand({"xdotool", "search", "--all", "--onlyvisible", "--name", title});
        return ids && !ids->empty() ? ids->substr(0, ids->find('\n')) : std::string();
    };
    std::string message;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Within the same poll, a log window that turns up is screenshotted and dismissed, and
            // the wait for the "Message" box goes on; if no log window appears, the poll just
            // keeps looking for the box.
            const std::string error = anyWindow("^Quillmere Error$");
            if (!error.empty()) {
                TakeScreenshot("e2e_snippet_backup_failed_log");
                RunCommand({"xdotool", "windowactivate", "--sync", error, "key", "Return"});
                WaitUntil([&] { return anyWindow("^Quillmere Error$").empty(); }, 5s);
            }
            return !(message = Window(program->GetPid(), "^Message$")).empty();
        },
        20s))
        << "the failure message; shown: " << Titles();
    SleepMs(300);
    TakeScreenshot("e2e_snippet_backup_failed");
    RunCommand({"xdotool", "windowactivate", "--sync", message, "key", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return Window(program->GetPid(), "^Message$").empty(); }, 10s));

    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(15s), 0);
    program.reset();
    // Read only after the program has ended and been reset, so whatever it wrote is already in the
    // file.
    const auto row = RowNamed(file, title);
    ASSERT_TRUE(row) << "the new snippet was stored";
    EXPECT_EQ(row->type, 2);
    EXPECT_EQ(row->pid, 0);
    EXPECT_EQ(row->pos, 4) << "at the end of its folder";
    EXPECT_EQ(row->data, line + "\nsecond line") << "the editor stored the clipboard text at once";
}

TEST_F(SnippetWindowsE2ETest, TheEditorsOfRichTextAndClipSnippetsAndTheDateFormatDialog) {
    {
        wxSQLite3Database db;
        db.Open(wxString::FromUTF8(file.string()));
        // Three rows are added at the top level (pid 0) at positions 4, 5 and 6: a rich-text
        // snippet whose RTF escapes the braces of {{DATE}}, then a picture clip and a files clip.
        // The key presses below move through them in this order.
        db.ExecuteUpdate("INSERT INTO common (pid, pos, type, name, data, description) VALUES (0, 4, 1, 'Dated', "
                         "'{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\pard\\f0\\fs24 Today: \\b "
                         "\\{\\{DATE\\}\\}\\b0  plain\\par}', 'Today: {{DATE}} plain')");
        wxSQLite3Statement clip = db.PrepareStatement(
            "INSERT INTO common (pid, pos, type, name, data, description) VALUES (0, ?, 4, ?, ?, ?)");
        clip.Bind(1, 5);
        clip.Bind(2, "Picture");
        // A 900x300 24-bit DIB stored as a CF_DIB clip; the description is the text given for it.
        const wxMemoryBuffer picture = StoredClip(CF_DIB, Dib24(900, 300));
        clip.Bind(3, static_cast<const unsigned char*>(picture.GetData()), static_cast<int>(picture.GetDataLen()));
        clip.Bind(4, "Image 900x300");
        clip.ExecuteUpdate();
        wxArrayString names;
        names.Add("/home/user/Documents/report.pdf");
        names.Add("/home/user/Pictures/holiday photo.jpg");
        const wxMemoryBuffer drop = qm::MakeDropFiles(names);
        const wxMemoryBuffer files =
            StoredClip(CF_HDROP, std::string(static_cast<const char*>(drop.GetData()), drop.GetDataLen()));
        // Reset lets the same prepared statement be bound again for the second clip row.
        clip.Reset();
        clip.Bind(1, 6);
        clip.Bind(2, "Files");
        clip.Bind(3, static_cast<const unsigned char*>(files.GetData()), static_cast<int>(files.GetDataLen()));
        clip.Bind(4, "two files");
        clip.ExecuteUpdate();
    }
    StartProgram();
    RunCommand({"xdotool", "mousemove", "--sync", "0", "0"});

    // The rich-text editor, inverted, and the date-format dialog from its Macro menu.
    Key("Home");
    for (int i = 0; i < 3; ++i)
        Key("Down");
    Key("F2");
    ASSERT_FALSE(Await("^Snippet$").empty()) << "the rich-text editor";
    SleepMs(300);
    TakeScreenshot("e2e_snippet_editor_rich_inverted");
    // Alt+M opens the Macro menu, Right enters its submenu and End picks the last entry, so this
    // sequence depends on that menu's layout.
    Key("alt+m");
    SleepMs(300);
    Key("Right");
    SleepMs(200);
    Key("End");
    Key("Return");
    ASSERT_FALSE(Await("^Quillmere: EXTIME$").empty()) << "the date-format dialog";
    SleepMs(300);
    TakeScreenshot("e2e_snippet_extime");
    // Ctrl+A selects the dialog's text so that the typed format replaces it; the 30 ms delay
    // between keys gives the dialog time to take each one.
    Key("ctrl+a");
    RunCommand({"xdotool", "type", "--delay", "30", "%d.%m.%Y"});
    SleepMs(200);
    Key("Return");
    ASSERT_TRUE(Gone("^Quillmere: EXTIME$"));
    Await("^Snippet$");
    // Ctrl+Enter saves and closes, so the format chosen in the dialog reaches the stored data that
    // is checked at the end.
    Key("ctrl+Return");
    ASSERT_TRUE(Gone("^Snippet$")) << "Ctrl+Enter saved and closed";

    // The clip editors.
    RunCommand({"xdotool", "windowactivate", "--sync", window});
    Key("Down");
    Key("F2");
    ASSERT_FALSE(Await("^Snippet$").empty()) << "the clip editor with a picture";
    SleepMs(300);
    TakeScreenshot("e2e_snippet_clip_editor_picture");
    Key("Escape");
    ASSERT_TRUE(Gone("^Snippet$"));
    RunCommand({"xdotool", "windowactivate", "--sync", window});
    Key("Down");
    Key("F2");
    ASSERT_FALSE(Await("^Snippet$").empty()) << "the clip editor with files";
    SleepMs(300);
    TakeScreenshot("e2e_snippet_clip_editor_files");
    Key("Escape");
    ASSERT_TRUE(Gone("^Snippet$"));

    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(15s), 0);
    program.reset();
    const auto dated = RowNamed(file, "Dated");
    ASSERT_TRUE(dated);
    // The macro with the typed format and a trailing space must be in the stored RTF.
    EXPECT_NE(dated->data.find("EXTIME %d.%m.%Y "), std::string::npos) << dated->data;
}

} // namespace
