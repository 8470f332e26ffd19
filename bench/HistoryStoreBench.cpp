// Store throughput: text clips captured into a history that already holds 100,000 clips, with the duplicate
// check on (five remembered clips). As in the program each insert is its own transaction, so the disk's sync
// rate bounds it; the second case stores inside one transaction to show the cost without the sync.
#include "core/DuplicateCheckList.h"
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
        // The existing history is written in bulk from a pool of real stored clips: it is the setting, not what is
        // measured.
        std::vector<wxMemoryBuffer> blobs;
        for (int i = 0; i < 1000; ++i) {
            wxMemoryOutputStream out;
            TextClip(RandomText(random, 80)).SaveToStream(out, true);
            wxMemoryBuffer blob;
            blob.AppendData(out.GetOutputStreamBuffer()->GetBufferStart(), out.GetLength());
            blobs.push_back(blob);
        }
        wxSQLite3Statement insert = provider.GetDatabase()->PrepareStatement(
            "INSERT INTO log (created, title, type, description, data, datasize, appname, apptitle, url) VALUES "
            "(datetime('now', 'localtime'), ?, 1, ?, ?, ?, 'editor', 'notes.txt - Editor', '');");
        provider.BeginTransaction();
        for (int i = 0; i < ExistingClips; ++i) {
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
        list = std::make_unique<DuplicateCheckList>(5, &provider);
        for (int i = 0; i < 1000; ++i)
            clips.push_back(TextClip(RandomText(random, 80)));
    }
    ~LargeHistory() {
        list.reset();
        provider.CloseDatabase();
        std::filesystem::remove_all(folder);
    }

    // Stores the next of 1000 distinct clips (never a duplicate of the last five).
    bool StoreNext() { return provider.AddNewLogEntry(clips[next++ % clips.size()], list.get(), true) > 0; }

    MyDataProvider provider;

private:
    std::filesystem::path folder;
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
