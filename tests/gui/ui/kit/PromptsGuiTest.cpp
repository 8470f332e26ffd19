// The real GTK file chooser behind a database chooser: a name typed at once lands in its name field (a new file needs
// no location key), and an existing file is taken without the overwrite question.
#include "KitTestSupport.h"

#include "common/WindowTestSetup.h"
#include "ui/kit/Prompts.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <fstream>

#include <unistd.h>

using namespace qm::test;
using namespace qm::test::kit;

TEST(DatabaseChooser, TakesATypedNewNameOrExistingFileWithoutAsking) {
    PrepareWindowTest();
    const std::filesystem::path folder = MakeTempDir("chooser");
    std::ofstream(folder / "old.sdb") << "not empty";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Chooser parent");
    ASSERT_TRUE(ShowActive(frame));

    const struct {
        std::string typed;
        std::filesystem::path expected;
        const char* shot;
    } cases[] = {
        {"new.sdb", folder / "new.sdb", "database_chooser_new_name"},
        {(folder / "old.sdb").string(), folder / "old.sdb", "database_chooser_existing_file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Inside the chooser's own loop: once it is up, the text is typed, then Return pressed until it goes; an
        // overwrite question or a search field would keep it open until the watchdog cancels it.
        bool typed = false;
        int returns = 0;
        const auto start = std::chrono::steady_clock::now();
        wxTimer user;
        // One look at a time, armed again after it: a look through xdotool can outlast a periodic interval on a busy
        // machine, and a timer always due keeps the chooser's loop from painting and from handing out input.
        const auto look = [&] {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) {
                XDo({"key", "Escape"});
                return;
            }
            const auto chooser = FindWindow("^Choose a new database$", getpid());
            if (!chooser)
                return;
            if (!typed) {
                typed = true;
                XDo({"windowactivate", "--sync", *chooser});
                XDo({"type", "--delay", "10", c.typed});
                return;
            }
            if (returns == 0)
                GrabScreen(c.shot);
            XDo({"key", "Return"});
            ++returns;
        };
        user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            look();
            user.StartOnce(500);
        });
        user.StartOnce(500);
        const auto chosen =
            ChooseFile({frame, "Choose a new database", wxString::FromUTF8(folder.string()), wxString(),
                        "Quillmere Snippets Database (*.sdb)|*.sdb|All Files (*.*)|*.*", kDatabaseChooserStyle});
        user.Stop();
        EXPECT_TRUE(typed);
        ASSERT_TRUE(chosen.has_value()) << "cancelled after " << returns << " Return presses";
        EXPECT_EQ(chosen->utf8_string(), c.expected.string());
    }
    frame->Destroy();
    Pump(50);
}
