// Throughput of the stored clip format: compressing a clip into its blob and reading it back.
#include "core/clip/MCContentDataBase.h"
#include "core/clip/StandardClipboardFormats.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <random>

namespace {

// About 1 MiB of UTF-16 prose-like text.
std::shared_ptr<MCContentDataBase> TextClip() {
    // The table has 16 entries, which matches the `random() % 16` pick below.
    static const char* words[] = {"clipboard", "history", "the", "of",    "paste", "snippet",   "and",   "window",
                                  "format",    "a",       "to",  "image", "text",  "Quillmere", "label", "search"};
    // The fixed seed means every run builds the same text, so compression always sees the same
    // input.
    std::mt19937 random(7);
    wxString text;
    // The length is counted in wxString characters. The loop stops at the first word that takes it
    // to 524,272 (512 * 1024 - 16) or more. The longest word plus "\r\n" adds 11 characters, so
    // the text ends between 524,272 and 524,282 characters.
    while (text.length() < 512 * 1024 - 16) {
        text += wxString::FromAscii(words[random() % 16]);
        // About one separator in twelve is a line break; the rest are single spaces.
        text += (random() % 12 == 0) ? "\r\n" : " ";
    }
    auto clip = std::make_shared<MCContentDataBase>();
    clip->AddTextFormat(text, CF_UNICODETEXT);
    return clip;
}

// A 2000 x 1500 32-bit DIB (12 MB of pixels): a screenshot-like gradient with some noise.
std::shared_ptr<MCContentDataBase> BitmapClip() {
    const int width = 2000, height = 1500;
    // The buffer is a 40-byte header followed by 4 bytes per pixel. The size_t cast makes 2000 *
    // 1500 * 4 = 12,000,000 multiply in size_t, so the vector holds 12,000,040 bytes, all zero to
    // start.
    std::vector<std::uint8_t> dib(40 + static_cast<std::size_t>(width) * height * 4, 0);
    dib[0] = 40;
    for (int i = 0; i < 4; ++i) {
        // Width and height are stored little-endian, one byte per step: 2000 = 0x07D0 gives bytes
        // D0 07 00 00.
        dib[4 + i] = static_cast<std::uint8_t>(width >> (8 * i));
        dib[8 + i] = static_cast<std::uint8_t>(height >> (8 * i));
    }
    // Offset 12 is the plane count (1) and offset 14 is the bit count (32). Every other header
    // field stays zero.
    dib[12] = 1;
    dib[14] = 32;
    std::mt19937 random(11);
    std::uint8_t* px = dib.data() + 40;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, px += 4) {
            // Blue rises every 8 columns and green every 6 rows. Both peak at 249 (1999 / 8 and
            // 1499 / 6), so the casts never wrap.
            px[0] = static_cast<std::uint8_t>(x / 8);
            px[1] = static_cast<std::uint8_t>(y / 6);
            // Red is a constant 200 except on the diagonals where (x + y) % 7 == 0, which get a
            // random byte. That noise keeps the pixels from compressing down to almost nothing.
            px[2] = static_cast<std::uint8_t>((x + y) % 7 == 0 ? random() : 200);
            px[3] = 255;
        }
    }
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(CF_DIB);
    format->data.AppendData(dib.data(), dib.size());
    auto clip = std::make_shared<MCContentDataBase>();
    clip->AddFormat(format);
    return clip;
}

// This is the uncompressed size of every format, so throughput is reported in input bytes whatever
// size the blob comes out at.
std::size_t ClipBytes(const MCContentDataBase& clip) {
    std::size_t total = 0;
    for (const auto& f : clip.formats)
        total += f->Size();
    return total;
}

// The clip is saved with the same second argument as the benchmarks. The buffer's length is set to
// what CopyTo reports it copied.
wxMemoryBuffer Blob(const MCContentDataBase& clip) {
    wxMemoryOutputStream out;
    clip.SaveToStream(out, true);
    wxMemoryBuffer blob(out.GetLength());
    blob.SetDataLen(out.CopyTo(blob.GetData(), out.GetLength()));
    return blob;
}

void Save(benchmark::State& state, const std::shared_ptr<MCContentDataBase>& clip) {
    for (auto _ : state) {
        wxMemoryOutputStream out;
        benchmark::DoNotOptimize(clip->SaveToStream(out, true));
    }
    // Bytes processed count the raw clip on each iteration, so the MB/s figure is comparable
    // across Save, Load and SaveAndLoad.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ClipBytes(*clip)));
    // The blob is built once more, outside the timed loop, only to report its compressed size next
    // to the raw size.
    state.counters["blob_bytes"] = static_cast<double>(Blob(*clip).GetDataLen());
}

void Load(benchmark::State& state, const std::shared_ptr<MCContentDataBase>& clip) {
    // The blob is made before the loop, so only loading is timed.
    const wxMemoryBuffer blob = Blob(*clip);
    for (auto _ : state) {
        // A new clip on each iteration means every load starts from an empty object.
        MCContentDataBase back;
        benchmark::DoNotOptimize(back.LoadFromBuffer(blob, true));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ClipBytes(*clip)));
}

// This times the same steps as Blob followed by a load, including the copy out of the stream.
void SaveAndLoad(benchmark::State& state, const std::shared_ptr<MCContentDataBase>& clip) {
    for (auto _ : state) {
        wxMemoryOutputStream out;
        clip->SaveToStream(out, true);
        wxMemoryBuffer blob(out.GetLength());
        blob.SetDataLen(out.CopyTo(blob.GetData(), out.GetLength()));
        MCContentDataBase back;
        benchmark::DoNotOptimize(back.LoadFromBuffer(blob, true));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ClipBytes(*clip)));
}

void BM_SaveText1MB(benchmark::State& s) {
    // The clip is built before Save enters its loop, so building it is not timed.
    Save(s, TextClip());
}
void BM_LoadText1MB(benchmark::State& s) {
    Load(s, TextClip());
}
void BM_SaveLoadText1MB(benchmark::State& s) {
    SaveAndLoad(s, TextClip());
}
void BM_SaveBitmap12MB(benchmark::State& s) {
    Save(s, BitmapClip());
}
void BM_LoadBitmap12MB(benchmark::State& s) {
    Load(s, BitmapClip());
}
void BM_SaveLoadBitmap12MB(benchmark::State& s) {
    SaveAndLoad(s, BitmapClip());
}

} // namespace

BENCHMARK(BM_SaveText1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadText1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLoadText1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBitmap12MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBitmap12MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLoadBitmap12MB)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // wxWidgets is initialised before any benchmark runs and stays initialised until main returns.
    wxInitializer init;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
