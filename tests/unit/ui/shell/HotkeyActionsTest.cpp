// What each hotkey does, on a recording stand-in for the main window and the fake key injector: the excluded
// applications, the pages, showing and hiding, the modifier waits (bounded, on the test's clock), the paste menu,
// monitoring, and hotkeys dropped while another one waits or a paste runs.
#include "ui/shell/HotkeyActions.h"
#include "platform/api/VirtualKeys.h"
#include "platform/fake/FakeInput.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include <functional>
#include <string>
#include <vector>

using namespace qm::shell;
using namespace qm;

namespace {

// Keys the user holds, released by the clock the waits advance.
class ClockedKeys : public qm::platform::FakeKeyInjector {
public:
    // Each pause moves the clock, then releases every held key whose release time has been reached
    // and marks it done with -1, and only then calls onPause, so a hook already sees the keys as
    // the wait will poll them.
    void Pause(int ms) override {
        FakeKeyInjector::Pause(ms);
        now += ms;
        for (auto& [key, until] : releases)
            if (until >= 0 && now >= until) {
                SetPhysicalKeyDown(key, false);
                until = -1;
            }
        if (onPause)
            onPause();
    }
    // The release time is absolute on this clock, which starts at 0; the key goes up during the
    // first Pause that brings now to it or past it, and never without a Pause.
    void HoldUntil(int key, int ms) {
        SetPhysicalKeyDown(key, true);
        releases.push_back({key, ms});
    }
    int now = 0;
    std::vector<std::pair<int, int>> releases;
    std::function<void()> onPause;
};

// Every action that would change the screen appends a line to calls, and every query returns a
// field the test sets, so a test reads one ordered list of what a hotkey did.
class RecordingHost : public HotkeyHost {
public:
    bool IsForegroundAppExcluded() override { return excluded; }
    // Counted so a test can show the setting is read once per HotkeyActions rather than on each
    // hotkey.
    bool ReadOldSwichShow() override {
        ++oldSwitchReads;
        return oldSwitchShow;
    }
    bool IsMainWindowShown() override { return shown; }
    bool IsMainWindowIconized() override { return iconized; }
    bool IsMainWindowActive() override { return active; }
    bool IsTaskbarInFrontAfterMainWindow() override { return false; }
    void ShowMainWindow(std::optional<wxPoint> at) override {
        calls.push_back(at ? "show at " + std::to_string(at->x) + "," + std::to_string(at->y) : "show");
    }
    void HideToTray() override { calls.push_back("hide"); }
    wxPoint GetCaretPosition() override { return {40, 60}; }
    // Returns -1 for a tab number past the end of pages, which the hotkeys take as a missing tab,
    // keeping the current page.
    int FindPage(int which) override { return which < static_cast<int>(pages.size()) ? pages[which] : -1; }
    int GetCurrentPage() override { return currentPage; }
    void SelectPage(int index) override {
        calls.push_back("page " + std::to_string(index));
        currentPage = index;
    }
    bool HasHistoryTab() override { return historyTab; }
    bool IsHistoryOpen() override { return historyOpen; }
    void QuickCopy(bool newer, bool plain) override {
        calls.push_back(std::string("quick copy ") + (newer ? "next" : "previous") + (plain ? " plain" : ""));
    }
    // Records the clock at the moment of the paste, so a test can see when the modifier wait
    // ended.
    void PasteClipboardAsPlainText() override { calls.push_back("paste plain at " + std::to_string(keys.now)); }
    bool ArmSmartCapture() override {
        calls.push_back("smart capture");
        return true;
    }
    bool IsPasteRunning() override { return pasteRunning; }
    bool IsClipMenuShowing() override { return menuShowing; }
    void ShowClipMenu() override { calls.push_back("menu"); }
    bool ToggleMonitoring() override {
        // As the menu command does.
        monitor = !monitor;
        // Writes the key on every toggle and counts the writes, so a test checks both the stored
        // value and that each toggle wrote it.
        config.Write("/Options/MonitorClipBoard", monitor);
        ++monitorWrites;
        return monitor;
    }
    void ClearLastUpdatedSnippets() override { calls.push_back("forget snippets tab"); }
    void ShowNotification(const wxString& message) override { notes.push_back(message.utf8_string()); }
    // Records the timeout instead of waiting, so the paste menu test sees the bound it was given.
    void WaitForHotkeyRelease(int timeoutMs) override { calls.push_back("wait release " + std::to_string(timeoutMs)); }
    qm::platform::KeyInjector* GetKeys() override { return &keys; }

    bool excluded = false, oldSwitchShow = false, shown = true, iconized = false, active = true;
    bool historyTab = true, historyOpen = true, pasteRunning = false, menuShowing = false, monitor = true;
    int oldSwitchReads = 0, monitorWrites = 0, currentPage = 0;
    std::vector<int> pages{0, 1}; // history, first snippets tab
    std::vector<std::string> calls;
    std::vector<std::string> notes;
    ClockedKeys keys;
    // The config reads from an empty in-memory stream, so it starts with no keys and ReadBool
    // gives its default until ToggleMonitoring writes one.
    wxStringInputStream emptyFile{wxString()};
    wxFileConfig config{emptyFile};
};

using Calls = std::vector<std::string>;

TEST(HotkeyActionsTest, AnExcludedApplicationStopsTheHotkeysThatTestIt) {
    const struct {
        int id;
        Calls excluded;
    } cases[] = {
        {1, {}},
        {2, {"quick copy previous"}}, // quick copy tests the exclusion itself
        {3, {"quick copy next"}},
        {4, {}},
        {5, {}},
        {6, {}},
        {7, {}},
        {8, {"quick copy previous plain"}},
        {9, {"quick copy next plain"}},
        {10, {"wait release 2000", "menu"}},
        {11, {}},
        {12, {}},
        {13, {"forget snippets tab"}},
        {14, {}},
        {20, {}},
    };
    // With the foreground application excluded, only quick copy (2, 3, 8, 9), the paste menu (10)
    // and the monitoring toggle (13) still act; every other hotkey here does nothing. A fresh host
    // per case keeps one case's calls out of the next.
    for (const auto& c : cases) {
        RecordingHost host;
        host.excluded = true;
        HotkeyActions actions(host);
        actions.Run(c.id);
        EXPECT_EQ(host.calls, c.excluded) << "hotkey " << c.id;
    }
}

TEST(HotkeyActionsTest, PagesOpenAtTheCaretAndAMissingTabKeepsTheCurrentPage) {
    RecordingHost host;
    // Hotkey 6 opens the history (page 2 here) and hotkey 7 the first snippets tab (page 0); a
    // page is selected only when it is not already current, and the window then shows at the
    // caret, 40,60.
    host.pages = {2, 0}; // the history tab is the third page, the snippets tab the first
    host.currentPage = 0;
    HotkeyActions actions(host);
    actions.Run(6);
    EXPECT_EQ(host.calls, (Calls{"page 2", "show at 40,60"}));
    host.calls.clear();
    actions.Run(6);
    EXPECT_EQ(host.calls, (Calls{"show at 40,60"})) << "already the current page";
    host.calls.clear();
    actions.Run(7);
    EXPECT_EQ(host.calls, (Calls{"page 0", "show at 40,60"}));
    host.calls.clear();
    // pages has two entries, so FindPage returns -1 for what hotkeys 11 and 12 ask, and only the
    // show remains.
    actions.Run(11);
    actions.Run(12);
    EXPECT_EQ(host.calls, (Calls{"show at 40,60", "show at 40,60"})) << "no second or third snippets tab";

    RecordingHost without;
    without.pages = {0};
    without.currentPage = 0;
    HotkeyActions other(without);
    other.Run(7);
    EXPECT_EQ(without.calls, (Calls{"show at 40,60"}));
}

TEST(HotkeyActionsTest, HotkeyOneTogglesOnlyWithTheOldSwitchAndReadsItOnce) {
    RecordingHost host; // shown and active
    HotkeyActions actions(host);
    // With OldSwichShow false hotkey 1 shows the window even when it is already shown and active,
    // and the setting is read once over both runs.
    actions.Run(1);
    actions.Run(1);
    EXPECT_EQ(host.calls, (Calls{"show", "show"})) << "never hides with OldSwichShow false";
    EXPECT_EQ(host.oldSwitchReads, 1);

    RecordingHost toggling;
    toggling.oldSwitchShow = true;
    HotkeyActions toggle(toggling);
    // Shown and active: hides. Then inactive, and then iconized: each shows, so a hide needs the
    // window shown, active and not iconized.
    toggle.Run(1);
    toggling.active = false;
    toggle.Run(1);
    toggling.iconized = true;
    toggle.Run(1);
    EXPECT_EQ(toggling.calls, (Calls{"hide", "show", "show"}));
    EXPECT_EQ(toggling.oldSwitchReads, 1);
}

TEST(HotkeyActionsTest, PlainPasteWaitsForCtrlAndAltWithABound) {
    RecordingHost host;
    // Ctrl goes up at 400 ms and Alt at 700 ms; the paste comes at 700, once both are up, while
    // the Shift held throughout does not hold it back.
    host.keys.HoldUntil(VK_CONTROL, 400);
    host.keys.HoldUntil(VK_MENU, 700);
    host.keys.SetPhysicalKeyDown(VK_SHIFT, true); // Shift may stay down
    HotkeyActions actions(host);
    actions.Run(4);
    EXPECT_EQ(host.calls, (Calls{"paste plain at 700"}));

    RecordingHost stuck;
    // Ctrl never goes up: the wait polls until kModifierWaitMs has passed, overshooting by at most
    // one poll step, then drops the hotkey and is no longer busy.
    stuck.keys.SetPhysicalKeyDown(VK_CONTROL, true);
    HotkeyActions dropped(stuck);
    dropped.Run(4);
    EXPECT_TRUE(stuck.calls.empty()) << "a stuck Ctrl drops the hotkey";
    EXPECT_GE(stuck.keys.now, kModifierWaitMs);
    EXPECT_LE(stuck.keys.now, kModifierWaitMs + kModifierPollMs);
    EXPECT_FALSE(dropped.IsBusy());
}

TEST(HotkeyActionsTest, SmartCaptureNeedsAnOpenHistory) {
    RecordingHost host;
    // Hotkey 5 arms the smart capture only while the history is open; with it closed nothing is
    // called.
    host.historyOpen = false;
    HotkeyActions actions(host);
    actions.Run(5);
    EXPECT_TRUE(host.calls.empty());
    host.historyOpen = true;
    actions.Run(5);
    EXPECT_EQ(host.calls, (Calls{"smart capture"}));
}

TEST(HotkeyActionsTest, ThePasteMenuWaitsForTheKeyAndAnOpenMenuShowsTheWindow) {
    RecordingHost host;
    HotkeyActions actions(host);
    // The first run waits up to 2000 ms for the hotkey's release, then shows the menu; once the
    // menu shows, the same hotkey shows the main window instead, without a wait.
    actions.Run(10);
    host.menuShowing = true;
    actions.Run(10);
    EXPECT_EQ(host.calls, (Calls{"wait release 2000", "menu", "show"}));
}

TEST(HotkeyActionsTest, MonitoringTogglesWithANotificationAndWritesTheKeyEachTime) {
    RecordingHost host;
    HotkeyActions actions(host);
    // Each press flips monitoring, stores the new value under /Options/MonitorClipBoard, reports
    // the state in a notification and forgets the last updated snippets tab.
    actions.Run(13);
    EXPECT_FALSE(host.config.ReadBool("/Options/MonitorClipBoard", true));
    actions.Run(13);
    EXPECT_TRUE(host.config.ReadBool("/Options/MonitorClipBoard", false));
    EXPECT_EQ(host.monitorWrites, 2);
    EXPECT_EQ(host.notes, (std::vector<std::string>{"Monitor clipboard: Disabled", "Monitor clipboard: Enabled"}));
    EXPECT_EQ(host.calls, (Calls{"forget snippets tab", "forget snippets tab"}));
}

TEST(HotkeyActionsTest, AHotkeyWhileAnotherWaitsOrAPasteRunsIsDropped) {
    RecordingHost host;
    host.keys.HoldUntil(VK_CONTROL, 100);
    HotkeyActions actions(host);
    bool acceptedDuringWait = true;
    // The hook runs inside the wait of hotkey 4: Accepts must be false at every pause, and the
    // hotkey 1 sent there must leave no show in calls.
    host.keys.onPause = [&] {
        acceptedDuringWait = acceptedDuringWait && actions.Accepts();
        actions.Run(1); // arrives while hotkey 4 waits
    };
    actions.Run(4);
    EXPECT_FALSE(acceptedDuringWait);
    EXPECT_EQ(host.calls, (Calls{"paste plain at 100"}));
    EXPECT_TRUE(actions.Accepts());

    host.calls.clear();
    // A paste in progress also makes Accepts false and drops hotkey 6, which would otherwise show
    // the window.
    host.pasteRunning = true;
    EXPECT_FALSE(actions.Accepts());
    actions.Run(6);
    EXPECT_TRUE(host.calls.empty());
}

} // namespace
