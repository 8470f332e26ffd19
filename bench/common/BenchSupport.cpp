/*
 * Shared benchmark helpers: random text, a scratch folder deleted with its contents on
 * destruction, a runner that keeps wxWidgets initialised while benchmarks run, and a bulk filler
 * for the history's log table that serializes a blob pool once, then reuses one prepared INSERT
 * inside a single transaction.
 */
#include "common/BenchSupport.h"

#include "core/clip/MCContentData.h"
#include "core/history/MyDataProvider.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <cstdlib>
#include <vector>

namespace qm::bench {

wxString RandomText(std::mt19937& random, size_t length) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz      ";
    // The upper bound drops the string's terminating NUL: 26 letters plus 6 spaces give indices 0
    // to 31, so about one character in five is a space.
    std::uniform_int_distribution<size_t> pick(0, sizeof(letters) - 2);
    wxString text;
    text.reserve(length);
    for (size_t i = 0; i < length; ++i)
        text += letters[pick(random)];
    return text;
}

int RunBenchmarksWithWx(int argc, char** argv) {
    wxInitializer init;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

TempFolder::TempFolder() {
    // mkdtemp rewrites the XXXXXX in the string's own buffer, so m_path receives the created name;
    // on failure the process aborts.
    std::string name = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
    if (!mkdtemp(name.data()))
        std::abort();
    m_path = name;
}

TempFolder::~TempFolder() {
    std::filesystem::remove_all(m_path);
}

void FillHistoryInBulk(MyDataProvider& provider, int clips, std::mt19937& random) {
    FillHistoryInBulk(provider, clips, random, [](std::mt19937& r) { return RandomText(r, 80); });
}

void FillHistoryInBulk(MyDataProvider& provider, int clips, std::mt19937& random,
                       const std::function<wxString(std::mt19937&)>& makeText) {
    std::vector<wxMemoryBuffer> blobs;
    // The pool draws from `random` before any makeText call, so one seed gives one fixed sequence
    // of rows.
    for (int i = 0; i < 1000; ++i) {
        MCContentData clip;
        clip.AddTextFormat(RandomText(random, 80), 13);
        wxMemoryOutputStream out;
        clip.SaveToStream(out, true);
        wxMemoryBuffer blob;
        // Copies the bytes out because the stream's buffer is freed with `out` at the end of this
        // iteration.
        blob.AppendData(out.GetOutputStreamBuffer()->GetBufferStart(), out.GetLength());
        blobs.push_back(blob);
    }
    wxSQLite3Statement insert = provider.GetDatabase()->PrepareStatement(
        "INSERT INTO log (created, title, type, description, data, datasize, appname, apptitle, url) VALUES "
        "(datetime('now', 'localtime'), ?, 1, ?, ?, ?, 'editor', 'notes.txt - Editor', '');");
    provider.BeginTransaction();
    for (int i = 0; i < clips; ++i) {
        const wxString text = makeText(random);
        // Rows cycle through the pool: row 1500 reuses blob 500.
        const wxMemoryBuffer& blob = blobs[i % blobs.size()];
        insert.Bind(1, text.Left(70));
        insert.Bind(2, text);
        insert.Bind(3, blob);
        insert.Bind(4, static_cast<int>(blob.GetDataLen()));
        insert.ExecuteUpdate();
        // Reset lets the same statement be bound and executed again for the next row.
        insert.Reset();
    }
    provider.CommitTransaction();
}

} // namespace qm::bench
