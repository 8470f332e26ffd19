// Store throughput: text clips captured into a history that already holds 100,000 clips, with the duplicate
// check on (five remembered clips), each insert its own transaction as in the program.
#include "core/DuplicateCheckList.h"
#include "core/MCContentData.h"
#include "core/MyDataProvider.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdlib>
#include <filesystem>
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

std::filesystem::path MakeFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
    if (!mkdtemp(name.data()))
        std::abort();
    return name;
}

void AddNewLogEntryIntoLargeHistory(benchmark::State& state) {
    const std::filesystem::path folder = MakeFolder();
    {
        MyDataProvider provider;
        if (!provider.Open(wxString::FromUTF8((folder / "vorbel.db").string()), ""))
            std::abort();
        std::mt19937 random(42);
        DuplicateCheckList off(0, nullptr);
        provider.BeginTransaction();
        for (int i = 0; i < ExistingClips; ++i)
            provider.AddNewLogEntry(TextClip(RandomText(random, 80)), &off, false);
        provider.CommitTransaction();

        DuplicateCheckList list(5, &provider);
        std::vector<MCContentData> clips;
        for (int i = 0; i < 1000; ++i)
            clips.push_back(TextClip(RandomText(random, 80)));
        size_t next = 0;
        for (auto _ : state) {
            if (provider.AddNewLogEntry(clips[next++ % clips.size()], &list, true) < 0)
                state.SkipWithError("clip not stored");
        }
        state.SetItemsProcessed(state.iterations());
    }
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(AddNewLogEntryIntoLargeHistory)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    wxInitializer init;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
