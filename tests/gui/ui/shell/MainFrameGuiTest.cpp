// The main window in this process on the X server: its tabs, the questions it asks (with screenshots), showing it at
// the mouse, staying on top, and the paste keystroke into the window the user came from (zenity, xterm).
#include "app/AppGlobals.h"
#include "common/MainFrameFixture.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "core/LiveOptions.h"
#include "core/clip/MyClipboardBase.h"
#include "gui/ui/kit/KitTestSupport.h"
#include "platform/x11/X11Platform.h"
#include "ui/history/CHFrame.h"
#include "ui/history/CHTreeCtrl.h"
#include "ui/kit/FluentNotebook.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/PreviewTip.h"
#include "ui/kit/ShowHtmlBox.h"
#include "ui/kit/ThemePalette.h"
#include "ui/kit/WindowManagerHelper.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/MainFrameServices.h"
#include "ui/shell/MyTabFrameBase.h"
#include "utility/TickCount.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/html/htmlwin.h>
#include <wx/sstream.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

using namespace qm::test;
namespace fs = std::filesystem;

namespace {

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

std::string ActiveWindow() {
    auto out = RunCommand({"xdotool", "getactivewindow"});
    return out ? Trim(*out) : std::string();
}

bool SetSelection(const std::string& selection, const std::string& text) {
    return RunCommand({"sh", "-c", "printf %s '" + text + "' | xclip -selection " + selection}).has_value();
}

// Read while our event loop runs: the selection may be ours.
std::string ReadSelection(const std::string& selection) {
    Subprocess xclip({"xclip", "-o", "-selection", selection}, true);
    kit::PumpUntil([&] { return xclip.Wait(std::chrono::milliseconds(1)).has_value(); }, 5000);
    return xclip.ReadOutput();
}

// Moves the pointer and waits until the program sees it there (a synced move to where the pointer is never ends).
bool PointerTo(const wxPoint& p) {
    return kit::XDo({"mousemove", std::to_string(p.x), std::to_string(p.y)}) &&
           kit::PumpUntil([&] { return wxGetMousePosition() == p; }, 3000);
}

class MainFrameTest : public MainFrameFixture {
protected:
    static constexpr const char* kShown = "[Stat]\nWizard=1\n[Options]\nMinimizeOnRun=0\nCatchSleep=0\n";

    // Runs `action` from the event loop once a modal loop of the window is running.
    void WhileModal(std::function<void()> action) {
        timer.Bind(wxEVT_TIMER, [this, action](wxTimerEvent&) { action(); });
        timer.StartOnce(200);
    }

    // Waits for the message box with this title, saves a screenshot and answers it with `key` (a box that does not
    // show up in time still gets the key, so the test ends).
    bool AnswerMessageBox(const std::string& title, const std::string& screenshot, const std::string& key) {
        std::string box;
        if (!kit::PumpUntil([&] { return !(box = FindWindow("^" + title + "$", getpid()).value_or("")).empty(); },
                            5000)) {
            RunCommand({"xdotool", "key", "--clearmodifiers", key});
            return false;
        }
        kit::Pump(300);
        kit::GrabScreen(screenshot);
        return RunCommand({"xdotool", "windowactivate", "--sync", box, "key", "--clearmodifiers", key}).has_value();
    }

    wxTimer timer;
};

} // namespace

TEST_F(MainFrameTest, TheHistoryTabIsThePageAndASnippetsGroupWithoutItsTabKeepsItsSettings) {
    Start(std::string(kShown) + "[Tab/1]\ntype=1\n[Tab/2]\ntype=2\nTabName=My snippets\n[Tab/3]\ntype=7\n");
    ASSERT_TRUE(kit::PumpUntil([&] { return frame->IsShownOnScreen(); }));
    ASSERT_EQ(frame->Tabs.size(), 1u);
    EXPECT_EQ(frame->pNotebook->GetPageCount(), 1u);
    EXPECT_EQ(frame->Tabs[0], frame->pHistoryTab);
    EXPECT_EQ(frame->pCurrentTab, frame->pHistoryTab);
    EXPECT_EQ(frame->pHistoryTab->GetId(), ID_FIRST_TAB);
    EXPECT_TRUE(frame->IsActiveTab(frame->pHistoryTab));
    EXPECT_FALSE(frame->IsActiveTab(nullptr));
    EXPECT_EQ(frame->GetTitle(), "Quillmere (Clipboard history : All clips)");
    EXPECT_EQ(frame->GetPathToDBFileFromOptions("/Tab/1", 1), DataFolder + "vorbel.db");
    EXPECT_EQ(frame->GetSNTabCount(), 0);
    EXPECT_EQ(frame->GetSNTabX(1), nullptr);
    EXPECT_EQ(frame->FindTabByPath("/Tab/1"), frame->pHistoryTab);
    EXPECT_EQ(frame->FindTabByPath("/Tab/2"), nullptr);
    EXPECT_EQ(wxConfigBase::Get()->Read("/Tab/2/TabName"), "My snippets");
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("/Tab/3/type", 0), 7);
    EXPECT_EQ(wxConfigBase::Get()->Read("/updates/version"), "5.72");
}

TEST_F(MainFrameTest, QuitProgramAsksAndCancelKeepsTheWindow) {
    Start(kShown);
    ASSERT_TRUE(kit::ShowActive(frame.get()));
    bool answered = false;
    WhileModal([&] { answered = AnswerMessageBox("Quillmere", "quit-program", "Escape"); });
    frame->Quit(false);
    EXPECT_TRUE(answered);
    kit::Pump(100);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_FALSE(wxConfigBase::Get()->HasEntry("/Options/CurrentTabNumber"));

    // A modal dialog of ours blocks the exit command; a forced quit goes anyway.
    frame->ModalDialogShown = true;
    frame->Quit(false);
    kit::Pump(100);
    ASSERT_TRUE(frame);
    frame->ModalDialogShown = false;

    // Without the question the window goes at once, its options saved.
    qm::GetLiveOptions().ExitConfirmation = false;
    qm::GetLiveOptions().CountCopy = 12;
    frame->Quit(false);
    EXPECT_TRUE(kit::PumpUntil([&] { return !frame; }, 3000));
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("/Stat/CountCopy", 0), 12);
    EXPECT_TRUE(wxConfigBase::Get()->HasEntry("/Options/CurrentTabNumber"));
    EXPECT_TRUE(wxConfigBase::Get()->HasEntry("/Layout/SelDlg/SizeW"));
}

TEST_F(MainFrameTest, TheOnlyTabIsNeitherDeletedNorDeactivated) {
    Start(kShown);
    ASSERT_TRUE(kit::ShowActive(frame.get()));
    bool answered = false;
    WhileModal([&] { answered = AnswerMessageBox("Error", "only-tab-message", "Return"); });
    frame->LoadTab("/Tab/1", false);
    EXPECT_TRUE(answered);
    EXPECT_EQ(frame->Tabs.size(), 1u);
    EXPECT_EQ(frame->pNotebook->GetPageCount(), 1u);
    EXPECT_NE(frame->pHistoryTab, nullptr);
}

TEST_F(MainFrameTest, AboutShowsTheVersionTheYearsAndTheTranslatedPhrasesInAGreyFrame) {
    Start(kShown);
    ASSERT_TRUE(kit::ShowActive(frame.get()));
    wxString text;
    bool modalFlag = false;
    WhileModal([&] {
        ShowHtmlBox* box = nullptr;
        kit::PumpUntil([&] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* found = wxDynamicCast(window, ShowHtmlBox); found && found->IsShownOnScreen())
                    box = found;
            return box != nullptr;
        });
        if (!box)
            return;
        modalFlag = frame->ModalDialogShown;
        kit::Pump(400);
        kit::GrabScreen("about");
        text = box->htmlWindow->ToText();
        box->EndModal(wxID_CANCEL);
    });
    wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
    frame->GetEventHandler()->ProcessEvent(about);
    EXPECT_TRUE(modalFlag);
    EXPECT_FALSE(frame->ModalDialogShown);
    EXPECT_TRUE(text.Contains("5.7.2")) << text;
    EXPECT_TRUE(text.Contains(wxString::Format(" - %d", wxDateTime::Now().GetYear()))) << text;
    EXPECT_TRUE(text.Contains("Release date: December 13, 2026")) << text;
    EXPECT_FALSE(text.Contains("%")) << text;
}

TEST_F(MainFrameTest, OpeningAtTheMouseNearTheLeftEdgeKeepsFivePixelsAndAlwaysOnTopIsTheAboveState) {
    Start(std::string(kShown) + "AlwaysOnTop=1\n");
    ASSERT_TRUE(kit::ShowActive(frame.get()));
    // The queued command has turned the style on once the window existed.
    EXPECT_TRUE(frame->HasFlag(wxSTAY_ON_TOP));
    const std::string id = std::to_string(frame->GetDesktopWindowId());
    EXPECT_TRUE(kit::PumpUntil([&] {
        auto state = RunCommand({"xprop", "-id", id, "_NET_WM_STATE"});
        return state && state->find("_NET_WM_STATE_ABOVE") != std::string::npos;
    }));

    // Past the first show's placement, which puts the window back where it was left.
    ASSERT_TRUE(kit::PumpUntil([&] { return !frame->pLayoutHelper->IsPlacementPending(); }));
    frame->HideToTray();
    EXPECT_TRUE(frame->IsMarkedIconized());
    ASSERT_TRUE(PointerTo({10, 500}));
    const int height = frame->GetSize().GetHeight(); // the size the placement works with
    frame->ShowMainWindow(true);
    EXPECT_TRUE(kit::PumpUntil([&] { return frame->IsShownOnScreen() && frame->GetPosition().x == 5; }))
        << frame->GetPosition().x;
    const int expectedY = 500 - (2 * height) / 3;
    EXPECT_TRUE(kit::PumpUntil([&] { return frame->GetPosition().y == std::max(expectedY, 5); }))
        << frame->GetPosition().y;
    EXPECT_FALSE(frame->IsMarkedIconized());

    // Hidden, it is not in front whatever the window manager still names; shown again at the mouse elsewhere, it
    // goes there.
    ASSERT_TRUE(kit::PumpUntil([&] { return frame->IsInFront(); }));
    frame->HideToTray();
    EXPECT_FALSE(frame->IsInFront());
    ASSERT_TRUE(PointerTo({600, 400}));
    const wxSize size = frame->GetSize();
    frame->ShowMainWindow(true);
    const wxPoint expected(600 - size.x / 2, std::max(400 - (2 * size.y) / 3, 5));
    EXPECT_TRUE(kit::PumpUntil([&] { return frame->IsShownOnScreen() && frame->GetPosition() == expected; }))
        << frame->GetPosition().x << "," << frame->GetPosition().y;
}

// A window manager's shrink to the minimum that comes before the window was ever active is undone once it is: the
// size kept is the one the window was made with, not the shrunk one.
TEST_F(MainFrameTest, AShrinkBeforeTheFirstActivationDoesNotBecomeTheSize) {
    Start("[Stat]\nWizard=1\n[Options]\nMinimizeOnRun=1\nCatchSleep=0\n[Layout/SelDlg]\nSizeW=450\nSizeH=700\n");
    ASSERT_FALSE(frame->IsShown());
    const wxSize made = frame->GetSize();
    ASSERT_GT(made.y, 600);
    frame->SetSize(wxSize(400, 450));
    frame->ShowMainWindow(false);
    ASSERT_TRUE(kit::PumpUntil([&] { return frame->IsActive(); }));
    EXPECT_TRUE(kit::PumpUntil([&] { return frame->GetSize().y > 600; }, 3000)) << frame->GetSize().y;
    frame->SaveOptions();
    EXPECT_GT(wxConfigBase::Get()->ReadLong("/Layout/SelDlg/SizeH", 0), 600);
}

// A clip dragged out of the list into another program is a paste: the preview goes and the paste is counted.
TEST_F(MainFrameTest, DraggingAClipOutHidesThePreviewAndCountsAPaste) {
    Start(std::string(kShown) + "ShowTooltipInMainWindow=1\n");
    ASSERT_TRUE(kit::ShowActive(frame.get()));
    auto* tab = dynamic_cast<CHFrame*>(frame->pHistoryTab);
    ASSERT_TRUE(tab && tab->IsDatabaseOpen());
    ASSERT_TRUE(SetClipboardText("dragged away"));
    tab->CaptureClipboard();
    const wxTreeItemId row = tab->pTree->GetNewestItem();
    ASSERT_TRUE(row.IsOk());
    tab->pTree->SelectItemOnly(row, true);
    tab->pTree->SetFocus();
    tab->ShowTooltipForCurrentItem();
    ASSERT_TRUE(kit::PumpUntil([&] { return frame->pPreviewTip && frame->pPreviewTip->IsShown(); }));
    const long pastes = qm::GetLiveOptions().CountPaste;

    wxRect rect;
    ASSERT_TRUE(tab->pTree->GetBoundingRect(row, rect));
    const wxPoint from = tab->pTree->ClientToScreen(wxPoint(rect.width / 2, rect.y + rect.height / 2));
    const wxPoint to(frame->GetScreenRect().GetRight() + 150, from.y);
    std::vector<std::string> argv{
        "xdotool", "mousemove", std::to_string(from.x), std::to_string(from.y), "sleep", "0.3", "mousedown", "1",
        "sleep",   "0.1"};
    for (int i = 1; i <= 12; ++i)
        argv.insert(argv.end(), {"mousemove", std::to_string(from.x + (to.x - from.x) * i / 12), std::to_string(from.y),
                                 "sleep", "0.05"});
    argv.insert(argv.end(), {"sleep", "0.3", "mouseup", "1"});
    // The drag loop runs inside the list's begin-drag handler: xdotool runs on its own meanwhile.
    Subprocess xdotool(argv);
    ASSERT_TRUE(kit::PumpUntil([&] { return xdotool.Wait(std::chrono::milliseconds(1)).has_value(); }, 15000));
    kit::Pump(200);
    EXPECT_EQ(qm::GetLiveOptions().CountPaste, pastes + 1);
    EXPECT_FALSE(frame->pPreviewTip->IsShown());
}

TEST_F(MainFrameTest, ThePasteGoesBackToZenityWithShiftInsertAndThePrimarySelectionIsKept) {
    Start(kShown);
    Subprocess zenity({"zenity", "--entry", "--title", "Paste target", "--text", "Paste here"}, true);
    const std::string target = ComeFromZenity(zenity);
    ASSERT_FALSE(target.empty());

    // The user brings our window up and picks a clip; our own windows never become the target.
    frame->ShowMainWindow();
    ASSERT_TRUE(kit::PumpUntil([&] { return frame->IsInFront(); }));
    kit::Pump(200);
    EXPECT_EQ(std::to_string(frame->hPrevForegroundWnd), target);

    ASSERT_TRUE(SetSelection("primary", "selected before"));
    frame->ClipboardListenerArmed = false;
    ASSERT_TRUE(SetClipboardText("the older clip"));
    frame->HideToTray();
    frame->SendPasteKeystroke();
    frame->LastClipboardTick = GetTickCount();
    frame->ClipboardListenerArmed = true;

    EXPECT_EQ(ActiveWindow(), target);
    ASSERT_TRUE(RunCommand({"xdotool", "key", "--clearmodifiers", "Return"}));
    std::optional<int> exit;
    kit::PumpUntil([&] { return (exit = zenity.Wait(std::chrono::milliseconds(1))).has_value(); }, 5000);
    EXPECT_EQ(exit, 0);
    EXPECT_EQ(Trim(zenity.ReadOutput()), "the older clip");
    EXPECT_EQ(ReadSelection("primary"), "selected before");
    EXPECT_FALSE(frame->IsShown());
}

TEST_F(MainFrameTest, ShiftInsertIntoXtermPastesTheClipThroughThePrimarySelection) {
    Start(kShown);
    const fs::path out = folder / "typed.txt";
    Subprocess xterm({"xterm", "-geometry", "60x10+300+300", "-e", "sh", "-c",
                      "read line; printf %s \"$line\" > '" + out.string() + "'"});
    std::string terminal;
    ASSERT_TRUE(
        kit::PumpUntil([&] { return !(terminal = FindWindow(".", xterm.GetPid()).value_or("")).empty(); }, 10000));
    ASSERT_TRUE(RunCommand({"xdotool", "windowactivate", "--sync", terminal}));
    const std::string active = ActiveWindow();
    ASSERT_TRUE(kit::PumpUntil([&] { return std::to_string(frame->hPrevForegroundWnd) == active; }));

    frame->ShowMainWindow();
    ASSERT_TRUE(kit::PumpUntil([&] { return frame->IsInFront(); }));
    frame->ClipboardListenerArmed = false;
    ASSERT_TRUE(SetClipboardText("into the terminal"));
    frame->HideToTray();
    frame->SendPasteKeystroke();
    frame->ClipboardListenerArmed = true;
    ASSERT_TRUE(RunCommand({"xdotool", "key", "--clearmodifiers", "Return"}));

    std::string typed;
    EXPECT_TRUE(kit::PumpUntil(
        [&] {
            std::ifstream in(out);
            std::stringstream s;
            s << in.rdbuf();
            typed = s.str();
            return !typed.empty();
        },
        5000));
    EXPECT_EQ(typed, "into the terminal");
}

TEST_F(MainFrameTest, TabsTakeTheirPlaceAmongTheActiveGroupsMoveLeftAndUnload) {
    const std::string folderText = folder.string();
    Start(std::string(kShown) + "CurrentTabNumber=7\n" + "[Tab/1]\ntype=1\nTabName=One\nDBPath=" + folderText +
          "/one.db\n[Tab/2]\ntype=1\nactive=0\nTabName=Two\nDBPath=" + folderText + "/two.db\n[Tab/3]\ntype=1\n" +
          "TabName=Three\nDBPath=" + folderText + "/three.db\n[Tab/5]\ntype=1\nTabName=Five\n");
    auto pageTitles = [&] {
        std::vector<std::string> titles;
        for (size_t i = 0; i < frame->pNotebook->GetPageCount(); ++i)
            titles.push_back(frame->pNotebook->GetPageText(i).utf8_string());
        return titles;
    };
    auto tabTitles = [&] {
        std::vector<std::string> titles;
        for (MyTabFrameBase* tab : frame->Tabs)
            titles.push_back(tab->tabTitle.utf8_string());
        return titles;
    };
    // Group 2 is inactive and group 4 is missing, so group 5 is never reached.
    EXPECT_EQ(pageTitles(), (std::vector<std::string>{"One", "Three"}));
    EXPECT_EQ(tabTitles(), pageTitles());
    EXPECT_EQ(frame->pHistoryTab, frame->FindTabByPath("/Tab/3"));
    // "/Options/CurrentTabNumber" past the pages leaves the notebook's own choice (the last page inserted).
    EXPECT_EQ(frame->pNotebook->GetSelection(), 1);
    EXPECT_EQ(frame->pCurrentTab, frame->FindTabByPath("/Tab/3"));
    EXPECT_EQ(frame->FindTabByPath("/Tab/3")->GetId(), ID_FIRST_TAB + 1);

    // Activated later, group 2 goes between 1 and 3 and becomes the current page.
    wxConfigBase::Get()->Write("/Tab/2/active", true);
    frame->LoadTab("/Tab/2", true);
    EXPECT_EQ(pageTitles(), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(tabTitles(), pageTitles());
    EXPECT_EQ(frame->pCurrentTab, frame->FindTabByPath("/Tab/2"));
    EXPECT_TRUE(frame->IsActiveTab(frame->FindTabByPath("/Tab/2")));

    frame->MoveTabLeft(frame->FindTabByPath("/Tab/3"));
    EXPECT_EQ(pageTitles(), (std::vector<std::string>{"One", "Three", "Two"}));
    EXPECT_EQ(tabTitles(), pageTitles());
    EXPECT_EQ(frame->pCurrentTab, frame->FindTabByPath("/Tab/3"));

    frame->LoadTab("/Tab/3", false);
    EXPECT_EQ(pageTitles(), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(tabTitles(), pageTitles());
    EXPECT_NE(frame->pHistoryTab, nullptr);
    EXPECT_EQ(frame->FindTabByPath("/Tab/3"), nullptr);
    EXPECT_NE(frame->pCurrentTab, nullptr);
    EXPECT_TRUE(frame->IsActiveTab(frame->pCurrentTab));

    // A tab's backup folder is made private.
    const wxString backup = frame->GetBackupPath("/Tab/2");
    EXPECT_EQ(backup, DataFolder + "Backup");
    EXPECT_EQ(fs::status(backup.utf8_string()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(MainFrameTest, OptionsOkReloadsTheFiltersAndARelaunchThatCannotStartKeepsTheWindowAndSavesAgainAtTheEnd) {
    Start(kShown);
    MainFrameServices& services = GetMainFrameServices();
    const MainFrameServices saved = services;
    bool modalWhileShown = false;
    services.showOptionsDialog = [&](MainFrame& shown) {
        modalWhileShown = shown.ModalDialogShown;
        wxConfigBase::Get()->Write("/Options/HotKeyAppsFilter", "/usr/bin/Game.EXE*");
        shown.RestartRequested = true; // the language changed
        return static_cast<int>(wxID_OK);
    };
    wxCommandEvent options(wxEVT_MENU, wxID_PREFERENCES);
    frame->GetEventHandler()->ProcessEvent(options);
    services = saved;
    EXPECT_TRUE(modalWhileShown);
    EXPECT_FALSE(frame->ModalDialogShown);
    EXPECT_EQ(frame->HotKeyAppsPattern, "*game*");
    // This process is no program that can start itself again: the window stays, its options were saved first.
    kit::Pump(200);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(wxConfigBase::Get()->HasEntry("/Options/CurrentTabNumber"));

    // The real end saves again.
    qm::GetLiveOptions().ExitConfirmation = false;
    qm::GetLiveOptions().CountPaste = 31;
    frame->Quit(false);
    EXPECT_TRUE(kit::PumpUntil([&] { return !frame; }, 3000));
    EXPECT_EQ(wxConfigBase::Get()->ReadLong("/Stat/CountPaste", 0), 31);
}
