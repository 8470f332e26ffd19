// What the history's options page reads from a history of 1,000,000 clips (500 of them starred): the Information
// line (starred clips, all clips, the file's size) that is shown whenever the page is loaded or changed, and the
// format names of the newest 1000 clips that "From Database" offers on the ignored-formats page.
#include "common/BenchSupport.h"
#include "core/history/FilterHelper.h"
#include "core/history/MyDataProvider.h"

#include <benchmark/benchmark.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int HistoryClips = 1000000;

// One history for the whole run: made once, removed at exit.
class LargeHistory {
public:
    LargeHistory() : file(wxString::FromUTF8((folder.Path() / "vorbel.db").string())) {
        if (!provider.Open(file, ""))
            std::abort();
        std::mt19937 random(11);
        qm::bench::FillHistoryInBulk(provider, HistoryClips, random);
        std::vector<std::int32_t> starred;
        for (std::int32_t id = 1; id <= HistoryClips; id += HistoryClips / 500)
            starred.push_back(id);
        provider.SetStarredFlag(starred, 1, wxString());
    }
    ~LargeHistory() { provider.CloseDatabase(); }

private:
    qm::bench::TempFolder folder; // made before the provider opens its file in it, removed after it closes

public:
    wxString file;
    MyDataProvider provider;
};

std::unique_ptr<LargeHistory> largeHistory;

LargeHistory& History() {
    if (!largeHistory)
        largeHistory = std::make_unique<LargeHistory>();
    return *largeHistory;
}

void BM_InformationLine(benchmark::State& state) {
    LargeHistory& history = History();
    int clips = 0, starred = 0;
    for (auto _ : state) {
        starred = history.provider.GetCountStarredClipInDatabase();
        clips = history.provider.GetCountClipInDatabase(std::make_shared<FilterHelper>());
        benchmark::DoNotOptimize(wxFileName::GetSize(history.file));
    }
    state.counters["clips"] = clips;
    state.counters["starred"] = starred;
}
BENCHMARK(BM_InformationLine)->Unit(benchmark::kMillisecond)->Repetitions(7)->UseRealTime()->ReportAggregatesOnly(true);

void BM_FormatNamesOfTheLast1000Clips(benchmark::State& state) {
    LargeHistory& history = History();
    size_t names = 0;
    for (auto _ : state)
        names = history.provider.GetFormatNamesForLastXClips(1000).size();
    state.counters["names"] = static_cast<double>(names);
}
BENCHMARK(BM_FormatNamesOfTheLast1000Clips)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->UseRealTime()
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    wxInitializer init;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    largeHistory.reset();
    return 0;
}
