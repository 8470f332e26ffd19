// Capture in the real program against clipboard owners that misbehave or are unusual: a text too large to keep
// (xclip), owners that answer slowly or trickle their data (the test owner), broken UTF-8, and xclip and xsel in
// their forking mode. The history is read with SQLite.
#include <gtest/gtest.h>

#include "common/HistoryTexts.h"
#include "common/ProgramUnderTest.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "common/XdoTool.h"

#include <csignal>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace qm::test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

std::string WriteTemp(const std::string& bytes) {
    const fs::path file = MakeTempDir("clip") / "data";
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
}

class CaptureOwnersE2ETest : public testing::Test {
protected:
    void TearDown() override {
        owners.clear();
        if (zenity)
            zenity.reset();
        if (program && program->IsStarted()) {
            program->Signal(SIGTERM);
            program->Wait(10s);
        }
    }

    // Starts the program with its window hidden and waits until its history is there.
    void StartProgram() {
        WriteProgramConfig("ConfigOK=1\nMinimizeOnRun=1\nShowTooltipInMainWindow=0\n");
        program = std::make_unique<Subprocess>(std::vector<std::string>{QM_PROGRAM_PATH});
        ASSERT_TRUE(program->IsStarted());
        ASSERT_TRUE(WaitUntil([] { return fs::exists(ProgramDataFolder() / "vorbel.db"); }, 20s));
    }

    // The program in the background behind a zenity window that has the keyboard, its hotkeys working.
    void StartProgramBehindAnotherWindow() {
        StartProgram();
        zenity = std::make_unique<Subprocess>(
            std::vector<std::string>{"zenity", "--entry", "--title=QmCaptureTarget", "--text=Type here"});
        ASSERT_TRUE(WaitUntil([&] { return !(zenityWindow = VisibleWindow(zenity->GetPid())).empty(); }, 15s));
        ASSERT_TRUE(WaitUntil(
            [&] {
                XDo({"key", "ctrl+d"});
                return ActiveWindowPid() == program->GetPid();
            },
            20s))
            << "Ctrl+D never showed the window";
        ActivateZenity();
    }

    void ActivateZenity() {
        ASSERT_TRUE(WaitUntil(
            [&] {
                XDo({"windowactivate", zenityWindow});
                return ActiveWindowPid() == zenity->GetPid();
            },
            10s));
    }

    static pid_t ActiveWindowPid() {
        auto out = RunCommand({"xdotool", "getactivewindow", "getwindowpid"});
        return out && !out->empty() ? static_cast<pid_t>(std::atol(out->c_str())) : 0;
    }

    // Seconds from Ctrl+D until the program's window has the keyboard (a bound when it never does).
    double SecondsUntilCtrlDShowsTheWindow() {
        const auto start = Clock::now();
        XDo({"key", "ctrl+d"});
        WaitUntil([&] { return ActiveWindowPid() == program->GetPid(); }, 15s);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    // xclip -quiet owns the clipboard with the text: the owner the program sees is xclip itself.
    void CopyText(const std::string& text) {
        owners.push_back(std::make_unique<Subprocess>(std::vector<std::string>{
            "xclip", "-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", WriteTemp(text)}));
        ASSERT_TRUE(owners.back()->IsStarted());
    }

    bool WaitForLastText(const std::string& text, std::chrono::milliseconds timeout = 15s) {
        return WaitUntil(
            [&] {
                auto texts = HistoryTexts();
                return !texts.empty() && texts.back() == text;
            },
            timeout);
    }

    std::unique_ptr<Subprocess> program;
    std::unique_ptr<Subprocess> zenity;
    std::string zenityWindow;
    std::vector<std::unique_ptr<Subprocess>> owners;
};

} // namespace

TEST_F(CaptureOwnersE2ETest, ALargeXclipTextIsRefusedAndXclipKeepsServingOtherPrograms) {
    StartProgram();
    CopyText("before the large text");
    ASSERT_TRUE(WaitForLastText("before the large text"));

    // Far above the default text limit of 100 KB: xclip sends it incrementally, and serves nobody else meanwhile.
    // It says when its first request (the program's question for the targets) is over; the text is asked next.
    auto xclip = Subprocess(
        {"sh", "-c", "exec xclip -quiet -selection clipboard -i '" + WriteTemp(std::string(5u << 20, 'L')) + "' 2>&1"},
        true);
    ASSERT_TRUE(WaitUntil([&] { return xclip.ReadOutput().find("request number 2") != std::string::npos; }, 10s));
    // An abandoned transfer would leave xclip deaf to every later request.
    auto answers = [] {
        const auto start = Clock::now();
        auto targets = RunCommand({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"}, 2s);
        return targets && targets->find("UTF8_STRING") != std::string::npos && Clock::now() - start < 2s;
    };
    ASSERT_TRUE(WaitUntil(answers, 5s)) << "xclip no longer answers";
    EXPECT_TRUE(answers());
    CopyText("after the large text");
    ASSERT_TRUE(WaitForLastText("after the large text"));
    EXPECT_EQ(HistoryTexts(), (std::vector<std::string>{"before the large text", "after the large text"}));
}

TEST_F(CaptureOwnersE2ETest, SlowOwnersLeaveTheWindowAnsweringAndTheNextCopyCaptured) {
    StartProgramBehindAnotherWindow();
    const std::string trickled = WriteTemp(std::string(90 * 1024, 't'));
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> stored; // what the history holds once the next copy is in
    } cases[] = {
        // The text is read first (for the text limit), within the budget: that clip is kept.
        {"100 targets answered after 0.5 s each",
         {"--slow=500", "--many=100", "UTF8_STRING=slow owner"},
         {"slow owner", "the copy after: 100 targets answered after 0.5 s each"}},
        {"a text trickling in 4 KB every 0.5 s",
         {"--trickle=4096/500", "UTF8_STRING=@" + trickled},
         {"slow owner", "the copy after: 100 targets answered after 0.5 s each",
          "the copy after: a text trickling in 4 KB every 0.5 s"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> argv{QM_CLIP_OWNER_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        owners.push_back(std::make_unique<Subprocess>(argv, true));
        Subprocess& owner = *owners.back();
        ASSERT_TRUE(WaitUntil([&] { return owner.ReadOutput().find("asked") != std::string::npos; }, 10s))
            << "the program never read the clipboard";
        EXPECT_LT(SecondsUntilCtrlDShowsTheWindow(), 3.0);

        const std::string next = std::string("the copy after: ") + c.what;
        CopyText(next);
        EXPECT_TRUE(WaitForLastText(next));
        EXPECT_EQ(HistoryTexts(), c.stored);
        ActivateZenity();
    }
}

TEST_F(CaptureOwnersE2ETest, AnOwnerStillTricklingWhenTheCaptureGivesUpOutlivesIt) {
    StartProgram();
    // 40 KB in 4 KB chunks every 0.5 s outlasts the capture's 2 s; the owner sends one more chunk after that.
    owners.push_back(std::make_unique<Subprocess>(
        std::vector<std::string>{QM_CLIP_OWNER_PATH, "--trickle=4096/500",
                                 "UTF8_STRING=@" + WriteTemp(std::string(40 * 1024, 'w'))},
        true));
    Subprocess& owner = *owners.back();
    // It says "given up" once nobody has asked for a chunk for a while, its last chunk sent; a plain Xlib program
    // whose chunk went to a window that is gone has died by then.
    ASSERT_TRUE(WaitUntil(
        [&] { return owner.ReadOutput().find("given up") != std::string::npos || owner.Wait(0ms).has_value(); },
        30s));
    EXPECT_FALSE(owner.Wait(0ms).has_value()) << "the owner died: " << owner.ReadOutput();
    const auto targets = RunCommand({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"}, 5s);
    EXPECT_NE(targets.value_or("").find("UTF8_STRING"), std::string::npos) << "the owner no longer holds the clipboard";
}

TEST_F(CaptureOwnersE2ETest, BrokenUtf8TextKeepsItsValidCharacters) {
    StartProgram();
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    struct Case {
        const char* what;
        std::string bytes;
        std::string stored;
    } cases[] = {
        {"valid", "na\xC3\xAFve caf\xC3\xA9 \xE2\x80\x94", "na\xC3\xAFve caf\xC3\xA9 \xE2\x80\x94"},
        {"one stray byte", "na\xC3\xAFve caf\xC3\xA9 \xE2\x80\x94 \xFF", "na\xC3\xAFve caf\xC3\xA9 \xE2\x80\x94 " + r},
        {"overlong form", "\xC3\xA9t\xC3\xA9 \xC0\xAF", "\xC3\xA9t\xC3\xA9 " + r + r},
        {"lone surrogate", "\xC3\xBC \xED\xA0\x80!", "\xC3\xBC " + r + r + r + "!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        owners.push_back(std::make_unique<Subprocess>(
            std::vector<std::string>{QM_CLIP_OWNER_PATH, "UTF8_STRING=@" + WriteTemp(c.bytes)}, true));
        EXPECT_TRUE(WaitForLastText(c.stored)) << (HistoryTexts().empty() ? "" : HistoryTexts().back());
    }
}

TEST_F(CaptureOwnersE2ETest, TextFromForkingXclipAndXselCarriesTheirNames) {
    StartProgram();
    // Without -quiet (xclip) or --nodetach (xsel) both fork and serve the clipboard from the child.
    ASSERT_EQ(Subprocess({"xclip", "-selection", "clipboard", "-i", WriteTemp("forked from xclip")}).Wait(10s), 0);
    ASSERT_TRUE(WaitForLastText("forked from xclip"));
    ASSERT_EQ(
        Subprocess({"sh", "-c", "exec xsel --clipboard --input < '" + WriteTemp("forked from xsel") + "'"}).Wait(10s),
        0);
    ASSERT_TRUE(WaitForLastText("forked from xsel"));
    const auto rows = HistoryRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].app, "xclip");
    EXPECT_EQ(rows[1].app, "xsel");
}
