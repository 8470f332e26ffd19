// Rich text in and out of the editor's control, and laying out the clip preview: what opening a large rich-text clip
// in the editor, saving it, and previewing a long text cost. Run with --benchmark_repetitions=5 for medians.
#include "app/AppGlobals.h"
#include "ui/kit/PreviewTip.h"
#include "ui/kit/RtfTextControl.h"

#include "gui/GuiBenchMain.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_arc.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// About `bytes` of RTF: paragraphs of words in changing faces, sizes, effects and colours, some of them beyond ASCII.
std::string MakeRtf(size_t bytes) {
    // The fixed seed makes every run build the same document, so timings can be compared between
    // runs.
    std::mt19937 random(7);
    const char* words[] = {"clip",     "history", "snippet", "paste", "\\u252?ber", "Gr\\u252?\\u223?e",
                           "\\u8364?", "window",  "toolbar", "quill"};
    // styles and resets are read with the same index, so each word's format is switched off right
    // after it and formats never pile up. Index 0 is empty in both and leaves the word plain.
    // \cf1, \cf2 and \highlight3 pick entries 1 to 3 of the colour table below, whose entry 0 is
    // left empty.
    const char* styles[] = {"", "\\b ", "\\i ", "\\ul ", "\\cf1 ", "\\cf2 ", "\\f1 ", "\\fs28 ", "\\highlight3 "};
    const char* resets[] = {"", "\\b0 ", "\\i0 ", "\\ulnone ", "\\cf0 ", "\\cf0 ", "\\f0 ", "\\fs24 ", "\\highlight0 "};
    // Declares the fonts \f0 and \f1 and the colours that the styles refer to.
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}{\\f1\\froman DejaVu Serif;}}"
                      "{\\colortbl ;\\red200\\green0\\blue0;\\red0\\green128\\blue0;\\red255\\green255\\blue0;}\r\n";
    // The size is checked only between paragraphs, so the result overshoots `bytes` by up to one
    // paragraph of 16 words, plus the closing brace.
    while (rtf.size() < bytes) {
        // About one paragraph in four is centred.
        rtf += random() % 4 == 0 ? "\\pard\\qc " : "\\pard ";
        for (int w = 0; w < 16; ++w) {
            const size_t style = random() % std::size(styles);
            rtf += styles[style];
            rtf += words[random() % std::size(words)];
            rtf += ' ';
            rtf += resets[style];
        }
        rtf += "\\par\r\n";
    }
    // Closes the group that "{\rtf1" opened.
    return rtf + "}";
}

// A shown frame holding one multi-line rich text control. Both are created when an Editor is made
// and go away when it is destroyed.
struct Editor {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(700, 500));
    wxTextCtrl* text =
        new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE | wxTE_RICH2);
    Editor() { frame->Show(); }
    ~Editor() { frame->Destroy(); }
};

void BM_LoadRTF(benchmark::State& state) {
    Editor editor;
    // Built once, before the timed loop, so that only the load is measured.
    const wxString rtf = wxString::FromUTF8(MakeRtf(static_cast<size_t>(state.range(0))));
    for (auto _ : state) {
        LoadRTF(editor.text, rtf);
        wxTheApp->Yield(true); // the view takes the new text as the user would see it
    }
    // All of MakeRtf's text is ASCII, so wxString's length here equals the RTF's UTF-8 byte count.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rtf.length()));
    // The control's character count after the last load. It is far below the RTF size because
    // control words and escapes are not counted.
    state.SetLabel(std::to_string(editor.text->GetLastPosition()) + " characters");
}
BENCHMARK(BM_LoadRTF)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_SaveRTF(benchmark::State& state) {
    Editor editor;
    // Loaded once and untimed. Each iteration then saves the same content, and only the last size
    // is kept for the label.
    LoadRTF(editor.text, wxString::FromUTF8(MakeRtf(static_cast<size_t>(state.range(0)))));
    size_t size = 0;
    for (auto _ : state)
        size = SaveRTF(editor.text, false).length();
    state.SetLabel(std::to_string(size) + " bytes of RTF");
}
BENCHMARK(BM_SaveRTF)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_PreviewSetContent(benchmark::State& state) {
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
    auto* tip = new PreviewTip(owner);
    ClipPreviewData data;
    data.appname = "firefox-esr";
    data.apptitle = "A page";
    data.url = "https://example.org/";
    data.created = "2024-05-01 10:00:00";
    // The description is made of lines of 1 to 20 words, each word one letter repeated 1 to 12
    // times (for example "ccc "). The length is checked only after whole lines, so it ends a
    // little above range(0).
    std::mt19937 random(11);
    while (data.description.length() < static_cast<size_t>(state.range(0))) {
        for (int w = random() % 20 + 1; w > 0; --w)
            data.description +=
                wxString(static_cast<wxUniChar>('a' + random() % 26), static_cast<size_t>(random() % 12 + 1)) + " ";
        data.description += "\n";
    }
    for (auto _ : state)
        tip->SetContent(data);
    // Taken from the layout left by the last SetContent.
    state.SetLabel(std::to_string(tip->GetLayout().bodyLines.size()) + " lines shown");
    owner->Destroy();
}
BENCHMARK(BM_PreviewSetContent)->Arg(100 * 1024)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qm::bench::RunGuiBenchmarks(argc, argv);
}
