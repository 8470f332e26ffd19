// Search latency: the first 100 clips matching a 3-letter search, as the history list asks for them, over a
// history of 1,000,000 clips. One search finds its matches spread through the table; the other matches nothing
// and so reads every row.
#include "core/ClipSinks.h"
#include "core/FilterHelper.h"
#include "core/MCContentData.h"
#include "core/MyDataProvider.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

namespace {

constexpr int HistoryClips = 1000000;

struct CountingTree : ClipTreeSink {
    int items = 0;
    void AddRootClipItem(const wxString&, int) override {}
    void AppendClipItem(const wxString&, int, int, int, const wxString&) override { ++items; }
};

wxString RandomText(std::mt19937& random, size_t length) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz      ";
    std::uniform_int_distribution<size_t> pick(0, sizeof(letters) - 2);
    wxString text;
    text.reserve(length);
    for (size_t i = 0; i < length; ++i)
        text += letters[pick(random)];
    return text;
}

// One history for the whole run: made once, removed at exit.
class LargeHistory {
public:
    LargeHistory() {
        std::string name = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
        if (!mkdtemp(name.data()))
            std::abort();
        folder = name;
        if (!provider.Open(wxString::FromUTF8((folder / "vorbel.db").string()), ""))
            std::abort();
        // Rows as AddNewLogEntry writes them; the blobs come from a pool of real stored clips, since compressing a
        // million clips would take longer than the searches themselves and the search never reads them.
        std::mt19937 random(7);
        std::vector<wxMemoryBuffer> blobs;
        for (int i = 0; i < 1000; ++i) {
            MCContentData clip;
            clip.AddTextFormat(RandomText(random, 80), 13);
            wxMemoryOutputStream out;
            clip.SaveToStream(out, true);
            wxMemoryBuffer blob;
            blob.AppendData(out.GetOutputStreamBuffer()->GetBufferStart(), out.GetLength());
            blobs.push_back(blob);
        }
        wxSQLite3Statement insert = provider.GetDatabase()->PrepareStatement(
            "INSERT INTO log (created, title, type, description, data, datasize, appname, apptitle, url) VALUES "
            "(datetime('now', 'localtime'), ?, 1, ?, ?, ?, 'editor', 'notes.txt - Editor', '');");
        provider.BeginTransaction();
        for (int i = 0; i < HistoryClips; ++i) {
            const wxString text = RandomText(random, 80);
            const wxMemoryBuffer& blob = blobs[i % blobs.size()];
            insert.Bind(1, text.Left(70));
            insert.Bind(2, text);
            insert.Bind(3, blob);
            insert.Bind(4, static_cast<int>(blob.GetDataLen()));
            insert.ExecuteUpdate();
            insert.Reset();
        }
        provider.CommitTransaction();
    }
    ~LargeHistory() {
        provider.CloseDatabase();
        std::filesystem::remove_all(folder);
    }
    MyDataProvider provider;

private:
    std::filesystem::path folder;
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
