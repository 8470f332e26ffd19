// Search latency: the first 100 clips matching a 3-letter search, as the history list asks for them, over a
// history of 1,000,000 clips. One search finds its matches spread through the table; the other matches nothing
// and so reads every row.
#include "common/BenchSupport.h"
#include "core/history/ClipSinks.h"
#include "core/history/FilterHelper.h"
#include "core/history/MyDataProvider.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace {

constexpr int HistoryClips = 1000000;

struct CountingTree : ClipTreeSink {
    int items = 0;
    void AddRootClipItem(const wxString&, int) override {}
    void AppendClipItem(const wxString&, int, int, int, const wxString&) override { ++items; }
};

// One history for the whole run: made once, removed at exit.
class LargeHistory {
public:
    LargeHistory() {
        if (!provider.Open(wxString::FromUTF8((folder.Path() / "vorbel.db").string()), ""))
            std::abort();
        std::mt19937 random(7);
        qm::bench::FillHistoryInBulk(provider, HistoryClips, random);
    }
    ~LargeHistory() { provider.CloseDatabase(); }

private:
    qm::bench::TempFolder folder; // made before the provider opens its file in it, removed after it closes

public:
    MyDataProvider provider;
};

std::unique_ptr<LargeHistory> largeHistory;

LargeHistory& History() {
    if (!largeHistory)
        largeHistory = std::make_unique<LargeHistory>();
    return *largeHistory;
}

void FillTreeFirst100Matches(benchmark::State& state, const char* search) {
    MyDataProvider& provider = History().provider;
    auto filter = std::make_shared<FilterHelper>();
    filter->AddCondition("(description LIKE ? OR title LIKE ?)", true);
    filter->AddStringParameter(wxString("%") + search + "%");
    filter->AddStringParameter(wxString("%") + search + "%");
    int found = 0;
    for (auto _ : state) {
        CountingTree tree;
        if (!provider.FillTree(tree, filter, 100))
            state.SkipWithError("FillTree failed");
        found = tree.items;
    }
    state.counters["clips"] = found;
}

} // namespace

BENCHMARK_CAPTURE(FillTreeFirst100Matches, spread, "abc")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->UseRealTime()
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(FillTreeFirst100Matches, no_match, "ab1")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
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
