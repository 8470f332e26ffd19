// Saving clips to files in the real program: xclip copies texts with CR LF, a lone CR and a lone LF, a file list and
// a PNG; Ctrl+A and Ctrl+Shift+S open the export wizard, whose buttons are pressed through the accessibility bus.
// The files are read byte by byte, by python3 as strict UTF-8, and the pictures by ImageMagick.
#include "common/AtspiDriver.h"
#include "common/ProgramConfig.h"
#include "common/ProgramUnderTest.h"
#include "common/Screenshot.h"
#include "common/SessionBus.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <wx/image.h>
#include <wx/wxsqlite3.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;
using namespace qm::test;
using namespace std::chrono_literals;

namespace {

// Both wizard helpers look the wizard up by this exact title; xdotool gets the escaped pattern
// below instead.
const char* const kWizard = "Save to file(s) wizard";
const char* const kWizardPattern = "^Save to file\\(s\\) wizard$"; // for xdotool, which takes a regular expression
// The separator line expected right after the blank line that ends the single export file's
// header.
const char* const kRule = "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=";

// Assumes XDG_DATA_HOME is set before any call, since its value is used without a null check.
fs::path DataFolder() {
    return fs::path(std::getenv("XDG_DATA_HOME")) / "Quillmere";
}

// A missing or unreadable file gives an empty string, which the waits on the xdg-open record rely
// on before the record exists.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The id and type columns of one row of the log table; CopyClips checks that the fifth clip's type
// is 5.
struct Row {
    int id;
    int type;
};

// Opens the history read-only with a 2 s busy timeout while the program may be writing to it. Any
// SQLite error, such as the database not existing yet, yields an empty list, so the polling in
// Offer simply tries again.
std::vector<Row> ReadRows() {
    std::vector<Row> rows;
    try {
        wxSQLite3Database db;
        db.Open(wxString::FromUTF8((DataFolder() / "vorbel.db").string()), wxEmptyString, WXSQLITE_OPEN_READONLY);
        db.SetBusyTimeout(2000);
        // Ordering by id makes rows[0] to rows[4] follow the order in which the clips were copied.
        wxSQLite3ResultSet r = db.ExecuteQuery("SELECT id, type FROM log ORDER BY id");
        while (r.NextRow())
            rows.push_back({r.GetInt(0), r.GetInt(1)});
    } catch (const wxSQLite3Exception&) {
        // Drops any rows read before the error, so a caller never sees a partial count.
        rows.clear();
    }
    return rows;
}

// The only entry of a folder whose name starts with `prefix`; empty when there is none or more than one.
fs::path OnlyEntry(const fs::path& folder, const std::string& prefix) {
    fs::path found;
    int n = 0;
    std::error_code ec;
    // The error_code overload makes a missing folder yield no entries instead of throwing, so the
    // result is then empty.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            found = entry.path();
            ++n;
        }
    return n == 1 ? found : fs::path();
}

class ExportE2ETest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(DataFolder());
        bus = std::make_unique<PrivateSessionBus>();
        ASSERT_TRUE(bus->IsStarted()) << "dbus-daemon did not start";
        // The parent of every export target and of the XPM saved at the end.
        out = MakeTempDir("exports");
        // xdg-open that only writes down what it was given.
        const fs::path bin = MakeTempDir("bin");
        record = MakeTempDir("record") / "xdg-open.txt";
        // Each call appends its arguments as one line, so the record can be compared line by line
        // with the expected paths.
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << record.string() << "'\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        // Prepended to PATH so the program finds the recording script before any other xdg-open.
        setenv("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str(), 1);
    }

    // Releases the clipboard owners first, then stops the program, and only then shuts down the
    // bus it was started with.
    void TearDown() override {
        for (auto& owner : owners)
            owner.reset();
        if (program && program->IsStarted()) {
            program->Signal(SIGTERM);
            program->Wait(10s);
        }
        bus.reset();
    }

    // Writes the config with the given export folder, then waits for a main window titled
    // Quillmere and for the history database.
    void StartProgram(const fs::path& exportFolder) {
        std::ofstream(DataFolder() / "quillmere.cfg")
            << "[Options]\nConfigOK=1\nMinimizeOnRun=0\nHideWindowAfter=0\n[Options/Export]\nFolder="
            << exportFolder.string() << "\n[Stat]\nWizard=1\n"
            << kLanguageAnswered;
        program = std::make_unique<Subprocess>(std::vector<std::string>{QM_PROGRAM_PATH});
        ASSERT_TRUE(program->IsStarted());
        ASSERT_TRUE(WaitUntil([&] { return !Window("^Quillmere").empty(); }, 20s)) << "no main window";
        ASSERT_TRUE(WaitUntil([] { return fs::exists(DataFolder() / "vorbel.db"); }, 15s));
    }

    // The first window id that xdotool prints; empty when nothing matches or the command fails.
    std::string Window(const std::string& title) {
        const auto ids = RunCommand({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                     std::to_string(program->GetPid()), "--name", title});
        return ids && !ids->empty() ? ids->substr(0, ids->find('\n')) : std::string();
    }

    // Each xclip -quiet keeps running as the owner. Waiting until exactly `rows` clips exist makes
    // sure each clip is captured before the next copy replaces it; otherwise the counts would
    // shift.
    void Offer(const fs::path& path, const std::string& target, size_t rows) {
        owners.push_back(std::make_unique<Subprocess>(
            std::vector<std::string>{"xclip", "-quiet", "-selection", "clipboard", "-t", target, path.string()}));
        ASSERT_TRUE(owners.back()->IsStarted());
        ASSERT_TRUE(WaitUntil([&] { return ReadRows().size() == rows; }, 15s)) << "clip " << rows;
    }

    fs::path WriteTemp(const std::string& name, const std::string& bytes) {
        // A fresh temporary folder for each call, so fixed names such as "1" never collide.
        const fs::path file = MakeTempDir("clip") / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    // Five clips, oldest first: three texts, a file list, a 16 x 16 PNG in four colours.
    void CopyClips() {
        Offer(WriteTemp("1", "Report: Q1/Q2 figures and totals\r\nsecond line"), "UTF8_STRING", 1);
        Offer(WriteTemp("2", "lone\rCR"), "UTF8_STRING", 2);
        Offer(WriteTemp("3", "lone\nLF \xC3\xBC\xE2\x82\xAC"), "UTF8_STRING", 3);
        listed = WriteTemp("listed file.txt", "x");
        // A uri-list naming one real file, ended with CR LF.
        Offer(WriteTemp("uris", "file://" + listed.string() + "\r\n"), "text/uri-list", 4);
        // Registers the PNG handler only when it is missing, so it is never added twice.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        // Four 8 x 8 quarters in different colours; samePicture samples them at their centres
        // (4,4), (12,4), (4,12) and (12,12).
        wxImage picture(16, 16);
        picture.SetRGB(wxRect(0, 0, 8, 8), 220, 20, 20);
        picture.SetRGB(wxRect(8, 0, 8, 8), 255, 255, 255);
        picture.SetRGB(wxRect(0, 8, 8, 8), 20, 20, 220);
        picture.SetRGB(wxRect(8, 8, 8, 8), 20, 200, 20);
        png = MakeTempDir("png") / "quarters.png";
        ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(png.string()), wxBITMAP_TYPE_PNG));
        Offer(png, "image/png", 5);
        // Kept for the test, which builds expected file names from these ids.
        rows = ReadRows();
        ASSERT_EQ(rows.size(), 5u);
        ASSERT_EQ(rows[4].type, 5);
    }

    // --clearmodifiers keeps held modifiers from changing the keys sent.
    void Key(const std::string& keys) { RunCommand({"xdotool", "key", "--clearmodifiers", keys}); }

    // Brings the main window up with its list focused.
    void FocusList() {
        const std::string main = Window("^Quillmere");
        ASSERT_FALSE(main.empty());
        RunCommand({"xdotool", "windowactivate", "--sync", main});
        SleepMs(200);
    }

    // Defaults to push buttons; the layout choice is pressed with the "radio button" role.
    bool Press(const std::string& name, const std::string& role = "push button") {
        return AtspiPress(program->GetPid(), kWizard, name, role);
    }

    std::string Labels() { return AtspiLabels(program->GetPid(), kWizard); }

    // Opens the wizard over all clips, chooses separate files when asked (and the picture format by its index in the
    // list), and runs the export; the result texts.
    std::string Export(bool separate, int imageFormat = 0) {
        FocusList();
        Key("ctrl+a");
        Key("ctrl+shift+s");
        EXPECT_TRUE(WaitUntil([&] { return !Window(kWizardPattern).empty(); }, 15s)) << "no export wizard";
        if (separate) {
            EXPECT_TRUE(Press("Separate files - one file per clip", "radio button"));
        }
        if (imageFormat > 0) {
            SleepMs(300); // the format list is enabled on the next idle
            // Index 1 is BMP and 2 is JPEG, as the loop below uses them; 0 keeps the default,
            // which gives .png.
            EXPECT_TRUE(AtspiChoose(program->GetPid(), kWizard, imageFormat));
        }
        EXPECT_TRUE(Press("Next >"));
        EXPECT_TRUE(Press("Next >"));
        std::string labels;
        WaitUntil([&] { return (labels = Labels()).find(" clips were exported to:") != std::string::npos; }, 20s);
        return labels;
    }

    // The screenshot is taken before Finish so it shows the result page; waiting for the window to
    // close keeps the next Export from finding the old wizard.
    void Finish(const std::string& screenshot) {
        TakeScreenshot(screenshot);
        EXPECT_TRUE(Press("Finish"));
        EXPECT_TRUE(WaitUntil([&] { return Window(kWizardPattern).empty(); }, 10s));
    }

    std::unique_ptr<Subprocess> program;
    std::vector<std::unique_ptr<Subprocess>> owners;
    std::vector<Row> rows;
    fs::path out, listed, png, record;
    std::unique_ptr<PrivateSessionBus> bus;
};

} // namespace

TEST_F(ExportE2ETest, FailureThenOneFileThenSeparateFilesThenOnePicture) {
    if (!HasAtspiDriver()) {
        GTEST_SKIP() << "python3-gi is missing";
    }
    // The chosen folder is a regular file at first: nothing can be written below it.
    const fs::path folder = out / "plain";
    // A regular file where the folder should be, so every write below it fails.
    std::ofstream(folder) << "x";
    StartProgram(folder);
    CopyClips();

    std::string labels = Export(true);
    EXPECT_NE(labels.find("Export failed"), std::string::npos) << labels;
    EXPECT_NE(labels.find("0 of 5 clips were exported to:"), std::string::npos) << labels;
    EXPECT_NE(labels.find("5 clips could not be exported."), std::string::npos) << labels;
    EXPECT_TRUE(fs::is_regular_file(folder));
    Finish("e2e_export_failed");

    // Now a folder: the single file, without the picture.
    fs::remove(folder);
    fs::create_directory(folder);
    // 4 of 5, because the picture is left out of the single text file.
    labels = Export(false);
    EXPECT_NE(labels.find("Export completed successfully"), std::string::npos) << labels;
    EXPECT_NE(labels.find("4 of 5 clips were exported to:"), std::string::npos) << labels;
    EXPECT_TRUE(Press("Open file"));
    EXPECT_TRUE(Press("Open folder"));
    // True once the record holds two newlines, as the first and last '\n' then differ. For example
    // "a\n" gives the same position and "a\nb\n" does not, so both the file and the folder have
    // been recorded.
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(record).find('\n') != ReadFile(record).rfind('\n'); }, 10s));
    Finish("e2e_export_single_file");
    const fs::path single = OnlyEntry(folder, "QuillmereExport-");
    ASSERT_FALSE(single.empty());
    EXPECT_EQ(ReadFile(record), single.string() + "\n" + folder.string() + "\n") << "the file, then its folder";
    // Removed so the next HoldsWholeLines wait sees only the lines written after this point.
    fs::remove(record);
    EXPECT_EQ(single.extension(), ".txt");
    EXPECT_EQ(single.filename().string().find(':'), std::string::npos) << "time colons become dots";
    const std::string bytes = ReadFile(single);
    const std::string head = "\tSaved from Quillmere ";
    ASSERT_EQ(bytes.rfind(head, 0), 0u);
    // The date line ends at the first blank line; everything after it must match exactly.
    const size_t dateEnd = bytes.find("\r\n\r\n");
    ASSERT_NE(dateEnd, std::string::npos);
    // The lone CR is dropped ("loneCR"), the lone LF becomes CR LF, and the file list is written
    // as its description followed by the path.
    EXPECT_EQ(bytes.substr(dateEnd), std::string("\r\n\r\n") + kRule + "\r\n\r\n" +
                                         "Report: Q1/Q2 figures and totals\r\nsecond line\r\n\r\n" + "loneCR\r\n\r\n" +
                                         "lone\r\nLF \xC3\xBC\xE2\x82\xAC\r\n\r\n" +
                                         "List of copied files:\r\n\r\n\r\n" + listed.string() + "\r\n\r\n");
    // Checks for no BOM, then a strict decode, then no CR without a following LF and no LF without
    // a preceding CR. Any failed assertion or decode error ends the script with an error.
    const char* check = "import re, sys\n"
                        "data = open(sys.argv[1], 'rb').read()\n"
                        "assert not data.startswith(b'\\xef\\xbb\\xbf'), 'BOM'\n"
                        "text = data.decode('utf-8', 'strict')\n"
                        "assert not re.search(r'\\r(?!\\n)|(?<!\\r)\\n', text), 'bare CR or LF'\n";
    EXPECT_TRUE(RunCommand({"/usr/bin/python3", "-c", check, single.string()})) << "strict UTF-8, CR LF only";

    // Separate files in a subfolder named like the single file, without ".txt".
    labels = Export(true);
    // 5 of 5 this time, because separate files include the picture.
    EXPECT_NE(labels.find("5 of 5 clips were exported to:"), std::string::npos) << labels;
    EXPECT_TRUE(Press("Open folder"));
    EXPECT_TRUE(WaitUntil([&] { return HoldsWholeLines(record); }, 10s));
    Finish("e2e_export_separate_files");
    // Takes the export subfolder (the last match found) and gives it a fixed name; it returns
    // empty when there is none.
    const auto takeSubfolder = [&](const std::string& as) {
        fs::path sub;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_directory() && entry.path().filename().string().rfind("QuillmereExport-", 0) == 0)
                sub = entry.path();
        if (sub.empty())
            return sub;
        // Renamed, so that the next export (maybe within the same second) makes a fresh one.
        fs::rename(sub, folder / as);
        return folder / as;
    };
    const std::string opened = ReadFile(record);
    const fs::path sub = takeSubfolder("png");
    ASSERT_FALSE(sub.empty());
    // xdg-open was given the new subfolder, not the export folder itself.
    EXPECT_EQ(opened.rfind((folder / "QuillmereExport-").string(), 0), 0u) << "the subfolder: " << opened;
    // For example, an id of 1 gives "1.Report_ Q1_Q2 figure.txt": the expected name shows ':' and
    // '/' as '_' and the description cut to twenty characters.
    const auto name = [&](int i, const std::string& rest) { return sub / (std::to_string(rows[i].id) + rest); };
    EXPECT_EQ(ReadFile(name(0, ".Report_ Q1_Q2 figure.txt")),
              "Report: Q1/Q2 figures and totals\r\nsecond line\r\n\r\n");
    // The other names are not predicted; the id and its dot find the file.
    EXPECT_EQ(ReadFile(OnlyEntry(sub, std::to_string(rows[1].id) + ".")), "loneCR\r\n\r\n");
    // A list of files is written as its description, with no empty line after it.
    EXPECT_EQ(ReadFile(OnlyEntry(sub, std::to_string(rows[3].id) + ".")),
              "List of copied files:\r\n\r\n\r\n" + listed.string());
    // ImageMagick decodes the picture: the source's size, and its pixels (JPEG: the quarters' middles, near).
    const auto samePicture = [&](const fs::path& picture, bool exact) {
        EXPECT_EQ(RunCommand({"identify", "-format", "%wx%h", picture.string()}).value_or(""), "16x16") << picture;
        if (exact) {
            // compare with AE counts the pixels that differ; the check expects a successful exit,
            // meaning identical pixels.
            EXPECT_TRUE(RunCommand({"compare", "-metric", "AE", png.string(), picture.string(), "null:"}))
                << "the same pixels: " << picture;
            return;
        }
        // Sampling the quarters' centres keeps away from the blurred edges in the JPEG; each
        // channel may differ by 24.
        for (const auto& [x, y, rgb] : {std::tuple<int, int, std::array<int, 3>>{4, 4, {220, 20, 20}},
                                        {12, 4, {255, 255, 255}},
                                        {4, 12, {20, 20, 220}},
                                        {12, 12, {20, 200, 20}}}) {
            const std::string at = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
            // The fx expressions print each channel scaled to 0 to 255 as whole numbers.
            const std::string format =
                "%[fx:int(255*" + at + ".r)] %[fx:int(255*" + at + ".g)] %[fx:int(255*" + at + ".b)]";
            std::istringstream values(
                RunCommand({"convert", picture.string(), "-format", format, "info:"}).value_or(""));
            // Starting at -1 makes an unreadable answer fail all three checks.
            int r = -1, g = -1, b = -1;
            values >> r >> g >> b;
            EXPECT_NEAR(r, rgb[0], 24) << picture << " at " << x << "," << y;
            EXPECT_NEAR(g, rgb[1], 24) << picture << " at " << x << "," << y;
            EXPECT_NEAR(b, rgb[2], 24) << picture << " at " << x << "," << y;
        }
    };
    const fs::path picture = OnlyEntry(sub, std::to_string(rows[4].id) + ".");
    ASSERT_EQ(picture.extension(), ".png");
    samePicture(picture, true);
    // The other two formats of the list: Windows bitmap exactly, JPEG within a tolerance.
    for (const auto& [index, extension, exact] :
         {std::tuple<int, std::string, bool>{1, ".bmp", true}, {2, ".jpg", false}}) {
        labels = Export(true, index);
        EXPECT_NE(labels.find("5 of 5 clips were exported to:"), std::string::npos) << labels;
        Finish("e2e_export_separate_files" + extension);
        // Renamed to "bmp" or "jpg", so the next export cannot reuse this subfolder.
        const fs::path again = takeSubfolder(extension.substr(1));
        ASSERT_FALSE(again.empty());
        const fs::path other = OnlyEntry(again, std::to_string(rows[4].id) + ".");
        EXPECT_EQ(other.extension(), extension);
        samePicture(other, exact);
    }

    // One picture: the list's last clip alone, saved through the file dialog as XPM.
    FocusList();
    // End moves to the last clip, the picture, so Ctrl+Shift+S opens a file dialog instead of the
    // wizard.
    Key("End");
    Key("ctrl+shift+s");
    ASSERT_TRUE(WaitUntil([&] { return !Window("Select a file").empty(); }, 15s));
    SleepMs(300);
    const fs::path xpm = out / "single.xpm";
    // Selects the name already in the field, so the typed path replaces it.
    Key("ctrl+a");
    RunCommand({"xdotool", "type", "--delay", "10", xpm.string()});
    Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(xpm); }, 15s));
    // The saved XPM must match the source pixels exactly.
    samePicture(xpm, true);
}
