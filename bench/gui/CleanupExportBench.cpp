// The cleanup rules and the export job over a history of 100,000 text clips (no window is opened, so no display is
// needed):
//  - export as one file and as separate files: time, clips/s, and the peak resident memory of this process
//    (getrusage; the peak of the whole run so far, so run one benchmark per process with --benchmark_filter to read
//    each on its own);
//  - Delete duplicates, and the format page's Delete with its initial settings, in ms.
#include "common/BenchSupport.h"
#include "core/cleanup/CleanupRules.h"
#include "core/history/FilterHelper.h"
#include "core/history/MyDataProvider.h"
#include "ui/wizards/ClipExportJob.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <filesystem>
#include <random>

#include <sys/resource.h>

namespace {

constexpr int kClips = 100000;

double PeakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

class AllClips : public ClipExportSource {
public:
    explicit AllClips(MyDataProvider& provider) : provider(provider) {
        wxSQLite3ResultSet rows = provider.GetDatabase()->ExecuteQuery("SELECT id, type, title FROM log ORDER BY id");
        while (rows.NextRow())
            clips.push_back({rows.GetInt(0), rows.GetInt(1), rows.GetAsString(2)});
    }
    std::vector<ExportClip> GetSelectedExportClips() const override { return clips; }
    MyDataProvider* GetExportProvider() const override { return &provider; }

private:
    MyDataProvider& provider;
    std::vector<ExportClip> clips;
};

struct History {
    qm::bench::TempFolder folder;
    MyDataProvider provider;
    History() {
        std::mt19937 random(7);
        provider.Open(wxString::FromUTF8((folder.Path() / "vorbel.db").string()), "");
        qm::bench::FillHistoryInBulk(provider, kClips, random);
    }
};

void BM_ExportSingleFile(benchmark::State& state) {
    History history;
    AllClips source(history.provider);
    const wxString path = wxString::FromUTF8((history.folder.Path() / "all.txt").string());
    for (auto _ : state) {
        ClipExportJob job(source);
        job.WriteSingleFile(path);
        if (job.exportedCount != kClips)
            state.SkipWithError("not every clip was exported");
    }
    state.counters["clips/s"] = benchmark::Counter(kClips, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_MB"] = PeakResidentMb();
}
BENCHMARK(BM_ExportSingleFile)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExportSeparateFiles(benchmark::State& state) {
    History history;
    AllClips source(history.provider);
    const wxString folder = wxString::FromUTF8((history.folder.Path() / "files").string());
    for (auto _ : state) {
        ClipExportJob job(source);
        job.WriteSeparateFiles(folder);
        if (job.exportedCount != kClips)
            state.SkipWithError("not every clip was exported");
    }
    state.counters["clips/s"] = benchmark::Counter(kClips, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_MB"] = PeakResidentMb();
}
BENCHMARK(BM_ExportSeparateFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DeleteDuplicates(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        History history;
        // Every other clip repeats one of a thousand others: groups of about fifty.
        history.provider.GetDatabase()->ExecuteUpdate(
            "UPDATE log SET title = 'repeated ' || ((id - 1) % 1000) WHERE id % 2 = 1");
        state.ResumeTiming();
        const int deleted = qm::cleanup::DeleteDuplicates(history.provider);
        state.counters["deleted"] = deleted;
    }
}
BENCHMARK(BM_DeleteDuplicates)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeleteByFormatFilter(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        History history;
        history.provider.GetDatabase()->ExecuteUpdate(
            "UPDATE log SET created = '2020-01-01 10:00:00', description = 'x' WHERE id % 10 = 0");
        FilterHelper filter;
        qm::cleanup::BuildFormatFilter(qm::cleanup::FormatFilterSettings{}, filter, wxDateTime::Now());
        state.ResumeTiming();
        const int deleted = qm::cleanup::DeleteByFilter(history.provider, filter);
        state.counters["deleted"] = deleted;
    }
}
BENCHMARK(BM_DeleteByFormatFilter)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    wxInitializer init;
    if (!init.IsOk())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
