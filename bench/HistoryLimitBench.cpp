// What the history tab asks at every load to enforce its size limit, over a million clips (warm in the page cache):
// the count of every clip, and the span of the ids that proves the history fits without reading it. Plain and
// encrypted (every page read is decrypted).
#include "common/BenchSupport.h"
#include "core/history/MyDataProvider.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>

namespace {

constexpr int Clips = 1000000;

struct History {
    qm::bench::TempFolder folder;
    MyDataProvider provider;
};

// One history per kind, made on first use and kept open.
MyDataProvider& HistoryFor(bool encrypted) {
    static std::map<bool, std::unique_ptr<History>> made;
    auto& history = made[encrypted];
    if (!history) {
        history = std::make_unique<History>();
        if (!history->provider.Open(wxString::FromUTF8((history->folder.Path() / "vorbel.db").string()),
                                    encrypted ? "bench password" : ""))
            std::abort();
        std::mt19937 random(42);
        qm::bench::FillHistoryInBulk(history->provider, Clips, random);
    }
    return history->provider;
}

void CountEveryClip(benchmark::State& state) {
    MyDataProvider& provider = HistoryFor(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(provider.GetCountClipInDatabase(nullptr));
}

void SpanOfTheIds(benchmark::State& state) {
    MyDataProvider& provider = HistoryFor(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(provider.GetClipIdSpan());
}

} // namespace

BENCHMARK(CountEveryClip)->ArgName("encrypted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SpanOfTheIds)->ArgName("encrypted")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(50);

int main(int argc, char** argv) {
    return qm::bench::RunBenchmarksWithWx(argc, argv);
}
