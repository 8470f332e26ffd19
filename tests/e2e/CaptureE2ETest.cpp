// Copies that reach the history of the real program one row each: quick copies on a machine whose every core is
// busy, and an owner that empties the clipboard and takes it back at once (LibreOffice does so on each copy).
#include "common/HistoryTexts.h"
#include "common/ProgramUnderTest.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "common/XdoTool.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using namespace qm::test;
using namespace std::chrono_literals;

namespace {

class CaptureE2ETest : public testing::Test {
protected:
    void SetUp() override {
        if (!ProgramHoldsClass(U"CHFrame"))
            GTEST_SKIP() << "the main window does not load the history tab yet";
        // A history of this test's own, also when the tests share a process.
        fs::remove_all(ProgramDataFolder());
        fs::create_directories(ProgramDataFolder());
        WriteProgramConfig("ConfigOK=1\nMinimizeOnRun=0\n");
        program = std::make_unique<Subprocess>(std::vector<std::string>{QM_PROGRAM_PATH});
        ASSERT_TRUE(program->IsStarted());
        ASSERT_TRUE(WaitUntil([&] { return !VisibleWindow(program->GetPid(), "^Quillmere").empty(); }, 20s))
            << "no main window";
        ASSERT_TRUE(WaitUntil([] { return fs::exists(ProgramDataFolder() / "vorbel.db"); }, 15s));
    }

    void TearDown() override {
        owners.clear();
        if (program && program->IsStarted()) {
            program->Signal(SIGTERM);
            EXPECT_EQ(program->Wait(15s), 0);
        }
    }

    // xclip owns the clipboard with `text` until the next copy takes it (-quiet: no fork, it is the owner seen).
    void Copy(const std::string& text) {
        const fs::path file = folder / ("copy" + std::to_string(owners.size()));
        std::ofstream(file, std::ios::binary) << text;
        owners.push_back(std::make_unique<Subprocess>(std::vector<std::string>{
            "xclip", "-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", file.string()}));
        ASSERT_TRUE(owners.back()->IsStarted());
    }

    fs::path folder = MakeTempDir("copies");
    std::unique_ptr<Subprocess> program;
    std::vector<std::unique_ptr<Subprocess>> owners;
};

TEST_F(CaptureE2ETest, HundredCopiesTwoHundredMillisecondsApartOnBusyCoresAreAllStoredInOrder) {
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers slow the program below this pace: each xclip is gone before it is read";
    std::vector<std::unique_ptr<Subprocess>> load;
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
        load.push_back(std::make_unique<Subprocess>(std::vector<std::string>{"sh", "-c", "while :; do :; done"}));

    // Each copy 200 ms after the previous one took the clipboard: an xclip that starts late on the busy cores must
    // not come close behind the one before, or take the clipboard after the next one.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    Window owner = XGetSelectionOwner(display, clipboard);
    std::vector<std::string> expected;
    auto taken = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_until(taken + 200ms);
        expected.push_back("busy copy " + std::to_string(i));
        Copy(expected.back());
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        Window now = owner;
        while ((now = XGetSelectionOwner(display, clipboard)) == owner && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(2ms);
        ASSERT_NE(now, owner) << "copy " << i << " never took the clipboard";
        taken = std::chrono::steady_clock::now();
        owner = now;
        // A copy owns the clipboard until the next one; older owners have ended.
        if (owners.size() > 3)
            owners.erase(owners.begin());
    }
    XCloseDisplay(display);
    const bool all = WaitUntil([&] { return HistoryTexts().size() >= expected.size(); }, 30s);
    load.clear();
    EXPECT_TRUE(all) << HistoryTexts().size() << " of " << expected.size() << " stored";
    EXPECT_EQ(HistoryTexts(), expected);
}

TEST_F(CaptureE2ETest, AnOwnerThatEmptiesTheClipboardAndTakesItBackGivesOneRow) {
    Subprocess owner({QM_CLIP_OWNER_PATH, "--reassert", "UTF8_STRING=rendered"});
    ASSERT_TRUE(owner.IsStarted());
    ASSERT_TRUE(WaitUntil([] { return HistoryTexts().size() == 1; }, 15s));
    // A new copy, not a re-offer of the one just read: past the listener's 150 ms window after that capture.
    const auto windowEnd = std::chrono::steady_clock::now() + 300ms;
    ASSERT_TRUE(WaitUntil([&] { return std::chrono::steady_clock::now() >= windowEnd; }, 1s));

    // Its next copy: None, then the same window 10 ms later, with different bytes at each read.
    owner.Signal(SIGUSR1);
    ASSERT_TRUE(WaitUntil([] { return HistoryTexts().size() >= 2; }, 15s))
        << HistoryTexts().size() << " rows; the clipboard holds "
        << RunCommand({"xclip", "-o", "-selection", "clipboard"}, 2s).value_or("nothing");
    // An ordinary copy after it marks the end: whatever the re-assertion made is stored by then.
    Copy("after");
    ASSERT_TRUE(WaitUntil([] { return !HistoryTexts().empty() && HistoryTexts().back() == "after"; }, 15s));
    const std::vector<std::string> rows = HistoryTexts();
    ASSERT_EQ(rows.size(), 3u) << "the re-assertion became " << rows.size() - 2 << " rows";
    EXPECT_EQ(rows[0].rfind("rendered #", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind("rendered #", 0), 0u) << rows[1];
    EXPECT_NE(rows[0], rows[1]);
}

} // namespace
