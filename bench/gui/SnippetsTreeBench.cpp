// Refilling a snippets tree from its database: 10,000 snippets in 100 folders, the whole tree and a search.
#include "app/AppGlobals.h"
#include "core/EventSources.h"
#include "core/snippets/SNDataBase.h"
#include "core/snippets/SNDataProvider.h"
#include "ui/snippets/SNTreeCtrl.h"

#include "gui/GuiBenchMain.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_arc.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

// 100 folders of 100 snippets each: 10,000 snippet rows plus 100 folder rows.
constexpr int kFolders = 100;
constexpr int kPerFolder = 100;

// Returns `words` words drawn from the pool, each followed by a space; for example, 2 might give
// "invoice report ".
wxString RandomWords(std::mt19937& random, int words) {
    static const char* const pool[] = {"alpha",  "regards", "thank",  "you",     "meeting", "invoice", "address",
                                       "please", "reply",   "monday", "project", "report",  "kind",    "best"};
    // The distribution's bounds are inclusive, hence the -1.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(pool)) - 1);
    wxString text;
    for (int i = 0; i < words; ++i)
        text += wxString(pool[pick(random)]) + " ";
    return text;
}

// The database, the tree in a frame of its own, and the provider that fills it.
struct Fixture {
    // Named after the process id so that concurrent runs never share a database. The destructor
    // removes it.
    std::filesystem::path folder;
    wxFrame* frame = nullptr;
    SNTreeCtrl* tree = nullptr;
    std::unique_ptr<SNDataProvider> provider;

    Fixture() {
        folder = std::filesystem::temp_directory_path() / ("qm-sntree-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        provider = std::make_unique<SNDataProvider>(nullptr, false);
        provider->Open(wxString::FromUTF8((folder / "bench.sdb").string()), wxString());
        std::mt19937 random(7);
        wxSQLite3Database& db = *provider->GetDatabase();
        // One transaction around all 10,100 inserts, committed once at the end.
        db.Begin();
        wxSQLite3Statement insert =
            db.PrepareStatement("INSERT INTO common (pid, pos, type, name, data) VALUES (?, ?, ?, ?, ?)");
        for (int f = 0; f < kFolders; ++f) {
            // Reset lets the one prepared statement be rebound for each row.
            insert.Reset();
            // Folders get pid 0 and 1-based positions.
            insert.Bind(1, 0);
            insert.Bind(2, f + 1);
            insert.Bind(3, static_cast<int>(SNT_FOLDER));
            insert.Bind(4, wxString::Format("Folder %03d", f));
            insert.Bind(5, wxString());
            insert.ExecuteUpdate();
            // The id of the folder just inserted becomes the pid of its 100 snippets.
            const int folderId = static_cast<int>(db.GetLastRowId().GetValue());
            for (int s = 0; s < kPerFolder; ++s) {
                insert.Reset();
                insert.Bind(1, folderId);
                insert.Bind(2, s + 1);
                insert.Bind(3, static_cast<int>(SNT_TEXT));
                // Names such as "Snippet 004-017 " plus two random words, and a 12-word text. With
                // seed 7 the filtered search meets the same rows on every run.
                insert.Bind(4, wxString::Format("Snippet %03d-%03d ", f, s) + RandomWords(random, 2));
                insert.Bind(5, RandomWords(random, 12));
                insert.ExecuteUpdate();
            }
        }
        db.Commit();
        frame = new wxFrame(nullptr, wxID_ANY, "Snippets tree", wxPoint(20, 20), wxSize(400, 600));
        tree = new SNTreeCtrl(frame, 12002);
        frame->Show();
        // Lets the frame appear before any timing starts.
        wxTheApp->Yield(true);
    }

    ~Fixture() {
        // The provider goes first, then the frame. The Yield lets the frame's destruction be
        // processed before the files are removed. Removal errors go into `ignored`, so the
        // destructor does not throw.
        provider.reset();
        frame->Destroy();
        wxTheApp->Yield(true);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // One refill as the tab does it, then the tree painted once.
    void Fill(const wxString& pattern) {
        // An empty pattern fills the whole tree.
        provider->FillTree(tree->GetSink(), {}, 0, pattern);
        // Paints the tree's invalid area now, so that the painting is counted in the time.
        tree->Update();
    }
};

// Made once in main, around the runs, while the toolkit is up.
Fixture* shared = nullptr;

// Valid only between main's setup and teardown callbacks. Before setup the pointer is null.
Fixture& Shared() {
    return *shared;
}

void BM_SnippetsTreeFillAll(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state)
        f.Fill(wxString());
    // The item count left by the last fill.
    state.SetLabel(std::to_string(f.tree->GetCount()) + " items");
}
// Seven repetitions, and only their aggregates are reported.
BENCHMARK(BM_SnippetsTreeFillAll)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// "%invoice%report%": text snippets whose name or text has both words in that order.
void BM_SnippetsTreeFillFiltered(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state)
        f.Fill("%invoice%report%");
    state.SetLabel(std::to_string(f.tree->GetCount()) + " items");
}
BENCHMARK(BM_SnippetsTreeFillFiltered)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

} // namespace

// The first lambda builds the fixture before the runs and the second deletes it after them, both
// while the toolkit is up.
int main(int argc, char** argv) {
    return qm::bench::RunGuiBenchmarks(
        argc, argv, [] { shared = new Fixture; }, [] { delete shared; });
}
