// The editing commands of a snippets tab, a locked and a read-only tab, copying into another tab, editors, the
// reload after an outside change, and the boxes the commands show.
#include "gui/ui/snippets/SnippetsTabFixture.h"

#include "common/LogCapture.h"
#include "ui/kit/FluentIconButton.h"
#include "ui/kit/FluentSearchBox.h"
#include "ui/kit/PasswordFrame.h"

#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <fstream>
#include <iterator>

using namespace qm::test;
using kit::Pump;
using kit::PumpUntil;
using kit::XDo;
using qm::GetLiveOptions;

namespace {

class SNFrameCommandsGuiTest : public SnippetsTabFixture {
protected:
    // Asks only the tab's own update-UI handlers whether a command is enabled. ProcessEventLocally
    // keeps the event from reaching the frame, so the answer reflects the tab's rules alone and
    // needs no menu or toolbar to be shown.
    bool Enabled(int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(tab);
        tab->GetEventHandler()->ProcessEventLocally(event);
        return event.GetEnabled();
    }
};

TEST_F(SNFrameCommandsGuiTest, AddPutsTheItemAtTheEndOfItsFolderAndOpensItsEditor) {
    const auto file = Seed("main.sdb", StandardItems());
    Start({file});

    // A folder selected, "Child item" on: the folder's last child.
    Select("Thanks");
    dialogs.newSnippet = NewSnippetChoice{SNT_TEXT, "New in Thanks", true};
    Command(MENU_ID_SN_ADD);
    // A folder is selected, so the dialog offered the Child item option enabled. For the snippet
    // selected below, the same option is offered disabled.
    EXPECT_EQ(dialogs.newSnippetChildEnabled, std::vector<bool>{true});
    // The dialog ran modally: the host saw the modal flag go on, then off, in that order.
    EXPECT_EQ(host.modalFlags, (std::vector<bool>{true, false}));
    const wxTreeItemId added = Find("New in Thanks");
    ASSERT_TRUE(added.IsOk());
    EXPECT_EQ(tab->pTree->GetItemText(tab->pTree->GetItemParent(added)), "Thanks");
    // No next sibling means the item was appended after Interest and Feedback rather than inserted
    // at the selection.
    EXPECT_FALSE(tab->pTree->GetNextSibling(added).IsOk()) << "the last child";
    EXPECT_TRUE(tab->pTree->IsSelected(added));
    ASSERT_EQ(dialogs.openedEditors.size(), 1u) << "a snippet's editor opens at once";
    EXPECT_TRUE(tab->HasOpenEditors());

    // A snippet selected: the last item of its folder; a folder opens no editor.
    Select("Contact us");
    dialogs.newSnippet = NewSnippetChoice{SNT_FOLDER, "New folder", false};
    Command(MENU_ID_SN_ADD);
    EXPECT_EQ(dialogs.newSnippetChildEnabled.back(), false);
    const wxTreeItemId folder = Find("New folder");
    ASSERT_TRUE(folder.IsOk());
    // Contact us lives in Emails, so its new sibling lands in Emails after Acknowledge.
    EXPECT_EQ(tab->pTree->GetItemText(tab->pTree->GetItemParent(folder)), "Emails");
    EXPECT_FALSE(tab->pTree->GetNextSibling(folder).IsOk());
    // The count stays at one because a folder opens no editor.
    EXPECT_EQ(dialogs.openedEditors.size(), 1u);

    // Editing a snippet whose editor is open brings that editor back.
    const size_t editors = dialogs.openedEditors.size();
    Select("New in Thanks");
    // Hiding the editor rather than closing it keeps it known to the tab. Edit must then show it
    // again instead of opening a second one, which the unchanged count checks.
    dialogs.editors.back()->Hide();
    Command(MENU_ID_SN_EDIT);
    EXPECT_EQ(dialogs.openedEditors.size(), editors);
    EXPECT_TRUE(dialogs.editors.back()->IsShown());
    // An editor that goes removes itself.
    dialogs.editors.back()->Destroy();
    Pump(50);
    EXPECT_FALSE(tab->HasOpenEditors());

    // Cancel adds nothing.
    dialogs.newSnippet.reset();
    // An empty dialog answer stands for Cancel; comparing outline snapshots shows that no row
    // appeared.
    const std::string before = Outline();
    Command(MENU_ID_SN_ADD);
    EXPECT_EQ(Outline(), before);

    // The file is read only after the frame is destroyed and pumped, so the tab's pending changes
    // have been written by then.
    frame->Destroy();
    frame = nullptr;
    Pump(50);
    const std::string rows = FileRows(file);
    // New in Thanks comes after Interest and Feedback, so it holds the third place under Thanks.
    EXPECT_NE(rows.find(" 3 2 New in Thanks\n"), std::string::npos) << rows;
    // New folder is fourth under Emails, after Thanks, Contact us and Acknowledge.
    EXPECT_NE(rows.find(" 1 4 0 New folder\n"), std::string::npos) << rows;
}

TEST_F(SNFrameCommandsGuiTest, DeletingAFolderTakesItsContentAndClosesTheEditorsInside) {
    const auto file = Seed("main.sdb", StandardItems());
    Start({file});
    Select("Interest");
    Command(MENU_ID_SN_EDIT);
    Select("Greeting");
    Command(MENU_ID_SN_EDIT);
    ASSERT_EQ(dialogs.editors.size(), 2u);
    // Weak references turn null once their window is deleted. This lets the test wait for a
    // deletion without touching a dangling pointer: editors[0] belongs to Interest, inside Emails,
    // and editors[1] to Greeting, at the top level.
    wxWeakRef<wxWindow> inside(dialogs.editors[0]);
    wxWeakRef<wxWindow> outside(dialogs.editors[1]);

    Select("Emails");
    Command(MENU_ID_SN_DELETE);
    // One confirmation box was shown, and the delete went ahead on the fixture's answer.
    EXPECT_EQ(messages, std::vector<wxString>{"Are you sure?"});
    EXPECT_FALSE(Find("Emails").IsOk());
    EXPECT_FALSE(Find("Interest").IsOk());
    // The editor goes through deferred deletion, so the test pumps until the weak reference clears
    // instead of checking at once.
    ASSERT_TRUE(PumpUntil([&] { return !inside; })) << "the editor of a snippet inside the folder went";
    EXPECT_TRUE(outside) << "others stay";
    EXPECT_TRUE(tab->HasOpenEditors());

    frame->Destroy();
    frame = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return !outside; })) << "the tab closes its editors when it goes";
    const std::string rows = FileRows(file);
    EXPECT_EQ(rows.find("Interest"), std::string::npos) << rows;
    // Emails held the first top-level place, so Greeting moves up from second to first once Emails
    // is gone.
    EXPECT_NE(rows.find(" 0 1 1 Greeting\n"), std::string::npos) << "the gap closed: " << rows;
}

TEST_F(SNFrameCommandsGuiTest, AnEditorClosedJustBeforeItsTabGoesIsDeletedOnce) {
    Start({Seed("main.sdb", StandardItems())});
    Select("Alpha");
    Command(MENU_ID_SN_EDIT);
    ASSERT_EQ(dialogs.editors.size(), 1u);
    // Closed, waiting for its deletion, when the tab goes at once.
    dialogs.editors[0]->Destroy();
    wxWeakRef<wxWindow> editor(dialogs.editors[0]);
    // delete, rather than Destroy, tears the frame and its tabs down inside this call. By the time
    // it returns the editor is already gone.
    delete frame;
    frame = nullptr;
    EXPECT_FALSE(editor);
    // The pump runs the pending deletions, which must not reach the editor a second time.
    Pump(100);
}

TEST_F(SNFrameCommandsGuiTest, ReadOnlyTabPastesButChangesNothing) {
    // Marks the first tab read-only through its config section.
    UseConfig("[Tab/1]\nReadOnly=1\n");
    const auto file = Seed("main.sdb", StandardItems());
    Start({file});
    EXPECT_TRUE(tab->IsReadOnly());
    // The flag reaches the provider as well, not only the tab.
    EXPECT_TRUE(tab->pProvider->readOnly);
    Select("Alpha");
    // Commands that only read or copy snippets stay enabled.
    for (int id : {MENU_ID_SN_PASTE, MENU_ID_SN_COPY, MENU_ID_SN_TYPE_IN, MENU_ID_SN_BACKUP})
        EXPECT_TRUE(Enabled(id)) << id;
    // Every command that changes the database is disabled.
    for (int id : {MENU_ID_SN_ADD, MENU_ID_SN_EDIT, MENU_ID_SN_DELETE, MENU_ID_SN_MOVE_UP, MENU_ID_SN_MOVE_DOWN,
                   MENU_ID_SN_RESTORE})
        EXPECT_FALSE(Enabled(id)) << id;
    // Commands that arrive all the same change nothing.
    const std::string before = Outline();
    // These are sent directly, past their disabled state, the way a key or a stray event could
    // deliver them.
    for (int id : {MENU_ID_SN_MOVE_DOWN, MENU_ID_SN_MOVE_UP, MENU_ID_SN_DELETE, MENU_ID_SN_ADD, MENU_ID_SN_RESTORE})
        Command(id);
    EXPECT_EQ(Outline(), before);
    EXPECT_TRUE(messages.empty());
    // The restore command never reached the restore dialog.
    EXPECT_EQ(dialogs.restores, 0);
    auto item = CreateSnippetItem(SNT_TEXT);
    item->pid = 0;
    EXPECT_FALSE(tab->AddNewSnippet(item)) << "the history tab's create-snippet finds it refused";
    // Pasting works.
    GetLiveOptions().RestoreClipboard = false;
    Command(MENU_ID_SN_PASTE);
    // Alpha's text arrives with CR LF line breaks.
    EXPECT_EQ(GetClipboardText(), "first line\r\nsecond line");
    // The paste sent a single keystroke through the host.
    EXPECT_EQ(host.keystrokes, 1);
}

TEST_F(SNFrameCommandsGuiTest, EncryptedTabOpensLockedAndItsPasswordUnlocksTheOtherTab) {
    // Both databases use one password, which is what lets unlocking one tab open the other as
    // well.
    const auto locked = Seed("locked.sdb", StandardItems(), "s3cret");
    const auto second = Seed("second.sdb", {Text("Other", "other text")}, "s3cret");
    Start({locked, second});
    for (SNFrame* t : tabs) {
        EXPECT_FALSE(t->IsDatabaseOpen());
        EXPECT_TRUE(t->pPasswordPanel->IsShown());
        EXPECT_FALSE(t->pTree->IsShown());
    }
    // Lock is disabled while no database is open.
    EXPECT_FALSE(Enabled(MENU_ID_SN_LOCK_DATABASE));
    // Pumped so the password panel is painted before the screenshot.
    Pump(100);
    kit::GrabScreen("snippets_locked_light");

    // The panel takes focus so that the typed password and the Return key land in its field.
    tab->pPasswordPanel->SetFocus();
    ASSERT_TRUE(XDo({"type", "s3cret"}));
    ASSERT_TRUE(XDo({"key", "Return"}));
    // Unlocking happens through events, so the test pumps until the tab reports its database open.
    ASSERT_TRUE(PumpUntil([&] { return tab->IsDatabaseOpen(); }));
    EXPECT_TRUE(tab->pTree->IsShown());
    EXPECT_FALSE(tab->pPasswordPanel->IsShown());
    EXPECT_TRUE(Find("Signature").IsOk());
    EXPECT_EQ(host.offeredPasswords, std::vector<wxString>{"s3cret"});
    EXPECT_TRUE(tabs[1]->IsDatabaseOpen()) << "the same password opened the other tab";
    EXPECT_TRUE(tab->IsDatabaseEncrypted());

    // Lock database: locked again.
    EXPECT_TRUE(Enabled(MENU_ID_SN_LOCK_DATABASE));
    Command(MENU_ID_SN_LOCK_DATABASE);
    EXPECT_FALSE(tab->IsDatabaseOpen());
    EXPECT_TRUE(tab->pPasswordPanel->IsShown());
    // Locking acts on this tab only; the second tab stays open.
    EXPECT_TRUE(tabs[1]->IsDatabaseOpen());
}

TEST_F(SNFrameCommandsGuiTest, ADamagedPlainFileSaysSoAndAsksNoPassword) {
    const auto file = Seed("damaged.sdb", StandardItems());
    auto read = [&file] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string bytes = read();
    // The size check ensures the whole range from 100 up to 4096 lies inside the file. The loop
    // then overwrites exactly that range, leaving the first 100 bytes as written.
    ASSERT_GT(bytes.size(), 4096u);
    for (size_t i = 100; i < 4096; ++i)
        bytes[i] = static_cast<char>(0x5A);
    // The damaged bytes replace the file's contents.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    Start({file});
    EXPECT_FALSE(tab->IsDatabaseOpen());
    EXPECT_FALSE(tab->pPasswordPanel->IsShown()) << "the plain header says it is not encrypted";
    ASSERT_TRUE(tab->pOpenErrorText->IsShown());
    // The error text names the file's path.
    EXPECT_TRUE(tab->pOpenErrorText->GetLabel().Contains(Path(file))) << tab->pOpenErrorText->GetLabel();
    EXPECT_FALSE(tab->pTree->IsShown());
    // Pumping lets layout give the text its width before the wrap is measured.
    Pump(150);
    // Wrapped at the width it is laid out to: its widest line takes most of it, none of its sentences more.
    {
        WrappingText* text = tab->pOpenErrorText;
        int widest = 0;
        // Passing '\0' as the escape character splits on every newline, so no backslash in the
        // path can hide a break.
        for (const wxString& line : wxSplit(text->GetLabel(), '\n', '\0')) {
            const int width = text->GetTextExtent(line).x;
            widest = std::max(widest, width);
            // Only lines containing a space are held to the width; a line with no space cannot be
            // broken and may run wider.
            if (line.Contains(" ")) {
                EXPECT_LE(width, text->GetClientSize().x) << line;
            }
        }
        // Guards against wrapping too early. With a 300-pixel client width, the widest line must
        // be wider than 200.
        EXPECT_GT(widest, text->GetClientSize().x * 2 / 3) << text->GetLabel();
    }
    kit::GrabScreen("snippets_damaged");
    frame->Destroy();
    frame = nullptr;
    Pump(50);
    // Closing did not rewrite the damaged file: its bytes match what was written.
    EXPECT_EQ(read(), bytes) << "left as it is";
}

TEST_F(SNFrameCommandsGuiTest, DarkLockedTab) {
    // The theme and palette are set before Start, so the tab is built with them.
    ApplyThemeSetting(2);
    SetThemePalette(FillThemePalette(true));
    Start({Seed("locked.sdb", StandardItems(), "s3cret")});
    ASSERT_TRUE(tab->pPasswordPanel->IsShown());
    EXPECT_FALSE(tab->pTree->IsShown());
    // The panel in the dark palette's window colour on screen.
    const wxColour dark = GetThemePalette().windowBackground;
    // A point just inside the panel's top-left corner; the colours are compared by RGB only.
    const wxPoint corner = tab->pPasswordPanel->GetScreenPosition() + wxPoint(3, 3);
    EXPECT_EQ(kit::Rgb(kit::WaitForPixel(corner, dark)), kit::Rgb(dark));
    kit::GrabScreen("snippets_locked_dark");
}

TEST_F(SNFrameCommandsGuiTest, CopyToAnotherDatabaseSelectsTheCopyThere) {
    const auto first = Seed("first.sdb", StandardItems());
    const auto second = Seed("second.sdb", {Text("Already there", "x")});
    Start({first, second});
    Select("Emails");
    EXPECT_TRUE(Enabled(MENU_ID_SN_COPY_TO_DATABASE));
    // The host's chooser answers with the second tab.
    host.chosen = tabs[1];
    // The second tab gets a filter both in its field and in its state, so clearing it on arrival
    // can be checked.
    tabs[1]->pSearchText->ChangeValue("zzz");
    tabs[1]->searchText = "zzz";
    Command(MENU_ID_SN_COPY_TO_DATABASE);
    // The copy switches the notebook to the target tab.
    EXPECT_EQ(book->GetCurrentPage(), tabs[1]);
    EXPECT_TRUE(tabs[1]->searchText.empty()) << "its filter was cleared";
    const wxTreeItemId copy = Find("Emails", tabs[1]);
    ASSERT_TRUE(copy.IsOk());
    EXPECT_TRUE(tabs[1]->pTree->IsSelected(copy));
    EXPECT_TRUE(Find("Feedback", tabs[1]).IsOk()) << "with its content";
    EXPECT_EQ(tabs[1]->selectAfterReset, 0);

    // Not into a read-only tab, nor without one.
    tabs[1]->SetReadOnly(true);
    // With the only other tab read-only, there is no target left for the copy.
    EXPECT_FALSE(Enabled(MENU_ID_SN_COPY_TO_DATABASE));
}

TEST_F(SNFrameCommandsGuiTest, AnOutsideChangeIsBackedUpThenReloadedWithTheSameKey) {
    // WatchSnippetsDB turns on file watching and UpdateNotify turns on the tab's notice.
    UseConfig("[Options]\nWatchSnippetsDB=1\n[Tab/1]\nUpdateNotify=1\n");
    // The manual clock also serves as the event sources. The folder-change callback and the reload
    // delay are therefore both driven by hand, not by real time.
    clock = std::make_unique<ManualClock>();
    sources = clock.get();
    const auto file = Seed("watched.sdb", StandardItems(), "pw");
    const auto replacement = Seed("replacement.sdb", {Text("From elsewhere", "new")}, "pw");
    Start({file});
    tab->LoadDatabase("pw");
    ASSERT_TRUE(tab->IsDatabaseOpen());
    // An edit not saved yet.
    Select("Zulu");
    messageAnswer = wxOK;
    // Deleting Zulu leaves an unsaved change in the provider.
    Command(MENU_ID_SN_DELETE);
    ASSERT_TRUE(tab->pProvider->dirty);

    LogCapture log;
    // The scripted backup result carries the path that the log must name.
    dialogs.backupResult = {true, false, "/nowhere/watched backup.sdb"};
    // The file on disk is replaced by one holding only From elsewhere, under the same password.
    std::filesystem::copy_file(replacement, file, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(clock->onFolderChange) << "the tab's provider watches the file";
    // The Modify event the watcher would deliver is fired by hand.
    clock->onFolderChange({qm::FolderChange::Modify, Path(file), wxString()});
    // After 9000 ms nothing is reloaded. The next 1000 ms make ten seconds, and then the reload
    // runs.
    clock->Advance(9000);
    Pump(100);
    EXPECT_TRUE(Find("Signature").IsOk()) << "not yet: ten seconds after the change";
    clock->Advance(1000);
    ASSERT_TRUE(PumpUntil([&] { return Find("From elsewhere").IsOk(); })) << Outline();
    EXPECT_EQ(dialogs.backups, std::vector<bool>{false});
    EXPECT_TRUE(tab->IsDatabaseOpen()) << "the same password opened the new file";
    EXPECT_EQ(host.notifications, std::vector<wxString>{"Snippets: The snippets were updated successfully."});
    EXPECT_EQ(host.notified, std::vector<MyTabFrameBase*>{tab});
    // The failed backup is said, with its path, and that the unsaved edit is gone.
    EXPECT_TRUE(log.Contains("/nowhere/watched backup.sdb"));
    EXPECT_TRUE(log.Contains("not saved"));
    frame->Destroy();
    frame = nullptr;
    Pump(50);
    // Reading the file after close finds the new content, so the dropped deletion of Zulu was
    // never saved over it.
    EXPECT_NE(FileRows(file, "pw").find("From elsewhere"), std::string::npos) << "the old state was not written";
    EXPECT_EQ(host.forgotten, std::vector<MyTabFrameBase*>{tab}) << "LastUpdatedSN lets go of the tab";
}

} // namespace
