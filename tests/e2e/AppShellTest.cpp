#include "app/CrashReport.h"
#include "common/ProgramConfig.h"
#include "common/Screenshot.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "common/XdoTool.h"
#include "utility/Utilities.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;
using namespace qm::test;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A copy of the program under another name or in another folder, as a user might install it.
fs::path CopyProgram(const fs::path& folder, const std::string& name) {
    fs::create_directories(folder);
    fs::path copy = folder / name;
    fs::copy_file(QM_PROGRAM_PATH, copy, fs::copy_options::overwrite_existing);
    // An installation carries its resource archive and sounds beside the program.
    const fs::path built = fs::path(QM_PROGRAM_PATH).parent_path();
    fs::copy_file(built / "resource.bin", folder / "resource.bin", fs::copy_options::overwrite_existing);
    if (fs::exists(built / "sounds"))
        fs::copy(built / "sounds", folder / "sounds", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return copy;
}

bool WindowShown(pid_t pid) { return IsWindowShown("^Quillmere( \\(.*\\))?$", pid); }

fs::path DataFolder() {
    return fs::path(std::getenv("XDG_DATA_HOME")) / "Quillmere";
}

std::vector<std::string> CommandLineOf(pid_t pid) {
    std::string raw = ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> argv;
    std::string current;
    for (char c : raw) {
        if (c == '\0') {
            argv.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return argv;
}

bool IsRunning(pid_t pid) {
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// A process this test did not start itself (a relaunched instance), found by its exact command line.
[[maybe_unused]] pid_t FindProcess(const std::vector<std::string>& argv) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        pid_t pid = std::stoi(name);
        if (CommandLineOf(pid) == argv && IsRunning(pid))
            return pid;
    }
    return 0;
}

// The active window is a dialog of process `pid` with a title that matches `title`.
[[maybe_unused]] bool IsActiveDialogOf(pid_t pid, const std::string& title = "^Quillmere$") {
    auto active = RunCommand({"xdotool", "getactivewindow"});
    if (!active || active->empty())
        return false;
    const std::string id = active->substr(0, active->find('\n'));
    auto owner = RunCommand({"xdotool", "getwindowpid", id});
    auto name = RunCommand({"xdotool", "getwindowname", id});
    return owner && name && *owner == std::to_string(pid) + "\n" &&
           std::regex_search(name->substr(0, name->find('\n')), std::regex(title)) && IsDialog(id);
}

// Ends a relaunched instance as the desktop would and waits until it is gone.
[[maybe_unused]] bool EndProcess(pid_t pid) {
    kill(pid, SIGTERM);
    if (WaitUntil([pid] { return !IsRunning(pid); }, std::chrono::seconds(10)))
        return true;
    kill(pid, SIGKILL);
    return false;
}

} // namespace

TEST(AppShell, TheBuildPutsTheResourceArchiveBesideTheProgram) {
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    const wxString url = wxFileSystem::FileNameToURL(
        wxFileName(wxString::FromUTF8((fs::path(QM_PROGRAM_PATH).parent_path() / "resource.bin").string())));
    const wxString about = ReadTextFromZip(url, "about.html");
    for (const char* placeholder : {"%Logo%", "%Ver%", "%Date%", "%HomeLink%", "%ContactUsLink%", "%Year%"})
        EXPECT_TRUE(about.Contains(placeholder)) << placeholder;
    EXPECT_TRUE(LoadImageFromZip(url, "logo.png", wxBITMAP_TYPE_PNG).IsOk());
    EXPECT_TRUE(LoadImageFromZip(url, "congrat.jpeg", wxBITMAP_TYPE_JPEG).IsOk());
    for (const char* name : {"icons\\paste_clipboard.png", "icons\\power-off_red.png", "icons\\cliptype\\clip.png",
                             "rtf\\16\\text_align_justity.png", "buttons\\PlaySound.png"})
        EXPECT_TRUE(LoadImageFromZip(url, name, wxBITMAP_TYPE_PNG).IsOk()) << name;
}

TEST(AppShell, HelpPrintsTheSwitchesWithoutADisplay) {
    auto out = RunCommand({"env", "-u", "DISPLAY", QM_PROGRAM_PATH, "--help"});
    ASSERT_TRUE(out) << "--help must exit with 0";
    EXPECT_NE(out->find("-h, --help"), std::string::npos) << *out;
    EXPECT_NE(out->find("-p, --portable"), std::string::npos);
    EXPECT_NE(out->find("--restart"), std::string::npos);
    EXPECT_NE(out->find("Restart Quillmere, for internal using"), std::string::npos);
    EXPECT_FALSE(RunCommand({"env", "-u", "DISPLAY", QM_PROGRAM_PATH, "--no-such-switch"}));
}

TEST(AppShell, PortableModeKeepsEveryFileBesideTheProgram) {
    const fs::path byName = CopyProgram(MakeTempDir("by name"), "quillmere-portable");
    const fs::path bySwitch = CopyProgram(MakeTempDir("by switch"), "quillmere");
    for (const auto& argv :
         {std::vector<std::string>{byName.string()}, std::vector<std::string>{bySwitch.string(), "-p"}}) {
        Subprocess program(argv);
        ASSERT_TRUE(program.IsStarted());
        ASSERT_TRUE(WaitUntil([&] { return WindowShown(program.GetPid()); }, std::chrono::seconds(15))) << argv[0];
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(std::chrono::seconds(10)), 0);
        const fs::path folder = fs::path(argv[0]).parent_path();
        const std::string config = ReadFile(folder / "quillmere.cfg");
        EXPECT_NE(config.find("ConfigOK=1"), std::string::npos) << argv[0];
        EXPECT_NE(config.find("Runs=1"), std::string::npos) << config;
        EXPECT_TRUE(fs::exists(folder / "quillmere.cfg.bak"));
    }
    EXPECT_FALSE(fs::exists(DataFolder()));
}

TEST(AppShell, ConfigurationWithoutItsFlagIsRestoredAndSavedOnSigterm) {
    AnswerLanguageQuestion();
    auto runOnce = [] {
        Subprocess program({QM_PROGRAM_PATH});
        ASSERT_TRUE(WaitUntil([&] { return WindowShown(program.GetPid()); }, std::chrono::seconds(15)));
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(std::chrono::seconds(10)), 0);
    };
    runOnce();
    EXPECT_EQ(fs::status(DataFolder()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(DataFolder() / "quillmere.cfg").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    std::ofstream(DataFolder() / "quillmere.cfg") << "[Options]\nTheme=2\n";
    std::ofstream(DataFolder() / "quillmere.cfg.bak") << "[Options]\nConfigOK=1\nTitleLength=44\n[Stat]\nRuns=9\n"
                                                      << kLanguageAnswered;
    {
        // The replaced file is kept beside it, and the program says so in a message of its own, answered here.
        Subprocess program({QM_PROGRAM_PATH});
        std::string box;
        ASSERT_TRUE(
            WaitUntil([&] { return !(box = VisibleDialog(program.GetPid())).empty(); }, std::chrono::seconds(15)))
            << "no message about the damaged file";
        RunCommand({"xdotool", "windowactivate", "--sync", box});
        SleepMs(300);
        TakeScreenshot("e2e_damaged_configuration_message");
        RunCommand({"xdotool", "key", "Return"});
        ASSERT_TRUE(WaitUntil([&] { return HasGone(box); }, std::chrono::seconds(10)));
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(std::chrono::seconds(10)), 0);
    }
    EXPECT_EQ(ReadFile(DataFolder() / "quillmere.cfg.damaged"), "[Options]\nTheme=2\n");
    const std::string config = ReadFile(DataFolder() / "quillmere.cfg");
    EXPECT_NE(config.find("TitleLength=44"), std::string::npos) << config;
    EXPECT_NE(config.find("Runs=10"), std::string::npos) << config;
    EXPECT_EQ(config.find("Theme=2"), std::string::npos) << config;
    // Said once: the next start finds a healthy file and keeps no other copy.
    {
        Subprocess program({QM_PROGRAM_PATH});
        ASSERT_TRUE(
            WaitUntil([] { return ReadFile(DataFolder() / "quillmere.cfg").find("Runs=11") != std::string::npos; },
                      std::chrono::seconds(15)));
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(std::chrono::seconds(10)), 0);
    }
    EXPECT_FALSE(fs::exists(DataFolder() / "quillmere.cfg.damaged.2"));
    EXPECT_EQ(ReadFile(DataFolder() / "quillmere.cfg.damaged"), "[Options]\nTheme=2\n");

    // A backup from before the setup wizard was done: a first start, whose wizard waits until the message is
    // answered. The message, with its long paths, is wrapped to a box of usual width.
    std::ofstream(DataFolder() / "quillmere.cfg.bak") << "[Options]\nConfigOK=1\n" << kLanguageAnswered;
    std::ofstream(DataFolder() / "quillmere.cfg") << "[Options]\nTheme=2\n";
    {
        Subprocess program({QM_PROGRAM_PATH});
        std::string box;
        ASSERT_TRUE(
            WaitUntil([&] { return !(box = VisibleDialog(program.GetPid())).empty(); }, std::chrono::seconds(15)))
            << "no message about the damaged file";
        RunCommand({"xdotool", "windowactivate", "--sync", box});
        SleepMs(300);
        TakeScreenshot("e2e_damaged_configuration_message_on_a_first_start");
        EXPECT_LT(ReadWindowGeometry(box).width, 700);
        EXPECT_FALSE(IsWindowShown("^Configuration Wizard for Quillmere$", program.GetPid()));
        RunCommand({"xdotool", "key", "Return"});
        EXPECT_TRUE(WaitUntil([&] { return IsWindowShown("^Configuration Wizard for Quillmere$", program.GetPid()); },
                              std::chrono::seconds(15)));
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(std::chrono::seconds(10)), 0);
    }
    EXPECT_TRUE(fs::exists(DataFolder() / "quillmere.cfg.damaged.2"));
}

TEST(AppShell, CtrlWheelOverTheMainWindowZoomsTheInterfaceFont) {
    AnswerLanguageQuestion();
    Subprocess program({QM_PROGRAM_PATH});
    std::optional<std::string> window;
    ASSERT_TRUE(WaitUntil([&] { return (window = FindWindow("^Quillmere( \\(.*\\))?$", program.GetPid())).has_value(); },
                          std::chrono::seconds(15)));
    const std::string id = *window;
    // The program has the keyboard once it handles its events; keys and wheel notches sent before may go elsewhere.
    ASSERT_TRUE(ActivateWithKeyboard(id));
    // Each zoom step is saved at once.
    const auto zoomedBy = [](const std::string& scale) {
        return ReadFile(DataFolder() / "quillmere.cfg").find("InterfaceFontScale=" + scale) != std::string::npos;
    };
    const auto zoomed = [&] { return zoomedBy("1.1\n"); };
    // Two notches up with Ctrl. A slow start may show the window once more after the first showing, and notches
    // sent in between reach the desktop: the two go again until the window has taken them.
    ASSERT_TRUE(WaitUntil(
        [&] {
            RunCommand({"xdotool", "mousemove", "--window", id, "200", "300"});
            RunCommand({"xdotool", "keydown", "ctrl", "click", "4", "click", "4", "keyup", "ctrl"});
            return WaitUntil([&] { return zoomedBy(""); }, std::chrono::seconds(3));
        },
        std::chrono::seconds(20)));
    // Then one with Ctrl+Shift, which does not zoom.
    RunCommand({"xdotool", "keydown", "ctrl+shift", "click", "4", "keyup", "ctrl+shift"});
    EXPECT_TRUE(WaitUntil(zoomed, std::chrono::seconds(10)));
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(std::chrono::seconds(10)), 0);
    EXPECT_TRUE(zoomed()) << ReadFile(DataFolder() / "quillmere.cfg");
}

#ifdef QM_TEST_HOOKS

TEST(AppShell, RestartFromAFolderWithSpacesStartsTheNewInstanceWithItsSwitches) {
    const fs::path program = CopyProgram(MakeTempDir("my apps") / "Quill mere \"q\"", "quillmere");
    Subprocess old({"env", "QM_TEST_HOOK=restart", program.string(), "-p"});
    ASSERT_TRUE(old.IsStarted());
    // The old instance starts the new one and then ends by itself.
    EXPECT_EQ(old.Wait(std::chrono::seconds(20)), 0);
    const std::vector<std::string> relaunch{program.string(), "--restart", "--portable"};
    pid_t pid = 0;
    ASSERT_TRUE(WaitUntil([&] { return (pid = FindProcess(relaunch)) != 0; }, std::chrono::seconds(10)))
        << "no new instance with --restart --portable";
    // Portable like the old one: it counts its start in the configuration beside the program.
    EXPECT_TRUE(
        WaitUntil([&] { return ReadFile(program.parent_path() / "quillmere.cfg").find("Runs=2") != std::string::npos; },
                  std::chrono::seconds(15)));
    EXPECT_TRUE(EndProcess(pid));
}

TEST(AppShell, ACrashLeavesAReportAndTheProgramComesBack) {
    const fs::path program = CopyProgram(MakeTempDir("crash test") / "bin dir", "quillmere");
    Subprocess crashing({"env", "QM_TEST_HOOK=crash", program.string()});
    ASSERT_TRUE(crashing.IsStarted());
    EXPECT_EQ(crashing.Wait(std::chrono::seconds(20)), 128 + SIGSEGV);

    const fs::path folder = DataFolder() / "CrashReport";
    std::vector<fs::path> archives;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".zip")
            archives.push_back(entry.path());
    }
    ASSERT_EQ(archives.size(), 1u);
    auto contents = qm::app::ReadCrashReport(archives[0].string());
    ASSERT_TRUE(contents);
    ASSERT_EQ(contents->members.size(), 2u);
    EXPECT_EQ(contents->members[0].first, "context.txt");
    EXPECT_EQ(contents->members[1].first, "quillmere.cfg");
    EXPECT_NE(contents->context.find("SIGSEGV"), std::string::npos) << contents->context;

    pid_t pid = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            return (pid = FindProcess({program.string(), "--restart"})) != 0;
        },
        std::chrono::seconds(10)))
        << "the program did not come back";
    ASSERT_TRUE(WaitUntil([&] { return WindowShown(pid); }, std::chrono::seconds(15)));
    // The new instance takes the report to offer it to the user once.
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(folder / "pending"); }, std::chrono::seconds(10)));
    // The report comes in front, with the focus.
    EXPECT_TRUE(WaitUntil([&] { return IsActiveDialogOf(pid); }, std::chrono::seconds(10)))
        << "the active window is not the report of the new instance";
    EXPECT_TRUE(SaveScreenshot("CrashReportPreview"));
    // Ending the session while the report is shown keeps the report.
    EXPECT_TRUE(EndProcess(pid));
    EXPECT_TRUE(fs::exists(archives[0]));
}

// Brought back after a crash, the program shows the report and then asks "Restart program?" before its main window
// appears: No ends it, Yes goes on.
TEST(AppShell, BroughtBackAfterACrashItAsksWhetherToGoOn) {
    AnswerLanguageQuestion();
    const fs::path program = CopyProgram(MakeTempDir("crash question"), "quillmere");
    const auto active = [] {
        auto id = RunCommand({"xdotool", "getactivewindow"});
        return id ? id->substr(0, id->find('\n')) : std::string();
    };
    const auto mainWindowShown = [](pid_t pid) { return IsWindowShown("^Quillmere \\(", pid); };
    for (const bool yes : {false, true}) {
        Subprocess crashing({"env", "QM_TEST_HOOK=crash", program.string()});
        ASSERT_TRUE(crashing.IsStarted());
        EXPECT_EQ(crashing.Wait(std::chrono::seconds(20)), 128 + SIGSEGV);
        pid_t pid = 0;
        ASSERT_TRUE(WaitUntil(
            [&] {
                return (pid = FindProcess({program.string(), "--restart"})) != 0;
            },
            std::chrono::seconds(10)));
        // The report first: discarded here.
        ASSERT_TRUE(WaitUntil([&] { return IsActiveDialogOf(pid); }, std::chrono::seconds(15))) << yes;
        const std::string report = active();
        RunCommand({"xdotool", "key", "Escape"});
        // Then the question, in a box of its own, still without the main window.
        ASSERT_TRUE(WaitUntil([&] { return IsActiveDialogOf(pid) && active() != report; }, std::chrono::seconds(10)))
            << yes;
        EXPECT_FALSE(mainWindowShown(pid));
        if (yes) {
            EXPECT_TRUE(SaveScreenshot("RestartProgramQuestion"));
            RunCommand({"xdotool", "key", "Return"});
            EXPECT_TRUE(WaitUntil([&] { return mainWindowShown(pid); }, std::chrono::seconds(15)));
            EXPECT_TRUE(EndProcess(pid));
        } else {
            RunCommand({"xdotool", "key", "Escape"});
            EXPECT_TRUE(WaitUntil([&] { return !IsRunning(pid); }, std::chrono::seconds(10))) << "No did not end it";
            EXPECT_FALSE(mainWindowShown(pid));
            if (IsRunning(pid))
                kill(pid, SIGKILL);
        }
    }
}

// A crashed instance whose parent has not reaped it yet (started from a shell that has gone, say) still exists as an
// ended process: it is no running instance, and the relaunched one goes on to the report and the question.
TEST(AppShell, ACrashedInstanceNotYetReapedDoesNotTurnTheRelaunchAway) {
    AnswerLanguageQuestion();
    const fs::path program = CopyProgram(MakeTempDir("crash unreaped"), "quillmere");
    // This test is the crashed process's parent and reaps it only at the end.
    Subprocess crashing({"env", "QM_TEST_HOOK=crash", program.string()});
    ASSERT_TRUE(crashing.IsStarted());
    pid_t pid = 0;
    ASSERT_TRUE(WaitUntil([&] { return (pid = FindProcess({program.string(), "--restart"})) != 0; },
                          std::chrono::seconds(20)));
    ASSERT_TRUE(WaitUntil([&] { return !IsRunning(crashing.GetPid()); }, std::chrono::seconds(10)));
    ASSERT_TRUE(fs::exists("/proc/" + std::to_string(crashing.GetPid()))) << "the crashed process was reaped";
    // The report, then the question (not the busy message of a running instance); Yes brings the main window.
    ASSERT_TRUE(WaitUntil([&] { return IsActiveDialogOf(pid); }, std::chrono::seconds(15)))
        << "no report of the relaunched instance";
    const std::string report = FirstLineOf({"xdotool", "getactivewindow"});
    RunCommand({"xdotool", "key", "Escape"});
    ASSERT_TRUE(WaitUntil(
        [&] { return IsActiveDialogOf(pid) && FirstLineOf({"xdotool", "getactivewindow"}) != report; },
        std::chrono::seconds(10)))
        << "no restart question";
    RunCommand({"xdotool", "key", "Return"});
    EXPECT_TRUE(WaitUntil([&] { return IsWindowShown("^Quillmere \\(", pid); }, std::chrono::seconds(15)));
    EXPECT_TRUE(fs::exists("/proc/" + std::to_string(crashing.GetPid()))) << "reaped before the check was over";
    EXPECT_TRUE(EndProcess(pid));
    EXPECT_EQ(crashing.Wait(std::chrono::seconds(5)), 128 + SIGSEGV);
}

TEST(AppShell, AProgramThatCrashesAgainAtOnceIsNotBroughtBackInALoop) {
    const fs::path program = CopyProgram(MakeTempDir("crash loop"), "quillmere");
    Subprocess crashing({"env", "QM_TEST_HOOK=crash-always", program.string()});
    ASSERT_TRUE(crashing.IsStarted());
    EXPECT_EQ(crashing.Wait(std::chrono::seconds(20)), 128 + SIGSEGV);
    const fs::path folder = DataFolder() / "CrashReport";
    auto archives = [&] {
        size_t n = 0;
        if (fs::exists(folder)) {
            for (const auto& entry : fs::directory_iterator(folder))
                n += entry.path().extension() == ".zip";
        }
        return n;
    };
    // The first crash brings it back; the second, right at its start, does not.
    EXPECT_TRUE(WaitUntil([&] { return archives() == 2; }, std::chrono::seconds(20)));
    SleepMs(2000);
    EXPECT_EQ(archives(), 2u);
    pid_t pid = FindProcess({program.string(), "--restart"});
    EXPECT_EQ(pid, 0);
    if (pid)
        kill(pid, SIGKILL);
}

// The end of the session while one of our boxes waits for the user: the box goes as if cancelled (no restart), and
// the program ends within seconds as it does without one, its main window's options and the tab's count written.
TEST(AppShell, TheEndOfTheSessionIsNotHeldByAnOpenBox) {
    const fs::path program = CopyProgram(MakeTempDir("session end"), "quillmere");
    const std::string healthy = "[Options]\nConfigOK=1\nMinimizeOnRun=0\nShowIconInSystray=0\nMinimizeOnClose=0\n"
                                "ExitConfirmation=1\n[Stat]\nWizard=1\n" +
                                std::string(kLanguageAnswered);
    const auto write = [](const fs::path& file, const std::string& text) {
        fs::create_directories(DataFolder());
        std::ofstream(file) << text;
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    };
    const auto active = [] {
        auto id = RunCommand({"xdotool", "getactivewindow"});
        return id ? id->substr(0, id->find('\n')) : std::string();
    };
    struct Case {
        std::string name;
        std::string box; // the title of the box on top
        std::string screenshot;
        bool mainWindow; // whether the program got as far as its main window
        // Starts the program (as `child` when it is ours) and brings the box up; the pid of the process that shows it.
        std::function<pid_t(std::unique_ptr<Subprocess>& child)> open;
    };
    // Brought back after a crash, past the report (`key` answers it): the note after keeping it, or the question
    // after discarding it. No browser can show the report's folder (nothing in PATH): the error log's box comes up
    // over the note, a box above a box.
    const fs::path noPrograms = MakeTempDir("no programs");
    const auto pastTheReport = [&](const std::string& key) -> pid_t {
        write(DataFolder() / "quillmere.cfg", healthy);
        Subprocess crashing({"env", "QM_TEST_HOOK=crash", "PATH=" + noPrograms.string(), program.string()});
        if (crashing.Wait(std::chrono::seconds(20)) != 128 + SIGSEGV)
            return 0;
        pid_t pid = 0;
        WaitUntil([&] { return (pid = FindProcess({program.string(), "--restart"})) != 0; }, std::chrono::seconds(10));
        if (pid && WaitUntil([&] { return IsActiveDialogOf(pid); }, std::chrono::seconds(15))) {
            const std::string report = active();
            RunCommand({"xdotool", "key", key});
            WaitUntil([&] { return active() != report; }, std::chrono::seconds(10));
        }
        return pid;
    };
    const std::vector<Case> cases{
        {"quit question", "^Quillmere$", "QuitProgramQuestion", true,
         [&](std::unique_ptr<Subprocess>& child) -> pid_t {
             write(DataFolder() / "quillmere.cfg", healthy);
             child = std::make_unique<Subprocess>(std::vector<std::string>{program.string()});
             const pid_t pid = child->GetPid();
             std::optional<std::string> window;
             if (!WaitUntil([&] { return (window = FindWindow("^Quillmere \\(", pid)).has_value(); },
                            std::chrono::seconds(20)))
                 return pid;
             RunCommand({"xdotool", "windowactivate", "--sync", *window});
             RunCommand({"xdotool", "key", "alt+F4"});
             return pid;
         }},
        {"damaged configuration", "^Quillmere$", "", true,
         [&](std::unique_ptr<Subprocess>& child) -> pid_t {
             write(DataFolder() / "quillmere.cfg", "[Options]\nTheme=2\n");
             write(DataFolder() / "quillmere.cfg.bak", healthy);
             fs::remove(DataFolder() / "quillmere.cfg.damaged");
             child = std::make_unique<Subprocess>(std::vector<std::string>{program.string()});
             return child->GetPid();
         }},
        {"restart question", "^Quillmere$", "", false,
         [&](std::unique_ptr<Subprocess>&) { return pastTheReport("Escape"); }},
        {"crash report note", "^Quillmere Error$", "ErrorLogOverTheCrashReportNote", false,
         [&](std::unique_ptr<Subprocess>&) { return pastTheReport("Return"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Subprocess> child;
        const pid_t pid = c.open(child);
        ASSERT_NE(pid, 0);
        const bool boxShown = WaitUntil([&] { return IsActiveDialogOf(pid, c.box); }, std::chrono::seconds(15));
        if (!c.screenshot.empty()) {
            EXPECT_TRUE(SaveScreenshot(c.screenshot));
        }
        kill(pid, SIGTERM);
        const bool ended = WaitUntil([&] { return !IsRunning(pid); }, std::chrono::seconds(10));
        EXPECT_TRUE(boxShown);
        EXPECT_TRUE(ended) << "the open box held the end of the session";
        if (!ended)
            kill(pid, SIGKILL);
        if (child) {
            EXPECT_EQ(child->Wait(std::chrono::seconds(5)), 0);
        }
        const std::string config = ReadFile(DataFolder() / "quillmere.cfg");
        EXPECT_EQ(config.find("CurrentTabNumber=") != std::string::npos, c.mainWindow) << config;
        EXPECT_EQ(config.find("CountDeletedItems=") != std::string::npos, c.mainWindow) << config;
    }
}

#endif
