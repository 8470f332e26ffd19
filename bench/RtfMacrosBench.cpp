// Reading and writing RTF, and expanding the macros of a rich-text snippet in place.
#include "core/rtf/TextBuffer.h"
#include "core/macros/SnippetMacros.h"
#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfTextBuffer.h"
#include "core/rtf/RtfWriter.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <random>

namespace {

// A word-processor-like document of about `bytes` bytes: styled runs, code-page escapes, \u, paragraphs.
std::string Document(size_t bytes, const char* filler) {
    // The header declares font f0, font f1 with charset 204, and a colour table whose entry 1 is
    // red (used by \cf1).
    std::string rtf = R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\fnil\fcharset204 Times;}})"
                      R"({\colortbl;\red255\green0\blue0;}{\*\generator Bench;})";
    // The fixed seed builds the same document for a given size and filler.
    std::mt19937 random(3);
    // Pieces are appended until the size is reached, so the result can overshoot by up to one
    // piece plus the closing brace.
    while (rtf.size() < bytes) {
        // Six cases are picked about equally often; the default case covers the value 5.
        switch (random() % 6) {
        case 0:
            rtf += R"(\pard\qc\f0\fs24 )";
            break;
        case 1:
            rtf += R"({\b bold} {\i\cf1 italic red} )";
            break;
        case 2:
            // These are code-page escapes under font f1, with a switch back to f0 afterwards.
            rtf += R"(\f1 \'cf\'f0\'e8\'e2\'e5\'f2\f0  )";
            break;
        case 3:
            rtf += R"(gr\u252?n \u8364? )";
            break;
        case 4:
            rtf += filler;
            break;
        default:
            rtf += "\\par\r\n";
            break;
        }
    }
    // This brace closes the group opened by "{\rtf1".
    return rtf + "}";
}

void BM_ReadRtf(benchmark::State& state) {
    // The arguments are 10 << 10 = 10,240 bytes and 1 << 20 = 1,048,576 bytes.
    const std::string rtf = Document(static_cast<size_t>(state.range(0)), "plain words of text ");
    for (auto _ : state) {
        qm::RtfDocument doc;
        benchmark::DoNotOptimize(qm::ReadRtfBytes(rtf, doc));
    }
    // Throughput counts the whole RTF string on each iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rtf.size()));
}
BENCHMARK(BM_ReadRtf)->Arg(10 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteRtf(benchmark::State& state) {
    qm::RtfDocument doc;
    // The document is parsed once outside the loop, so only writing is timed.
    qm::ReadRtfBytes(Document(static_cast<size_t>(state.range(0)), "plain words of text "), doc);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qm::WriteRtf(doc));
    }
}
BENCHMARK(BM_WriteRtf)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

// A rich-text snippet of the given size whose filler holds macros: every one is expanded in place.
void BM_ExpandRtfSnippet(benchmark::State& state) {
    // The escaped braces reach the reader as the literal text "{{DATE}}". {{TIME}} sits inside a
    // bold group, so one macro lies in a styled run.
    const std::string rtf =
        Document(static_cast<size_t>(state.range(0)), R"(on \{\{DATE\}\} at {\b \{\{TIME\}\}} \{\{REMARK x\}\} )");
    qm::MacroContext context;
    // The lambda returns "C" on every call, so each run uses the same locale name.
    context.LocaleName = [] { return wxString("C"); };
    for (auto _ : state) {
        qm::RtfTextBuffer buffer;
        // Expansion edits the buffer in place, so the unexpanded document is loaded again on every
        // iteration.
        buffer.LoadRtfBytes(rtf);
        qm::ExpandSnippetMacros(buffer, context);
        benchmark::DoNotOptimize(buffer.SaveRtf());
    }
}
// The arguments are 2 << 10 = 2,048 bytes and 20 << 10 = 20,480 bytes.
BENCHMARK(BM_ExpandRtfSnippet)->Arg(2 << 10)->Arg(20 << 10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExpandPlainSnippet(benchmark::State& state) {
    wxString text;
    // The line is repeated until the text reaches at least the argument's length in characters, so
    // it may end past it.
    while (text.length() < static_cast<size_t>(state.range(0))) {
        text += "Dear {{ENVVAR USER}}, on {{DATE}} at {{TIME}} we drew {{RANDOM 1, 6}}.\n";
    }
    qm::MacroContext context;
    context.LocaleName = [] { return wxString("C"); };
    for (auto _ : state) {
        // Each iteration expands a fresh buffer built from the original text.
        qm::PlainTextBuffer buffer(text);
        qm::ExpandSnippetMacros(buffer, context);
        benchmark::DoNotOptimize(buffer.GetText());
    }
}
BENCHMARK(BM_ExpandPlainSnippet)->Arg(2 << 10)->Arg(20 << 10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    wxInitializer init;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
