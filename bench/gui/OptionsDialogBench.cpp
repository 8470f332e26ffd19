// Opening the options dialog until its first paint, with 2 and with 20 database tab groups: the pages are built,
// filled from the configuration and the live options, laid out, shown and painted; then the dialog is destroyed.
#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "ui/options/COptionsDlg.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/init.h>
#include <wx/sstream.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Builds an in-memory configuration with `tabs` tab sections, the first of type 1 and the rest of
// type 2; for 2 it yields [Tab/1] type=1 TabName=Tab 1 and [Tab/2] type=2 TabName=Tab 2. The
// previous global configuration is deleted, and the live options are reloaded so they agree with
// it.
void UseConfigWithTabs(int tabs) {
    std::string text = "[Options]\nConfigOK=1\n";
    for (int n = 1; n <= tabs; ++n)
        text += "[Tab/" + std::to_string(n) + "]\ntype=" + (n == 1 ? "1" : "2") + "\nTabName=Tab " + std::to_string(n) +
                "\n";
    wxStringInputStream in(wxString::FromUTF8(text));
    delete wxConfigBase::Set(new wxFileConfig(in));
    qm::GetLiveOptions().Load(*wxConfigBase::Get());
}

void BM_OptionsDialogToFirstPaint(benchmark::State& state) {
    // The configuration is set once per argument, outside the timed loop.
    UseConfigWithTabs(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto* dialog = new COptionsDlg(nullptr);
        bool painted = false;
        // Skip lets the tree's own paint handler still run after the flag is set.
        dialog->pTree->Bind(wxEVT_PAINT, [&painted](wxPaintEvent& event) {
            painted = true;
            event.Skip();
        });
        dialog->Show();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Pumps events until the first paint or a 10 s deadline; on a timeout the iteration is
        // flagged but still destroys its dialog.
        while (!painted && std::chrono::steady_clock::now() < end) {
            wxTheApp->Yield(true);
            wxTheApp->ProcessPendingEvents();
        }
        if (!painted)
            state.SkipWithError("the dialog was not painted within 10 s");
        // Destroy only schedules the deletion, and the Yield carries it out. This is kept out of
        // the measured time so the next iteration starts without the old dialog.
        state.PauseTiming();
        dialog->Destroy();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OptionsDialogToFirstPaint)
    ->Arg(2)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!std::getenv("DISPLAY")) {
        std::fputs("This benchmark needs an X display (Xvfb will do)\n", stderr);
        return 1;
    }
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::fputs("wxWidgets could not be initialised on the display\n", stderr);
        return 1;
    }
    wxTheApp->SetAppName("Quillmere");
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    ResourceArchiveUrl = wxFileSystem::FileNameToURL(wxFileName(QM_RESOURCE_ARCHIVE));
    // The process id keeps the data folder of each concurrent run apart; DataFolder needs the
    // trailing slash.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qm-options-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    DataFolder = wxString::FromUTF8(folder.string()) + "/";
    ProgramFolder = wxFileName(QM_PROGRAM_PATH).GetPath(wxPATH_GET_SEPARATOR);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Set(nullptr) hands back the last configuration installed by UseConfigWithTabs, which is
    // deleted before the toolkit is cleaned up.
    delete wxConfigBase::Set(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
