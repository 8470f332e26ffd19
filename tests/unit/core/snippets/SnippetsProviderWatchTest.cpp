// The snippets provider's timers and file watching, on a clock the test moves by hand. The watcher is the
// toolkit's where the test is about what Linux reports for real file changes.
#include "unit/core/snippets/SnippetsFixture.h"

#include "common/FileSizeLimit.h"
#include "common/LogCapture.h"
#include "core/snippets/SNDataBase.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/config.h>
#include <wx/evtloop.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>
#include <wx/stopwatch.h>


namespace fs = std::filesystem;
using namespace qm::test;

namespace {

// Checks the provider's timed behaviour: the delayed save, the watch setting, the 10 s reload
// check after file changes, and the toolkit's timers and folder watches. Most tests move a
// ManualClock with Advance and feed changes through its onFolderChange. Tests that build
// ManualClock(true) also run an EventPump, so real file changes arrive from the watcher while the
// clock still decides when timers fire. ConfigFromText swaps in a configuration for one test and
// restores the previous one afterwards, so the WatchSnippetsDB options apply only there.
std::shared_ptr<SNDataBase> TextItem(const wxString& name) {
    auto item = CreateSnippetItem(SNT_TEXT);
    item->pid = 0;
    item->pos = 1;
    item->name = name;
    return item;
}

// Installs a configuration read from text for the test's lifetime.
class ConfigFromText {
public:
    explicit ConfigFromText(const char* text) {
        wxStringInputStream in(wxString::FromUTF8(text));
        // wxConfigBase::Set returns the configuration it replaces. The destructor sets that one
        // back and deletes the one Set hands back, which is this test's configuration.
        m_previous = wxConfigBase::Set(new wxFileConfig(in));
    }
    ~ConfigFromText() { delete wxConfigBase::Set(m_previous); }

private:
    wxConfigBase* m_previous;
};

// A running console event loop, so the toolkit's watcher can deliver its events.
class EventPump {
public:
    // m_active is declared after m_loop, so it is built from the already created loop. Being
    // destroyed first, it deactivates the loop before the loop is freed.
    EventPump() : m_loop(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop()), m_active(m_loop.get()) {}

    // Dispatches events for `milliseconds`.
    void Run(long milliseconds) {
        wxStopWatch watch;
        // Each pass waits at most 10 ms for events and then runs the queued ones, so Run lasts
        // about `milliseconds` even when nothing arrives.
        while (watch.Time() < milliseconds) {
            m_loop->DispatchTimeout(10);
            wxAppConsole::GetInstance()->ProcessPendingEvents();
        }
    }

private:
    std::unique_ptr<wxEventLoopBase> m_loop;
    wxEventLoopActivator m_active;
};

} // namespace

// Each edit restarts a 60 s delay. With edits at 0 and 30 s, nothing is written before 90 s (30000
// + 59999 + 1). Then dirty clears and the file has content. Ten more idle minutes leave its
// identity unchanged, so a clean provider does not save again.
TEST(SnippetsProviderWatch, EditsWithinAMinuteGiveOneSaveAMinuteAfterTheLast) {
    const fs::path file = MakeTempDir("snippets") / "s.sdb";
    ManualClock clock;
    SNDataProvider provider(nullptr, false, &clock);
    ASSERT_TRUE(provider.Open(Path(file), wxString())); // a new file: its table is due at 60 s
    ASSERT_TRUE(provider.SaveSnippetData(TextItem("first")));
    clock.Advance(30000);
    ASSERT_TRUE(provider.SaveSnippetData(TextItem("second")));
    clock.Advance(59999);
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_TRUE(provider.dirty);
    clock.Advance(1);
    EXPECT_FALSE(provider.dirty);
    const qm::FileIdentity saved = qm::FileIdentity::Of(Path(file));
    EXPECT_GT(saved.size, 0);
    clock.Advance(600000);
    EXPECT_EQ(qm::FileIdentity::Of(Path(file)), saved);
}

// The save delay still fires after CloseDatabase, and when it does, its only effect is the
// assertion that the database should be open.
TEST(SnippetsProviderWatch, SaveTimerAfterCloseOnlyReportsTheMissingConnection) {
    const fs::path file = MakeTempDir("snippets") / "s.sdb";
    ManualClock clock;
    SNDataProvider provider(nullptr, false, &clock);
    ASSERT_TRUE(provider.Open(Path(file), wxString()));
    provider.CloseDatabase();
    AssertCapture asserts;
    clock.Advance(60000);
    ASSERT_EQ(asserts.Entries().size(), 1u);
    EXPECT_EQ(asserts.Entries()[0].message, "Database should be opened");
}

// With no setting there is no watching. A Tab/2 section overrides Options in both directions,
// while a Tab/3 section has no effect. StartFileWatcher(false) stops watching in every case.
TEST(SnippetsProviderWatch, TabSettingOverridesTheGlobalOneBothWays) {
    const fs::path file = MakeTempDir("snippets") / "s.sdb";
    struct Case {
        const char* config;
        bool watching;
    } cases[] = {
        {"", false},
        {"[Options]\nWatchSnippetsDB=1\n", true},
        {"[Options]\nWatchSnippetsDB=1\n[Tab/2]\nWatchSnippetsDB=0\n", false},
        {"[Options]\nWatchSnippetsDB=0\n[Tab/2]\nWatchSnippetsDB=1\n", true},
        {"[Tab/3]\nWatchSnippetsDB=1\n", false},
    };
    for (const Case& c : cases) {
        ConfigFromText config(c.config);
        ManualClock clock;
        FakeOwnerTab tab;
        SNDataProvider provider(&tab, false, &clock);
        ASSERT_TRUE(provider.Open(Path(file), wxString()));
        EXPECT_EQ(provider.IsWatching(), c.watching) << c.config;
        provider.StartFileWatcher(false);
        EXPECT_FALSE(provider.IsWatching());
    }
}

// Only a Modify or Create of the file's own path, or a Rename onto it, leads to a reload request
// 10 s later. A change to another file, a Delete, an Other, or a rename away does not. A path with
// a `.` component still counts as the file.
TEST(SnippetsProviderWatch, OnlyChangesOfTheFileItselfStartTheReloadCheck) {
    const fs::path folder = MakeTempDir("snippets");
    const fs::path file = folder / "s.sdb";
    ConfigFromText config("[Options]\nWatchSnippetsDB=1\n");
    ManualClock clock;
    FakeOwnerTab tab;
    SNDataProvider provider(&tab, false, &clock);
    ASSERT_TRUE(provider.Open(Path(file), wxString()));
    ASSERT_TRUE(provider.SaveDatabase());
    // Something else rewrote the file (the events below only say so).
    { std::ofstream(file, std::ios::app) << "x"; }

    using K = qm::FolderChange;
    const wxString self = Path(file);
    const wxString other = Path(folder / "other.sdb");
    const struct {
        K change;
        int reloads;
    } cases[] = {
        {{K::Modify, other, {}}, 0},   {{K::Delete, self, {}}, 0},
        {{K::Other, self, {}}, 0},     {{K::Rename, self, other}, 0},
        {{K::Modify, self, {}}, 1},    {{K::Create, self, {}}, 1},
        {{K::Rename, other, self}, 1}, {{K::Modify, Path(folder / "." / "s.sdb"), {}}, 1},
    };
    for (const auto& c : cases) {
        // Each case starts from zero and waits the full 10 s, so the count belongs to exactly one
        // event.
        tab.reloadRequests = 0;
        clock.onFolderChange(c.change);
        clock.Advance(10000);
        EXPECT_EQ(tab.reloadRequests, c.reloads) << c.change.kind << " " << U8(c.change.path);
    }
    // A burst of events ends in one check 10 s after the last.
    tab.reloadRequests = 0;
    // An event every 5 s keeps pushing the check back. At 25 s nothing has run, and at 30 s, 10 s
    // after the last event, one check runs.
    for (int i = 0; i < 5; ++i) {
        clock.onFolderChange({K::Modify, self, {}});
        clock.Advance(5000);
    }
    EXPECT_EQ(tab.reloadRequests, 0);
    clock.Advance(5000);
    EXPECT_EQ(tab.reloadRequests, 1);
}

// With a real watcher, the provider's own save is flagged by ownSaveInProgress until its events
// are pumped and 10 s pass, and it causes no reload. A copy over the file or a rename onto it each
// cause exactly one reload 10 s later. While an editor is open, the reload waits until the first 1
// s step after the editor closes, and then runs once.
TEST(SnippetsProviderWatch, OutsideChangesReloadOnceAndOurOwnSavesNever) {
    const fs::path folder = MakeTempDir("snippets");
    const fs::path file = folder / "s.sdb";
    const fs::path elsewhere = MakeTempDir("elsewhere") / "copy.sdb";
    {
        ManualClock clock;
        SNDataProvider seed(nullptr, false, &clock);
        ASSERT_TRUE(seed.Open(Path(file), wxString()));
        ASSERT_TRUE(seed.SaveSnippetData(TextItem("seed")));
    }
    // copy.sdb lies in another folder, outside the watch, and serves as the outside version copied
    // in below.
    fs::copy_file(file, elsewhere);

    EventPump pump;
    ConfigFromText config("[Options]\nWatchSnippetsDB=1\n");
    ManualClock clock(true);
    FakeOwnerTab tab;
    SNDataProvider provider(&tab, false, &clock);
    ASSERT_TRUE(provider.Open(Path(file), wxString()));
    ASSERT_TRUE(provider.IsWatching());

    // Our own save (a new file renamed over the old one).
    ASSERT_TRUE(provider.SaveSnippetData(TextItem("ours")));
    clock.Advance(60000);
    ASSERT_FALSE(provider.dirty);
    EXPECT_TRUE(provider.ownSaveInProgress);
    pump.Run(300);
    clock.Advance(10000);
    EXPECT_FALSE(provider.ownSaveInProgress);
    EXPECT_EQ(tab.reloadRequests, 0);

    // Another program copies a file over ours.
    fs::copy_file(elsewhere, file, fs::copy_options::overwrite_existing);
    pump.Run(300);
    // 9999 ms gives nothing and the last 1 ms gives the reload, which puts the check at exactly 10
    // s after the change.
    clock.Advance(9999);
    EXPECT_EQ(tab.reloadRequests, 0);
    clock.Advance(1);
    EXPECT_EQ(tab.reloadRequests, 1);

    // Another program writes a new file and renames it over ours.
    fs::copy_file(elsewhere, folder / "incoming.tmp");
    fs::rename(folder / "incoming.tmp", file);
    pump.Run(300);
    clock.Advance(10000);
    EXPECT_EQ(tab.reloadRequests, 2);

    // While an editor is open the reload waits, in 1 s steps, until it is closed.
    fs::copy_file(elsewhere, file, fs::copy_options::overwrite_existing);
    pump.Run(300);
    tab.editorsOpen = true;
    clock.Advance(15000);
    EXPECT_EQ(tab.reloadRequests, 2);
    tab.editorsOpen = false;
    clock.Advance(1000);
    EXPECT_EQ(tab.reloadRequests, 3);
    // A further minute brings no second reload for the same change.
    clock.Advance(60000);
    EXPECT_EQ(tab.reloadRequests, 3);
}

// A save that fails under the size limit keeps dirty set and leaves ownSaveInProgress false. A
// later outside append is therefore still reported as one reload and not taken for the provider's
// own write.
TEST(SnippetsProviderWatch, OutsideChangeAfterAFailedSaveStillReloads) {
    const fs::path folder = MakeTempDir("snippets");
    const fs::path file = folder / "s.sdb";
    EventPump pump;
    ConfigFromText config("[Options]\nWatchSnippetsDB=1\n");
    ManualClock clock(true);
    FakeOwnerTab tab;
    SNDataProvider provider(&tab, false, &clock);
    ASSERT_TRUE(provider.Open(Path(file), wxString()));
    ASSERT_TRUE(provider.SaveDatabase());
    pump.Run(300);
    clock.Advance(10000);
    ASSERT_EQ(tab.reloadRequests, 0);

    auto big = TextItem("big");
    big->data = wxString('x', 200000);
    ASSERT_TRUE(provider.SaveSnippetData(big));
    {
        FileSizeLimit limit(64 * 1024);
        LogCapture log;
        clock.Advance(60000);
        EXPECT_TRUE(log.Contains("Can't save database"));
    }
    EXPECT_TRUE(provider.dirty);
    EXPECT_FALSE(provider.ownSaveInProgress);
    pump.Run(300);

    { std::ofstream(file, std::ios::app) << "changed elsewhere"; }
    pump.Run(300);
    clock.Advance(10000);
    EXPECT_EQ(tab.reloadRequests, 1);
}

// A toolkit timer fires once per StartOnce and no longer reports running afterwards. A timer
// destroyed before its time never calls its callback.
TEST(SnippetsProviderWatch, ToolkitTimersFireOnceAndStopWhenDestroyed) {
    EventPump pump;
    int fired = 0;
    int other = 0;
    auto timer = qm::GetToolkitEventSources().MakeTimer([&] { ++fired; });
    auto dropped = qm::GetToolkitEventSources().MakeTimer([&] { ++other; });
    EXPECT_FALSE(timer->IsRunning());
    timer->StartOnce(20);
    dropped->StartOnce(20);
    EXPECT_TRUE(timer->IsRunning());
    dropped.reset();
    pump.Run(200);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(timer->IsRunning());
}

// A folder watch created before any event loop exists still reports a newly created file once an
// EventPump runs.
TEST(SnippetsProviderWatch, WatchingAskedForBeforeTheEventLoopRunsStartsWithIt) {
    const fs::path folder = MakeTempDir("snippets");
    std::vector<std::string> seen;
    auto watch = qm::GetToolkitEventSources().WatchFolder(
        Path(folder), [&](const qm::FolderChange& change) { seen.push_back(U8(change.path)); });
    ASSERT_TRUE(watch);
    EventPump pump;
    // Running the loop first lets the watch start before the file is written, so the creation can
    // be reported.
    pump.Run(100);
    { std::ofstream(folder / "new.sdb") << "x"; }
    pump.Run(300);
    EXPECT_NE(std::find(seen.begin(), seen.end(), (folder / "new.sdb").string()), seen.end());
}
