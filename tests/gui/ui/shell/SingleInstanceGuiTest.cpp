// The running instance's end of the channel in this process: which connections it takes.
#include "ui/shell/SingleInstance.h"

#include "gui/ui/kit/KitTestSupport.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <future>
#include <memory>

#include <unistd.h>

using namespace qm::test;
using namespace qm::test::kit;

namespace {

// Whether the server takes a connection on `topic` (the socket's side is left to the end-to-end tests: in one
// process the client would wait for a server that cannot answer until it returns).
bool Accepts(stServer& server, const wxString& topic) {
    std::unique_ptr<wxConnectionBase> connection(server.OnAcceptConnection(topic));
    if (!connection)
        return false;
    connection->SetConnected(false); // it never had a socket to say goodbye on
    return true;
}

// Answers the next message box of this process titled `title` with Return a while after it came, off the GUI
// thread.
std::future<bool> AnswerMessageBox(const std::string& title) {
    return std::async(std::launch::async, [title] {
        std::string id;
        if (!WaitUntil(
                [&] {
                    auto out = RunCommand({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                           std::to_string(getpid()), "--name", "^" + title + "$"});
                    return out && !out->empty() && !(id = out->substr(0, out->find('\n'))).empty();
                },
                std::chrono::seconds(10)))
            return false;
        SleepMs(800);
        RunCommand({"xdotool", "windowactivate", "--sync", id});
        return RunCommand({"xdotool", "key", "Return"}).has_value();
    });
}

} // namespace

TEST(SingleInstanceGui, TheServerTakesOnlyItsTopicAndNothingWhileAModalDialogIsOpen) {
    wxTheApp->SetAppName("Quillmere");
    EXPECT_FALSE(qm::shell::IsModalDialogShown());
    stServer server;

    EXPECT_TRUE(Accepts(server, "Quillmere"));
    EXPECT_FALSE(Accepts(server, "quillmere"));
    EXPECT_FALSE(Accepts(server, "Other"));

    // A native message box counts as a modal dialog too.
    bool shownDuring = false;
    bool connectedDuring = true;
    wxTimer probe;
    probe.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        shownDuring = qm::shell::IsModalDialogShown();
        connectedDuring = Accepts(server, "Quillmere");
    });
    probe.StartOnce(300);
    auto answered = AnswerMessageBox("Busy test");
    wxMessageBox("A modal message", "Busy test", wxOK);
    EXPECT_TRUE(answered.get());
    EXPECT_TRUE(shownDuring);
    EXPECT_FALSE(connectedDuring);
    EXPECT_FALSE(qm::shell::IsModalDialogShown());
    EXPECT_TRUE(Accepts(server, "Quillmere"));
}
