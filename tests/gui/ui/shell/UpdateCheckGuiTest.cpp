// The update check with the GUI loop running: real message boxes (looked at, answered with a key), the download page
// opened through xdg-open, and the clipboard still served while the request waits.
#include "ui/shell/UpdateChecker.h"

#include "app/AppGlobals.h"
#include "common/LocalHttpServer.h"
#include "gui/ui/kit/KitTestSupport.h"
#include "ui/kit/MessageBoxes.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace qm::test;
using namespace qm::test::kit;

namespace {

class UpdateCheckGui : public testing::Test {
protected:
    // Clears the proxy variables so requests reach the local server directly, installs an empty
    // in-memory config, and puts a script named xdg-open first on PATH that appends its argument
    // to opened.txt.
    void SetUp() override {
        for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
            unsetenv(name);
        wxTheApp->SetAppDisplayName("Quillmere");
        wxStringInputStream in(wxString(""));
        m_previous = wxConfigBase::Set(new wxFileConfig(in));
        // A stand-in for xdg-open that writes down what it was asked to open.
        const fs::path bin = MakeTempDir("bin");
        m_opened = bin / "opened.txt";
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << m_opened.string() << "'\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        m_path = std::getenv("PATH");
        setenv("PATH", (bin.string() + ":" + m_path).c_str(), 1);
        // The update link points at the local server with the version in its query; the home page
        // link is only written to opened.txt, never fetched.
        UpdatesPageLink = wxString::FromUTF8(server.Url("/updates/?ver=5.7.2"));
        HomePageLink = "https://quillmere.example.org/?ver=5.7.2";
    }
    // Restores PATH and the previous config, and deletes the config SetUp installed, which Set
    // returns.
    void TearDown() override {
        setenv("PATH", m_path.c_str(), 1);
        delete wxConfigBase::Set(m_previous);
        UpdatesPageLink.clear();
        HomePageLink.clear();
    }

    // -1 means the key was never written; the error tests use it to show that nothing was
    // recorded.
    long Config(const char* key) { return wxConfigBase::Get()->ReadLong(key, -1); }

    // Returns the whole content of opened.txt, one line per page opened, or an empty string before
    // anything has been opened.
    std::string Opened() {
        std::ifstream in(m_opened);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Waits for the check to end with the loop running; message boxes are answered meanwhile by `answer`.
    bool WaitForTheCheck(int ms = 20000) {
        return PumpUntil([] { return !UpdateChecker::IsRunning(); }, ms);
    }

    LocalHttpServer server;
    fs::path m_opened;

private:
    wxConfigBase* m_previous = nullptr;
    std::string m_path;
};

// Off the GUI thread: waits for a window of this process titled `title`, takes a screenshot, presses Return in it.
// The title the window had, or nothing when none came.
std::future<bool> AnswerMessageBox(const std::string& title, const std::string& screenshot) {
    // The title is matched exactly, anchored at both ends, so a window with a longer title is not
    // answered by mistake.
    return std::async(std::launch::async, [title, screenshot] {
        std::string id;
        const bool found = WaitUntil(
            [&] {
                auto out = RunCommand({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(getpid()),
                                       "--name", "^" + title + "$"});
                if (!out || out->empty())
                    return false;
                id = out->substr(0, out->find('\n'));
                return true;
            },
            std::chrono::seconds(10));
        if (!found)
            return false;
        RunCommand({"xdotool", "windowactivate", "--sync", id});
        SleepMs(300); // drawn before the picture
        GrabScreen(screenshot);
        // clearmodifiers releases any held modifier key first, so only a plain Return reaches the
        // box.
        RunCommand({"xdotool", "key", "--clearmodifiers", "Return"});
        return true;
    });
}

} // namespace

TEST_F(UpdateCheckGui, ANewerVersionIsOfferedAndYesOpensTheDownloadPage) {
    server.Set("/updates/", {200, "|5.73|5.7.3|2025-01-02|Fixes|"});
    // The new-version box is titled with the display name alone; Return accepts it, which opens
    // the home page link.
    auto answered = AnswerMessageBox("Quillmere", "UpdateCheck-NewVersion");
    ASSERT_TRUE(CheckForUpdates(false));
    ASSERT_TRUE(WaitForTheCheck());
    EXPECT_TRUE(answered.get());
    // The browser is started without waiting for it.
    WaitUntil([&] { return !Opened().empty(); }, std::chrono::seconds(10));
    // A manual check appends s=manual both to the page it opens and to the request target.
    EXPECT_EQ(Opened(), "https://quillmere.example.org/?ver=5.7.2&s=manual\n");
    const auto requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/updates/?ver=5.7.2&s=manual");
    EXPECT_NE(requests[0].head.find("User-Agent: Quillmere Check New Version"), std::string::npos);
    // The config starts empty, so one successful check leaves UpdateNumber at 1, and a second one
    // at 2 in the next test.
    EXPECT_EQ(Config("/updates/UpdateNumber"), 1);
}

TEST_F(UpdateCheckGui, TheLatestVersionIsToldOnlyForAManualCheck) {
    server.Set("/updates/", {200, "|5.72|5.7.2||"});
    auto answered = AnswerMessageBox("Quillmere Check for updates", "UpdateCheck-Latest");
    ASSERT_TRUE(CheckForUpdates(false));
    ASSERT_TRUE(WaitForTheCheck());
    EXPECT_TRUE(answered.get());

    // Automatic: recorded, nothing shown.
    int shown = 0;
    auto previous = SetMessageBoxHandler([&](auto&, auto&, long, wxWindow*) {
        ++shown;
        return wxOK;
    });
    // true makes the check automatic: the target gets s=auto, and when the version is current, no
    // box is shown.
    ASSERT_TRUE(CheckForUpdates(true));
    EXPECT_TRUE(WaitForTheCheck());
    SetMessageBoxHandler(previous);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(Config("/updates/UpdateNumber"), 2);
    EXPECT_EQ(server.GetRequests().back().target, "/updates/?ver=5.7.2&s=auto");
    EXPECT_EQ(Opened(), "");
}

TEST_F(UpdateCheckGui, ASilentServerFailsAfterTheTimeOutWhileTheClipboardIsServed) {
    // This route never answers, so only the 1 s timeout passed below ends the request.
    server.Set("/silent", {200, "", {}, true});
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject("served while waiting"));
    wxTheClipboard->Close();
    Pump(100);

    auto answered = AnswerMessageBox("Quillmere: Error", "UpdateCheck-Error");
    const auto start = std::chrono::steady_clock::now();
    // The elapsed time is checked below against at least 900 ms, to show that the error came from
    // the timeout.
    ASSERT_TRUE(UpdateChecker::Run(wxString::FromUTF8(server.Url("/silent")), "5.7.2", HomePageLink, false,
                                   std::chrono::seconds(1)));
    // One check at a time: another one is ignored.
    EXPECT_FALSE(UpdateChecker::Run(wxString::FromUTF8(server.Url("/silent")), "5.7.2", HomePageLink, false));
    // xclip reads the clipboard from another process and gets an answer only if this loop serves
    // the selection while the request waits.
    auto read = std::async(std::launch::async, [] { return RunCommand({"xclip", "-o", "-selection", "clipboard"}); });
    std::optional<std::string> text;
    ASSERT_TRUE(PumpUntil([&] { return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    text = read.get();
    EXPECT_TRUE(UpdateChecker::IsRunning()) << "the clipboard was read only after the request had ended";
    EXPECT_EQ(text.value_or(""), "served while waiting");

    ASSERT_TRUE(WaitForTheCheck());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_TRUE(answered.get());
    // A failed check counts one error and leaves UpdateNumber unwritten.
    EXPECT_EQ(Config("/updates/ErrorCount"), 1);
    EXPECT_EQ(Config("/updates/UpdateNumber"), -1);
}

TEST_F(UpdateCheckGui, QuittingWhileARequestWaitsEndsItAtOnce) {
    server.Set("/silent", {200, "", {}, true});
    ASSERT_TRUE(UpdateChecker::Run(wxString::FromUTF8(server.Url("/silent")), "5.7.2", HomePageLink, false));
    Pump(200);
    const auto start = std::chrono::steady_clock::now();
    // Cancelling returns within 2 s and leaves nothing running, even though the server never
    // answers.
    UpdateChecker::CancelRunning();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(UpdateChecker::IsRunning());
    Pump(100);
    // A cancelled request is not counted as an error.
    EXPECT_EQ(Config("/updates/ErrorCount"), -1);
}
