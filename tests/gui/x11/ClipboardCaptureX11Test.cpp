// Capturing what other programs put on the X11 clipboard: xclip, and an owner that misbehaves.
#include <gtest/gtest.h>

#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "core/clip/ClipboardCapture.h"
#include "core/clip/MCContentData.h"
#include "core/clip/MyClipboardBase.h"
#include "core/clip/MyClipboardBaseFormatFilter.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/clip/Utf16Text.h"
#include "platform/x11/X11Platform.h"

#include <wx/app.h>

#include <fstream>

using namespace qm::test;
using Clock = std::chrono::steady_clock;

namespace {

// Installs the X11 platform before each test and takes the clipboard back after it; the helpers
// start another program as owner, wait until the server reports it, and capture through
// GetClipboardContent as the program would.
class ClipboardCaptureX11Test : public testing::Test {
protected:
    void SetUp() override {
        qm::platform::SetPlatform(std::make_unique<qm::platform::x11::X11Platform>());
        system = qm::platform::PeekPlatform()->GetClipboard();
        ASSERT_NE(system, nullptr) << "no X11 clipboard";
        // CurrentFormatFilter is a global that tests point at a policy local to the test; it is
        // cleared here and in TearDown so it never outlives that policy.
        CurrentFormatFilter = nullptr;
    }

    void TearDown() override {
        CurrentFormatFilter = nullptr;
        // Taking the clipboard ends the owners started by the test.
        if (system)
            TakeClipboard();
    }

    // Runs the GUI loop for a while, as the program's event loop would.
    static void Pump(int ms) {
        auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            if (wxTheApp)
                wxTheApp->Yield(true);
            SleepMs(5);
        }
    }

    // Takes the clipboard and waits until the server knows it: the toolkit sends the request from its loop, and a
    // late one would take the clipboard back from the program started next.
    void TakeClipboard() {
        // Emptying the clipboard makes us its owner; the wait stops as soon as IsOwnedByUs holds,
        // or after 5 s scaled for slow runs.
        system->Empty();
        auto end = Clock::now() + ScaledWait(std::chrono::seconds(5));
        while (!system->IsOwnedByUs() && Clock::now() < end)
            Pump(10);
        // Kept so that WaitForOtherOwner can tell a new owner from our own window.
        ourWindow = system->GetOwnerWindow();
    }

    // Waits until another program owns the clipboard (a window other than the one we took it with).
    bool WaitForOtherOwner() {
        auto end = Clock::now() + ScaledWait(std::chrono::seconds(5));
        while (Clock::now() < end) {
            auto owner = system->GetOwnerWindow();
            // Zero means no owner at all, which does not count.
            if (owner != 0 && owner != ourWindow)
                return true;
            Pump(20);
        }
        return false;
    }

    std::unique_ptr<Subprocess> StartXclip(const std::string& text, bool quiet) {
        // The clipboard is taken first so that the later wait sees xclip and not whoever owned the
        // clipboard before.
        TakeClipboard();
        auto path = MakeTempDir("clip") / "text.txt";
        std::ofstream(path) << text;
        std::vector<std::string> argv = {"xclip", "-selection", "clipboard", path.string()};
        // With -quiet xclip stays in the foreground and the process keeps running; without it the
        // second test waits for the process to exit with 0.
        if (quiet)
            argv.insert(argv.begin() + 1, "-quiet");
        auto p = std::make_unique<Subprocess>(argv);
        return p;
    }

    // Our test owner with the given arguments; waits for its "ready".
    std::unique_ptr<Subprocess> StartOwner(const std::vector<std::string>& args) {
        TakeClipboard();
        std::vector<std::string> argv = {QM_CLIP_OWNER_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        auto p = std::make_unique<Subprocess>(argv, true);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void; a failure still shows in the test.
        EXPECT_TRUE(
            WaitUntil([&] { return p->ReadOutput().find("ready") != std::string::npos; }, std::chrono::seconds(5)));
        EXPECT_TRUE(WaitForOtherOwner());
        return p;
    }

    struct Result {
        bool captured = false;
        MCContentData clip;
        wxString app, title, url;
        long long ms = 0;
    };

    // The MyClipboardBase lives only in the inner block, so its destruction falls inside the
    // measured time as well.
    Result Capture() {
        Result r;
        auto start = Clock::now();
        {
            MyClipboardBase clipboard;
            r.captured = GetClipboardContent(clipboard, r.clip, &r.app, &r.title, &r.url);
        }
        r.ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        return r;
    }

    static wxString TextOf(const MCContentData& clip) {
        auto text = clip.GetFormat(CF_UNICODETEXT);
        // The text format holds UTF-16 little-endian bytes; a clip without it gives an empty
        // string.
        return text ? qm::DecodeUtf16Le(text->Bytes(), text->Size()) : wxString();
    }

    qm::platform::Clipboard* system = nullptr;
    qm::platform::WindowId ourWindow = 0;
};

} // namespace

TEST_F(ClipboardCaptureX11Test, TextFromXclipCarriesItsApplicationName) {
    MyUserFormatFilter policy;
    policy.LoadSettings(nullptr);
    CurrentFormatFilter = &policy;
    auto xclip = StartXclip("Grüße aus xclip", true);
    ASSERT_TRUE(WaitForOtherOwner());
    auto r = Capture();
    ASSERT_TRUE(r.captured);
    EXPECT_EQ(r.app, "xclip");
    // The source literal is UTF-8, so it is compared after FromUTF8.
    EXPECT_EQ(TextOf(r.clip), wxString::FromUTF8("Grüße aus xclip"));
}

TEST_F(ClipboardCaptureX11Test, OwnerThatForkedAwayIsNamedByTheProcessServingTheClipboard) {
    MyUserFormatFilter policy;
    CurrentFormatFilter = &policy;
    auto xclip = StartXclip("forked", false);
    // The started xclip must have ended with 0 before the capture, so the name comes from the
    // process still serving the clipboard, which is still xclip.
    ASSERT_EQ(xclip->Wait(std::chrono::seconds(5)), 0);
    ASSERT_TRUE(WaitForOtherOwner());
    auto r = Capture();
    EXPECT_TRUE(r.captured);
    EXPECT_EQ(r.app, "xclip");
    EXPECT_EQ(r.title, "") << "its hidden window names nothing";
    EXPECT_EQ(TextOf(r.clip), "forked");
}

TEST_F(ClipboardCaptureX11Test, AHiddenOwnerWindowIsNamedByTheWindowTheUserSees) {
    MyUserFormatFilter policy;
    CurrentFormatFilter = &policy;
    auto owner = StartOwner(
        {"--owner-title=Selection Owner for editor", "--shown-window=Notes 1 - Editor", "UTF8_STRING=hidden owner"});
    auto* windows = qm::platform::PeekPlatform()->GetWindows();
    // The owner also shows a titled window; the capture waits until that window is in the
    // foreground, since the title must come from it and not from the owner's own window.
    ASSERT_TRUE(WaitUntil([&] { return windows->GetWindowTitle(windows->GetForegroundWindow()) == "Notes 1 - Editor"; },
                          std::chrono::seconds(10)));
    auto r = Capture();
    ASSERT_TRUE(r.captured);
    EXPECT_EQ(r.app, "qm_clip_owner");
    EXPECT_EQ(r.title, "Notes 1 - Editor");
}

TEST_F(ClipboardCaptureX11Test, PasswordManagerHintKeepsTheClipOutOfTheHistory) {
    MyUserFormatFilter policy;
    CurrentFormatFilter = &policy;
    auto owner = StartOwner({"UTF8_STRING=hunter2", "x-kde-passwordManagerHint=secret"});
    auto r = Capture();
    // The owner marks the clip with a password-manager hint, so nothing is kept, yet the
    // application name is still filled in.
    EXPECT_FALSE(r.captured);
    EXPECT_TRUE(r.clip.formats.empty());
    EXPECT_EQ(r.app, "qm_clip_owner");

    // The user may choose to keep such clips.
    policy.honourExclusionMarkers = false;
    // The same owner is captured again with the policy changed; the owner is still running.
    r = Capture();
    EXPECT_TRUE(r.captured);
    EXPECT_EQ(TextOf(r.clip), "hunter2");
}

TEST_F(ClipboardCaptureX11Test, MisbehavingOwnersNeitherCrashNorHang) {
    // Each case gives the owner's arguments, whether the capture should succeed, the least number
    // of formats and the names that must be among them; 301 is the 300 extra targets plus the
    // text.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool expected;
        std::size_t minFormats;
        std::vector<std::string> present;
    } cases[] = {
        {"hundreds of targets", {"--many=300", "UTF8_STRING=text"}, true, 301, {"x-qm-target-299", "CF_UNICODETEXT"}},
        {"no targets at all", {"--empty-targets", "UTF8_STRING=text"}, false, 0, {}},
        {"names with spaces and beyond ASCII",
         {"with space=1", "ünï target=2", "caf\xE9=3", "=4"},
         true,
         2,
         {"with space", "ünï target"}},
        {"owner dies in the middle of a read",
         {"--die-on-data", "UTF8_STRING=text", "text/html=<b>x</b>"},
         false,
         0,
         {}},
    };
    // Both exclusion lists are empty, so the counts below depend on what the owners offer.
    MyClipboardBaseFormatFilter policy;
    policy.SetExclusionLists("", "");
    CurrentFormatFilter = &policy;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // StartOwner takes the clipboard first, which ends the previous case's owner before the
        // new one starts.
        auto owner = StartOwner(c.args);
        auto r = Capture();
        EXPECT_EQ(r.captured, c.expected);
        EXPECT_GE(r.clip.formats.size(), c.minFormats);
        for (const auto& name : c.present)
            EXPECT_TRUE(r.clip.GetFormat(GetFormatIdByName(wxString::FromUTF8(name)))) << name;
        // The reader gives up on a silent owner after its time-out (about a second per step).
        EXPECT_LT(r.ms, 4000);
    }
}
