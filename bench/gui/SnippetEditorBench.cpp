// The snippet editor on a large rich-text snippet: opening it (window, loading the RTF into the editor, the Test run
// that fills the preview, menus) and Test alone (the editor's RTF saved, its macros expanded, the result loaded into
// the preview). Run with --benchmark_repetitions=5 for medians. Measured on the Debug build under Xvfb with other
// builds running: opening 4.2 s, Test 3.1 s (medians); most of it is the rich text control's own RTF load and save
// and, in Test, the in-place expansion of the ~650 date macros of the document.
#include "app/AppGlobals.h"
#include "core/snippets/SNDataBase.h"
#include "ui/snippets/SNEdit.h"

#include "gui/GuiBenchMain.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// About `bytes` of RTF in changing formats, with a dated macro every few paragraphs.
std::string MakeRtf(size_t bytes) {
    std::mt19937 random(7);
    const char* words[] = {"clip", "history", "snippet", "paste", "Gr\\u252?\\u223?e", "\\u8364?", "window", "quill"};
    const char* styles[] = {"", "\\b ", "\\i ", "\\ul ", "\\cf1 ", "\\fs28 "};
    const char* resets[] = {"", "\\b0 ", "\\i0 ", "\\ulnone ", "\\cf0 ", "\\fs24 "};
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}"
                      "{\\colortbl ;\\red200\\green0\\blue0;}\r\n";
    int paragraph = 0;
    while (rtf.size() < bytes) {
        rtf += "\\pard ";
        if (++paragraph % 8 == 0)
            rtf += "\\b {{DATE}}\\b0  ";
        for (int w = 0; w < 16; ++w) {
            const size_t style = random() % std::size(styles);
            rtf += styles[style];
            rtf += words[random() % std::size(words)];
            rtf += ' ';
            rtf += resets[style];
        }
        rtf += "\\par\r\n";
    }
    return rtf + "}";
}

std::shared_ptr<SNDataBase> BigSnippet() {
    static const std::string rtf = MakeRtf(1 << 20);
    auto item = CreateSnippetItem(SNT_RTF);
    item->id = 1;
    item->name = "Large";
    item->data = wxString::FromUTF8(rtf);
    return item;
}

void BM_OpenEditor(benchmark::State& state) {
    const auto snippet = BigSnippet();
    for (auto _ : state) {
        auto* editor = new SNEdit(true, nullptr);
        editor->SetSnippet(snippet, nullptr);
        editor->Show();
        wxTheApp->Yield(true);
        state.PauseTiming();
        editor->Destroy();
        wxTheApp->Yield(true);
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(snippet->data.length()) + " characters of RTF");
}
BENCHMARK(BM_OpenEditor)->Unit(benchmark::kMillisecond);

void BM_Test(benchmark::State& state) {
    auto* editor = new SNEdit(true, nullptr);
    editor->SetSnippet(BigSnippet(), nullptr);
    editor->Show();
    wxTheApp->Yield(true);
    for (auto _ : state) {
        editor->TestSnippet();
        wxTheApp->Yield(true);
    }
    state.SetLabel(std::to_string(editor->pPreview->GetLastPosition()) + " characters previewed");
    editor->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_Test)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qm::bench::RunGuiBenchmarks(argc, argv);
}
