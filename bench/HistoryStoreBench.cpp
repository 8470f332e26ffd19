// Store throughput: text clips captured into a history that already holds 100,000 clips, with the duplicate
// check on (five remembered clips). As in the program each insert is its own transaction, so the disk's sync
// rate bounds it; the second case stores inside one transaction to show the cost without the sync.
#include "common/BenchSupport.h"
#include "core/history/DuplicateCheckList.h"
#include "core/clip/MCContentData.h"
#include "core/history/MyDataProvider.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace {

constexpr int ExistingClips = 100000;

MCContentData TextClip(const wxString& text) {
    MCContentData clip;
    clip.AddTextFormat(text, 13);
    clip.type = ClipTypeText;
    clip.description = text;
    clip.title = text.Left(70);
    clip.appname = "editor";
    clip.apptitle = "notes.txt - Editor";
    return clip;
}

// One history for the whole run: made once, removed at exit.
class LargeHistory {
public:
    LargeHistory() {
        if (!provider.Open(wxString::FromUTF8((folder.Path() / "vorbel.db").string()), ""))
            std::abort();
        // The existing history is the setting, not what is measured: written in bulk.
        qm::bench::FillHistoryInBulk(provider, ExistingClips, random);
        list = std::make_unique<DuplicateCheckList>(5, &provider);
        for (int i = 0; i < 1000; ++i)
            clips.push_back(TextClip(qm::bench::RandomText(random, 80)));
    }
    ~LargeHistory() {
        list.reset();
        provider.CloseDatabase();
    }

    // Stores the next of 1000 distinct clips (never a duplicate of the last five).
    bool StoreNext() { return provider.AddNewLogEntry(clips[next++ % clips.size()], list.get(), true) > 0; }

private:
    qm::bench::TempFolder folder; // made before the provider opens its file in it, removed after it closes

public:
    MyDataProvider provider;

private:
    std::mt19937 random{42};
    std::unique_ptr<DuplicateCheckList> list;
    std::vector<MCContentData> clips;
    size_t next = 0;
};

std::unique_ptr<LargeHistory> largeHistory;

LargeHistory& History() {
    if (!largeHistory)
        largeHistory = std::make_unique<LargeHistory>();
    return *largeHistory;
}

void AddNewLogEntryEachCommitted(benchmark::State& state) {
    LargeHistory& history = History();
    for (auto _ : state) {
        if (!history.StoreNext())
            state.SkipWithError("clip not stored");
    }
    state.SetItemsProcessed(state.iterations());
}

void AddNewLogEntryInOneTransaction(benchmark::State& state) {
    LargeHistory& history = History();
    history.provider.BeginTransaction();
    for (auto _ : state) {
        if (!history.StoreNext())
            state.SkipWithError("clip not stored");
    }
    history.provider.CommitTransaction();
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(AddNewLogEntryEachCommitted)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(500)
    ->Repetitions(5)
    ->UseRealTime()
    ->ReportAggregatesOnly(true);
BENCHMARK(AddNewLogEntryInOneTransaction)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5000)
    ->Repetitions(5)
    ->UseRealTime()
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    wxInitializer init;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    largeHistory.reset();
    return 0;
}
