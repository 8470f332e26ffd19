// Snippets tabs in a frame of their own, as the main window holds them: a notebook of SNFrame pages over real
// snippets files in a private folder, the configuration read from a string, the X11 desktop, a main-window stand-in
// that records what the tabs ask of it (and can paste into another program for real), and dialogs that answer in
// place of the user.
#pragma once

#include "app/AppGlobals.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "common/WindowTestSetup.h"
#include "core/LiveOptions.h"
#include "core/clip/MCContentDataBase.h"
#include "core/clip/MyClipboardBase.h"
#include "core/history/ClipPreviewData.h"
#include "core/input/Keystrokes.h"
#include "core/snippets/SNDataBase.h"
#include "core/snippets/SNDataProvider.h"
#include "gui/ui/kit/KitTestSupport.h"
#include "platform/api/Platform.h"
#include "platform/x11/X11Platform.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/PreviewTip.h"
#include "ui/kit/ThemePalette.h"
#include "ui/snippets/SNFrame.h"
#include "ui/snippets/SNTreeCtrl.h"
#include "ui/snippets/SnippetDialogs.h"
#include "ui/snippets/SnippetsTabHost.h"
#include "unit/core/snippets/SnippetsFixture.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/sstream.h>
#include <wx/weakref.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qm::test {

// The main window as the snippets tabs see it.
class RecordingSnippetsHost : public SnippetsTabHost {
public:
    // Set by Start; before that frame and book are null, so IsActiveTab and IsMainWindowInFront
    // return false, GetTabs returns no tabs, and SetMainWindowTitle only records the title.
    wxFrame* frame = nullptr;
    wxNotebook* book = nullptr;
    // Read with operator[] in GetPathToDBFileFromOptions, so an unknown tab path adds an entry and
    // yields an empty string.
    std::map<wxString, wxString> paths; // tab path -> snippets file
    std::vector<wxString> titles;
    std::vector<wxString> offeredPasswords;
    std::vector<wxString> notifications;
    // Filled together with notifications in NotifySnippetsUpdated, so entry i of each list comes
    // from the same call.
    std::vector<MyTabFrameBase*> notified;
    std::vector<MyTabFrameBase*> forgotten;
    // One entry per call, in call order, so a dialog that opens and closes leaves {true, false}.
    std::vector<bool> modalFlags;
    std::vector<bool> listenerArmed;
    int shows = 0;
    int hides = 0;
    int copies = 0;
    int pastes = 0;
    int keystrokes = 0;
    int restarts = 0;
    bool openedByMouseHold = false;
    // Returned unchanged by ChooseSnippetsDatabase for every call; it stays null unless the test
    // sets it.
    MyTabFrameBase* chosen = nullptr; // the answer of the database chooser
    // The paste target: a window of another program, brought to the front before keys go out.
    platform::WindowId target = 0;
    // Send the real keystroke (Ctrl+V) instead of only counting it.
    bool realKeys = false;
    // Runs right after each paste keystroke.
    std::function<void()> afterKeystroke;
    // The preview, shown for real.
    wxWeakRef<PreviewTip> preview; // a child of the frame
    // Counts every ShowPreviewTip call; lastPreview and lastPreviewPoint keep only the latest one,
    // and altX is not recorded.
    int previewShows = 0;
    ClipPreviewData lastPreview;
    wxPoint lastPreviewPoint;

    // The second argument is ignored; the answer depends only on the tab path.
    wxString GetPathToDBFileFromOptions(const wxString& tabPath, int) override { return paths[tabPath]; }
    bool IsActiveTab(MyTabFrameBase* tab) override { return book && book->GetCurrentPage() == tab; }
    // The password is recorded even when every tab is already open, and only tabs whose database
    // is still closed get LoadDatabase.
    void LoadDatabaseInLockedTabs(const wxString& password) override {
        offeredPasswords.push_back(password);
        for (MyTabFrameBase* tab : GetTabs())
            if (!tab->IsDatabaseOpen())
                tab->LoadDatabase(password);
    }
    wxFrame* GetMainWindow() override { return frame; }
    wxString GetBaseCaption() override { return "Quillmere"; }
    void SetMainWindowTitle(const wxString& title) override {
        titles.push_back(title);
        if (frame)
            frame->SetTitle(title);
    }
    // The loop condition also checks book on every pass, so with no notebook the list is empty;
    // static_cast requires every page to be a MyTabFrameBase, which holds because Start adds only
    // SNFrame pages.
    std::vector<MyTabFrameBase*> GetTabs() override {
        std::vector<MyTabFrameBase*> tabs;
        for (size_t i = 0; book && i < book->GetPageCount(); ++i)
            tabs.push_back(static_cast<MyTabFrameBase*>(book->GetPage(i)));
        return tabs;
    }
    // A tab that is not in the notebook leaves the selection as it was.
    void SelectTab(MyTabFrameBase* tab) override {
        const int index = book->FindPage(tab);
        if (index != wxNOT_FOUND)
            book->SetSelection(static_cast<size_t>(index));
    }
    MyTabFrameBase* ChooseSnippetsDatabase(MyTabFrameBase*) override { return chosen; }
    void ShowMainWindow() override { ++shows; }
    void HideToTray() override { ++hides; }
    bool IsMainWindowInFront() override { return frame && frame->IsActive(); }
    // The tip is created on the first show as a child of the frame and reused after that; the weak
    // reference goes null if the window is destroyed, so the next show creates a new one.
    void ShowPreviewTip(const ClipPreviewData& data, int x, int y, int altX) override {
        ++previewShows;
        lastPreview = data;
        lastPreviewPoint = wxPoint(x, y);
        if (!preview)
            preview = new PreviewTip(frame);
        preview->SetContent(data);
        preview->ShowAt(x, y, altX);
    }
    void HidePreviewTip() override {
        if (preview)
            preview->Hide();
    }
    void SetModalDialogShown(bool shown) override { modalFlags.push_back(shown); }
    // A one-shot flag: it returns the value the test set and clears it, so a second call returns
    // false.
    bool TakeOpenedByMouseHold() override {
        const bool was = openedByMouseHold;
        openedByMouseHold = false;
        return was;
    }
    void SetClipboardListenerArmed(bool armed) override { listenerArmed.push_back(armed); }
    void SetLastClipboardTick(std::uint32_t) override {}
    MyClipboardBaseFormatFilter* GetRestoreFilter() override { return nullptr; }
    // Returns false while no target is set (0), and also when the platform offers no window
    // service.
    bool ActivatePasteTarget() override {
        if (!target)
            return false;
        platform::Windows* windows = platform::GetPlatform().GetWindows();
        return windows && windows->ActivateWindow(target);
    }
    // Every call is counted, real keys or not.
    void SendPasteKeystroke() override {
        ++keystrokes;
        if (!realKeys)
            return;
        // Focus goes to the target first (the result is not checked), then V is pressed while
        // Control is held, and afterKeystroke runs only after the keys are sent.
        ActivatePasteTarget();
        SendKeyDown(VK_CONTROL);
        SendKeyPress('V');
        SendKeyUp(VK_CONTROL);
        if (afterKeystroke)
            afterKeystroke();
    }
    // The conditional picks which counter to increment, so one call changes exactly one of copies
    // and pastes.
    void CountCopyPaste(bool isCopy) override { ++(isCopy ? copies : pastes); }
    void NotifySnippetsUpdated(MyTabFrameBase* tab, const wxString& text) override {
        notified.push_back(tab);
        notifications.push_back(text);
    }
    void ForgetTab(MyTabFrameBase* tab) override { forgotten.push_back(tab); }
    void QuitAndRestart() override { ++restarts; }
};

// The dialogs of later parts, answered by the test.
class AnsweringDialogs : public SnippetDialogs {
public:
    // Returned as is for every AskNewSnippet call; while empty, each question gets no answer.
    std::optional<NewSnippetChoice> newSnippet;
    std::vector<bool> newSnippetChildEnabled;
    std::optional<wxString> textAnswer;
    std::vector<wxString> textQuestions;
    std::vector<std::int32_t> openedEditors;
    std::vector<wxWindow*> editors;
    int iconRefreshes = 0;
    std::vector<bool> backups; // interactive flags
    SnippetBackupResult backupResult{true, true, "/backups/snippets backup.sdb"};
    int periodicChecks = 0;
    int restores = 0;

    std::optional<NewSnippetChoice> AskNewSnippet(SNFrame&, bool childEnabled) override {
        newSnippetChildEnabled.push_back(childEnabled);
        return newSnippet;
    }
    // Each call records the item's id, shows a new frame owned by the main window and keeps a
    // pointer to it in editors.
    wxWindow* OpenEditor(SNFrame& tab, const std::shared_ptr<SNDataBase>& item) override {
        openedEditors.push_back(item->id);
        // An editor stand-in: a top-level window of the main window that says when it goes.
        auto* editor = new wxFrame(GetSnippetsTabHost().GetMainWindow(), wxID_ANY, "Editor " + item->name);
        const std::int32_t id = item->id;
        wxWeakRef<SNFrame> owner(&tab);
        // The id is captured instead of the item. The event-object check ignores destroy events
        // that come up from the editor's children. The weak owner makes sure RemoveEditWindow is
        // never called on a tab that is already gone.
        editor->Bind(wxEVT_DESTROY, [owner, id, editor](wxWindowDestroyEvent& event) {
            if (event.GetEventObject() == editor && owner)
                owner->RemoveEditWindow(id);
            event.Skip();
        });
        editor->Show();
        editors.push_back(editor);
        return editor;
    }
    void RefreshEditorMenuIcons(wxWindow*) override { ++iconRefreshes; }
    // The interactive flag is recorded before the check, so calls on a closed database are listed
    // too; those get a default-constructed result instead of backupResult.
    SnippetBackupResult BackupDatabase(SNFrame& tab, bool interactive) override {
        backups.push_back(interactive);
        if (!tab.IsDatabaseOpen())
            return {};
        return backupResult;
    }
    void CheckPeriodicBackup(SNFrame&) override { ++periodicChecks; }
    void RestoreFromBackup(SNFrame&) override { ++restores; }
    // Each question is recorded as message and value joined by "|", for example "Name|Old". The
    // title argument is dropped, and every question gets the same textAnswer.
    std::optional<wxString> AskText(wxWindow*, const wxString& message, const wxString&,
                                    const wxString& value) override {
        textQuestions.push_back(message + "|" + value);
        return textAnswer;
    }
};

// One snippet of a seeded file.
struct SeedItem {
    // One of the SNT_ constants; it chooses the item class that CreateSnippetItem makes.
    int type;
    wxString name;
    wxString data;
    // For RTF items the helpers put the plain text here; for clips it holds the given description.
    wxString description;
    std::vector<SeedItem> children;
    // Applied only when the created item is an SNDataClip.
    std::shared_ptr<MCContentDataBase> clip;
};

class SnippetsTabFixture : public ::testing::Test {
protected:
    // The settings below apply to every test; the handler records each message box text and
    // answers with messageAnswer, and the handler it replaces is kept for TearDown.
    void SetUp() override {
        // The light theme goes to the desktop the previous test left, before this test's own.
        ApplyThemeSetting(1);
        PrepareWindowTest();
        GetLiveOptions().Sleep = 50;
        GetLiveOptions().TypeInDelay = 3;
        folder = MakeTempDir("snippets");
        SetSnippetsTabHost(&host);
        SetSnippetDialogs(&dialogs);
        previousHandler = SetMessageBoxHandler([this](const wxString& message, const wxString&, long, wxWindow*) {
            messages.push_back(message);
            return messageAnswer;
        });
    }

    void TearDown() override {
        // The preview is destroyed before its parent frame.
        if (host.preview)
            host.preview->Destroy();
        if (frame) {
            // A top-level frame is destroyed only when pending events are processed, so the pump
            // lets it and its tabs go before host and dialogs are unregistered.
            frame->Destroy();
            kit::Pump(50);
        }
        SetSnippetsTabHost(nullptr);
        SetSnippetDialogs(nullptr);
        SetMessageBoxHandler(previousHandler);
        // wxConfigBase::Set returns the configuration that was current, which is deleted; the one
        // saved by the first UseConfig is put back.
        delete wxConfigBase::Set(previousConfig);
    }

    // The text is parsed as file-config content from UTF-8. The first call saves the global
    // configuration it replaces, and later calls delete the replaced one, which is the fixture's
    // own.
    void UseConfig(const std::string& text) {
        wxStringInputStream in(wxString::FromUTF8(text));
        wxConfigBase* old = wxConfigBase::Set(new wxFileConfig(in));
        if (!configSet) {
            previousConfig = old;
            configSet = true;
        } else {
            delete old;
        }
    }

    // A snippets file with the items, written as the program writes it.
    std::filesystem::path Seed(const std::string& name, const std::vector<SeedItem>& items,
                               const wxString& key = wxString()) {
        // The file is written by a provider with its own fake owner and manual clock, opened with
        // key (empty by default).
        const std::filesystem::path file = folder / name;
        ManualClock clock;
        FakeOwnerTab owner;
        SNDataProvider provider(&owner, false, &clock);
        EXPECT_TRUE(provider.Open(Path(file), key));
        AddItems(provider, items, 0);
        // The database is marked as needing a save before SaveDatabase is called, so the items
        // just added are written.
        provider.NeedSaveDatabase();
        EXPECT_TRUE(provider.SaveDatabase());
        return file;
    }

    // These helpers fill SeedItem in field order; only Folder takes children, and only Clip sets
    // clip.
    static SeedItem Folder(const wxString& name, std::vector<SeedItem> children) {
        return {SNT_FOLDER, name, wxString(), wxString(), std::move(children), nullptr};
    }
    static SeedItem Text(const wxString& name, const wxString& data) {
        return {SNT_TEXT, name, data, wxString(), {}, nullptr};
    }
    static SeedItem Rtf(const wxString& name, const wxString& rtf, const wxString& plain) {
        return {SNT_RTF, name, rtf, plain, {}, nullptr};
    }
    static SeedItem Clip(const wxString& name, std::shared_ptr<MCContentDataBase> content,
                         const wxString& description) {
        return {SNT_CLIP, name, wxString(), description, {}, std::move(content)};
    }

    // The demo-like content most tests use.
    std::vector<SeedItem> StandardItems() {
        // Top-level positions run 1 to 6 in this order; Emails holds Thanks, which holds two
        // texts, and Empty has no children. Signature carries template tags, and Greeting pairs
        // RTF with its plain text.
        return {
            Folder("Emails", {Folder("Thanks", {Text("Interest", "Thank you for your interest."),
                                                Text("Feedback", "Thank you for your feedback.")}),
                              Text("Contact us", "Write to us."), Text("Acknowledge", "Receipt confirmed.")}),
            Rtf("Greeting", "{\\rtf1\\ansi {\\b Gr\\u252?\\u223?e} \\u8364?}", wxString::FromUTF8("Grüße €")),
            Text("Signature", "Regards from {{ENVVAR QM_TEST_NAME}}{{REMARK not pasted}}"),
            Text("Alpha", "first line\nsecond line"),
            Folder("Empty", {}),
            Text("Zulu", "the last one"),
        };
    }

    // Opens the tabs ("/Tab/1" ... ) over the files, the first one current.
    void Start(const std::vector<std::filesystem::path>& files, const wxSize& size = wxSize(420, 560)) {
        // A test that set no configuration runs with an empty one.
        if (!configSet)
            UseConfig("");
        frame = new wxFrame(nullptr, wxID_ANY, "Quillmere", wxPoint(40, 40), size);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        frame->SetSizer(sizer);
        host.frame = frame;
        book = new wxNotebook(frame, wxID_ANY);
        host.book = book;
        sizer->Add(book, 1, wxEXPAND);
        // The main window forwards what it does not handle itself to the current tab.
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { Forward(event); });
        frame->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { Forward(event); });
        for (size_t i = 0; i < files.size(); ++i) {
            // Paths are "/Tab/1", "/Tab/2" and so on, and host.paths maps each one to its file.
            // Ids start at 10002, only the first page is selected, and the second tab is titled
            // "Snippets 2".
            const wxString path = wxString::Format("/Tab/%zu", i + 1);
            host.paths[path] = Path(files[i]);
            auto* tab = new SNFrame(book, path, 10002 + static_cast<int>(i), wxDefaultPosition, wxDefaultSize,
                                    wxTAB_TRAVERSAL, sources);
            book->AddPage(tab, wxString(), i == 0);
            tab->SetTabTitle(i == 0 ? wxString() : wxString::Format("Snippets %zu", i + 1));
            tabs.push_back(tab);
        }
        frame->Layout();
        // Tabs start work only after the frame is shown and active; then the first tab becomes tab
        // and is activated, and the pump lets the resulting events run.
        EXPECT_TRUE(kit::ShowActive(frame));
        for (SNFrame* t : tabs)
            t->StartWork();
        tab = tabs.front();
        tab->ActivatePanel(true);
        frame->Layout();
        kit::Pump(100);
    }

    // ProcessEventLocally runs only the tab's own handler chain without passing the event up
    // again; unhandled events, or events when no SNFrame is current, are skipped for default
    // handling.
    void Forward(wxEvent& event) {
        auto* current = book ? dynamic_cast<SNFrame*>(book->GetCurrentPage()) : nullptr;
        if (!current || !current->GetEventHandler()->ProcessEventLocally(event))
            event.Skip();
    }

    // Items of the tree in display order (expanded or not), as indented names.
    std::string Outline() {
        // The hidden root is not printed; each level adds two spaces, so the seed gives "Emails\n
        // Thanks\n    Interest\n..." up to "Zulu\n".
        std::string out;
        Print(tab->pTree, tab->pTree->GetRootItem(), 0, out);
        return out;
    }
    static void Print(SNTreeCtrl* tree, const wxTreeItemId& item, int depth, std::string& out) {
        if (!item.IsOk())
            return;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
             child = tree->GetNextChild(item, cookie)) {
            out += std::string(depth * 2, ' ') + tree->GetItemText(child).utf8_string() + "\n";
            Print(tree, child, depth + 1, out);
        }
    }

    // Searches depth-first with an explicit stack. Children are pushed in reverse, so the first
    // child is popped first and items are met in display order. With duplicate names the earliest
    // one wins; the root is never matched, and an empty id means no match.
    wxTreeItemId Find(const wxString& name, SNFrame* in = nullptr) {
        SNTreeCtrl* tree = (in ? in : tab)->pTree;
        std::vector<wxTreeItemId> stack{tree->GetRootItem()};
        while (!stack.empty()) {
            const wxTreeItemId item = stack.back();
            stack.pop_back();
            if (!item.IsOk())
                continue;
            if (item != tree->GetRootItem() && tree->GetItemText(item) == name)
                return item;
            wxTreeItemIdValue cookie;
            std::vector<wxTreeItemId> children;
            for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
                children.push_back(c);
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
        return {};
    }

    void Select(const wxString& name) {
        const wxTreeItemId item = Find(name);
        // A failed assertion returns only from Select, so the calling test goes on to its next
        // statements.
        ASSERT_TRUE(item.IsOk()) << name;
        // EnsureVisible expands the parents and scrolls, so the row can be selected and later
        // located on screen.
        tab->pTree->EnsureVisible(item);
        tab->pTree->SelectItem(item);
    }

    // Where an item's row is on screen (its middle, a little right of the text start).
    wxPoint RowOnScreen(const wxString& name, int dx = 40) {
        const wxTreeItemId item = Find(name);
        wxRect rect;
        // Only the text label's rectangle is taken; the point is dx pixels right of its left edge
        // at half its height, turned into screen coordinates.
        tab->pTree->GetBoundingRect(item, rect, true);
        return tab->pTree->ClientToScreen(wxPoint(rect.x + dx, rect.y + rect.height / 2));
    }

    // Rows of the file on disk.
    std::string FileRows(const std::filesystem::path& file, const wxString& key = wxString()) {
        // A new provider reads the file as it is on disk, independent of the open tabs; a file
        // that cannot be opened with key gives "(cannot open)".
        ManualClock clock;
        FakeOwnerTab owner;
        SNDataProvider provider(&owner, true, &clock);
        if (!provider.Open(Path(file), key))
            return "(cannot open)";
        return Rows(*provider.GetDatabase());
    }

    // Sends a menu command to the current tab as the main window forwards it.
    void Command(int id) {
        // The event starts at the current tab's handler and does not go through the frame's
        // Forward first.
        wxCommandEvent event(wxEVT_MENU, id);
        tab->GetEventHandler()->ProcessEvent(event);
    }

    std::filesystem::path folder;
    RecordingSnippetsHost host;
    AnsweringDialogs dialogs;
    // Passed to every SNFrame that Start creates.
    EventSources* sources = nullptr;    // the toolkit's unless a test sets its own
    std::unique_ptr<ManualClock> clock; // lives until the tabs have gone
    wxFrame* frame = nullptr;
    wxNotebook* book = nullptr;
    std::vector<SNFrame*> tabs;
    // Set by Start to the first tab; Outline, Find, Select, RowOnScreen and Command act on it.
    SNFrame* tab = nullptr;
    std::vector<wxString> messages;
    // Returned by the message box handler for every message; wxOK unless a test changes it.
    int messageAnswer = wxOK;
    MessageBoxHandler previousHandler;
    wxConfigBase* previousConfig = nullptr;
    // Tells UseConfig and Start whether previousConfig already holds the configuration from before
    // the test.
    bool configSet = false;

private:
    // Positions count from 1 within each parent, and pid is 0 at the top level.
    void AddItems(SNDataProvider& provider, const std::vector<SeedItem>& items, int pid) {
        int pos = 1;
        for (const SeedItem& seed : items) {
            auto item = CreateSnippetItem(seed.type);
            item->pid = pid;
            item->pos = pos++;
            item->name = seed.name;
            item->data = seed.data;
            item->description = seed.description;
            // Clip content is attached only when the created item is an SNDataClip and the seed
            // has content.
            if (auto clip = std::dynamic_pointer_cast<SNDataClip>(item); clip && seed.clip)
                clip->content = seed.clip;
            EXPECT_TRUE(provider.SaveSnippetData(item));
            // Children are added after their parent is saved, using the parent's id as their pid.
            AddItems(provider, seed.children, item->id);
        }
    }
};

} // namespace qm::test
