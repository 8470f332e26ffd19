// Where the wizards and dialogs of the real main window come up: the cleanup wizard beside the list its previews
// fill, the setup wizard beside the main window, the share dialog above an open setup wizard.
#include "common/ActWhenReady.h"
#include "common/MainFrameFixture.h"
#include "common/Screenshot.h"
#include "common/XdoTool.h"
#include "ui/history/CHFrame.h"
#include "ui/wizards/CleanupExportServices.h"
#include "ui/wizards/CleanupWizard.h"
#include "ui/wizards/MyWizard.h"

#include <wx/dialog.h>

#include <algorithm>
#include <sstream>

#include <unistd.h>

using namespace qm::test;

namespace {

// The desktop's windows from bottom to top, as the window manager stacks them.
std::vector<unsigned long> StackingOrder() {
    std::vector<unsigned long> ids;
    const std::string line = RunCommand({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}).value_or("");
    std::istringstream words(line.substr(line.find('#') + 1));
    for (std::string word; words >> word;)
        ids.push_back(std::stoul(word, nullptr, 16));
    return ids;
}

// A window's place in the stacking order, -1 when it is not there.
int StackPosition(const std::string& window) {
    if (window.empty())
        return -1;
    const auto order = StackingOrder();
    const auto it = std::find(order.begin(), order.end(), std::stoul(window));
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

class WizardPlacementGuiTest : public MainFrameFixture {
protected:
    void StartShown() {
        Start("[Stat]\nWizard=1\n[Options]\nMinimizeOnRun=0\nCatchSleep=0\n");
        ASSERT_TRUE(kit::ShowActive(frame.get()));
    }

    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
    }
};

} // namespace

TEST_F(WizardPlacementGuiTest, TheCleanupWizardStandsBesideTheListItsPreviewFills) {
    RegisterCleanupAndExportServices();
    StartShown();
    frame->Move(40, 40);
    ASSERT_TRUE(kit::PumpUntil([&] { return frame->GetPosition() == wxPoint(40, 40); }));
    Command(ID_CLEANUP_WIZARD);
    auto* wizard = wxDynamicCast(frame->pCleanupWizard, CleanupWizard);
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(kit::PumpUntil([&] { return wizard->IsShownOnScreen(); }));
    const wxRect list = frame->GetScreenRect();
    EXPECT_TRUE(kit::PumpUntil([&] { return !wizard->GetScreenRect().Intersects(list); }, 3000))
        << "wizard at " << wizard->GetScreenRect().x << "," << wizard->GetScreenRect().y << " "
        << wizard->GetScreenRect().width << "x" << wizard->GetScreenRect().height << ", list at " << list.x << ","
        << list.y << " " << list.width << "x" << list.height;

    // What the window manager shows agrees.
    const WindowGeometry shown = ReadWindowGeometry(VisibleWindow(getpid(), "^Database cleanup wizard$"));
    EXPECT_GT(shown.x, list.GetRight());
    kit::Pump(200);
    TakeScreenshot("cleanup-wizard-beside-the-list");
    wizard->Destroy();
    kit::Pump(50);
}

// The window manager keeps the setup wizard above the main window, whose clips its practice pages ask for.
TEST_F(WizardPlacementGuiTest, TheSetupWizardStandsBesideTheMainWindow) {
    RegisterMyWizardServices();
    StartShown();
    frame->Move(40, 40);
    ASSERT_TRUE(kit::PumpUntil([&] { return frame->GetPosition() == wxPoint(40, 40); }));
    Command(ID_RUN_TUTORIAL);
    wxWindow* wizard = frame->pSetupWizard;
    ASSERT_NE(wizard, nullptr);
    std::string shownWizard;
    ASSERT_TRUE(kit::PumpUntil(
        [&] { return !(shownWizard = VisibleWindow(getpid(), "^Configuration Wizard for Quillmere$")).empty(); },
        10000));
    const wxRect main = frame->GetScreenRect();
    EXPECT_TRUE(kit::PumpUntil([&] { return !wizard->GetScreenRect().Intersects(main); }, 3000))
        << "wizard at " << wizard->GetScreenRect().x << "," << wizard->GetScreenRect().y << " "
        << wizard->GetScreenRect().width << "x" << wizard->GetScreenRect().height << ", main window at " << main.x
        << "," << main.y << " " << main.width << "x" << main.height;
    // What the window manager shows agrees.
    EXPECT_TRUE(kit::PumpUntil([&] { return ReadWindowGeometry(shownWizard).x > main.GetRight(); }, 3000))
        << ReadWindowGeometry(shownWizard).x;
    kit::Pump(200);
    TakeScreenshot("setup-wizard-beside-the-main-window");
    wizard->Destroy();
    kit::Pump(50);
}

TEST_F(WizardPlacementGuiTest, TheShareDialogOpensAboveAnOpenSetupWizard) {
    RegisterMyWizardServices();
    StartShown();
    Command(ID_RUN_TUTORIAL);
    ASSERT_TRUE(frame->pSetupWizard);
    std::string wizard;
    ASSERT_TRUE(kit::PumpUntil(
        [&] { return !(wizard = VisibleWindow(getpid(), "^Configuration Wizard for Quillmere$")).empty(); }, 10000));
    kit::Pump(200);

    int wizardPosition = -1;
    int sharePosition = -1;
    std::string share;
    // Looked at once the window manager has the dialog in its stacking and has given it the keyboard.
    ActWhenReady look(
        [&] {
            share = VisibleWindow(getpid(), "^Share information about Quillmere$");
            return !share.empty() && StackPosition(share) >= 0 && KeyboardWindowOf(getpid()) == share;
        },
        [&] {
            if (share.empty()) { // never came: end it so that the test goes on
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* dialog = wxDynamicCast(window, wxDialog); dialog && dialog->IsModal())
                        dialog->EndModal(wxID_CANCEL);
                return;
            }
            wizardPosition = StackPosition(wizard);
            sharePosition = StackPosition(share);
            TakeScreenshot("share-dialog-over-the-setup-wizard");
            XDo({"windowactivate", "--sync", share, "key", "--clearmodifiers", "Escape"});
        });
    Command(ID_SHARE);
    EXPECT_TRUE(look.WasReady()) << "the share dialog never held the keyboard";
    EXPECT_GE(wizardPosition, 0);
    EXPECT_GT(sharePosition, wizardPosition) << "the share dialog lies under the wizard";
    frame->pSetupWizard->Destroy();
    kit::Pump(50);
}
