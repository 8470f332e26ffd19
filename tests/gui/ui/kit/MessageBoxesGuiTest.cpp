// Real message boxes through the program's one door: their title as the window manager shows it, their width and
// buttons, and the answer each key gives; screenshots light and dark.
#include "KitTestSupport.h"

#include "ui/kit/MessageBoxes.h"
#include "ui/kit/ThemePalette.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/timer.h>

#include <memory>
#include <sstream>

#include <unistd.h>

using namespace qm::test;
using namespace qm::test::kit;

namespace {

// What the box showed while it was up.
struct SeenBox {
    wxString title;              // the dialog's own title
    bool titledOnScreen = false; // the window manager knows the window by that title
    wxSize size;
    std::vector<int> buttonWidths;
};

class MessageBoxesTest : public ::testing::Test, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        const bool dark = GetParam();
        ApplyThemeSetting(dark ? 2 : 1);
        SetThemePalette(FillThemePalette(dark));
        frame = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(60, 60), wxSize(500, 400));
        ASSERT_TRUE(ShowActive(frame));
    }
    void TearDown() override {
        frame->Destroy();
        Pump(50);
        ApplyThemeSetting(1);
        SetThemePalette(FillThemePalette(false));
    }

    // Shows the box, waits until it is on screen under its title, notes what it shows, takes the screenshot (when
    // named) and answers with `key` (keys apart by blanks). A box that never shows is ended after a while, so the test
    // goes on.
    int ShowAndAnswer(const wxString& message, const wxString& caption, long style, const std::string& key,
                      const std::string& screenshot = {}) {
        seen = SeenBox();
        wxTimer timer;
        int ticks = 0;
        int foundAt = -1;
        // One look at a time, armed again after it (see ActWhenReady): a periodic timer whose looks through xdotool
        // outlast its interval keeps the loop from ever getting to idle work, the box's included.
        const auto look = [&]() -> bool {
            ++ticks;
            wxDialog* box = nullptr;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = wxDynamicCast(window, wxDialog); dialog && dialog->IsModal())
                    box = dialog;
            if (box && ticks > 100) {
                box->EndModal(wxID_ABORT);
                return true;
            }
            const std::string id = FindWindow("^" + caption.utf8_string() + "$", getpid()).value_or("");
            if (!box || !box->IsShownOnScreen() || id.empty())
                return false;
            if (foundAt < 0) {
                foundAt = ticks;
                return false;
            }
            if (ticks < foundAt + 3)
                return false; // painted
            seen.title = box->GetTitle();
            seen.titledOnScreen = true;
            seen.size = box->GetSize();
            for (wxWindow* child : box->GetChildren())
                if (auto* button = wxDynamicCast(child, wxButton))
                    seen.buttonWidths.push_back(button->GetSize().x);
            if (!screenshot.empty())
                GrabScreen(screenshot + (GetParam() ? "-dark" : "-light"));
            std::vector<std::string> args{"windowactivate", "--sync", id, "key", "--clearmodifiers"};
            std::istringstream keys(key);
            for (std::string one; keys >> one;)
                args.push_back(one);
            XDo(args);
            return true;
        };
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!look())
                timer.StartOnce(100);
        });
        timer.StartOnce(100);
        const int answer = ShowMessageBox(message, caption, style, frame);
        timer.Stop();
        return answer;
    }

    wxFrame* frame = nullptr;
    SeenBox seen;
};

TEST_P(MessageBoxesTest, TheCaptionIsTheTitleAndALoneButtonKeepsItsSize) {
    EXPECT_EQ(ShowAndAnswer("Folder and file name should be specified!", "Message", wxOK, "Return", "message-box"),
              wxOK);
    EXPECT_TRUE(seen.titledOnScreen) << "no window titled \"Message\"";
    EXPECT_EQ(seen.title, "Message");
    ASSERT_EQ(seen.buttonWidths.size(), 1u);
    EXPECT_LT(seen.buttonWidths[0], seen.size.x / 2) << "the OK button spans the box";

    // A short question: the box leaves room for its whole title beside the window manager's buttons.
    EXPECT_EQ(ShowAndAnswer("Quit program?", "Quillmere", wxYES_NO | wxICON_QUESTION, "Escape", "quit-program-box"),
              wxNO)
        << "Escape answers No";
    EXPECT_TRUE(seen.titledOnScreen);
    wxFont bold = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    bold.MakeBold();
    int titleWidth = 0;
    frame->GetTextExtent("Quillmere", &titleWidth, nullptr, nullptr, nullptr, &bold);
    EXPECT_GE(seen.size.x, titleWidth + frame->FromDIP(100));
}

TEST_P(MessageBoxesTest, KeysGiveTheAnswersOfTheDefaultButtons) {
    const struct {
        long style;
        const char* key;
        int answer;
    } cases[] = {
        {wxYES_NO | wxICON_QUESTION, "Return", wxYES},
        {wxYES_NO | wxICON_QUESTION, "shift+Tab Return", wxNO}, // the focus on Yes, No one step back
        {wxYES_NO | wxNO_DEFAULT, "Return", wxNO},
        {wxOK | wxCANCEL | wxICON_WARNING | wxCANCEL_DEFAULT, "Return", wxCANCEL},
        {wxOK | wxCANCEL | wxICON_WARNING, "Return", wxOK},
        {wxOK | wxCANCEL, "Escape", wxCANCEL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShowAndAnswer("Are you sure?", "Quillmere", c.style, c.key), c.answer)
            << "style " << c.style << ", " << c.key;
}

// The default button holds the focus from the moment the box is up, before the loop gets to any idle work: on a busy
// machine a key can come first, and Return must not confirm with OK where Cancel is the default.
TEST_P(MessageBoxesTest, TheDefaultButtonHasTheFocusBeforeAnyIdleWork) {
    for (const long style :
         {long(wxOK | wxCANCEL | wxCANCEL_DEFAULT), long(wxYES_NO | wxNO_DEFAULT), long(wxOK | wxCANCEL)}) {
        int focused = wxID_NONE;
        wxTimer first; // a due timer runs ahead of idle work in the box's loop
        first.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = wxDynamicCast(window, wxDialog); dialog && dialog->IsModal()) {
                    if (auto* button = wxDynamicCast(wxWindow::FindFocus(), wxButton))
                        focused = button->GetId();
                    dialog->EndModal(wxID_ABORT);
                }
        });
        first.StartOnce(1);
        ShowMessageBox("Are you sure?", "Quillmere", style, frame);
        const int expected = (style & wxCANCEL_DEFAULT) ? wxID_CANCEL : (style & wxNO_DEFAULT) ? wxID_NO : wxID_OK;
        EXPECT_EQ(focused, expected) << "style " << style;
    }
}

// Ended from outside (the end of the session), a box answers as its Escape key would.
TEST_P(MessageBoxesTest, ABoxEndedFromOutsideAnswersAsCancelled) {
    const struct {
        long style;
        int answer;
    } cases[] = {
        {wxYES_NO, wxNO},
        {wxYES_NO | wxCANCEL, wxCANCEL},
        {wxOK | wxCANCEL, wxCANCEL},
        {wxOK, wxOK},
    };
    for (const auto& c : cases) {
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = wxDynamicCast(window, wxDialog); dialog && dialog->IsModal()) {
                    timer.Stop();
                    dialog->EndModal(wxID_ABORT);
                }
        });
        timer.Start(50);
        EXPECT_EQ(ShowMessageBox("Restart program?", "Quillmere", c.style, frame), c.answer) << "style " << c.style;
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, MessageBoxesTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

// The toolkit's error log comes through the same door as every other box.
TEST(MessageBoxLog, ErrorsAreShownThroughTheOneDoor) {
    std::vector<wxString> shown;
    const MessageBoxHandler previousHandler =
        SetMessageBoxHandler([&](const wxString& message, const wxString& caption, long style, wxWindow*) {
            shown.push_back(caption + ": " + message);
            EXPECT_TRUE(style & wxICON_ERROR);
            return wxOK;
        });
    std::unique_ptr<wxLog> log(MakeMessageBoxLog());
    wxLog* const previous = wxLog::SetActiveTarget(log.get());
    wxLogError("Backup failed");
    log->Flush();
    // Several at once: one box with all of them, in their order (the toolkit's own dialog for them could not be
    // answered from outside).
    wxLogError("can't write to file descriptor 7");
    wxLogError("can't write user configuration file.");
    log->Flush();
    wxLog::SetActiveTarget(previous);
    SetMessageBoxHandler(previousHandler);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].EndsWith(": Backup failed")) << shown[0];
    EXPECT_TRUE(shown[1].EndsWith(": can't write to file descriptor 7\ncan't write user configuration file."))
        << shown[1];
}

} // namespace
