// The real program's main window against programs we did not write: every clipboard change of xclip and xsel
// becomes a history row (text, HTML, a picture, a file list), quick bursts keep their last content, spaced copies are
// all kept in order; "/Options/AlwaysOnTop" gives a window above the others; SIGTERM ends it with its options saved.
// Screenshots of the main window in both looks.
#include "common/Screenshot.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/wxsqlite3.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace qm::test;
using namespace std::chrono_literals;

namespace {

fs::path DataFolder() {
    return fs::path(std::getenv("XDG_DATA_HOME")) / "Quillmere";
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A configuration past the first-start questions, with the window shown at start, plus `options` lines. No tray
// icon: without a tray host on the test display, looking for one is not what these tests are about.
void WriteConfig(const std::string& options, int theme = 1) {
    const fs::path folder = DataFolder();
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(folder / "quillmere.cfg")
        << "[Options]\nConfigOK=1\nMinimizeOnRun=0\nShowIconInSystray=0\nTheme=" << theme << "\n"
        << options << "[Options/Localization]\nLanguageStr=en\n[Stat]\nWizard=1\n";
    fs::permissions(folder / "quillmere.cfg", fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
}

struct Row {
    int type = 0;
    std::string title;
    bool operator==(const Row&) const = default;
};

// The history's rows, oldest first; empty while the file cannot be read.
std::vector<Row> Rows() {
    std::vector<Row> rows;
    const fs::path file = DataFolder() / "vorbel.db";
    if (!fs::exists(file))
        return rows;
    try {
        wxSQLite3Database db;
        db.Open(wxString::FromUTF8(file.string()), wxString(), WXSQLITE_OPEN_READONLY);
        db.SetBusyTimeout(2000);
        wxSQLite3ResultSet result = db.ExecuteQuery("SELECT type, title FROM log ORDER BY id");
        while (result.NextRow())
            rows.push_back({result.GetInt(0), result.GetAsString(1).utf8_string()});
        db.Close();
    } catch (const wxSQLite3Exception&) {
        rows.clear();
    }
    return rows;
}

std::vector<int> Types(const std::vector<Row>& rows) {
    std::vector<int> types;
    for (const Row& r : rows)
        types.push_back(r.type);
    return types;
}

// Starts `command` in a shell (a writer of the clipboard) without waiting for it. Its output goes nowhere: the
// writers stay behind to serve the clipboard, and must not hold the test's output open.
std::unique_ptr<Subprocess> Shell(const std::string& command) {
    return std::make_unique<Subprocess>(std::vector<std::string>{"sh", "-c", "(" + command + ") >/dev/null 2>&1"});
}

bool Copy(const std::string& command) {
    auto writer = Shell(command);
    return writer->Wait(5s) == 0;
}

std::string MainWindow(pid_t pid) {
    auto ids = RunCommand(
        {"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(pid), "--name", "^Quillmere( |$)"});
    return ids && !ids->empty() ? ids->substr(0, ids->find('\n')) : std::string();
}

class MainWindowE2E : public ::testing::Test {
protected:
    void Start() {
        program = std::make_unique<Subprocess>(std::vector<std::string>{QM_PROGRAM_PATH});
        ASSERT_TRUE(program->IsStarted());
        ASSERT_TRUE(WaitUntil([&] { return !(window = MainWindow(program->GetPid())).empty(); }, 20s));
        // The history is open once the capture at load has had its chance.
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(DataFolder() / "vorbel.db"); }, 10s));
    }

    void TearDown() override {
        if (program && !program->Wait(1ms)) {
            program->Signal(SIGTERM);
            program->Wait(10s);
        }
    }

    // Waits until the history holds `count` rows.
    bool WaitForRows(size_t count) {
        return WaitUntil([&] { return Rows().size() >= count; }, 5s);
    }

    std::unique_ptr<Subprocess> program;
    std::string window;
};

} // namespace

TEST_F(MainWindowE2E, TextHtmlAPictureAndAFileListFromXclipAndXselBecomeRows) {
    WriteConfig("");
    Start();
    const size_t before = Rows().size();

    const fs::path picture = MakeTempDir("picture") / "red.png";
    {
        wxImage image(24, 16);
        image.SetRGB(wxRect(0, 0, 24, 16), 200, 30, 30);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(picture.string()), wxBITMAP_TYPE_PNG));
    }
    const std::vector<std::string> writers = {
        "printf 'from xclip' | xclip -selection clipboard",
        "printf 'from xsel' | xsel --clipboard --input",
        "printf '<b>bold</b> words' | xclip -selection clipboard -t text/html",
        "xclip -selection clipboard -t image/png -i '" + picture.string() + "'",
        "printf 'file:///etc/hostname\\nfile:///etc/os-release\\n' | xclip -selection clipboard -t text/uri-list",
    };
    for (size_t i = 0; i < writers.size(); ++i) {
        ASSERT_TRUE(Copy(writers[i])) << writers[i];
        EXPECT_TRUE(WaitForRows(before + i + 1)) << writers[i];
    }
    std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), before + writers.size());
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(Types(rows), (std::vector<int>{1, 1, 3, 5, 4}));
    EXPECT_EQ(rows[0].title, "from xclip");
    EXPECT_EQ(rows[1].title, "from xsel");

    // What the user sees: the list with the new clips.
    SleepMs(300);
    TakeScreenshot("main-window");
}

TEST_F(MainWindowE2E, AQuickBurstKeepsItsLastContentAndSpacedCopiesAreAllKeptInOrder) {
    WriteConfig("");
    Start();
    ASSERT_TRUE(Copy("printf 'start' | xclip -selection clipboard"));
    ASSERT_TRUE(WaitUntil([&] { return !Rows().empty() && Rows().back().title == "start"; }, 5s));
    SleepMs(300);

    // Five writes 30 ms apart by one program (xclip writes arrive some 70 ms apart at the quickest, and separate
    // writers started 30 ms apart may take the clipboard in another order on a busy machine).
    std::vector<std::string> burst{QM_CLIP_OWNER_PATH, "--sequence=30"};
    for (int i = 1; i <= 5; ++i)
        burst.push_back("UTF8_STRING=burst " + std::to_string(i));
    Subprocess writer(burst);
    std::string last;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto rows = Rows();
            last = rows.empty() ? "" : rows.back().title;
            return last == "burst 5";
        },
        5s))
        << last;
    // Whatever was kept of the burst came in the order it was written.
    std::vector<std::string> kept;
    for (const Row& r : Rows())
        if (r.title.rfind("burst ", 0) == 0)
            kept.push_back(r.title);
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    EXPECT_LE(kept.size(), 5u);
    SleepMs(300);

    // Ten writes at least 200 ms apart: ten rows in order. Each write waits for the one before it to be in the
    // history: on a busy machine a late xclip would otherwise come close behind the one before and the next would
    // replace it inside the listener's 150 ms window, which is a quick burst, not spaced copies.
    const size_t before = Rows().size();
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) {
        const auto started = std::chrono::steady_clock::now();
        const std::string text = "spaced " + std::to_string(i);
        expected.push_back(text);
        ASSERT_TRUE(Copy("printf '" + text + "' | xclip -selection clipboard"));
        EXPECT_TRUE(WaitUntil(
            [&] {
                const auto rows = Rows();
                last = rows.empty() ? "" : rows.back().title;
                return last == text;
            },
            5s))
            << text << " never became the newest row; it is " << last;
        std::this_thread::sleep_until(started + 200ms);
    }
    EXPECT_TRUE(WaitForRows(before + 10));
    std::vector<std::string> titles;
    for (const Row& r : Rows())
        titles.push_back(r.title);
    titles.erase(titles.begin(), titles.begin() + static_cast<std::ptrdiff_t>(std::min(before, titles.size())));
    EXPECT_EQ(titles, expected);
}

TEST_F(MainWindowE2E, AlwaysOnTopIsTheAboveStateAndSigtermEndsWithTheOptionsSaved) {
    WriteConfig("AlwaysOnTop=1\n", 2);
    Start();
    EXPECT_TRUE(WaitUntil(
        [&] {
            auto state = RunCommand({"xprop", "-id", window, "_NET_WM_STATE"});
            return state && state->find("_NET_WM_STATE_ABOVE") != std::string::npos;
        },
        5s));
    ASSERT_TRUE(Copy("printf 'in the dark' | xclip -selection clipboard"));
    EXPECT_TRUE(WaitForRows(1));
    SleepMs(300);
    TakeScreenshot("main-window-dark");
    // A deleted clip is counted towards the next vacuum, and the count outlives the session.
    RunCommand({"xdotool", "windowactivate", "--sync", window});
    RunCommand({"xdotool", "key", "End", "ctrl+Delete"});
    EXPECT_TRUE(WaitUntil([] { return Rows().empty(); }, 5s));

    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(10s), 0);
    const std::string config = ReadFile(DataFolder() / "quillmere.cfg");
    EXPECT_NE(config.find("CountDeletedItems=1"), std::string::npos) << config;
    // Written only by the window's own save on the way out.
    EXPECT_NE(config.find("CurrentTabNumber=0"), std::string::npos) << config;
    EXPECT_NE(config.find("AlwaysOnTop=1"), std::string::npos) << config;
    EXPECT_NE(config.find("CountCopy=0"), std::string::npos) << config;
    EXPECT_NE(config.find("[Layout/SelDlg]"), std::string::npos) << config;
    EXPECT_NE(config.find("version=5.72"), std::string::npos) << config;
}

TEST_F(MainWindowE2E, EndUpReturnPastesTheOlderClipIntoZenityAndPutsTheNewerOneBack) {
    // No duplicate check: a capture of the program's own writes would show as a row.
    WriteConfig("NumberOfDuplicateCheck=0\nShowTooltipInMainWindow=0\n");
    Start();
    const size_t before = Rows().size();
    ASSERT_TRUE(Copy("printf 'the older clip' | xclip -selection clipboard"));
    ASSERT_TRUE(WaitForRows(before + 1));
    ASSERT_TRUE(Copy("printf 'the newer clip' | xclip -selection clipboard"));
    ASSERT_TRUE(WaitForRows(before + 2));
    const size_t rows = Rows().size();

    Subprocess zenity({"zenity", "--entry", "--title=QmPasteTarget", "--text=paste here"}, true);
    std::string target;
    ASSERT_TRUE(WaitUntil(
        [&] {
            auto ids = RunCommand({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                   std::to_string(zenity.GetPid()), "--name", "^QmPasteTarget$"});
            target = ids && !ids->empty() ? ids->substr(0, ids->find('\n')) : std::string();
            return !target.empty();
        },
        15s));
    RunCommand({"xdotool", "windowactivate", "--sync", target});
    // The user comes to our window from zenity; the list has the focus.
    RunCommand({"xdotool", "windowactivate", "--sync", window});
    ASSERT_TRUE(WaitUntil(
        [&] {
            return RunCommand({"xdotool", "getactivewindow"}).value_or("") == window + "\n";
        },
        5s));
    SleepMs(200);
    RunCommand({"xdotool", "key", "--clearmodifiers", "End"});
    RunCommand({"xdotool", "key", "--clearmodifiers", "Up"});
    RunCommand({"xdotool", "key", "--clearmodifiers", "Return"});

    // The window hides, the clip goes to zenity, the newer clip comes back on the clipboard.
    EXPECT_TRUE(WaitUntil([&] { return MainWindow(program->GetPid()).empty(); }, 10s));
    ASSERT_FALSE(program->Wait(1ms).has_value()) << "the program ended";
    EXPECT_TRUE(WaitUntil(
        [&] {
            return RunCommand({"xclip", "-o", "-selection", "clipboard"}, 3s).value_or("") == "the newer clip";
        },
        10s));
    RunCommand({"xdotool", "windowactivate", "--sync", target, "key", "--clearmodifiers", "Return"});
    EXPECT_EQ(zenity.Wait(10s), 0);
    EXPECT_EQ(zenity.ReadOutput(), "the older clip\n");
    EXPECT_EQ(Rows().size(), rows);
}
