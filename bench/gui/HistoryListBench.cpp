// The history list after a search, with the real history tab and its tree in a frame on the display: from the
// moment the list is asked for to the moment it is settled, filled and painted.
//  - 50,000 clips, a 3-letter search ("inv", in about one clip in twenty) in the Less (100), More (1000) and All
//    modes, measured from the search box's filter timer and from the key that typed the third letter. From the key
//    includes the 200 ms IncrementalSearchDelay, a deliberate pause that lets the user type on.
//  - 1,000,000 clips, the list refilled through RefreshList in Less mode: the first 100 matches of "inv", and a
//    search that matches nothing and so reads every row. That history is made once and kept in the build folder.
// The counter filled_ms is the time until the list had been refilled, before the toolkit laid it out and painted it.
// Needs $DISPLAY with a window manager (tests/tools/with-display gives both).
#include "app/AppGlobals.h"
#include "common/BenchSupport.h"
#include "core/LiveOptions.h"
#include "core/clip/MyClipboardBase.h"
#include "core/history/MyDataProvider.h"
#include "platform/api/Platform.h"
#include "ui/history/CHFrame.h"
#include "ui/history/CHTreeCtrl.h"
#include "ui/history/HistoryTabHost.h"
#include "ui/kit/ThemePalette.h"

#include "gui/GuiBenchMain.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/sstream.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSmallHistory = 50000;
constexpr int kLargeHistory = 1000000;
constexpr const char* kSearch = "inv";
constexpr const char* kNoMatch = "qx1"; // no clip has a digit

// Random letters, and in about one clip in twenty the word "invoice" somewhere in them.
wxString ClipText(std::mt19937& random) {
    wxString text = qm::bench::RandomText(random, 72);
    if (random() % 20 == 0)
        text.insert(random() % text.length(), " invoice ");
    return text;
}

// What the main window gives a history tab; here the tab is alone in its frame.
class BenchHost : public HistoryTabHost {
public:
    wxString path;
    wxString GetPathToDBFileFromOptions(const wxString&, int) override { return path; }
    bool IsActiveTab(MyTabFrameBase*) override { return true; }
    void LoadDatabaseInLockedTabs(const wxString&) override {}
    wxString GetBaseCaption() override { return "Quillmere"; }
    void SetMainWindowTitle(const wxString&) override {}
    void ShowMainWindow() override {}
    void HidePreviewTip() override {}
    wxPoint GetCaretPosition() override { return wxPoint(); }
    bool IsForegroundAppExcluded() override { return false; }
};

// Sees the events the measurement starts from, before any handler does.
class EventWatch : public wxEventFilter {
public:
    Clock::time_point filterTimer;
    bool filterTimerSeen = false;

    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_TIMER && event.GetId() == TIMER_ID_CH_FILTER) {
            filterTimer = Clock::now();
            filterTimerSeen = true;
        }
        return Event_Skip;
    }
};

// A history tab on one history file, in a frame shown on the display.
class Tab {
public:
    explicit Tab(const fs::path& file) {
        host.path = wxString::FromUTF8(file.string());
        SetHistoryTabHost(&host);
        frame = new wxFrame(nullptr, wxID_ANY, "History list", wxPoint(40, 40), wxSize(420, 620));
        tab = new CHFrame(frame, "/Tab/1", 10002);
        tab->SetTabTitle(wxString());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(tab, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        frame->Show();
        frame->Raise();
        tab->StartWork();
        tree = tab->pTree;
        tree->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            painted = true;
            event.Skip();
        });
        wxEvtHandler::AddFilter(&watch);
        Settle(Clock::now() + std::chrono::seconds(5));
    }

    ~Tab() {
        wxEvtHandler::RemoveFilter(&watch);
        frame->Destroy();
        Settle(Clock::now() + std::chrono::milliseconds(200));
        SetHistoryTabHost(nullptr);
    }

    bool IsOpen() { return tab->IsDatabaseOpen(); }

    // Runs the event loop as the program's would until the list has been refilled after `refreshes` (when given)
    // and painted, and nothing more happened for a while. The end of the last paint of the tree, or nothing on
    // time-out.
    std::optional<Clock::time_point> Settle(Clock::time_point deadline, std::optional<int> refreshes = {}) {
        constexpr auto quiet = std::chrono::milliseconds(60);
        std::optional<Clock::time_point> lastPaint;
        Clock::time_point lastWork = Clock::now();
        filled.reset();
        painted = false;
        const auto refreshed = [&] { return !refreshes || tab->refreshCount > *refreshes; };
        while (Clock::now() < deadline) {
            const bool dispatched = loop.Pending() && (loop.Dispatch(), true);
            const bool idleWork = !dispatched && wxTheApp->ProcessIdle();
            if (dispatched || idleWork) {
                lastWork = Clock::now();
                if (!filled && refreshes && refreshed())
                    filled = lastWork;
                if (painted && refreshed())
                    lastPaint = lastWork;
                painted = false;
                continue;
            }
            if (refreshed() && (lastPaint || !refreshes) && Clock::now() - lastWork > quiet)
                return lastPaint ? lastPaint : std::optional<Clock::time_point>(lastWork);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return std::nullopt;
    }

    wxGUIEventLoop loop;
    wxEventLoopActivator activator{&loop};
    BenchHost host;
    EventWatch watch;
    wxFrame* frame = nullptr;
    CHFrame* tab = nullptr;
    CHTreeCtrl* tree = nullptr;
    bool painted = false;
    std::optional<Clock::time_point> filled; // when the refill that Settle waited for had ended
};

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A history file of at least `clips` rows: the one at `file` if it has them, else made anew there.
fs::path MakeHistory(const fs::path& file, int clips) {
    if (fs::exists(file)) {
        MyDataProvider provider;
        if (provider.Open(wxString::FromUTF8(file.string()), "") && provider.GetCountClipInDatabase(nullptr) >= clips)
            return file;
        provider.CloseDatabase();
        fs::remove(file);
    }
    fs::create_directories(file.parent_path());
    MyDataProvider provider;
    if (!provider.Open(wxString::FromUTF8(file.string()), ""))
        std::abort();
    std::mt19937 random(11);
    qm::bench::FillHistoryInBulk(provider, clips, random, ClipText);
    provider.CloseDatabase();
    return file;
}

std::unique_ptr<qm::bench::TempFolder> scratch;
std::unique_ptr<Tab> current;
fs::path currentFile;

Tab& TabOn(const fs::path& file) {
    if (!current || currentFile != file) {
        current.reset();
        current = std::make_unique<Tab>(file);
        currentFile = file;
    }
    return *current;
}

Tab& SmallHistoryTab() {
    static const fs::path file = MakeHistory(scratch->Path() / "small" / "vorbel.db", kSmallHistory);
    return TabOn(file);
}

Tab& LargeHistoryTab() {
    static const fs::path file = MakeHistory(fs::path(QM_BENCH_DATA_DIR) / "history-1m.db", kLargeHistory);
    return TabOn(file);
}

constexpr int kModes[] = {ID_CH_SHOW_LESS, ID_CH_SHOW_MORE, ID_CH_SHOW_ALL};

// The list unfiltered in the mode, settled; the search box holds `typed` without having searched yet.
bool Prepare(Tab& t, int mode, const wxString& typed) {
    t.tab->ChooseClipsToShow(mode);
    t.tab->ResetFilter();
    t.tab->pSearchText->ChangeValue(typed);
    t.tab->pSearchText->SetFocus();
    t.tab->pSearchText->SetInsertionPointEnd();
    return t.Settle(Clock::now() + std::chrono::seconds(60)).has_value();
}

void Label(benchmark::State& state, Tab& t) {
    state.counters["rows"] = static_cast<double>(t.tree->GetCount());
}

// From the filter timer: the text is set as typing would (the box's text event starts the timer); the time runs
// from the timer's event.
void SearchFromTimer(benchmark::State& state, int mode) {
    Tab& t = SmallHistoryTab();
    if (!t.IsOpen()) {
        state.SkipWithError("the history did not open");
        return;
    }
    for (auto _ : state) {
        if (!Prepare(t, mode, wxString())) {
            state.SkipWithError("the list did not settle");
            return;
        }
        const int refreshes = t.tab->refreshCount;
        t.watch.filterTimerSeen = false;
        t.tab->pSearchText->SetValue(kSearch);
        const auto end = t.Settle(Clock::now() + std::chrono::seconds(60), refreshes);
        if (!end || !t.watch.filterTimerSeen) {
            state.SkipWithError("the search did not end in a painted list");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(*end - t.watch.filterTimer).count());
        state.counters["filled_ms"] = Ms(*t.filled - t.watch.filterTimer);
    }
    Label(state, t);
}

// From the key: the box holds "in", and the third letter is typed on the display's keyboard.
void SearchFromKey(benchmark::State& state, int mode) {
    Tab& t = SmallHistoryTab();
    qm::platform::KeyInjector* keys = qm::platform::GetPlatform().GetKeyInjector();
    if (!t.IsOpen() || !keys) {
        state.SkipWithError("the history did not open, or no key injector");
        return;
    }
    const wxString search(kSearch);
    for (auto _ : state) {
        if (!Prepare(t, mode, search.Left(2)) || !t.tab->pSearchText->HasFocus()) {
            state.SkipWithError("the list did not settle with the search box focused");
            return;
        }
        const int refreshes = t.tab->refreshCount;
        const Clock::time_point start = Clock::now();
        keys->TypeCharacter(static_cast<char32_t>(search.Last().GetValue()));
        keys->EndTyping();
        const auto end = t.Settle(Clock::now() + std::chrono::seconds(60), refreshes);
        if (!end || t.tab->pSearchText->GetValue() != search) {
            state.SkipWithError("the typed search did not end in a painted list");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(*end - start).count());
        state.counters["filled_ms"] = Ms(*t.filled - start);
    }
    Label(state, t);
}

// Through RefreshList over the large history, Less mode (the first 100 matches).
void RefreshLarge(benchmark::State& state, const char* search) {
    Tab& t = LargeHistoryTab();
    if (!t.IsOpen()) {
        state.SkipWithError("the history did not open");
        return;
    }
    if (!Prepare(t, ID_CH_SHOW_LESS, search)) {
        state.SkipWithError("the list did not settle");
        return;
    }
    t.tab->BuildFilterSql();
    for (auto _ : state) {
        const int refreshes = t.tab->refreshCount;
        const Clock::time_point start = Clock::now();
        t.tab->RefreshList();
        const Clock::time_point filled = Clock::now();
        const auto end = t.Settle(Clock::now() + std::chrono::seconds(120), refreshes);
        if (!end) {
            state.SkipWithError("the list did not settle");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(*end - start).count());
        state.counters["filled_ms"] = Ms(filled - start);
    }
    Label(state, t);
}

void Register() {
    const char* names[] = {"Less", "More", "All"};
    for (int i = 0; i < 3; ++i) {
        benchmark::RegisterBenchmark((std::string("HistorySearch50k/FromTimer/") + names[i]).c_str(), SearchFromTimer,
                                     kModes[i])
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(9)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark((std::string("HistorySearch50k/FromKey/") + names[i]).c_str(), SearchFromKey,
                                     kModes[i])
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(9)
            ->ReportAggregatesOnly(true);
    }
    for (const auto& [name, search] : {std::pair{"First100", kSearch}, std::pair{"NoMatch", kNoMatch}})
        benchmark::RegisterBenchmark((std::string("HistoryRefresh1M/") + name).c_str(), RefreshLarge, search)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true);
}

} // namespace

int main(int argc, char** argv) {
    return qm::bench::RunGuiBenchmarks(
        argc, argv,
        [] {
            wxInitAllImageHandlers();
            wxLog::SetLogLevel(wxLOG_Warning); // the menus' debug notes would drown the figures
            SetThemePalette(FillThemePalette(false));
            // The tab keeps every clip of the large history, and opens no clip left on the display's clipboard.
            wxStringInputStream config("[Options]\nCountStoredItems=2000000\nShowTooltipInMainWindow=0\n");
            delete wxConfigBase::Set(new wxFileConfig(config));
            qm::GetLiveOptions().Load(*wxConfigBase::Get());
            SetClipboardText(wxString());
            scratch = std::make_unique<qm::bench::TempFolder>();

            Register();
        },
        [] {
            current.reset();
            scratch.reset();
            qm::platform::SetPlatform(nullptr);
        });
}
