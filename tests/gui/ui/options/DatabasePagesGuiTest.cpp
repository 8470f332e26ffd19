// The database tab pages and the Filtering pages of the options dialog under Xvfb over a temporary "quillmere.cfg":
// the keys' fallbacks and the caps OK applies, the changes that survive Cancel, New tab, Move up, Delete tab and the
// in-memory switch over the real main window (config, pages, tree and notebook must agree after each), the refusal
// of another tab's file, the application and format lists as stored, and screenshots of the pages.
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "common/TextClip.h"
#include "common/WindowTestSetup.h"
#include "gui/ui/kit/KitTestSupport.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "core/clip/MCContentData.h"
#include "core/history/DuplicateCheckList.h"
#include "core/history/FilterHelper.h"
#include "core/history/MyDataProvider.h"
#include "platform/x11/X11Platform.h"
#include "ui/history/CHFrame.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/FluentNotebook.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/Prompts.h"
#include "ui/options/COPDatabaseCH.h"
#include "ui/options/COPDatabaseSN.h"
#include "ui/options/COPFApplicationLists.h"
#include "ui/options/COPFProblemFormats.h"
#include "ui/options/COptionsDlg.h"
#include "ui/options/FilteringRules.h"
#include "ui/options/OptionsRules.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/MyTabFrameBase.h"
#include "ui/snippets/SnippetsServices.h"
#include "ui/snippets/SnippetsTabHost.h"
#include "ui/wizards/CleanupExportServices.h"
#include "ui/wizards/SetPasswordDlg.h"
#include "utility/Utilities.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/propgrid/manager.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

using namespace qm::test;
namespace fs = std::filesystem;
using kit::Pump;
using kit::PumpUntil;

namespace {

// Each test works in its own temporary folder, which serves as both data and program folder.
// Message boxes and prompts are answered from the `answers` and `chosen` queues instead of by a
// user. TearDown puts the earlier handlers back and deletes the global config.
class DatabasePagesTest : public testing::Test {
protected:
    void SetUp() override {
        PrepareWindowTest();
        RegisterSnippetsServices();
        wxTheApp->SetAppName("Quillmere");
        folder = MakeTempDir("dbpages");
        // DataFolder ends in a slash, so default paths such as DataFolder + "vorbel.db" join
        // without adding one.
        DataFolder = wxString::FromUTF8(folder.string()) + "/";
        ProgramFolder = DataFolder;
        MainFrame::ResetOptionsSaved();
        // Every message text is recorded in `messages`. Each answer is taken from the front of
        // `answers`, and an empty queue answers wxCANCEL, so a test that queues too few answers
        // cancels the remaining questions.
        previousMessages = SetMessageBoxHandler([this](const wxString& message, const wxString&, long, wxWindow*) {
            messages.push_back(message.utf8_string());
            if (answers.empty())
                return wxCANCEL;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        PromptHandlers prompts;
        // The chooser's style is kept for the tests that check it, then the next queued path is
        // taken. An empty queue, or an empty string in it, acts as a cancelled chooser.
        prompts.chooseFile = [this](const FileChooserRequest& request) -> std::optional<wxString> {
            lastChooserStyle = request.style;
            if (chosen.empty())
                return std::nullopt;
            const wxString path = chosen.front();
            chosen.pop_front();
            if (path.empty())
                return std::nullopt;
            return path;
        };
        // Text prompts share `chosen` with the file chooser, so a test queues paths and names in
        // the order the code asks for them. Here an empty string is returned as typed text, not as
        // a cancel.
        prompts.askText = [this](const wxString&, const wxString&) -> std::optional<wxString> {
            if (chosen.empty())
                return std::nullopt;
            const wxString text = chosen.front();
            chosen.pop_front();
            return text;
        };
        previousPrompts = SetPromptHandlers(std::move(prompts));
    }

    void TearDown() override {
        // The dialog goes first, so its pages release the main window before it is destroyed.
        // `frame` is a wxWeakRef that becomes null once the window is gone, which is what the pump
        // waits for.
        dialog.reset();
        if (frame)
            frame->Destroy();
        PumpUntil([&] { return !frame; }, 2000);
        SetPromptHandlers(std::move(previousPrompts));
        SetMessageBoxHandler(previousMessages);
        SetSnippetsTabHost(nullptr);
        // Set(nullptr) hands back the config in use, which is deleted here.
        delete wxConfigBase::Set(nullptr);
    }

    std::string Path(const char* name) const { return (folder / name).string(); }

    // This text as "quillmere.cfg", made the application's; with `start` the main window runs over it.
    void UseConfig(const std::string& text, bool start = false) {
        // Any open dialog is dropped before the config it reads from is replaced.
        dialog.reset();
        // The temporary ofstream writes and closes the file at the end of this statement, before
        // wxFileConfig reads it.
        std::ofstream(folder / "quillmere.cfg") << text;
        config = new wxFileConfig(wxString(), wxString(), wxString::FromUTF8(Path("quillmere.cfg")), wxString(),
                                  wxCONFIG_USE_LOCAL_FILE);
        // Set returns the previous global config, which is deleted. The new one stays reachable
        // through `config` for reads and writes.
        delete wxConfigBase::Set(config);
        // The live options are loaded from the same file, so the dialog and the running program
        // start from one set of values.
        qm::GetLiveOptions().Load(*config);
        if (!start)
            return;
        StartMainFrame();
        frame = pMainFrame;
        ASSERT_TRUE(frame);
        // Waits until the history tab has its database open, so tests can touch tabs and the
        // database right away.
        ASSERT_TRUE(PumpUntil([&] { return frame->pHistoryTab && frame->pHistoryTab->IsDatabaseOpen(); }));
    }

    COptionsDlg& Open() {
        // Each call deletes the previous dialog. The returned reference holds only until the next
        // Open or reset.
        dialog = std::make_unique<COptionsDlg>(frame.get());
        return *dialog;
    }

    // Finds a database page by its config group, such as "/Tab/2"; returns nullptr when no page
    // has that group.
    COPDatabaseBase* Page(const wxString& group) {
        for (const auto& page : dialog->tabPages)
            if (page->tabPath == group)
                return page.get();
        return nullptr;
    }

    // Delivers a menu command straight to the page's handler, as its toolbar or menu would,
    // without showing anything.
    void Command(COPDatabaseBase* page, int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        page->GetEventHandler()->ProcessEvent(event);
    }

    void Press(int id) {
        // The button is set as the event object, and the event goes to the button's own handler,
        // so it travels up to the dialog the way a real click would.
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog->FindWindow(id));
        dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(event);
    }

    // The tree children under the tabs folder are in group order, so item k stands for "/Tab/k".
    std::vector<wxString> DatabaseLabels() {
        std::vector<wxString> out;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = dialog->pTree->GetFirstChild(dialog->tabsFolderItem, cookie); item.IsOk();
             item = dialog->pTree->GetNextChild(dialog->tabsFolderItem, cookie))
            out.push_back(dialog->pTree->GetItemText(item));
        return out;
    }

    std::vector<wxString> NotebookTitles() {
        std::vector<wxString> out;
        for (size_t i = 0; i < frame->pNotebook->GetPageCount(); ++i)
            out.push_back(frame->pNotebook->GetPageText(i));
        return out;
    }

    // Every live tab names the group of the page whose tree item is its place, and every group agrees.
    void ExpectAgreement() {
        wxTreeItemIdValue cookie;
        // Groups are numbered from 1, so the n-th tree child must own "/Tab/n", and its label must
        // match the type and name stored there.
        long n = 1;
        for (wxTreeItemId item = dialog->pTree->GetFirstChild(dialog->tabsFolderItem, cookie); item.IsOk();
             item = dialog->pTree->GetNextChild(dialog->tabsFolderItem, cookie), ++n) {
            auto* data = static_cast<COptionsDlg::wxOPTreeItemData*>(dialog->pTree->GetItemData(item));
            auto* page = dynamic_cast<COPDatabaseBase*>(data->page);
            ASSERT_TRUE(page);
            const wxString group = wxString::Format("/Tab/%ld", n);
            EXPECT_EQ(page->tabPath, group);
            EXPECT_EQ(page->treeItem, item);
            EXPECT_EQ(qm::options::DatabaseTabLabel(config->ReadLong(group + "/type", 1),
                                                    config->Read(group + "/TabName", wxString())),
                      dialog->pTree->GetItemText(item));
            // Tabs missing from the main window, such as inactive ones, are skipped. With no
            // TabName entry, the tab's title is compared with itself.
            if (MyTabFrameBase* tab = frame ? frame->FindTabByPath(group) : nullptr) {
                EXPECT_EQ(tab->tabTitle, config->Read(group + "/TabName", tab->tabTitle));
            }
        }
        // After the loop, n is one past the last item, so a group at n would be config with no
        // page. The temporary group used while swapping must be gone as well.
        EXPECT_FALSE(config->HasGroup(wxString::Format("/Tab/%ld", n)));
        EXPECT_FALSE(config->HasGroup("/Tab/TEMPTEMPTEMP"));
    }

    fs::path folder;
    wxFileConfig* config = nullptr;
    std::unique_ptr<COptionsDlg> dialog;
    wxWeakRef<MainFrame> frame;
    MessageBoxHandler previousMessages;
    PromptHandlers previousPrompts;
    std::vector<std::string> messages;
    std::deque<int> answers;
    std::deque<wxString> chosen;
    long lastChooserStyle = 0;
};

wxVariant Value(COPDatabaseBase* page, const char* name) {
    return page->gridPage->GetPropertyValue(name);
}

} // namespace

TEST_F(DatabasePagesTest, KeysFallBackToTheGlobalOptionsAndOkCapsTheNumbers) {
    // Neither tab group has count or backup keys of its own, so 777 and 9 must come from [Options]
    // and [Options/Backup].
    UseConfig("[Options]\nConfigOK=1\nCountStoredItems=777\nWatchSnippetsDB=1\n[Options/Backup]\nStoreXBackups=9\n"
              "[Tab/1]\ntype=1\n[Tab/2]\ntype=2\nTabName=Work\nUpdateNotify=1\n");
    COptionsDlg& d = Open();
    ASSERT_EQ(d.tabPages.size(), 2u);
    COPDatabaseBase* history = Page("/Tab/1");
    COPDatabaseBase* snippets = Page("/Tab/2");
    ASSERT_TRUE(dynamic_cast<COPDatabaseCH*>(history));
    ASSERT_TRUE(dynamic_cast<COPDatabaseSN*>(snippets));
    EXPECT_EQ(Value(history, "CountStoredItems").GetLong(), 777);
    EXPECT_FALSE(Value(history, "InMemoryDB").GetBool());
    EXPECT_EQ(Value(history, "DBPath").GetString(), DataFolder + "vorbel.db");
    EXPECT_TRUE(Value(snippets, "Active").GetBool());
    EXPECT_TRUE(Value(snippets, "WatchSnippetsDB").GetBool());
    EXPECT_TRUE(Value(snippets, "UpdateNotify").GetBool());
    EXPECT_FALSE(Value(snippets, "ReadOnly").GetBool());
    // Period is stored nowhere, so the 3 read here is the page's own default.
    EXPECT_EQ(Value(snippets, "Period").GetLong(), 3);
    EXPECT_EQ(Value(snippets, "StoreXBackups").GetLong(), 9);
    EXPECT_EQ(Value(snippets, "DBPath").GetString(), DataFolder + "snippets.sdb");
    EXPECT_EQ(Value(snippets, "BackupPath").GetString(), DataFolder + "Backup");
    // Each page type has only its own properties: Active belongs to snippets pages, InMemoryDB to
    // the history page.
    EXPECT_FALSE(history->gridPage->GetProperty("Active")) << "a history page has no Active";
    EXPECT_FALSE(snippets->gridPage->GetProperty("InMemoryDB"));
    // Only the snippets page has a Delete tab tool; the history page's toolbar lacks it entirely
    // rather than disabling it.
    EXPECT_FALSE(history->toolBar->FindById(ID_DBPAGE_DELETE_TAB));
    EXPECT_TRUE(snippets->toolBar->FindById(ID_DBPAGE_DELETE_TAB));
    // The first page cannot move up and the last cannot move down; the history page is first and
    // the snippets page is last here.
    EXPECT_FALSE(history->toolBar->GetToolEnabled(ID_DBPAGE_MOVE_UP));
    EXPECT_TRUE(history->toolBar->GetToolEnabled(ID_DBPAGE_MOVE_DOWN));
    EXPECT_FALSE(snippets->toolBar->GetToolEnabled(ID_DBPAGE_MOVE_DOWN));

    // OK clamps each value before storing it. Count 250000 and -1 both become 100000. Period 365
    // becomes 100, and 0 is kept. Backups -1 becomes 1000, and 1000 is kept. The third case, 0,
    // 100 and 5, shows values in range are stored unchanged.
    struct Case {
        long count, period, backups;
        long storedCount, storedPeriod, storedBackups;
    } cases[] = {{250000, 365, -1, 100000, 100, 1000}, {-1, 0, 1000, 100000, 0, 1000}, {0, 100, 5, 0, 100, 5}};
    for (const Case& c : cases) {
        // A fresh dialog per case, so each OK starts from what the previous case stored.
        COptionsDlg& again = Open();
        Page("/Tab/1")->gridPage->SetPropertyValue("CountStoredItems", c.count);
        Page("/Tab/2")->gridPage->SetPropertyValue("Period", c.period);
        Page("/Tab/2")->gridPage->SetPropertyValue("StoreXBackups", c.backups);
        (void)again;
        Press(wxID_OK);
        EXPECT_EQ(config->ReadLong("/Tab/1/CountStoredItems", -7), c.storedCount) << c.count;
        EXPECT_EQ(config->ReadLong("/Tab/2/Period", -7), c.storedPeriod) << c.period;
        EXPECT_EQ(config->ReadLong("/Tab/2/StoreXBackups", -7), c.storedBackups) << c.backups;
    }
    // The global keys are read, never written.
    EXPECT_EQ(config->ReadLong("/Options/CountStoredItems", 0), 777);
    // Nor does a Period key appear under the global backup section after the OKs.
    EXPECT_FALSE(config->HasEntry("/Options/Backup/Period"));
}

TEST_F(DatabasePagesTest, NameAndActiveActAtOnceAndSurviveCancel) {
    UseConfig("[Options]\nConfigOK=1\n[Tab/1]\ntype=1\n[Tab/2]\ntype=2\n");
    COptionsDlg& d = Open();
    COPDatabaseBase* snippets = Page("/Tab/2");
    // ChangePropertyValue fires the grid's change event, so the page reacts as it would to a
    // user's edit.
    snippets->gridPage->GetGrid()->ChangePropertyValue("TabName", wxString("Work"));
    snippets->gridPage->GetGrid()->ChangePropertyValue("Active", false);
    // The tree label follows the new name at once, in the form "name (Snippets)".
    EXPECT_EQ(DatabaseLabels(), (std::vector<wxString>{"Clipboard history", "Work (Snippets)"}));
    // An inactive tab shows only Active as editable.
    EXPECT_TRUE(snippets->gridPage->GetProperty("Active")->IsEnabled());
    // With Active off, TabName and Period are disabled, while Active stays editable so the tab can
    // be switched back on.
    EXPECT_FALSE(snippets->gridPage->GetProperty("TabName")->IsEnabled());
    EXPECT_FALSE(snippets->gridPage->GetProperty("Period")->IsEnabled());
    (void)d;
    Press(wxID_CANCEL);
    dialog.reset();
    // Name and Active were written when they changed, so Cancel does not undo them.
    EXPECT_EQ(config->Read("/Tab/2/TabName", wxString()), "Work");
    EXPECT_FALSE(config->ReadBool("/Tab/2/Active", true));
    EXPECT_FALSE(config->HasEntry("/Tab/2/Period")) << "the rest waits for OK";
}

TEST_F(DatabasePagesTest, NewTabTakesTheNextGroupAndAnotherTabsFileIsRefusedEverywhere) {
    UseConfig("[Options]\nConfigOK=1\n[Tab/1]\ntype=1\n[Tab/2]\ntype=2\nDBPath=" + Path("a.sdb") +
                  "\n[Tab/3]\ntype=2\nDBPath=" + Path("b.sdb") + "\n",
              true);
    Open();
    ASSERT_EQ(dialog->tabPages.size(), 3u);

    // New tab on a file another tab uses: refused, nothing written.
    chosen = {wxString::FromUTF8(Path("sub/../a.sdb"))};
    // The queued path reaches a.sdb through "sub/..", so the refusal must compare resolved paths
    // rather than text. Only one message is shown and no group 4 is created.
    Command(Page("/Tab/2"), ID_DBPAGE_NEW_TAB);
    // Every database chooser shows a field for a new name and takes an existing file without asking.
    EXPECT_EQ(lastChooserStyle, wxFD_SAVE);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.back(), "The selected database is already used by another tab.");
    EXPECT_FALSE(config->HasGroup("/Tab/4"));

    // A folder name with a space. The new tab's name is taken from the file name without its
    // extension.
    fs::create_directories(folder / "My Files");
    chosen = {wxString::FromUTF8(Path("My Files/Work.sdb"))};
    Command(Page("/Tab/1"), ID_DBPAGE_NEW_TAB);
    // The new tab is a snippets tab in the next free group, 4, and stores the path exactly as
    // chosen.
    EXPECT_EQ(config->Read("/Tab/4/TabName", wxString()), "Work");
    EXPECT_EQ(config->ReadLong("/Tab/4/type", 0), 2);
    EXPECT_EQ(config->Read("/Tab/4/DBPath", wxString()), wxString::FromUTF8(Path("My Files/Work.sdb")));
    EXPECT_TRUE(frame->FindTabByPath("/Tab/4"));
    // The tree selects the new page, labelled from its name and type.
    EXPECT_EQ(dialog->pTree->GetItemText(dialog->pTree->GetSelection()), "Work (Snippets)");
    ASSERT_TRUE(Page("/Tab/4"));
    // Tab 3 is no longer last, so its Move down becomes enabled, and the new last page's is
    // disabled.
    EXPECT_TRUE(Page("/Tab/3")->toolBar->GetToolEnabled(ID_DBPAGE_MOVE_DOWN));
    EXPECT_FALSE(Page("/Tab/4")->toolBar->GetToolEnabled(ID_DBPAGE_MOVE_DOWN));
    ExpectAgreement();

    // Both choosers refuse another tab's file: the history may not take a snippets file.
    lastChooserStyle = 0;
    // OnDBPathChanged returns false when refused and leaves the tab on its file. The history page
    // may not take a snippets tab's file, nor the reverse.
    chosen = {wxString::FromUTF8(Path("b.sdb"))};
    EXPECT_FALSE(Page("/Tab/1")->OnDBPathChanged());
    EXPECT_EQ(lastChooserStyle, wxFD_SAVE);
    lastChooserStyle = 0;
    chosen = {DataFolder + "vorbel.db"};
    EXPECT_FALSE(Page("/Tab/2")->OnDBPathChanged());
    EXPECT_EQ(lastChooserStyle, wxFD_SAVE);
    // Three messages in all: one from New tab, and one from each refused chooser here.
    EXPECT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages.back(), "The selected database is already used by another tab.");
    // After both refusals the running history tab and the stored snippets path are unchanged.
    EXPECT_EQ(frame->pHistoryTab->dbPath, DataFolder + "vorbel.db");
    EXPECT_EQ(config->Read("/Tab/2/DBPath", wxString()), wxString::FromUTF8(Path("a.sdb")));
}

TEST_F(DatabasePagesTest, MoveUpSwapsGroupsPagesTreeAndNotebook) {
    // Only Tab 3 has a Period key, so a swap must move whole groups and leave no stray key behind
    // in the other.
    UseConfig("[Options]\nConfigOK=1\n[Tab/1]\ntype=1\nCountDeletedItems=4\n[Tab/2]\ntype=2\nTabName=Alpha\nDBPath=" +
                  Path("a.sdb") + "\nLastBackup=111\n[Tab/3]\ntype=2\nTabName=Beta\nDBPath=" + Path("b.sdb") +
                  "\nLastBackup=333\nPeriod=7\n",
              true);
    Open();
    EXPECT_EQ(NotebookTitles(), (std::vector<wxString>{"Clipboard history", "Alpha", "Beta"}));
    COPDatabaseBase* beta = Page("/Tab/3");
    dialog->pTree->SelectItem(beta->treeItem);
    MyTabFrameBase* betaTab = frame->FindTabByPath("/Tab/3");
    // Moving up swaps groups 2 and 3 everywhere: config keys, the page's tabPath, tree labels and
    // notebook order. The open tab's path follows too.
    Command(beta, ID_DBPAGE_MOVE_UP);
    EXPECT_EQ(beta->tabPath, "/Tab/2");
    EXPECT_EQ(config->Read("/Tab/2/TabName", wxString()), "Beta");
    EXPECT_EQ(config->ReadLong("/Tab/2/LastBackup", 0), 333);
    EXPECT_EQ(config->ReadLong("/Tab/2/Period", 0), 7);
    EXPECT_EQ(config->Read("/Tab/3/TabName", wxString()), "Alpha");
    EXPECT_EQ(config->ReadLong("/Tab/3/LastBackup", 0), 111);
    EXPECT_FALSE(config->HasEntry("/Tab/3/Period"));
    EXPECT_EQ(DatabaseLabels(), (std::vector<wxString>{"Clipboard history", "Beta (Snippets)", "Alpha (Snippets)"}));
    EXPECT_EQ(NotebookTitles(), (std::vector<wxString>{"Clipboard history", "Beta", "Alpha"}));
    EXPECT_EQ(dialog->pTree->GetSelection(), beta->treeItem) << "the selection follows the moved page";
    EXPECT_EQ(betaTab->tabPath, "/Tab/2");
    ExpectAgreement();

    // Past the history page, with a leftover temporary group in the file.
    config->Write("/Tab/TEMPTEMPTEMP/TabName", "stale");
    // Tab 1 is the history, so this moves a snippets tab to the front; ExpectAgreement then checks
    // that the leftover temporary group is gone.
    Command(beta, ID_DBPAGE_MOVE_UP);
    EXPECT_EQ(config->ReadLong("/Tab/1/type", 0), 2);
    // The history's own CountDeletedItems of 4 travels with it into group 2.
    EXPECT_EQ(config->ReadLong("/Tab/2/CountDeletedItems", 0), 4);
    EXPECT_EQ(NotebookTitles(), (std::vector<wxString>{"Beta", "Clipboard history", "Alpha"}));
    // Now first, Beta's Move up tool is disabled.
    EXPECT_FALSE(beta->toolBar->GetToolEnabled(ID_DBPAGE_MOVE_UP));
    ExpectAgreement();
}

TEST_F(DatabasePagesTest, MovingPastAnInactiveTabLeavesTheNotebook) {
    UseConfig("[Options]\nConfigOK=1\n[Tab/1]\ntype=1\n[Tab/2]\ntype=2\nTabName=Off\nActive=0\nDBPath=" +
                  Path("a.sdb") + "\n[Tab/3]\ntype=2\nTabName=On\nDBPath=" + Path("b.sdb") + "\n",
              true);
    Open();
    // Tab 2 is inactive and has no notebook page, so swapping with it changes config and tab paths
    // but not the notebook's order.
    const auto before = NotebookTitles();
    Command(Page("/Tab/3"), ID_DBPAGE_MOVE_UP);
    EXPECT_EQ(config->Read("/Tab/2/TabName", wxString()), "On");
    EXPECT_EQ(NotebookTitles(), before);
    // The live tab found under "/Tab/2" is the one titled "On", so its path followed the move.
    EXPECT_EQ(frame->FindTabByPath("/Tab/2")->tabTitle, "On");
    ExpectAgreement();
}

TEST_F(DatabasePagesTest, DeleteTabRenumbersAndTheOnlyLiveTabStays) {
    UseConfig("[Options]\nConfigOK=1\n[Tab/1]\ntype=1\n[Tab/2]\ntype=2\nTabName=Two\nDBPath=" + Path("2.sdb") +
                  "\n[Tab/3]\ntype=2\nTabName=Three\nDBPath=" + Path("3.sdb") +
                  "\nLastBackup=3\n[Tab/4]\ntype=2\n"
                  "TabName=Four\nDBPath=" +
                  Path("4.sdb") + "\n",
              true);
    Open();
    // Waits until the tab has created 2.sdb, so the later check that deletion keeps the file means
    // something.
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(folder / "2.sdb"); }));
    MyTabFrameBase* four = frame->FindTabByPath("/Tab/4");
    // The first box gets OK and the second No; afterwards the file is expected to still exist.
    answers = {wxOK, wxNO};
    Command(Page("/Tab/2"), ID_DBPAGE_DELETE_TAB);
    // A short pump, because the deleted page is released only after its handler returns.
    Pump(50);
    EXPECT_EQ(dialog->tabPages.size(), 3u);
    // Groups 3 and 4 shift down to 2 and 3 with all their keys, LastBackup included. The open Four
    // tab's path follows the shift.
    EXPECT_EQ(config->Read("/Tab/2/TabName", wxString()), "Three");
    EXPECT_EQ(config->ReadLong("/Tab/2/LastBackup", 0), 3);
    EXPECT_EQ(config->Read("/Tab/3/TabName", wxString()), "Four");
    EXPECT_EQ(four->tabPath, "/Tab/3");
    EXPECT_EQ(NotebookTitles(), (std::vector<wxString>{"Clipboard history", "Three", "Four"}));
    EXPECT_TRUE(fs::exists(folder / "2.sdb")) << "the file stays";
    ExpectAgreement();

    // Cancel at the first question changes nothing.
    answers = {wxCANCEL};
    Command(Page("/Tab/3"), ID_DBPAGE_DELETE_TAB);
    // Deletion stops at the first box's cancel, before any group is touched.
    EXPECT_TRUE(config->HasGroup("/Tab/3"));
}

// The deleted tab's page waits for its handler to return; a dialog closed before that frees it without a crash.
TEST_F(DatabasePagesTest, TheDialogClosedRightAfterDeleteTabFreesTheDeletedPage) {
    UseConfig("[Options]\nConfigOK=1\n[Tab/1]\ntype=1\n[Tab/2]\ntype=2\nTabName=Two\nDBPath=" + Path("2.sdb") +
                  "\n[Tab/3]\ntype=2\nTabName=Three\nDBPath=" + Path("3.sdb") + "\n",
              true);
    Open();
    answers = {wxOK, wxNO};
    // The page count drops within the handler, but the page itself is freed later.
    Command(Page("/Tab/2"), ID_DBPAGE_DELETE_TAB);
    EXPECT_EQ(dialog->tabPages.size(), 2u);
    // Resetting the dialog before any pump runs the deferred release, which is the order this test
    // needs.
    dialog.reset();
    Pump(50);
    EXPECT_EQ(config->Read("/Tab/2/TabName", wxString()), "Three");
}

TEST_F(DatabasePagesTest, TheOnlyLiveTabCannotBeDeletedOrSwitchedOff) {
    // The only tab is a snippets tab, so the main window is started by hand and waited on for that
    // tab rather than for a history database.
    UseConfig("[Options]\nConfigOK=1\n[Tab/1]\ntype=2\nTabName=Only\nDBPath=" + Path("only.sdb") + "\n", false);
    StartMainFrame();
    frame = pMainFrame;
    ASSERT_TRUE(frame);
    ASSERT_TRUE(PumpUntil([&] { return frame->FindTabByPath("/Tab/1") != nullptr; }));
    Open();
    // Even with the answers that deleted a tab elsewhere, plus one more OK, the group, the page
    // and the open tab all remain.
    answers = {wxOK, wxNO, wxOK};
    Command(Page("/Tab/1"), ID_DBPAGE_DELETE_TAB);
    EXPECT_TRUE(config->HasGroup("/Tab/1"));
    EXPECT_EQ(dialog->tabPages.size(), 1u);
    EXPECT_TRUE(frame->FindTabByPath("/Tab/1"));
    // Switching the only live tab off is undone: true is written back to the config and the grid
    // shows Active set again.
    Page("/Tab/1")->gridPage->GetGrid()->ChangePropertyValue("Active", false);
    EXPECT_TRUE(config->ReadBool("/Tab/1/Active", false)) << "written back";
    EXPECT_TRUE(Value(Page("/Tab/1"), "Active").GetBool());
}

TEST_F(DatabasePagesTest, EveryInMemoryAnswer) {
    UseConfig("[Options]\nConfigOK=1\n[Tab/1]\ntype=1\n[Tab/2]\ntype=2\nDBPath=" + Path("s.sdb") + "\n", true);
    Open();
    COPDatabaseBase* page = Page("/Tab/1");
    wxPropertyGrid* grid = page->gridPage->GetGrid();
    CHFrame* history = frame->pHistoryTab;
    const wxString file = DataFolder + "vorbel.db";

    // Cancel at the warning leaves InMemoryDB off in both the grid and the config.
    answers = {wxCANCEL};
    grid->ChangePropertyValue("InMemoryDB", true);
    EXPECT_FALSE(Value(page, "InMemoryDB").GetBool());
    EXPECT_FALSE(config->HasEntry("/Tab/1/InMemoryDB"));

    // OK moves the history to ":memory:". A new memory database reports size 0, and the
    // stored-count setting becomes read-only.
    answers = {wxOK};
    grid->ChangePropertyValue("InMemoryDB", true);
    EXPECT_TRUE(config->ReadBool("/Tab/1/InMemoryDB", false));
    EXPECT_EQ(history->dbPath, ":memory:");
    EXPECT_TRUE(Value(page, "Information").GetString().StartsWith("Database size: 0;"))
        << Value(page, "Information").GetString();
    EXPECT_FALSE(page->gridPage->GetProperty("CountStoredItems")->IsEnabled());

    // Cancel when turning it off keeps the memory database.
    answers = {wxCANCEL};
    grid->ChangePropertyValue("InMemoryDB", false);
    EXPECT_TRUE(Value(page, "InMemoryDB").GetBool());

    // Yes, then the chooser cancelled; then Yes with another tab's file, refused.
    answers = {wxYES};
    // Yes with nothing queued: the chooser counts as cancelled and the switch stays on.
    grid->ChangePropertyValue("InMemoryDB", false);
    EXPECT_TRUE(Value(page, "InMemoryDB").GetBool());
    answers = {wxYES};
    chosen = {wxString::FromUTF8(Path("s.sdb"))};
    grid->ChangePropertyValue("InMemoryDB", false);
    EXPECT_TRUE(Value(page, "InMemoryDB").GetBool());
    EXPECT_EQ(messages.back(), "The selected database is already used by another tab.");
    // Saving memory to a file uses a chooser with wxFD_OVERWRITE_PROMPT, unlike the plain
    // wxFD_SAVE of the tab choosers above.
    EXPECT_EQ(lastChooserStyle & wxFD_OVERWRITE_PROMPT, wxFD_OVERWRITE_PROMPT) << "a save chooser that asks";

    // Yes with a new file: the memory goes there and the tab keeps it.
    answers = {wxYES};
    // A new file: the memory is written to saved.db, which becomes DBPath and is opened by the
    // history.
    chosen = {wxString::FromUTF8(Path("saved.db"))};
    grid->ChangePropertyValue("InMemoryDB", false);
    EXPECT_FALSE(Value(page, "InMemoryDB").GetBool());
    EXPECT_TRUE(fs::exists(folder / "saved.db"));
    EXPECT_EQ(config->Read("/Tab/1/DBPath", wxString()), wxString::FromUTF8(Path("saved.db")));
    EXPECT_EQ(history->dbPath, wxString::FromUTF8(Path("saved.db")));
    EXPECT_TRUE(history->IsDatabaseOpen());

    // On again, then No: the file database opens again.
    answers = {wxOK, wxNO};
    // OK turns memory on again; No to the next box turns it off and reopens saved.db without
    // saving the memory.
    grid->ChangePropertyValue("InMemoryDB", true);
    grid->ChangePropertyValue("InMemoryDB", false);
    EXPECT_FALSE(config->ReadBool("/Tab/1/InMemoryDB", true));
    EXPECT_EQ(history->dbPath, wxString::FromUTF8(Path("saved.db")));
    EXPECT_TRUE(Value(page, "Information").GetString().StartsWith("Database size:"));
    (void)file;
}

TEST_F(DatabasePagesTest, ApplicationListsLoadAndSaveAsStored) {
    struct Case {
        const char* stored;
        std::vector<wxString> rows;
        const char* saved;
    } cases[] = {{"/a/x*/b/y*", {"x", "y"}, "/a/x*/b/y*"},
                 {"/a/x*/b/y", {"x", "y"}, "/a/x*/b/y*"},
                 {"**x*", {"x"}, "x*"},
                 {"", {}, ""},
                 {"/a/x*/c/X*", {"x", "X"}, "/a/x*/c/X*"}};
    for (const Case& c : cases) {
        // The hot-key filter and the problem applications are given the same text, so both list
        // pages load and save by the same rules.
        UseConfig(std::string("[Options]\nConfigOK=1\nHotKeyAppsFilter=") + c.stored + "\n[Options/Filters]\n" +
                  "ProblemApps=" + c.stored + "\n");
        COptionsDlg& d = Open();
        for (COPFApplicationListPage* page : {static_cast<COPFApplicationListPage*>(d.pFProblemApplication.get()),
                                              static_cast<COPFApplicationListPage*>(d.pFHotKeyInApplication.get())}) {
            std::vector<wxString> rows;
            for (long i = 0; i < page->list->GetItemCount(); ++i)
                rows.push_back(page->list->GetItemText(i));
            EXPECT_EQ(rows, c.rows) << c.stored;
        }
        Press(wxID_OK);
        EXPECT_EQ(config->Read("/Options/Filters/ProblemApps", "?"), c.saved);
        EXPECT_EQ(config->Read("/Options/HotKeyAppsFilter", "?"), c.saved);
    }
    COptionsDlg& d = Open();
    // /c/x is refused because a row named x already exists, even though its directory differs.
    EXPECT_FALSE(d.pFProblemApplication->AddApplication("/c/x", false));
    EXPECT_EQ(messages.back(), "This application is already in the list.");
    // A path containing '*' is refused; '*' is the separator in the stored list.
    EXPECT_FALSE(d.pFProblemApplication->AddApplication("/odd*/name", false));
    EXPECT_TRUE(d.pFProblemApplication->AddApplication("/usr/bin/xsel", false));
    // xsel lands as the third row, after x and X from the last case.
    EXPECT_EQ(d.pFProblemApplication->list->GetItemText(2), "xsel");

    // A program with a desktop entry shows that entry's icon from the icon theme; others the generic one.
    const fs::path entries = GetTemporaryHome() / ".local" / "share" / "applications";
    // A desktop entry in the temporary home's applications folder names a themed icon for
    // qm-icon-test.
    fs::create_directories(entries);
    std::ofstream(entries / "qm-icon-test.desktop")
        << "[Desktop Entry]\nType=Application\nName=Icon test\nExec=qm-icon-test %U\nIcon=edit-copy-symbolic\n";
    // The X11 platform is set before the dialog opens, so the page built next uses it to look up
    // icons.
    qm::platform::SetPlatform(std::make_unique<qm::platform::x11::X11Platform>());
    COptionsDlg& icons = Open();
    ASSERT_TRUE(icons.pFHotKeyInApplication->AddApplication("/opt/tools/qm-icon-test", false));
    ASSERT_TRUE(icons.pFHotKeyInApplication->AddApplication("/opt/tools/qm-no-entry", false));
    auto imageOf = [&](long row) {
        wxListItem item;
        item.SetId(row);
        item.SetMask(wxLIST_MASK_IMAGE);
        icons.pFHotKeyInApplication->list->GetItem(item);
        return item.GetImage();
    };
    const long rows = icons.pFHotKeyInApplication->list->GetItemCount();
    // Image 0 is the generic icon; the program with a desktop entry gets a later index.
    EXPECT_GT(imageOf(rows - 2), 0);
    EXPECT_EQ(imageOf(rows - 1), 0);
}

TEST_F(DatabasePagesTest, FormatListWritesOnlyWhenChanged) {
    UseConfig("[Options]\nConfigOK=1\n");
    COptionsDlg& d = Open();
    // An empty config gives the default list of 46 names, from AsyncFlag to Windows Bitmap.
    EXPECT_EQ(d.pFProblemFormats->list->GetItemCount(), 46);
    EXPECT_EQ(d.pFProblemFormats->list->GetItemText(0), "AsyncFlag");
    EXPECT_EQ(d.pFProblemFormats->list->GetItemText(45), "Windows Bitmap");
    Press(wxID_OK);
    EXPECT_FALSE(config->HasEntry("/Options/Filters/ProblemFormats")) << "an untouched OK writes nothing";

    // Selecting every row and deleting empties the list. OK stores a lone newline, which later
    // loads as an empty list rather than the defaults.
    COptionsDlg& all = Open();
    for (long i = 0; i < all.pFProblemFormats->list->GetItemCount(); ++i)
        all.pFProblemFormats->list->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxCommandEvent del(wxEVT_BUTTON, ID_FORMATS_DELETE);
    all.pFProblemFormats->GetEventHandler()->ProcessEvent(del);
    EXPECT_EQ(all.pFProblemFormats->list->GetItemCount(), 0);
    Press(wxID_OK);
    EXPECT_EQ(config->Read("/Options/Filters/ProblemFormats", "?"), "\n");
    COptionsDlg& empty = Open();
    EXPECT_EQ(empty.pFProblemFormats->list->GetItemCount(), 0) << "an empty list stays empty";

    // Manual entry: a name differing only in case from a listed one adds nothing.
    empty.pFProblemFormats->FillList("\nBIFF\n");
    // Two manual entries: "biff" matches BIFF apart from case and is dropped, while text/x-qm is
    // added.
    chosen = {"biff", "text/x-qm"};
    empty.pFProblemFormats->popupMenu = std::make_unique<wxMenu>();
    for (int i = 0; i < 2; ++i) {
        wxCommandEvent manual(wxEVT_MENU, ID_FORMATS_MANUALLY);
        empty.pFProblemFormats->GetEventHandler()->ProcessEvent(manual);
    }
    EXPECT_EQ(empty.pFProblemFormats->GetNames(), (std::vector<wxString>{"BIFF", "text/x-qm"}));

    // Reset brings back the defaults, stored as a leading newline followed by each name and a
    // newline.
    wxCommandEvent reset(wxEVT_BUTTON, ID_FORMATS_RESET);
    empty.pFProblemFormats->GetEventHandler()->ProcessEvent(reset);
    Press(wxID_OK);
    wxString expected = "\n";
    for (const wxString& name : qm::options::DefaultFormatList())
        expected << name << "\n";
    EXPECT_EQ(config->Read("/Options/Filters/ProblemFormats", "?"), expected);
}

TEST_F(DatabasePagesTest, ScreenshotsOfThePages) {
    UseConfig("[Options]\nConfigOK=1\n[Tab/1]\ntype=1\n[Tab/2]\ntype=2\nTabName=Work\nDBPath=" + Path("w.sdb") +
              "\n[Tab/3]\ntype=2\nTabName=Off\nActive=0\nDBPath=" + Path("o.sdb") +
              "\n[Options/Filters]\nProblemApps=/usr/bin/xclip*/usr/bin/xsel*\n");
    // Both palettes, with a fresh dialog for each, so the pages are built in that palette's
    // colours.
    for (bool dark : {false, true}) {
        SetThemePalette(FillThemePalette(dark));
        // Without a parent, so the window manager activates it while the main window stays hidden.
        dialog = std::make_unique<COptionsDlg>(nullptr);
        COptionsDlg& d = *dialog;
        ASSERT_TRUE(kit::ShowActive(&d));
        const std::pair<const char*, const char*> pages[] = {{"Clipboard history", "history"},
                                                             {"Work (Snippets)", "snippets"},
                                                             {"Off (Snippets)", "snippets_inactive"},
                                                             {"Problem applications", "applications"},
                                                             {"Problem formats", "formats"}};
        // Each tree label selects a page, and the short name becomes part of the screenshot's file
        // name.
        for (const auto& [label, name] : pages) {
            d.pTree->SelectItem(FindTreeItemByText(d.pTree, label));
            Pump(150);
            EXPECT_TRUE(kit::GrabScreen(std::string("dbpage_") + name + (dark ? "_dark" : "")).IsOk());
        }
        dialog.reset();
    }
    // The light palette is restored for later tests.
    SetThemePalette(FillThemePalette(false));
}

TEST_F(DatabasePagesTest, ThePageToolbarsShowTheirPicturesInEveryToolbarStyle) {
    UseConfig("[Options]\nConfigOK=1\n[Tab/1]\ntype=1\n[Tab/2]\ntype=2\nTabName=Work\nDBPath=" + Path("w.sdb") + "\n");
    // For Fluent settings the expected icon size comes from GetToolbarIconSize; for the others it
    // is 32.
    for (int setting : {0, 1, 2, 5, 6, 7}) {
        SCOPED_TRACE(setting);
        qm::GetLiveOptions().ToolbarSettings2 = setting;
        dialog = std::make_unique<COptionsDlg>(nullptr);
        COptionsDlg& d = *dialog;
        ASSERT_TRUE(kit::ShowActive(&d));
        for (const auto& [label, path] : {std::pair{"Clipboard history", "/Tab/1"}, {"Work (Snippets)", "/Tab/2"}}) {
            d.pTree->SelectItem(FindTreeItemByText(d.pTree, label));
            Pump(150);
            const wxImage screen = kit::GrabScreen("dbpage_toolbar_" + std::to_string(setting) + "_" +
                                                   (path[5] == '1' ? "history" : "snippets"));
            wxToolBar* toolbar = Page(path)->toolBar;
            ASSERT_NE(toolbar, nullptr);
            const int size = IsFluentToolbarSetting(setting) ? GetToolbarIconSize(setting) : 32;
            int black = 0;
            // Counts pure black pixels inside the toolbar's on-screen rectangle, clipped to the
            // screenshot. Half an icon's area, 512 pixels at size 32, counts as a tool drawn as a
            // black square.
            const wxRect r = toolbar->GetScreenRect().Intersect(wxRect(screen.GetSize()));
            for (int y = r.y; y < r.GetBottom(); ++y)
                for (int x = r.x; x < r.GetRight(); ++x)
                    black += screen.GetRed(x, y) == 0 && screen.GetGreen(x, y) == 0 && screen.GetBlue(x, y) == 0;
            EXPECT_LT(black, size * size / 2) << label << ": a tool drawn as a black square";
            // Separators have no bitmap, so only real tools must carry one.
            for (size_t i = 0; i < toolbar->GetToolsCount(); ++i) {
                const wxToolBarToolBase* tool = toolbar->GetToolByPos(static_cast<int>(i));
                if (!tool->IsSeparator()) {
                    EXPECT_TRUE(tool->GetNormalBitmap().IsOk()) << label << " " << tool->GetShortHelp();
                }
            }
        }
        dialog.reset();
    }
    // Setting 5 is restored for later tests.
    qm::GetLiveOptions().ToolbarSettings2 = 5;
}

namespace {

// Opens something modal with `open` (a menu or a message box), grabs the screen once it has had time to map, and
// closes it with Escape; the grab runs from a timer, since `open` returns only when it has closed.
void ShotOfModal(const std::string& name, const std::function<void()>& open) {
    bool shot = false;
    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Waits 8 ticks, about 800 ms at 100 ms each, before grabbing. After a successful grab
        // nothing more is sent; a failed grab is retried on the next tick with another Escape.
        if (++ticks < 8 || shot)
            return;
        shot = kit::GrabScreen(name).IsOk();
        kit::XDo({"key", "Escape"});
    });
    timer.Start(100);
    open();
    // Stopped before the timer leaves scope, since its handler refers to locals of this function.
    timer.Stop();
    EXPECT_TRUE(shot) << name;
}

} // namespace

TEST_F(DatabasePagesTest, ScreenshotsOfMenusAndMessages) {
    UseConfig("[Options]\nConfigOK=1\n[Tab/1]\ntype=1\n[Tab/2]\ntype=2\nTabName=Work\nDBPath=" + Path("w.sdb") + "\n",
              true);
    dialog = std::make_unique<COptionsDlg>(nullptr);
    COptionsDlg& d = *dialog;
    // The dialog is shown without a parent and not modally, so the menus and boxes below run their
    // own loops over it.
    d.Show();
    d.Raise();
    d.pTree->SelectItem(FindTreeItemByText(d.pTree, "Clipboard history"));
    Pump(300);
    COPDatabaseBase* history = Page("/Tab/1");
    ShotOfModal("dbpage_actions_menu", [&] { Command(history, ID_DBPAGE_ACTIONS); });

    // The real message boxes this time.
    SetMessageBoxHandler(nullptr);
    ShotOfModal("dbpage_in_memory_warning",
                [&] { history->gridPage->GetGrid()->ChangePropertyValue("InMemoryDB", true); });
    // Escape on the real warning counts as a refusal, so InMemoryDB stays off.
    EXPECT_FALSE(Value(history, "InMemoryDB").GetBool()) << "Escape cancels";
    chosen = {wxString::FromUTF8(Path("w.sdb"))};
    // w.sdb belongs to Tab 2, so the real box reports it as in use and no group 3 is written.
    ShotOfModal("dbpage_already_used", [&] { Command(history, ID_DBPAGE_NEW_TAB); });
    EXPECT_FALSE(config->HasGroup("/Tab/3"));

    d.pTree->SelectItem(FindTreeItemByText(d.pTree, "Problem applications"));
    Pump(200);
    // The add button's click carries the button as its object, opening its menu as a real click
    // would.
    ShotOfModal("dbpage_applications_add_menu", [&] {
        wxWindow* add = d.pFProblemApplication->FindWindow(ID_APPLIST_ADD);
        wxCommandEvent click(wxEVT_BUTTON, ID_APPLIST_ADD);
        click.SetEventObject(add);
        add->GetEventHandler()->ProcessEvent(click);
    });

    d.pTree->SelectItem(FindTreeItemByText(d.pTree, "Problem formats"));
    Pump(200);
    // OfferCandidates is given two targets directly and shows its choice; Escape picks nothing, so
    // `modified` stays false.
    ShotOfModal("dbpage_formats_choice", [&] { d.pFProblemFormats->OfferCandidates({"UTF8_STRING", "text/html"}); });
    EXPECT_FALSE(d.pFProblemFormats->modified) << "Escape chose nothing";
}

TEST_F(DatabasePagesTest, ActionsEmptyTheHistoryOpenTheFolderAndBackUp) {
    // The data folder name contains a space, which the open-folder check relies on.
    const fs::path data = folder / "my data";
    fs::create_directories(data);
    UseConfig("[Options]\nConfigOK=1\n[Tab/1]\ntype=1\n[Tab/2]\ntype=2\nTabName=Work\nDBPath=" +
                  (data / "w.sdb").string() + "\nBackupPath=" + (folder / "backups").string() + "\n",
              true);
    CHFrame* history = frame->pHistoryTab;
    // An empty duplicate list, so each of the three texts is stored as its own clip.
    DuplicateCheckList none(0, nullptr);
    std::vector<int> ids;
    for (const char* text : {"one", "two", "three"})
        ids.push_back(history->pProvider->AddNewLogEntry(MakeTextClip(text), &none, false));
    // The second clip is starred, so the history holds 3 clips with 1 starred.
    ASSERT_TRUE(history->pProvider->SetStarredFlag({ids[1]}, 1, wxString()));
    Open();
    COPDatabaseBase* historyPage = Page("/Tab/1");
    historyPage->UpdateMenu();
    EXPECT_TRUE(Value(historyPage, "Information").GetString().EndsWith("clips: 3; starred: 1"));

    answers = {wxOK};
    // Emptying with OK keeps only the starred clip: 3 clips with 1 starred leave 1.
    Command(historyPage, ID_DBPAGE_EMPTY_DATABASE);
    ASSERT_TRUE(history->IsDatabaseOpen());
    EXPECT_EQ(history->pProvider->GetCountClipInDatabase(std::make_shared<FilterHelper>()), 1);
    EXPECT_EQ(history->pProvider->GetCountStarredClipInDatabase(), 1);
    EXPECT_TRUE(Value(historyPage, "Information").GetString().EndsWith("clips: 1; starred: 1"))
        << Value(historyPage, "Information").GetString();

    // The folder reaches the desktop's opener whole, spaces and all.
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    const fs::path record = folder / "opened.txt";
    {
        std::ofstream script(bin / "xdg-open");
        // The script writes the argument count and first argument to a temporary file and then
        // renames it, so the record appears only once it is complete.
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << record.string() << ".tmp'\nmv '" << record.string()
               << ".tmp' '" << record.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const wxString oldPath = wxGetenv("PATH");
    // PATH is restored right after the wait, whether or not the opener ran.
    wxSetEnv("PATH", wxString::FromUTF8(bin.string()) + ":" + oldPath);
    Command(Page("/Tab/2"), ID_DBPAGE_OPEN_FOLDER);
    const bool opened = PumpUntil([&] { return fs::exists(record); }, 10000);
    wxSetEnv("PATH", oldPath);
    ASSERT_TRUE(opened);
    std::ifstream in(record);
    std::string line;
    std::getline(in, line);
    // Exactly one argument, the folder holding the tab's database, given as a plain path or a file
    // URL.
    EXPECT_TRUE(line == "1|" + data.string() || line == "1|file://" + data.string()) << line;

    answers = {wxOK};
    // Backup now, confirmed with OK, must write into the BackupPath folder from the config.
    Command(Page("/Tab/2"), ID_DBPAGE_BACKUP_NOW);
    EXPECT_TRUE(PumpUntil([&] { return fs::exists(folder / "backups") && !fs::is_empty(folder / "backups"); }));
}

TEST_F(DatabasePagesTest, CleanUpDatabaseClosesTheDialogAndOpensTheCleanupWizardOnce) {
    // Cleanup and export services are registered before the main window starts.
    RegisterCleanupAndExportServices();
    UseConfig("[Options]\nConfigOK=1\n[Tab/1]\ntype=1\n", true);
    Open().Show();
    // Clean up queues OK on the options dialog and opens the wizard on the main window.
    Command(Page("/Tab/1"), ID_DBPAGE_CLEAN_UP);
    ASSERT_TRUE(PumpUntil([&] { return frame->pCleanupWizard != nullptr; }));
    wxWindow* wizard = frame->pCleanupWizard;
    EXPECT_TRUE(wizard->IsShown());
    EXPECT_TRUE(PumpUntil([&] { return !dialog->IsShown(); })) << "the queued OK closes the options";
    // Asked again while it is open: the same wizard, no second one.
    wxCommandEvent again(wxEVT_MENU, ID_CLEANUP_WIZARD);
    // The main window's own cleanup command reuses pCleanupWizard while it exists.
    frame->GetEventHandler()->ProcessEvent(again);
    EXPECT_EQ(frame->pCleanupWizard, wizard);
    wizard->Destroy();
    PumpUntil([&] { return frame->pCleanupWizard == nullptr; });
}

namespace {

// The program's configuration file, whose n-th rename fails.
class FailingRenameConfig : public wxFileConfig {
public:
    FailingRenameConfig(const wxString& file, int failAt)
        : wxFileConfig(wxString(), wxString(), file, wxString(), wxCONFIG_USE_LOCAL_FILE), failAt(failAt) {}
    bool RenameGroup(const wxString& oldName, const wxString& newName) override {
        // `calls` counts every rename. The one numbered failAt returns false without renaming; all
        // the others go to wxFileConfig.
        return ++calls != failAt && wxFileConfig::RenameGroup(oldName, newName);
    }
    int calls = 0;
    int failAt;
};

} // namespace

TEST_F(DatabasePagesTest, AFailingRenameLeavesConfigPagesAndTabsAgreeing) {
    UseConfig("[Options]\nConfigOK=1\n[Tab/1]\ntype=1\n[Tab/2]\ntype=2\nTabName=Alpha\nDBPath=" + Path("a.sdb") +
                  "\n[Tab/3]\ntype=2\nTabName=Beta\nDBPath=" + Path("b.sdb") + "\n",
              true);
    // The file is flushed so each failing config reads the same starting state from disk.
    config->Flush();
    // wxLogNull silences logging for the rest of the test, including any messages the failures
    // produce.
    wxLogNull quiet;
    // The first, second or third rename fails in turn. Each time the order must end as it started,
    // so a partly done swap is rolled back.
    for (int failAt : {1, 2, 3}) {
        auto* failing = new FailingRenameConfig(wxString::FromUTF8(Path("quillmere.cfg")), failAt);
        delete wxConfigBase::Set(failing);
        config = failing;
        Open();
        Command(Page("/Tab/3"), ID_DBPAGE_MOVE_UP);
        EXPECT_EQ(config->Read("/Tab/2/TabName", wxString()), "Alpha") << failAt;
        EXPECT_EQ(DatabaseLabels(),
                  (std::vector<wxString>{"Clipboard history", "Alpha (Snippets)", "Beta (Snippets)"}));
        EXPECT_EQ(NotebookTitles(), (std::vector<wxString>{"Clipboard history", "Alpha", "Beta"}));
        ExpectAgreement();
    }

    // Deleting with a refused renumbering: the message, and the tab back where it was.
    auto* failing = new FailingRenameConfig(wxString::FromUTF8(Path("quillmere.cfg")), 2);
    delete wxConfigBase::Set(failing);
    config = failing;
    Open();
    // Of these answers, the test shows only that the tab is kept and ends where it was.
    answers = {wxOK, wxNO, wxOK};
    Command(Page("/Tab/2"), ID_DBPAGE_DELETE_TAB);
    // No page is removed, and the tabs keep their groups and titles.
    EXPECT_EQ(dialog->tabPages.size(), 3u);
    EXPECT_EQ(config->Read("/Tab/2/TabName", wxString()), "Alpha");
    EXPECT_EQ(config->Read("/Tab/3/TabName", wxString()), "Beta");
    EXPECT_EQ(NotebookTitles(), (std::vector<wxString>{"Clipboard history", "Alpha", "Beta"}));
    ExpectAgreement();
}

namespace {

// Reads the first 15 bytes. A plain SQLite file starts with "SQLite format 3", so a match means
// the file is not encrypted.
std::string Header(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string header(15, '\0');
    in.read(header.data(), 15);
    return header;
}

} // namespace

TEST_F(DatabasePagesTest, SetPasswordEncryptsTheTabsFile) {
    UseConfig("[Options]\nConfigOK=1\n[Tab/1]\ntype=1\n[Tab/2]\ntype=2\nTabName=Work\nDBPath=" + Path("w.sdb") + "\n",
              true);
    MyTabFrameBase* tab = frame->FindTabByPath("/Tab/2");
    // Waits until the tab is ready, so its database file is open when the password is set.
    ASSERT_TRUE(tab && PumpUntil([&] { return tab->IsTabReady(); }));
    Open();
    COPDatabaseBase* page = Page("/Tab/2");
    page->UpdateMenu();
    ASSERT_TRUE(page->actionsMenu->IsEnabled(ID_DBPAGE_SET_PASSWORD));
    // The dialog is found once it shows, filled and confirmed; a watchdog ends it should that fail.
    bool submitted = false;
    wxTimer timer;
    int ticks = 0;
    // Every 100 ms the timer looks for a modal SetPasswordDlg. Once it is on screen, the timer
    // fills both fields and presses OK once, and ends the dialog with -2 if it is still modal. A
    // dialog that never shows is cancelled after 200 ticks, about 20 s.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dlg = dynamic_cast<SetPasswordDlg*>(window);
            if (!dlg || !dlg->IsModal() || submitted)
                continue;
            if (++ticks > 200) {
                dlg->EndModal(wxID_CANCEL);
                return;
            }
            if (!dlg->IsShownOnScreen())
                return;
            dlg->newPasswordText->SetValue("tab pw");
            dlg->repeatPasswordText->SetValue("tab pw");
            submitted = true;
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dlg->okButton);
            dlg->okButton->GetEventHandler()->ProcessEvent(ok);
            if (dlg->IsModal())
                dlg->EndModal(-2);
        }
    });
    timer.Start(100);
    // The command runs the password dialog modally and returns only when the timer has ended it.
    Command(page, ID_DBPAGE_SET_PASSWORD);
    timer.Stop();
    ASSERT_TRUE(submitted);
    ASSERT_TRUE(fs::exists(folder / "w.sdb"));
    // At least 512 bytes, so the header check below reads a real database file.
    EXPECT_GE(fs::file_size(folder / "w.sdb"), 512u);
    EXPECT_NE(Header(folder / "w.sdb"), "SQLite format 3") << "the file is encrypted";
}

TEST_F(DatabasePagesTest, FromClipboardOffersTheTargetsAnotherProgramOffers) {
    UseConfig("[Options]\nConfigOK=1\n");
    std::ofstream(folder / "data.txt") << "payload";
    // xclip keeps running as the clipboard owner, offering the test type read from data.txt.
    Subprocess owner({"xclip", "-quiet", "-selection", "clipboard", "-t", "application/x-qm-test", "-i",
                      (folder / "data.txt").string()});
    ASSERT_TRUE(owner.IsStarted());
    // Waits until the clipboard's TARGETS list names the test type before the dialog asks for it.
    ASSERT_TRUE(PumpUntil([] {
        const auto targets = RunCommand({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"});
        return targets && targets->find("application/x-qm-test") != std::string::npos;
    }));
    COptionsDlg& d = Open();
    wxArrayString offered;
    PromptHandlers prompts;
    // Records what was offered and picks only the test type; if it is absent, nothing is picked.
    prompts.chooseMany = [&](const wxString&, const wxArrayString& choices) -> std::optional<std::vector<int>> {
        offered = choices;
        for (size_t i = 0; i < choices.size(); ++i)
            if (choices[i] == "application/x-qm-test")
                return std::vector<int>{static_cast<int>(i)};
        return std::vector<int>{};
    };
    PromptHandlers previous = SetPromptHandlers(std::move(prompts));
    d.pFProblemFormats->popupMenu = std::make_unique<wxMenu>();
    wxCommandEvent fromClipboard(wxEVT_MENU, ID_FORMATS_FROM_CLIPBOARD);
    d.pFProblemFormats->GetEventHandler()->ProcessEvent(fromClipboard);
    SetPromptHandlers(std::move(previous));
    EXPECT_NE(offered.Index("application/x-qm-test"), wxNOT_FOUND);
    // The picked target is appended after the existing names and marks the list as modified.
    EXPECT_EQ(d.pFProblemFormats->GetNames().back(), "application/x-qm-test");
    EXPECT_TRUE(d.pFProblemFormats->modified);
    Press(wxID_OK);
    // OK stores the list with the new name last, followed by its newline.
    EXPECT_TRUE(config->Read("/Options/Filters/ProblemFormats", wxString()).EndsWith("\napplication/x-qm-test\n"));
}

// A clipboard owner that never answers costs From Clipboard the reader's time-out for the list of targets (a second),
// not a hang; nothing is offered and the list stays as it was.
TEST_F(DatabasePagesTest, FromClipboardWithAnOwnerThatNeverAnswersOffersNothing) {
    UseConfig("[Options]\nConfigOK=1\n");
    // A helper that owns the clipboard but, with --silent, never answers requests; it prints
    // "ready" once it owns it.
    Subprocess owner({QM_CLIP_OWNER_PATH, "--silent", "application/x-qm-test=payload"}, true);
    ASSERT_TRUE(owner.IsStarted());
    ASSERT_TRUE(PumpUntil([&] { return owner.ReadOutput().find("ready") != std::string::npos; }));
    COptionsDlg& d = Open();
    const std::vector<wxString> before = d.pFProblemFormats->GetNames();
    bool asked = false;
    PromptHandlers prompts;
    prompts.chooseMany = [&](const wxString&, const wxArrayString&) -> std::optional<std::vector<int>> {
        asked = true;
        return std::nullopt;
    };
    PromptHandlers previous = SetPromptHandlers(std::move(prompts));
    d.pFProblemFormats->popupMenu = std::make_unique<wxMenu>();
    wxCommandEvent fromClipboard(wxEVT_MENU, ID_FORMATS_FROM_CLIPBOARD);
    const auto start = std::chrono::steady_clock::now();
    // The elapsed time of the whole handler is measured, from the command to its return.
    d.pFProblemFormats->GetEventHandler()->ProcessEvent(fromClipboard);
    const auto spent = std::chrono::steady_clock::now() - start;
    SetPromptHandlers(std::move(previous));
    // Generous against a loaded machine; a hang would last until the owner gives up a minute later.
    EXPECT_LT(spent, std::chrono::seconds(5));
    // With no targets read, no choice is shown and the list and `modified` stay as they were.
    EXPECT_FALSE(asked);
    EXPECT_EQ(d.pFProblemFormats->GetNames(), before);
    EXPECT_FALSE(d.pFProblemFormats->modified);
}
