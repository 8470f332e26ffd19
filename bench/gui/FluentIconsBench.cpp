// Icon rendering and menu icon refresh: what a theme switch or a menu about to open costs.
#include "app/AppGlobals.h"
#include "ui/kit/FluentIcons.h"

#include "gui/GuiBenchMain.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/init.h>
#include <wx/menu.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// All 77 icons at 16 px, nothing cached: reading each SVG from the archive and rendering it.
void BM_FluentIconsCold(benchmark::State& state) {
    for (auto _ : state) {
        FluentIcons::ClearCache();
        for (int id = 0; id < kFluentIconCount; ++id)
            benchmark::DoNotOptimize(FluentIcons::Get(id, wxColour(27, 27, 27), wxSize(16, 16)));
    }
    state.SetLabel("77 icons");
}
BENCHMARK(BM_FluentIconsCold)->Unit(benchmark::kMillisecond);

// The same 77 requests answered from the cache.
void BM_FluentIconsCached(benchmark::State& state) {
    FluentIcons::ClearCache();
    for (int id = 0; id < kFluentIconCount; ++id)
        FluentIcons::Get(id, wxColour(27, 27, 27), wxSize(16, 16));
    for (auto _ : state)
        for (int id = 0; id < kFluentIconCount; ++id)
            benchmark::DoNotOptimize(FluentIcons::Get(id, wxColour(27, 27, 27), wxSize(16, 16)));
    state.SetLabel("77 icons");
}
BENCHMARK(BM_FluentIconsCached)->Unit(benchmark::kMicrosecond);

// A 60-item menu (ten submenus of five) whose every item has an icon entry, refreshed in the Fluent look: each item
// is removed and inserted again.
void BM_RefreshMenuIcons60(benchmark::State& state) {
    const char* names[] = {"new", "delete", "rename", "up", "down", "options"};
    wxMenu menu;
    std::vector<MenuIconEntry> entries;
    int id = 1000;
    for (int s = 0; s < 10; ++s) {
        auto* sub = new wxMenu;
        for (int i = 0; i < 4; ++i) {
            sub->Append(id, "Item");
            entries.push_back({id, names[id % 6], false, false});
            ++id;
        }
        menu.AppendSubMenu(sub, "Submenu");
        entries.push_back({id - 1, names[s % 6], true, false});
        menu.Append(id, "Item");
        entries.push_back({id, names[id % 6], false, false});
        ++id;
    }
    // 10 submenu items + 40 items in them + 10 plain ones.
    for (auto _ : state) {
        RefreshMenuIcons(&menu, 5, entries.data(), entries.data() + entries.size());
    }
    state.SetLabel("60 items");
}
BENCHMARK(BM_RefreshMenuIcons60)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qm::bench::RunGuiBenchmarks(argc, argv);
}
