// One running copy per user, and the interface language chosen on the first start, with the real program.
#include "common/LocalHttpServer.h"
#include "common/ProgramConfig.h"
#include "common/Screenshot.h"
#include "common/Subprocess.h"
#include "common/XdoTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qm::test;

namespace {

// The main window's title, with the current tab's after it or without.
const std::string kMainWindowTitle = "^Quillmere( \\(.*\\))?$";

fs::path DataFolder() {
    return fs::path(std::getenv("XDG_DATA_HOME")) / "Quillmere";
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A configuration past the first-start questions, unless `askLanguage`.
void WriteConfig(bool askLanguage = false) {
    fs::create_directories(DataFolder());
    std::ofstream(DataFolder() / "quillmere.cfg") << "[Options]\nConfigOK=1\nMinimizeOnRun=0\n[Stat]\nWizard=1\n"
                                                  << (askLanguage ? "" : kLanguageAnswered);
}

fs::path SocketPath() {
    return fs::path(std::getenv("XDG_RUNTIME_DIR")) /
           (std::string("Quillmere_") + getpwuid(geteuid())->pw_name + "_server");
}

bool WaitForVisible(pid_t pid, const std::string& titleRegex = kMainWindowTitle, int seconds = 15) {
    return WaitUntil([&] { return !VisibleWindow(pid, titleRegex).empty(); }, std::chrono::seconds(seconds));
}

bool WaitForHidden(pid_t pid, const std::string& titleRegex = kMainWindowTitle) {
    return WaitUntil([&] { return VisibleWindow(pid, titleRegex).empty(); }, std::chrono::seconds(10));
}

bool IsActive(const std::string& window) {
    auto out = RunCommand({"xdotool", "getactivewindow"});
    return out && out->substr(0, out->find('\n')) == window;
}

// A later start that should hand over and end without a window of its own: whether it did.
bool StartAgain() {
    Subprocess again({QM_PROGRAM_PATH});
    bool windowShown = false;
    const bool ended = WaitUntil(
        [&] {
            windowShown = windowShown || !VisibleWindow(again.GetPid()).empty();
            return again.Wait(std::chrono::milliseconds(0)).has_value();
        },
        std::chrono::seconds(15));
    EXPECT_FALSE(windowShown) << "the later start showed a window";
    return ended;
}

} // namespace

TEST(SingleInstance, ALaterStartTogglesTheRunningWindowAndEnds) {
    WriteConfig();
    Subprocess first({QM_PROGRAM_PATH});
    ASSERT_TRUE(WaitForVisible(first.GetPid()));

    struct stat st {};
    ASSERT_EQ(lstat(SocketPath().c_str(), &st), 0) << SocketPath();
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const std::string window = VisibleWindow(first.GetPid(), kMainWindowTitle);
    RunCommand({"xdotool", "windowactivate", "--sync", window});
    ASSERT_TRUE(WaitUntil([&] { return IsActive(window); }, std::chrono::seconds(5)));
    // The window is in front: a second start hides it, a third shows it again; each of them ends by itself.
    EXPECT_TRUE(StartAgain());
    EXPECT_TRUE(WaitForHidden(first.GetPid()));
    EXPECT_TRUE(StartAgain());
    EXPECT_TRUE(WaitForVisible(first.GetPid(), kMainWindowTitle, 10));

    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(std::chrono::seconds(10)), 0);
}

TEST(SingleInstance, AfterAKillANewStartIsTheFirstInstance) {
    WriteConfig();
    {
        Subprocess killed({QM_PROGRAM_PATH});
        ASSERT_TRUE(WaitForVisible(killed.GetPid()));
        killed.Signal(SIGKILL);
        killed.Wait(std::chrono::seconds(5));
    }
    EXPECT_TRUE(fs::exists(SocketPath())) << "the killed instance left its socket behind";
    Subprocess next({QM_PROGRAM_PATH});
    EXPECT_TRUE(WaitForVisible(next.GetPid()));
    EXPECT_FALSE(next.Wait(std::chrono::milliseconds(500)).has_value()) << "the new start ended";
    // And it serves the starts after it.
    EXPECT_TRUE(StartAgain());
    next.Signal(SIGTERM);
    EXPECT_EQ(next.Wait(std::chrono::seconds(10)), 0);
}

TEST(SingleInstance, AStoppedInstanceGivesTheBusyMessageWithinSeconds) {
    WriteConfig();
    const auto firstStart = std::chrono::steady_clock::now();
    Subprocess first({QM_PROGRAM_PATH});
    ASSERT_TRUE(WaitForVisible(first.GetPid()));
    // How long a start takes to show a window on this machine now (a busy one is slower): the second start's
    // message may take that long on top of the answer's time-out.
    const auto startUp = std::chrono::steady_clock::now() - firstStart;
    first.Signal(SIGSTOP);
    Subprocess second({QM_PROGRAM_PATH});
    const auto start = std::chrono::steady_clock::now();
    // GTK shows no title on a message box captioned with the toolkit's default caption, "Message".
    ASSERT_TRUE(WaitForVisible(second.GetPid(), ".*", 20)) << "no busy message";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::max<std::chrono::steady_clock::duration>(
                                                             std::chrono::seconds(6), startUp + std::chrono::seconds(4)));
    TakeScreenshot("SingleInstance-Busy");
    RunCommand({"xdotool", "windowactivate", "--sync", VisibleWindow(second.GetPid())});
    RunCommand({"xdotool", "key", "Return"});
    EXPECT_TRUE(second.Wait(std::chrono::seconds(10)).has_value());
    first.Signal(SIGCONT);
    EXPECT_TRUE(WaitForVisible(first.GetPid(), kMainWindowTitle, 5));
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(std::chrono::seconds(10)), 0);
}

TEST(SingleInstance, WhileTheLanguageQuestionIsOpenALaterStartIsTurnedAway) {
    WriteConfig(true);
    Subprocess first({QM_PROGRAM_PATH});
    ASSERT_TRUE(WaitForVisible(first.GetPid(), "^Quillmere:  Language$")) << "no language question";
    SleepMs(300);
    TakeScreenshot("LanguageQuestion");

    Subprocess second({QM_PROGRAM_PATH});
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::string w = VisibleWindow(second.GetPid());
            return !w.empty();
        },
        std::chrono::seconds(10)))
        << "no busy message";
    SleepMs(300);
    TakeScreenshot("SingleInstance-BusyWithQuestion");
    RunCommand({"xdotool", "windowactivate", "--sync", VisibleWindow(second.GetPid())});
    RunCommand({"xdotool", "key", "Return"});
    EXPECT_TRUE(second.Wait(std::chrono::seconds(10)).has_value());

    // The first instance still asks, and nothing was stored.
    // Looked for again: a search that meets the busy message's windows while they go fails once.
    EXPECT_TRUE(WaitForVisible(first.GetPid(), "^Quillmere:  Language$", 5));
    EXPECT_EQ(ReadFile(DataFolder() / "quillmere.cfg").find("LanguageStr"), std::string::npos);
    first.Signal(SIGKILL);
}

TEST(Localisation, TheFirstStartAsksAndGermanGivesGermanTexts) {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(name);
    LocalHttpServer server;
    server.Set("/updates/", {200, "|5.72|5.7.2||"});
    WriteConfig(true);
    // The update check's caption shows the translation: asked for as soon as the program runs.
    Subprocess program({"env", "QM_TEST_HOOK=update-check", "QM_TEST_UPDATES_URL=" + server.Url("/updates/?ver=5.7.2"),
                        QM_PROGRAM_PATH});
    ASSERT_TRUE(WaitForVisible(program.GetPid(), "^Quillmere:  Language$")) << "no language question";
    const std::string question = VisibleWindow(program.GetPid(), "^Quillmere:  Language$");
    RunCommand({"xdotool", "windowactivate", "--sync", question});
    // English and German lie beside the program: German picked.
    std::vector<std::string> keys{"xdotool", "key"};
    for (const std::string& key : KeysToLanguage(fs::path(QM_PROGRAM_PATH).parent_path() / "Languages", "de"))
        keys.push_back(key);
    keys.push_back("Return");
    RunCommand(keys);

    ASSERT_TRUE(WaitForVisible(program.GetPid(), "^Quillmere Nach neuen Versionen suchen$"))
        << "the update check's message is not in German";
    SleepMs(300);
    TakeScreenshot("Localisation-German");
    RunCommand({"xdotool", "key", "Return"});
    EXPECT_NE(ReadFile(DataFolder() / "quillmere.cfg").find("LanguageStr=de"), std::string::npos);
    ASSERT_FALSE(server.GetRequests().empty());
    EXPECT_EQ(server.GetRequests()[0].target, "/updates/?ver=5.7.2&s=manual");
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(std::chrono::seconds(10)), 0);
}

#ifdef QM_TEST_HOOKS

namespace {

// The relaunched instance (not a child of the test), found by its command line and this test's runtime folder.
pid_t FindRelaunched() {
    const std::string wanted = std::string(QM_PROGRAM_PATH) + '\0' + "--restart" + '\0';
    const std::string runtime = std::string("XDG_RUNTIME_DIR=") + std::getenv("XDG_RUNTIME_DIR") + '\0';
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (ReadFile(entry.path() / "cmdline") == wanted &&
            ReadFile(entry.path() / "environ").find(runtime) != std::string::npos)
            return std::stoi(name);
    }
    return 0;
}

// Ends the relaunched instance however the test ends: it is no child of the test and would outlive it.
struct Reaper {
    pid_t pid = 0;
    ~Reaper() {
        if (pid > 0)
            kill(pid, SIGKILL);
    }
};

} // namespace

TEST(SingleInstance, ARelaunchLeavesOneInstanceServingLaterStarts) {
    WriteConfig();
    Subprocess old({"env", "QM_TEST_HOOK=restart", QM_PROGRAM_PATH});
    EXPECT_EQ(old.Wait(std::chrono::seconds(20)), 0);
    pid_t relaunched = 0;
    ASSERT_TRUE(WaitUntil([&] { return (relaunched = FindRelaunched()) != 0; }, std::chrono::seconds(10)));
    Reaper reaper{relaunched};
    ASSERT_TRUE(WaitForVisible(relaunched));
    EXPECT_TRUE(fs::exists(SocketPath()));

    const std::string window = VisibleWindow(relaunched, kMainWindowTitle);
    RunCommand({"xdotool", "windowactivate", "--sync", window});
    EXPECT_TRUE(StartAgain());
    EXPECT_TRUE(WaitForHidden(relaunched));

    kill(relaunched, SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists("/proc/" + std::to_string(relaunched) + "/exe"); },
                          std::chrono::seconds(10)));
}

#endif
