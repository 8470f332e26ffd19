// The main of a benchmark program that needs the toolkit on an X display (Xvfb will do; the ones that move
// windows want a window manager too: tests/tools/with-display). Include it in exactly one file of the program and
// call RunGuiBenchmarks from main.
#pragma once

#include "app/AppGlobals.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace qm::bench {

class GuiBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Starts the toolkit with the resource archive reachable, runs `setUp`, the benchmarks chosen on the command line
// and `tearDown`, and ends the toolkit. 1 when there is no display or the toolkit does not start.
inline int RunGuiBenchmarks(int argc, char** argv, const std::function<void()>& setUp = {},
                            const std::function<void()>& tearDown = {}) {
    benchmark::Initialize(&argc, argv);
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fputs("This benchmark needs an X display (Xvfb will do)\n", stderr);
        return 1;
    }
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        std::fputs("wxWidgets could not be initialised on the display\n", stderr);
        return 1;
    }
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    ResourceArchiveUrl = wxFileSystem::FileNameToURL(wxFileName(QM_RESOURCE_ARCHIVE));
    if (setUp)
        setUp();
    benchmark::RunSpecifiedBenchmarks();
    if (tearDown)
        tearDown();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

} // namespace qm::bench

wxIMPLEMENT_APP_NO_MAIN(qm::bench::GuiBenchApp);
