// Snippets tabs in the real main window, in this process on the X server: the main window makes them from their
// tab groups, shows their menu bar, toolbar and caption, forwards their commands, pastes from them into zenity with
// its own keystroke, asks which database to copy into, and lets go of a tab that goes.
#include "app/AppGlobals.h"
#include "common/LogCapture.h"
#include "common/MainFrameFixture.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "core/LiveOptions.h"
#include "core/clip/MyClipboardBase.h"
#include "core/macros/SnippetMacros.h"
#include "core/snippets/SNDataBase.h"
#include "core/snippets/SNDataProvider.h"
#include "gui/ui/kit/KitTestSupport.h"
#include "platform/x11/X11Platform.h"
#include "ui/history/CHFrame.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/FluentNotebook.h"
#include "ui/kit/ThemePalette.h"
#include "ui/shell/MainFrame.h"
#include "ui/snippets/SNFrame.h"
#include "ui/snippets/SNTreeCtrl.h"
#include "ui/snippets/SnippetsServices.h"
#include "ui/snippets/SnippetsTabHost.h"
#include "unit/core/snippets/SnippetsFixture.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/menu.h>
#include <wx/sstream.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include <unistd.h>

using namespace qm::test;
namespace fs = std::filesystem;

namespace {

// Reads the clipboard through an outside xclip process. Pumping while it runs lets this process
// serve its own clipboard content. After at most 5000 ms it returns whatever xclip has printed so
// far.
std::string ReadClipboard() {
    Subprocess xclip({"xclip", "-o", "-selection", "clipboard"}, true);
    kit::PumpUntil([&] { return xclip.Wait(std::chrono::milliseconds(1)).has_value(); }, 5000);
    return xclip.ReadOutput();
}

// Runs the real main window. SetUp registers the snippets services, and TearDown clears the tab
// host only after the window's own teardown.
class SnippetsMainWindowTest : public MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        RegisterSnippetsServices();
    }

    void TearDown() override {
        MainFrameFixture::TearDown();
        SetSnippetsTabHost(nullptr);
    }

    // A snippets file with text snippets (a folder "Letters" holding the first two).
    fs::path Seed(const std::string& name, const std::vector<std::pair<wxString, wxString>>& snippets) {
        const fs::path file = folder / name;
        ManualClock clock;
        FakeOwnerTab owner;
        SNDataProvider provider(&owner, false, &clock);
        EXPECT_TRUE(provider.Open(Path(file), wxString()));
        // Creates the folder "Letters" at position 1 under the root.
        auto letters = CreateSnippetItem(SNT_FOLDER);
        letters->pid = 0;
        letters->pos = 1;
        letters->name = "Letters";
        EXPECT_TRUE(provider.SaveSnippetData(letters));
        int pos = 1;
        for (size_t i = 0; i < snippets.size(); ++i) {
            auto item = CreateSnippetItem(SNT_TEXT);
            // The first two snippets go into Letters at positions 1 and 2; the rest go to the root
            // from position 2 on. Example for three: Hello (Letters, 1), Bye (Letters, 2), Sign
            // (root, 2).
            item->pid = i < 2 ? letters->id : 0;
            item->pos = i < 2 ? static_cast<int>(i) + 1 : ++pos;
            item->name = snippets[i].first;
            item->data = snippets[i].second;
            EXPECT_TRUE(provider.SaveSnippetData(item));
        }
        // NeedSaveDatabase marks the data as changed, so that SaveDatabase writes the file.
        provider.NeedSaveDatabase();
        EXPECT_TRUE(provider.SaveDatabase());
        return file;
    }

    // Returns the n-th snippets tab, counting from 1 and skipping other kinds of tab, or null if
    // there are fewer than n.
    SNFrame* SnippetsTab(size_t n) {
        size_t seen = 0;
        for (MyTabFrameBase* tab : frame->Tabs)
            if (auto* snippets = dynamic_cast<SNFrame*>(tab))
                if (++seen == n)
                    return snippets;
        return nullptr;
    }

    void Show(SNFrame* tab) {
        // Pumping after the page change lets its handlers swap the menu bar and toolbar before
        // anything is checked.
        frame->pNotebook->SetSelection(static_cast<size_t>(frame->pNotebook->GetPageIndex(tab)));
        kit::Pump(50);
    }

    // A depth-first search over the whole tree that returns the first item, other than the root,
    // whose text equals name. Returns an invalid id if there is none.
    static wxTreeItemId Find(SNFrame* tab, const wxString& name) {
        SNTreeCtrl* tree = tab->pTree;
        std::vector<wxTreeItemId> stack{tree->GetRootItem()};
        while (!stack.empty()) {
            const wxTreeItemId item = stack.back();
            stack.pop_back();
            if (!item.IsOk())
                continue;
            if (item != tree->GetRootItem() && tree->GetItemText(item) == name)
                return item;
            wxTreeItemIdValue cookie;
            for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
                stack.push_back(c);
        }
        return {};
    }

    // The main window shown with the tab, the snippet picked by typing its name in the tree, and pasted with Return.
    void PasteByTyping(SNFrame* tab, const std::string& typed, const wxString& name) {
        frame->ShowMainWindow();
        // The main window has to be in front before the tree takes focus, or the typed keys would
        // go to another window.
        ASSERT_TRUE(kit::PumpUntil([&] { return frame->IsInFront(); }));
        Show(tab);
        tab->pTree->SetFocus();
        ASSERT_TRUE(kit::PumpUntil([&] { return tab->pTree->HasFocus(); }));
        ASSERT_TRUE(kit::XDo({"type", "--delay", "80", typed}));
        // The type-ahead must have selected the wanted snippet before Return pastes it.
        ASSERT_TRUE(kit::PumpUntil([&] { return tab->pTree->GetItemText(tab->pTree->GetSelection()) == name; }));
        const int before = tab->pasteCount;
        ASSERT_TRUE(kit::XDo({"key", "Return"}));
        // pasteCount rises by exactly one once the paste has run; the wait allows up to 10 s.
        ASSERT_TRUE(kit::PumpUntil([&] { return tab->pasteCount == before + 1; }, 10000));
    }

    // What zenity prints once its entry is confirmed, without the line end.
    static std::string ZenityAnswer(Subprocess& zenity, const std::string& target) {
        // Activates zenity and presses Return with modifiers cleared; zenity then prints its entry
        // and exits.
        EXPECT_TRUE(RunCommand({"xdotool", "windowactivate", "--sync", target, "key", "--clearmodifiers", "Return"}));
        kit::PumpUntil([&] { return zenity.Wait(std::chrono::milliseconds(1)).has_value(); }, 5000);
        std::string out = zenity.ReadOutput();
        // Every trailing line feed is removed, not just the last one.
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }

    // Config text that every test extends with its own [Tab/N] sections. The toolbar test inserts
    // ToolbarSettings2 in front of "[Tab/1]", so that the key lands in [Options].
    std::string Kshown() const {
        return "[Stat]\nWizard=1\n[Options]\nMinimizeOnRun=0\nCatchSleep=0\nSleep=50\n[Tab/1]\ntype=1\n";
    }
};

TEST_F(SnippetsMainWindowTest, TheMainWindowMakesTheTabAndShowsItsMenuBarToolbarAndCaption) {
    const fs::path file = Seed("work.sdb", {{"Hello", "Hello there"}, {"Bye", "Goodbye"}, {"Sign", "Regards"}});
    Start(Kshown() + "[Tab/2]\ntype=2\nTabName=Work snippets\nDBPath=" + file.string() + "\n");
    ASSERT_TRUE(kit::ShowActive(frame.get()));
    SNFrame* tab = SnippetsTab(1);
    ASSERT_NE(tab, nullptr);
    // The snippets tab comes from the [Tab/2] section and gets the id ID_FIRST_TAB + 1.
    EXPECT_EQ(tab->GetId(), ID_FIRST_TAB + 1);
    EXPECT_EQ(tab->tabTitle, "Work snippets");
    ASSERT_TRUE(tab->IsDatabaseOpen());
    Show(tab);
    EXPECT_EQ(frame->pCurrentTab, tab);
    EXPECT_EQ(frame->GetTitle(), "Quillmere (Work snippets)");
    EXPECT_EQ(frame->GetMenuBar(), tab->pMenuBar.get());
    ASSERT_NE(tab->toolBarRef.get(), nullptr);
    EXPECT_TRUE(tab->toolBarRef->IsShown());
    // The sizer's first item must be the tab's toolbar.
    EXPECT_EQ(frame->GetSizer()->GetItem(static_cast<size_t>(0))->GetWindow(), tab->toolBarRef.get())
        << "the toolbar stands at the top of the window";

    // The window forwards what it does not handle: an update-UI and a command of the tab.
    tab->pTree->SelectItem(Find(tab, "Sign"));
    // The update-UI event is sent to the frame but must reach the tab. Sign is at root position 2,
    // so it can move up.
    wxUpdateUIEvent update(MENU_ID_SN_MOVE_UP);
    update.SetEventObject(frame.get());
    frame->ProcessWindowEvent(update);
    EXPECT_TRUE(update.GetEnabled());
    wxCommandEvent moveUp(wxEVT_MENU, MENU_ID_SN_MOVE_UP);
    moveUp.SetEventObject(frame.get());
    frame->ProcessWindowEvent(moveUp);
    wxTreeItemIdValue cookie;
    // After moving up, Sign is the root's first child, ahead of Letters.
    EXPECT_EQ(tab->pTree->GetItemText(tab->pTree->GetFirstChild(tab->pTree->GetRootItem(), cookie)), "Sign");
    kit::Pump(200);
    kit::GrabScreen("snippets_in_main_window");

    // The history page takes the menu bar and hides the snippets toolbar.
    frame->pNotebook->SetSelection(0);
    kit::Pump(50);
    EXPECT_NE(frame->GetMenuBar(), tab->pMenuBar.get());
    EXPECT_FALSE(tab->toolBarRef->IsShown());
    Show(tab);
    EXPECT_EQ(frame->GetMenuBar(), tab->pMenuBar.get());

    // Closing the window with the tab's menu bar shown: nothing is deleted twice, the move is in the file.
    frame->Destroy();
    // Waits up to 3000 ms for frame to become null once the window is really gone.
    ASSERT_TRUE(kit::PumpUntil([&] { return !frame; }, 3000));
    ManualClock clock;
    FakeOwnerTab owner;
    SNDataProvider reader(&owner, true, &clock);
    ASSERT_TRUE(reader.Open(Path(file), wxString()));
    // A separate provider reopens the file; the row must show Sign at the place it was moved to.
    EXPECT_NE(Rows(*reader.GetDatabase()).find(" 0 1 2 Sign\n"), std::string::npos) << Rows(*reader.GetDatabase());
}

// Solid black pixels inside a window's screen rectangle: a tool without a picture showed as a black square.
int BlackPixels(const wxImage& screen, const wxRect& area) {
    int n = 0;
    // Only the part of the area that lies inside the screen image is scanned.
    const wxRect r = area.Intersect(wxRect(screen.GetSize()));
    for (int y = r.y; y < r.GetBottom(); ++y)
        for (int x = r.x; x < r.GetRight(); ++x)
            n += screen.GetRed(x, y) == 0 && screen.GetGreen(x, y) == 0 && screen.GetBlue(x, y) == 0;
    return n;
}

TEST_F(SnippetsMainWindowTest, BothToolbarsShowTheirPicturesInEveryToolbarStyle) {
    const fs::path file = Seed("work.sdb", {{"Hello", "Hello there"}, {"Bye", "Goodbye"}});
    // The main window is built fresh for each toolbar setting. With 0 no toolbar may be shown;
    // with the others every tool's bitmap must be a square of GetToolbarIconSize(setting).
    for (int setting : {0, 1, 2, 5, 6, 7}) {
        SCOPED_TRACE(setting);
        std::string config = Kshown();
        config.insert(config.find("[Tab/1]"), "ToolbarSettings2=" + std::to_string(setting) + "\n");
        Start(config + "[Tab/2]\ntype=2\nTabName=Work\nDBPath=" + file.string() + "\n");
        ASSERT_TRUE(kit::ShowActive(frame.get()));
        SNFrame* tab = SnippetsTab(1);
        ASSERT_NE(tab, nullptr);
        const std::pair<MyTabFrameBase*, std::string> pages[] = {{frame->pHistoryTab, "history"}, {tab, "snippets"}};
        for (const auto& [page, name] : pages) {
            frame->pNotebook->SetSelection(static_cast<size_t>(frame->pNotebook->GetPageIndex(page)));
            kit::Pump(250);
            const wxImage screen = kit::GrabScreen("main_window_toolbar_" + std::to_string(setting) + "_" + name);
            wxToolBar* toolbar = page == tab ? tab->toolBarRef.get() : frame->pHistoryTab->pToolBar;
            if (setting == 0) {
                EXPECT_TRUE(!toolbar || !toolbar->IsShown()) << name;
                continue;
            }
            ASSERT_NE(toolbar, nullptr) << name;
            ASSERT_TRUE(toolbar->IsShown()) << name;
            const int size = GetToolbarIconSize(setting);
            for (size_t i = 0; i < toolbar->GetToolsCount(); ++i) {
                const wxToolBarToolBase* tool = toolbar->GetToolByPos(static_cast<int>(i));
                if (tool->IsSeparator())
                    continue;
                const wxBitmap bitmap = tool->GetNormalBitmap();
                ASSERT_TRUE(bitmap.IsOk()) << name << " " << tool->GetShortHelp();
                EXPECT_EQ(bitmap.GetSize(), wxSize(size, size)) << name << " " << tool->GetShortHelp();
            }
            // Fewer than half of one icon's pixels may be pure black. For example, with 24-pixel
            // icons that means under 288 black pixels.
            EXPECT_LT(BlackPixels(screen, toolbar->GetScreenRect()), size * size / 2) << name;
        }
        // Destroying the window here lets the next setting's Start build a new one.
        frame->Destroy();
        ASSERT_TRUE(kit::PumpUntil([&] { return !frame; }, 3000));
    }
}

TEST_F(SnippetsMainWindowTest, EnterPastesIntoTheWindowTheUserCameFrom) {
    const fs::path file = Seed("work.sdb", {{"Hello", "Hello there"}, {"Bye", "Goodbye"}, {"Sign", "Regards"}});
    Start(Kshown() + "[Tab/2]\ntype=2\nTabName=Work snippets\nDBPath=" + file.string() + "\n");
    SNFrame* tab = SnippetsTab(1);
    ASSERT_NE(tab, nullptr);
    Subprocess zenity({"zenity", "--entry", "--title", "Paste target", "--text", "Paste here"}, true);
    // ComeFromZenity gives the zenity window that the paste must target; empty means it was not
    // found.
    const std::string target = ComeFromZenity(zenity);
    ASSERT_FALSE(target.empty());
    // An outside owner puts "from before" on the clipboard; after the paste it has to come back.
    ASSERT_TRUE(RunCommand({"sh", "-c", "printf %s 'from before' | xclip -selection clipboard >/dev/null 2>&1"}));

    const long pastes = qm::GetLiveOptions().CountPaste;
    PasteByTyping(tab, "bye", "Bye");
    EXPECT_EQ(qm::GetLiveOptions().CountPaste, pastes + 1);
    EXPECT_TRUE(frame->ClipboardListenerArmed);
    // The window is hidden for the paste, and the keystroke lands in zenity.
    EXPECT_FALSE(frame->IsShown()) << "hidden to the tray for the paste";
    EXPECT_EQ(ZenityAnswer(zenity, target), "Goodbye");
    EXPECT_EQ(ReadClipboard(), "from before");
}

TEST_F(SnippetsMainWindowTest, HistoryMacrosPasteTheTextOfTheWindowsHistoryTab) {
    const fs::path file =
        Seed("work.sdb", {{"Hello", "Hello there"}, {"Bye", "Goodbye"}, {"Newest", "[{{CLIPTEXT 1}}]"}});
    Start(Kshown() + "[Tab/2]\ntype=2\nTabName=Work snippets\nDBPath=" + file.string() + "\n");
    SNFrame* tab = SnippetsTab(1);
    ASSERT_NE(tab, nullptr);
    // Expands macros in plain text outside any snippet. CLIPTEXT reads from the main window's
    // history tab.
    auto expand = [](const char* text) {
        qm::PlainTextBuffer buffer(text);
        qm::ExpandSnippetMacros(buffer);
        return buffer.GetText().utf8_string();
    };
    Subprocess zenity({"zenity", "--entry", "--title", "Paste target", "--text", "Paste here"}, true);
    const std::string target = ComeFromZenity(zenity);
    ASSERT_FALSE(target.empty());
    ASSERT_TRUE(RunCommand({"sh", "-c", "printf %s 'older clip' | xclip -selection clipboard >/dev/null 2>&1"}));
    // The history tab picks up copies asynchronously, hence the polling. CLIPTEXT 1 is the newest
    // copy and CLIPTEXT 2 the one before it.
    ASSERT_TRUE(kit::PumpUntil([&] { return expand("{{CLIPTEXT 1}}") == "older clip"; }, 5000));
    ASSERT_TRUE(RunCommand({"sh", "-c", "printf %s 'newest clip' | xclip -selection clipboard >/dev/null 2>&1"}));
    ASSERT_TRUE(kit::PumpUntil([&] { return expand("{{CLIPTEXT 1}}") == "newest clip"; }, 5000))
        << "the history tab captures the copy";
    EXPECT_EQ(expand("{{CLIPTEXT 2}}"), "older clip");

    PasteByTyping(tab, "newest", "Newest");
    EXPECT_EQ(ZenityAnswer(zenity, target), "[newest clip]");

    // Without the window there is no history to read.
    frame->Destroy();
    ASSERT_TRUE(kit::PumpUntil([&] { return !frame; }, 3000));
    // With the window gone, CLIPTEXT 1 expands to nothing, leaving "[]".
    EXPECT_EQ(expand("[{{CLIPTEXT 1}}]"), "[]");
}

TEST_F(SnippetsMainWindowTest, CopyToAnotherDatabaseAsksWhichAndSelectsTheCopy) {
    const fs::path first = Seed("first.sdb", {{"Hello", "Hello there"}, {"Bye", "Goodbye"}});
    const fs::path second = Seed("second.sdb", {{"A", "a"}, {"B", "b"}});
    const fs::path third = Seed("third.sdb", {{"C", "c"}, {"D", "d"}});
    Start(Kshown() + "[Tab/2]\ntype=2\nTabName=First\nDBPath=" + first.string() +
          "\n[Tab/3]\ntype=2\nTabName=Second\n" + "DBPath=" + second.string() +
          "\n[Tab/4]\ntype=2\nTabName=Third\nDBPath=" + third.string() + "\n");
    ASSERT_TRUE(kit::ShowActive(frame.get()));
    SNFrame* source = SnippetsTab(1);
    // Source is the "First" tab and target is the "Third" tab.
    SNFrame* target = SnippetsTab(3);
    ASSERT_TRUE(source && target);
    Show(source);
    source->pTree->SelectItem(Find(source, "Letters"));
    wxTimer chooser;
    bool asked = false;
    // Polls every 100 ms for a window titled "Database:" from this process. Once it appears, it
    // takes a screenshot and picks an entry with Down and Return.
    chooser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const std::string dialog = FindWindow("^Database:$", getpid()).value_or("");
        if (dialog.empty()) {
            chooser.StartOnce(100);
            return;
        }
        asked = true;
        kit::Pump(200);
        kit::GrabScreen("snippets_database_chooser");
        RunCommand({"xdotool", "windowactivate", "--sync", dialog, "key", "Down", "Return"});
    });
    chooser.StartOnce(200);
    wxCommandEvent copy(wxEVT_MENU, MENU_ID_SN_COPY_TO_DATABASE);
    copy.SetEventObject(frame.get());
    // The command blocks in the chooser's modal loop; the timer answers from inside that loop.
    frame->ProcessWindowEvent(copy);
    EXPECT_TRUE(asked);
    // After the copy, the target tab is current and the copied folder, with its children such as
    // Bye, is selected there.
    EXPECT_EQ(frame->pCurrentTab, target);
    const wxTreeItemId copied = Find(target, "Letters");
    ASSERT_TRUE(copied.IsOk());
    EXPECT_TRUE(target->pTree->IsSelected(copied));
    EXPECT_TRUE(Find(target, "Bye").IsOk());
    // The "Second" database is left untouched.
    EXPECT_FALSE(Find(SnippetsTab(2), "Bye").IsOk());

    // A reload with its notification makes the tab the last updated one; the tab that goes is forgotten.
    wxConfigBase::Get()->Write("/Tab/4/UpdateNotify", true);
    // The UpdateNotify flag for Tab/4 is written before the options are reloaded, so the reload
    // that follows notifies the frame.
    target->LoadSnippetsTabOptions();
    target->ReloadDatabaseAfterFileChange();
    EXPECT_EQ(frame->LastUpdatedSN, target);
    // Once LoadTab on "/Tab/4" makes the old tab go, LastUpdatedSN must be null rather than
    // pointing at it.
    frame->LoadTab("/Tab/4", false);
    EXPECT_EQ(frame->LastUpdatedSN, nullptr);
}

} // namespace
