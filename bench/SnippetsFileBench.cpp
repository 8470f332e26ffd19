// The snippets file as the provider reads and writes it whole: loading a database of 10,000 text snippets in
// 100 folders into memory, and writing it back (a new file renamed over the old one), plain and encrypted.
#include "common/BenchSupport.h"
#include "core/EventSources.h"
#include "core/snippets/SNDataBase.h"
#include "core/snippets/SNDataProvider.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace {

// 100 folders of 100 snippets give 10,000 text snippets plus 100 folder items.
constexpr int Folders = 100;
constexpr int SnippetsPerFolder = 100;

// Timers that never fire: the benchmark saves by hand.
class QuietSources : public qm::EventSources {
    // Nothing is ever started, and IsRunning always reports false.
    class Timer : public qm::OneShotTimer {
    public:
        void StartOnce(int) override {}
        void Stop() override {}
        bool IsRunning() const override { return false; }
    };

public:
    // The callback is dropped, so nothing that expects to be scheduled will ever run; saving
    // happens only by explicit calls.
    std::unique_ptr<qm::OneShotTimer> MakeTimer(std::function<void()>) override { return std::make_unique<Timer>(); }
    std::unique_ptr<qm::FolderWatch> WatchFolder(const wxString&,
                                                 std::function<void(const qm::FolderChange&)>) override {
        // No folder is watched: every request gets nullptr.
        return nullptr;
    }
};

// Being a namespace-scope object, `quiet` outlives every provider that points at it.
QuietSources quiet;

// One file per key, made once for the run.
class SnippetsFile {
public:
    // An empty key gives the plain file; a non-empty one is passed to Open for the encrypted file.
    explicit SnippetsFile(const wxString& key) : key(key) {
        // `folder` is declared before `path`, so it already exists when the constructor body
        // builds the path inside it.
        path = wxString::FromUTF8((folder.Path() / "bench.sdb").string());
        SNDataProvider provider(nullptr, false, &quiet);
        if (!provider.Open(path, key))
            std::abort();
        std::mt19937 random(7);
        // One transaction wraps all 10,100 saves.
        provider.BeginTransaction();
        for (int f = 1; f <= Folders; ++f) {
            auto folderItem = CreateSnippetItem(SNT_FOLDER);
            folderItem->pid = 0;
            // Top-level folders have pid 0, and `pos` gives their order 1 to 100.
            folderItem->pos = f;
            folderItem->name = qm::bench::RandomText(random, 12);
            provider.SaveSnippetData(folderItem);
            for (int s = 1; s <= SnippetsPerFolder; ++s) {
                auto item = CreateSnippetItem(SNT_TEXT);
                // Each snippet's parent is the folder's id as read after its SaveSnippetData call.
                item->pid = folderItem->id;
                item->pos = s;
                item->name = qm::bench::RandomText(random, 20);
                item->data = qm::bench::RandomText(random, 200);
                provider.SaveSnippetData(item);
            }
        }
        provider.CommitTransaction();
        // The file is written before the local provider goes out of scope. Without the file no
        // benchmark can run, hence the abort.
        if (!provider.SaveDatabase())
            std::abort();
    }
    wxString key;
    qm::bench::TempFolder folder;
    wxString path;
};

std::unique_ptr<SnippetsFile> plainFile;
std::unique_ptr<SnippetsFile> keyedFile;

// Each file is made on first use and then reused by both benchmarks with the same key.
SnippetsFile& File(bool keyed) {
    auto& file = keyed ? keyedFile : plainFile;
    if (!file)
        file = std::make_unique<SnippetsFile>(keyed ? "benchmark password" : "");
    return *file;
}

void LoadSnippetsFile(benchmark::State& state) {
    SnippetsFile& file = File(state.range(0) != 0);
    for (auto _ : state) {
        SNDataProvider provider(nullptr, false, &quiet);
        // A new provider on each iteration means each iteration opens the file from scratch.
        if (!provider.Open(file.path, file.key))
            state.SkipWithError("open failed");
        // The flag is cleared so the provider ends each iteration not marked as changed.
        provider.dirty = false;
    }
}

void SaveSnippetsFile(benchmark::State& state) {
    SnippetsFile& file = File(state.range(0) != 0);
    // The provider is opened once before the loop, so only saving is timed.
    SNDataProvider provider(nullptr, false, &quiet);
    if (!provider.Open(file.path, file.key))
        state.SkipWithError("open failed");
    for (auto _ : state) {
        // Each iteration marks the database as needing a save before calling SaveDatabase.
        provider.NeedSaveDatabase();
        if (!provider.SaveDatabase())
            state.SkipWithError("save failed");
    }
}

} // namespace

// The argument picks the file: 0 is plain and 1 is encrypted.
BENCHMARK(LoadSnippetsFile)
    ->ArgName("keyed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->UseRealTime()
    ->ReportAggregatesOnly(true);
BENCHMARK(SaveSnippetsFile)
    ->ArgName("keyed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->UseRealTime()
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    wxInitializer init;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both files, and their temporary folders, are destroyed after the benchmarks have run and
    // before main returns.
    plainFile.reset();
    keyedFile.reset();
    return 0;
}
