/*
 * Tests the shared tab base through a subclass whose data provider reports open and encrypted
 * states that the test sets, and whose database loads are recorded instead of run. Each test
 * builds a frame holding an AUI notebook and creates tabs as children of that notebook. It then
 * checks titles, readiness, locking and the shared update-UI and menu handlers against the
 * provider's two flags. The tabs are destroyed with the frame when the Window goes out of scope.
 */
#include "ui/shell/MyTabFrameBase.h"

#include "core/db/MyDataProviderBase.h"

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/log.h>

#include <memory>

namespace {

// A provider whose open and encrypted states the test sets.
class StateProvider : public MyDataProviderBase {
public:
    bool open = false;
    bool encrypted = false;
    bool IsOpen() override { return open; }
    bool IsEncrypted() override { return encrypted; }
};

// Assigns ftype before Create, so the kind is set when the window is created; the path goes to the
// base constructor and is read back later as tabPath.
class TestTab : public MyTabFrameBase {
public:
    TestTab(wxWindow* parent, const wxString& path, int kind) : MyTabFrameBase(path) {
        ftype = kind;
        Create(parent, wxID_ANY);
    }
    StateProvider provider;
    std::vector<wxString> loads;
    MyDataProviderBase* GetDataProvider() override { return &provider; }
    // Records each password instead of loading; an empty entry is what locking an open, encrypted
    // database produces in the tests below.
    void LoadDatabase(const wxString& password) override { loads.push_back(password); }
};

// Deletes only the frame, which takes the notebook and every tab created under it, so the tests
// never delete tabs themselves.
struct Window {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "tabs");
    wxAuiNotebook* book = new wxAuiNotebook(frame, wxID_ANY);
    ~Window() { delete frame; }
};

} // namespace

TEST(MyTabFrameBase, EmptyTitleIsTheKindsDefaultAndReachesThePageOnlyOnceItIsOne) {
    Window w;
    auto* history = new TestTab(w.book, "/Tab/1", MFB_CH);
    auto* snippets = new TestTab(w.book, "/Tab/2", MFB_SN);
    // Not a page yet: the title is kept, no page changes.
    history->SetTabTitle("");
    // The empty title has already become the default for the MFB_CH kind, although no notebook
    // page shows it yet.
    EXPECT_EQ(history->tabTitle, "Clipboard history");
    w.book->AddPage(history, "x");
    w.book->AddPage(snippets, "y");
    // Once both tabs are pages, an empty title resolves per kind and replaces the x and y labels
    // in the notebook.
    history->SetTabTitle("");
    snippets->SetTabTitle("");
    EXPECT_EQ(w.book->GetPageText(0), "Clipboard history");
    EXPECT_EQ(w.book->GetPageText(1), "Snippets");
    snippets->SetTabTitle("Work");
    EXPECT_EQ(w.book->GetPageText(1), "Work");
    EXPECT_EQ(history->tabPath, "/Tab/1");
}

TEST(MyTabFrameBase, ReadinessAndLockingFollowTheProvider) {
    Window w;
    auto* tab = new TestTab(w.book, "/Tab/1", MFB_CH);
    EXPECT_FALSE(tab->IsDatabaseOpen());
    EXPECT_FALSE(tab->IsTabReady());

    // Open and plain: locking changes nothing.
    tab->provider.open = true;
    EXPECT_TRUE(tab->IsTabReady());
    tab->LockDatabase();
    EXPECT_TRUE(tab->loads.empty());

    // Open and encrypted: a reload without the password, which leaves the tab locked.
    tab->provider.encrypted = true;
    tab->LockDatabase();
    ASSERT_EQ(tab->loads.size(), 1u);
    EXPECT_TRUE(tab->loads[0].empty());

    // Read-only: open but not ready for writing.
    tab->readOnly = true;
    EXPECT_TRUE(tab->IsDatabaseOpen());
    EXPECT_FALSE(tab->IsTabReady());

    // The base has no read-only switch: it reports the missing override and changes nothing.
    wxLogNull quiet;
    tab->readOnly = false;
    tab->SetReadOnly(true);
    EXPECT_FALSE(tab->IsReadOnly());
}

TEST(MyTabFrameBase, SharedHandlersEnableByTheDatabaseAndLockThroughTheTab) {
    Window w;
    auto* tab = new TestTab(w.book, "/Tab/1", MFB_CH);
    tab->Bind(wxEVT_UPDATE_UI, &MyTabFrameBase::OnUpdateUIDatabaseOpen, tab, 11234);
    tab->Bind(wxEVT_UPDATE_UI, &MyTabFrameBase::OnUpdateUILockDatabase, tab, 11341);
    tab->Bind(wxEVT_MENU, &MyTabFrameBase::OnLockDatabase, tab, 11341);
    // Sends an update-UI event for the id through the tab and returns whether the bound handler
    // left it enabled.
    auto enabled = [&](int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(tab);
        tab->ProcessWindowEvent(event);
        return event.GetEnabled();
    };
    // Per row: the provider flags, then whether the first id is enabled (open is enough) and
    // whether the second is (open and encrypted both needed).
    const struct {
        bool open, encrypted, viewEnabled, lockEnabled;
    } cases[] = {{false, false, false, false},
                 {false, true, false, false},
                 {true, false, true, false},
                 {true, true, true, true}};
    for (const auto& c : cases) {
        tab->provider.open = c.open;
        tab->provider.encrypted = c.encrypted;
        EXPECT_EQ(enabled(11234), c.viewEnabled) << c.open << c.encrypted;
        EXPECT_EQ(enabled(11341), c.lockEnabled) << c.open << c.encrypted;
    }
    // The loop ends with the provider open and encrypted, so the menu event makes OnLockDatabase
    // reload once with an empty password.
    wxCommandEvent lock(wxEVT_MENU, 11341);
    tab->ProcessWindowEvent(lock);
    ASSERT_EQ(tab->loads.size(), 1u);
    EXPECT_TRUE(tab->loads[0].empty());
}
