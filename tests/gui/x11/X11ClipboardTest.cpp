// The X11 clipboard against xclip, a program we did not write, under Xvfb.
// gtest first: Xlib's macros (None, Status) would break its headers.
#include <gtest/gtest.h>

#include "common/ClipboardContract.h"
#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "core/clip/MyClipboardBase.h"
#include "core/clip/StandardClipboardFormats.h"
#include "platform/api/ClipConvert.h"
#include "platform/api/Platform.h"
#include "platform/x11/X11Clipboard.h"

#include <glib.h>
#include <wx/clipbrd.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

#include <sys/resource.h>
#include <wx/timer.h>
#include <zlib.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace qm::platform;
using qm::platform::x11::X11Clipboard;
using qm::test::Subprocess;

namespace {

using Clock = std::chrono::steady_clock;

// Runs the GUI loop for a while, as the program's event loop would.
void Pump(int ms) {
    // Drains every event that is ready without blocking, then sleeps 5 ms, so the loop keeps
    // running until the deadline without spinning the CPU.
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        qm::test::SleepMs(5);
    }
}

// Checks the condition between 10 ms pumps, with the wait scaled by ScaledWaitMs; the last check
// after the deadline still counts a condition that became true during the final pump.
template <typename F> bool PumpUntil(F condition, int ms = 5000) {
    auto end = Clock::now() + std::chrono::milliseconds(qm::test::ScaledWaitMs(ms));
    while (Clock::now() < end) {
        if (condition())
            return true;
        Pump(10);
    }
    return condition();
}

// Each call makes a new temporary directory, so files from earlier calls are never overwritten
// while an xclip still reads them; the path is handed to xclip -i.
std::string WriteTempFile(const Bytes& data) {
    auto path = qm::test::MakeTempDir("clip") / "data";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return path.string();
}

// Copies the characters as raw bytes, with no terminating zero, which is what xclip writes and
// what the format readers compare against.
Bytes B(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// xclip owning the clipboard with one target, in the foreground so the test ends it.
std::unique_ptr<Subprocess> StartOwner(X11Clipboard& cb, const std::string& target, const Bytes& data,
                                       const std::string& selection = "clipboard") {
    // Take the clipboard first, so "not ours any more" means xclip has it.
    cb.Empty();
    // The owner is returned even when the wait fails, so the test still ends the process; EXPECT
    // rather than ASSERT lets the calling test go on and report its own failures.
    auto owner = std::make_unique<Subprocess>(
        std::vector<std::string>{"xclip", "-quiet", "-selection", selection, "-t", target, "-i", WriteTempFile(data)});
    // Both parts are needed: losing ownership alone could mean nobody owns the clipboard, while a
    // non-zero owner window shows that xclip has taken it.
    EXPECT_TRUE(PumpUntil([&] { return !cb.IsOwnedByUs() && cb.GetOwnerWindow() != 0; })) << "xclip took no ownership";
    return owner;
}

// Runs a program to its end while the GUI loop keeps running; its output, nullopt on failure.
std::optional<std::string> RunWhilePumping(const std::vector<std::string>& argv) {
    // Output is read with ReadOutput once the process has ended; a non-zero exit status gives
    // nullopt.
    Subprocess p(argv, true);
    auto end = Clock::now() + qm::test::ScaledWait(std::chrono::seconds(10));
    while (Clock::now() < end) {
        // Waits only 1 ms at a time and pumps in between, because the program may be asking our
        // own clipboard, which is served only while the loop runs.
        if (auto rc = p.Wait(std::chrono::milliseconds(1)))
            return *rc == 0 ? std::optional<std::string>(p.ReadOutput()) : std::nullopt;
        Pump(5);
    }
    // Past the scaled ten-second deadline the run counts as failed.
    return std::nullopt;
}

// Little-endian read: bytes 07 00 00 00 at the offset give 7. The top byte is widened first so the
// 24-bit shift cannot reach the sign bit of an int.
std::uint32_t U32(const Bytes& d, std::size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

// Fills the picture with one colour and makes pixel (0, 0) red, so a reader can tell which row is
// the first; the PNG handler is added only once.
Bytes MakePng(int w, int h) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), 10, 200, 30);
    image.SetRGB(0, 0, 255, 0, 0);
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
    Bytes png(out.GetSize());
    out.CopyTo(png.data(), png.size());
    return png;
}

// Serialises the image to a byte vector in the given file format; a failed save is reported
// through EXPECT_TRUE and still returns whatever was written.
Bytes Encode(const wxImage& image, wxBitmapType type) {
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, type));
    Bytes file(out.GetSize());
    out.CopyTo(file.data(), file.size());
    return file;
}

// Writes the low `bytes` bytes of v most significant first: PutBe(d, 0, 0x1234, 2) stores 12 34.
void PutBe(Bytes& d, std::size_t at, std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k)
        d[at + k] = static_cast<std::uint8_t>(v >> (8 * (bytes - 1 - k)));
}

// Appends a PNG chunk: length, type, data, checksum.
void AppendChunk(Bytes& png, const char* type, const Bytes& data) {
    // Reserves 8 bytes for the length and the type, appends the data, then 4 bytes for the
    // checksum; the CRC covers type and data but not the length, as PNG requires.
    std::size_t at = png.size();
    png.resize(at + 8);
    PutBe(png, at, static_cast<std::uint32_t>(data.size()), 4);
    std::copy(type, type + 4, png.begin() + static_cast<std::ptrdiff_t>(at) + 4);
    png.insert(png.end(), data.begin(), data.end());
    png.resize(png.size() + 4);
    uLong crc = crc32(0, png.data() + at + 4, static_cast<uInt>(4 + data.size()));
    PutBe(png, png.size() - 4, static_cast<std::uint32_t>(crc), 4);
}

// A complete black-and-white PNG of w x h: every row is there, but rows of one colour pack 1000 to 1 (26000 x
// 26000 takes about 82 kB, and decodes into 2 GB of colour pixels).
Bytes BlankPng(std::uint32_t w, std::uint32_t h) {
    // The PNG file signature.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The 13-byte IHDR holds width, height, bit depth, colour type and three zero method fields;
    // leaving the colour type zero makes the picture greyscale.
    Bytes header(13, 0);
    PutBe(header, 0, w, 4);
    PutBe(header, 4, h, 4);
    header[8] = 1; // one bit per pixel, grey, no interlacing
    AppendChunk(png, "IHDR", header);
    // Each row is one filter byte followed by ceil(w / 8) pixel bytes, all zero: for w = 26000
    // that is 1 + 3250 = 3251 bytes per row.
    Bytes row(1 + (w + 7) / 8, 0), data, buffer(1 << 16);
    z_stream zs{};
    deflateInit(&zs, Z_BEST_SPEED);
    // Runs h + 1 passes: rows 0 to h - 1 are fed without flushing, and the extra pass feeds
    // nothing and finishes the stream with Z_FINISH.
    for (std::uint32_t y = 0; y <= h; ++y) {
        zs.next_in = row.data();
        zs.avail_in = y < h ? static_cast<uInt>(row.size()) : 0;
        do {
            zs.next_out = buffer.data();
            zs.avail_out = static_cast<uInt>(buffer.size());
            deflate(&zs, y < h ? Z_NO_FLUSH : Z_FINISH);
            // Keeps only what deflate wrote into the 64 kB buffer; the loop repeats while the
            // buffer came back completely full.
            data.insert(data.end(), buffer.begin(), buffer.end() - zs.avail_out);
        } while (zs.avail_out == 0);
    }
    // Releases the zlib state before the compressed stream is wrapped into a single IDAT chunk.
    deflateEnd(&zs);
    AppendChunk(png, "IDAT", data);
    AppendChunk(png, "IEND", {});
    return png;
}

// A real small JPEG whose frame header claims w x h: the decoder fills in the missing rows.
Bytes JpegClaiming(std::uint16_t w, std::uint16_t h) {
    // Encodes a real 16 x 16 JPEG, then walks its segments from just after the start marker,
    // stepping 2 plus the big-endian segment length.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    Bytes jpeg = Encode(wxImage(16, 16), wxBITMAP_TYPE_JPEG);
    for (std::size_t pos = 2; pos + 9 < jpeg.size(); pos += 2 + ((jpeg[pos + 2] << 8) | jpeg[pos + 3])) {
        // Markers C0 to C2 are the baseline, extended and progressive frame headers; after marker
        // and length come the precision byte, then the height at +5 and the width at +7.
        if (jpeg[pos + 1] >= 0xC0 && jpeg[pos + 1] <= 0xC2) {
            PutBe(jpeg, pos + 5, h, 2);
            PutBe(jpeg, pos + 7, w, 2);
            return jpeg;
        }
    }
    // If no frame header turns up, the test fails and the unchanged file is returned.
    ADD_FAILURE() << "no frame header in the encoded JPEG";
    return jpeg;
}

// Resident memory now, in kB.
long ResidentKb() {
    // The first two fields of statm are total and resident pages; with 4096-byte pages, 1000
    // resident pages give 4000 kB. A file that cannot be read or parsed gives 0.
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The process's peak resident memory in kB (getrusage); StartPeak lowers it to what is resident now where the
// kernel allows, so the peak seen afterwards is the test's own.
long PeakKb() {
    // On Linux ru_maxrss is already in kB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Writing 5 to clear_refs resets the peak resident size to the current one; taking the maximum
// keeps the baseline correct whether or not the kernel allowed the reset.
long StartPeak() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    return std::max(ResidentKb(), PeakKb());
}

} // namespace

// A UTF8_STRING target is offered as CF_UNICODETEXT alone, and its bytes come back as the
// converted UTF-8 text.
TEST(X11Clipboard, ReadsUtf8TextFromXclip) {
    X11Clipboard cb("CLIPBOARD");
    const std::string text = "Gr\xC3\xBC\xC3\x9F"
                             "e, \xE2\x82\xAC"
                             "uro\nzweite Zeile \xF0\x9F\x98\x80";
    auto owner = StartOwner(cb, "UTF8_STRING", B(text));
    ASSERT_TRUE(cb.Open());
    EXPECT_EQ(cb.GetFormatNames(), std::vector<std::string>{"CF_UNICODETEXT"});
    auto data = cb.ReadFormat("CF_UNICODETEXT", 1 << 20);
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, Utf8ToUnicodeText(text));
    cb.Close();
}

// A text/html target is read as HTML Format; the offsets in its header must cut out exactly the
// fragment that xclip offered.
TEST(X11Clipboard, ReadsHtmlWithAHeaderThatPointsAtTheFragment) {
    X11Clipboard cb("CLIPBOARD");
    const std::string html = "<p>caf\xC3\xA9 <b>bold</b></p>";
    auto owner = StartOwner(cb, "text/html", B(html));
    ASSERT_TRUE(cb.Open());
    auto data = cb.ReadFormat("HTML Format", 1 << 20);
    ASSERT_TRUE(data);
    CfHtmlOffsets h;
    ASSERT_TRUE(ParseCfHtmlHeader(*data, h));
    std::string all(data->begin(), data->end());
    EXPECT_EQ(all.substr(h.startFragment, h.endFragment - h.startFragment), html);
}

// File names with a space and with non-ASCII characters check that the URI escaping survives the
// trip into CF_HDROP.
TEST(X11Clipboard, ReadsAUriListAsAFileList) {
    X11Clipboard cb("CLIPBOARD");
    auto dir = qm::test::MakeTempDir("files");
    const std::vector<std::string> files = {(dir / "one two.txt").string(), (dir / "\xC3\xA9t\xC3\xA9.png").string()};
    auto owner = StartOwner(cb, "text/uri-list", B(MakeUriList(files)));
    ASSERT_TRUE(cb.Open());
    auto data = cb.ReadFormat("CF_HDROP", 1 << 20);
    ASSERT_TRUE(data);
    EXPECT_EQ(ReadDropFiles(*data), files);
}

// In the DIB, the width is at offset 4, the height at 8 and the bit count at 14; a positive height
// means the rows are stored bottom-up.
TEST(X11Clipboard, ReadsAPngAsABitmapOfTheRightSize) {
    X11Clipboard cb("CLIPBOARD");
    auto owner = StartOwner(cb, "image/png", MakePng(7, 5));
    ASSERT_TRUE(cb.Open());
    EXPECT_EQ(cb.GetFormatNames(), std::vector<std::string>{"CF_DIB"});
    auto dib = cb.ReadFormat("CF_DIB", 1 << 20);
    ASSERT_TRUE(dib);
    EXPECT_EQ(U32(*dib, 4), 7u);
    EXPECT_EQ(U32(*dib, 8), 5u) << "bottom-up";
    EXPECT_EQ((*dib)[14], 24);
    // The first pixel of the picture is the last row of a bottom-up bitmap: blue, green, red.
    std::size_t lastRow = 40 + 4 * 24;
    EXPECT_EQ((*dib)[lastRow + 2], 255);
    EXPECT_EQ((*dib)[lastRow + 1], 0);
}

// Each case uses a new clipboard with a one-second step time-out; the read must be refused within
// that time-out and the peak memory must grow by less than 16 MB.
TEST(X11Clipboard, PicturesClaimingHugeSizesAreRefusedBeforeDecoding) {
    // Small files of pictures far beyond the per-format cap (40 MB, the program's default): decoded, they would
    // take 1.9 GB and 750 MB, and seconds of the capture.
    const std::size_t cap = 40u << 20;
    const std::chrono::milliseconds timeout(1000);
    struct Case {
        const char* target;
        Bytes file;
    };
    const Case cases[] = {{"image/png", BlankPng(26000, 26000)}, {"image/jpeg", JpegClaiming(16000, 16000)}};
    for (const auto& c : cases) {
        X11Clipboard cb("CLIPBOARD");
        cb.SetStepTimeout(timeout);
        auto owner = StartOwner(cb, c.target, c.file);
        ASSERT_TRUE(cb.Open());
        ASSERT_EQ(cb.GetFormatNames(), std::vector<std::string>{"CF_DIB"}) << c.target;
        // The baseline is taken after the formats are listed, so only the refused read counts
        // toward the growth.
        const long before = StartPeak();
        auto start = Clock::now();
        EXPECT_EQ(cb.ReadFormat("CF_DIB", cap), std::nullopt) << c.target;
        auto elapsed = Clock::now() - start;
        const long grownKb = PeakKb() - before;
        cb.Close();
        EXPECT_LT(elapsed, timeout) << c.target << ": refused within one time-out";
        EXPECT_LT(grownKb, 16 * 1024) << c.target << ": the picture was allocated";
    }
}

// A DIB of 2 x 2 pixels: each row is 6 bytes padded to 8, so 40 + 8 * 2 bytes, with header size
// 40, width 2, height 2, one plane and 24 bits per pixel.
TEST(X11Clipboard, ServesOurClipToOtherProgramsWhileTheLoopRuns) {
    X11Clipboard cb("CLIPBOARD");
    Bytes dib(40 + 8 * 2, 0); // 2x2, 24 bits
    dib[0] = 40;
    dib[4] = 2;
    dib[8] = 2;
    dib[12] = 1;
    dib[14] = 24;
    const std::vector<std::string> files = {"/tmp/a b", "/tmp/c"};
    ASSERT_TRUE(cb.Write({{"CF_UNICODETEXT", Utf8ToUnicodeText("one\r\ntwo \xC3\xA9")},
                          {"HTML Format", WrapCfHtml("<b>one</b>")},
                          {"Rich Text Format", B("{\\rtf1 one}")},
                          {"CF_HDROP", MakeDropFiles(files)},
                          {"CF_DIB", dib},
                          {"Clipboard Viewer Ignore", {}, true},
                          {"ExcludeClipboardContentFromMonitorProcessing", {}, true}}));

    // The timer ticks every 5 ms, so a count above zero shows that other events were handled while
    // xclip was being served.
    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++ticks; });
    timer.Start(5);

    auto targets = RunWhilePumping({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"});
    ASSERT_TRUE(targets);
    // Each name is searched with its trailing newline, so "text/plain" cannot match inside
    // "text/plain;charset=utf-8".
    for (const char* t : {"UTF8_STRING", "text/plain;charset=utf-8", "TEXT", "STRING", "text/plain", "text/html",
                          "text/rtf", "application/rtf", "text/uri-list", "x-special/gnome-copied-files", "image/png",
                          "image/bmp", "Clipboard Viewer Ignore", "ExcludeClipboardContentFromMonitorProcessing"})
        EXPECT_NE(targets->find(std::string(t) + "\n"), std::string::npos) << t;

    // The written text used CRLF; other programs receive plain LF line breaks.
    EXPECT_EQ(RunWhilePumping({"xclip", "-o", "-selection", "clipboard"}), "one\ntwo \xC3\xA9");
    EXPECT_EQ(RunWhilePumping({"xclip", "-o", "-selection", "clipboard", "-t", "text/html"}), "<b>one</b>");
    // The GNOME list begins with a "copy" line, and the space in the file name is percent-encoded.
    EXPECT_EQ(RunWhilePumping({"xclip", "-o", "-selection", "clipboard", "-t", "x-special/gnome-copied-files"}),
              "copy\nfile:///tmp/a%20b\nfile:///tmp/c");
    auto png = RunWhilePumping({"xclip", "-o", "-selection", "clipboard", "-t", "image/png"});
    ASSERT_TRUE(png);
    wxMemoryInputStream in(png->data(), png->size());
    wxImage image(in, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetSize(), wxSize(2, 2));
    // The five xclip runs that produced the answers above set this lower bound.
    EXPECT_GE(cb.GetRequestCount(), 4u);
    EXPECT_GT(ticks, 0) << "other events kept running";
    EXPECT_TRUE(cb.IsOwnedByUs());
}

// The PRIMARY selection is served in the same way and read by xclip from that selection.
TEST(X11Clipboard, WritesThePrimarySelectionOnRequest) {
    X11Clipboard primary("PRIMARY");
    ASSERT_TRUE(primary.Write({{"CF_UNICODETEXT", Utf8ToUnicodeText("for the terminal")}}));
    EXPECT_EQ(RunWhilePumping({"xclip", "-o", "-selection", "primary"}), "for the terminal");
}

// Each line carries its own offset, so a lost or reordered chunk changes the text; the loop ends
// at 5 MiB or just past it.
TEST(X11Clipboard, LargeTextArrivesCompleteAndTheCapDropsIt) {
    X11Clipboard cb("CLIPBOARD");
    std::string text;
    text.reserve(5 << 20);
    while (text.size() < (5u << 20))
        text += "line " + std::to_string(text.size()) + " \xC3\xA4\n";
    auto owner = StartOwner(cb, "UTF8_STRING", B(text));

    ASSERT_TRUE(cb.Open());
    auto data = cb.ReadFormat("CF_UNICODETEXT", 40u << 20);
    ASSERT_TRUE(data);
    EXPECT_EQ(UnicodeTextToUtf8(*data), text);
    cb.Close();

    // The owner announces the size first: above the cap the transfer is never started.
    ASSERT_TRUE(cb.Open());
    // With a 1 MiB cap the same 5 MiB text is refused.
    EXPECT_EQ(cb.ReadFormat("CF_UNICODETEXT", 1 << 20), std::nullopt) << "above the cap";
    cb.Close();
}

TEST(X11Clipboard, ALargeTextRefusedAtTheCapLeavesXclipServingOthers) {
    X11Clipboard cb("CLIPBOARD");
    cb.Empty();
    // xclip in its usual mode: it forks and serves the clipboard until another program takes it.
    std::string text(5u << 20, 'x');
    // Without -quiet, the xclip that was started exits with 0 once its forked copy owns the
    // clipboard.
    auto xclip = Subprocess({"xclip", "-selection", "clipboard", "-i", WriteTempFile(B(text))});
    ASSERT_EQ(xclip.Wait(std::chrono::seconds(10)), 0);
    ASSERT_TRUE(PumpUntil([&] { return !cb.IsOwnedByUs() && cb.GetOwnerWindow() != 0; }));

    ASSERT_TRUE(cb.Open());
    // 100 kB is far below the 5 MiB text, so the read is refused.
    EXPECT_EQ(cb.ReadFormat("CF_UNICODETEXT", 100 * 1024), std::nullopt) << "above the cap";
    cb.Close();
    auto start = Clock::now();
    auto targets =
        qm::test::RunCommand({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"}, std::chrono::seconds(5));
    ASSERT_TRUE(targets) << "xclip still waits for the abandoned transfer";
    EXPECT_NE(targets->find("UTF8_STRING"), std::string::npos);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2.0);
    // Taking the clipboard back makes the forked xclip give up.
    cb.Empty();
}

TEST(X11Clipboard, SilentOwnerCostsOnlyTheTimeOut) {
    X11Clipboard cb("CLIPBOARD");
    auto owner = StartOwner(cb, "UTF8_STRING", B("hello"));
    // SIGSTOP freezes xclip, so it answers no request.
    owner->Signal(SIGSTOP);
    auto start = Clock::now();
    ASSERT_TRUE(cb.Open());
    EXPECT_TRUE(cb.GetFormatNames().empty());
    EXPECT_EQ(cb.ReadFormat("CF_UNICODETEXT", 100), std::nullopt);
    cb.Close();
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_LT(elapsed, 3000) << "a hang, not a time-out";
    // SIGCONT resumes xclip so the test can end it.
    owner->Signal(SIGCONT);
}

TEST(X11Clipboard, OwnerThatStallsMidwayIsGivenUpOnce) {
    X11Clipboard cb("CLIPBOARD");
    // A 300 ms step time-out keeps both failed reads short.
    cb.SetStepTimeout(std::chrono::milliseconds(300));
    auto owner = StartOwner(cb, "text/html", B("<p>x</p>"));
    ASSERT_TRUE(cb.Open());
    ASSERT_EQ(cb.GetFormatNames(), std::vector<std::string>{"HTML Format"});
    owner->Signal(SIGSTOP);
    auto start = Clock::now();
    EXPECT_EQ(cb.ReadFormat("HTML Format", 100), std::nullopt);
    EXPECT_EQ(cb.ReadFormat("HTML Format", 100), std::nullopt);
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_LT(elapsed, 1500) << "the second read must not wait again";
    cb.Close();
    owner->Signal(SIGCONT);
}

TEST(X11Clipboard, PasswordManagerHintIsTheExclusionMarker) {
    X11Clipboard cb("CLIPBOARD");
    auto owner = StartOwner(cb, "x-kde-passwordManagerHint", B("secret"));
    // The password-manager target alone is enough to make the exclusion marker appear.
    EXPECT_TRUE(cb.HasFormat("ExcludeClipboardContentFromMonitorProcessing"));
}

TEST(X11Clipboard, OneNotificationPerOutsideChange) {
    X11Clipboard cb("CLIPBOARD");
    std::vector<ClipboardChange> changes;
    // The listener collects each notification so the number of changes can be counted.
    cb.SetChangeListener([&](const ClipboardChange& c) { changes.push_back(c); });
    cb.Empty();
    ASSERT_TRUE(PumpUntil([&] { return !changes.empty(); }));
    // The pause lets late notifications of our own Empty arrive before the list is cleared.
    Pump(200);
    changes.clear();

    Subprocess owner({"xclip", "-quiet", "-selection", "clipboard", "-i", WriteTempFile(B("outside"))});
    ASSERT_TRUE(PumpUntil([&] { return !changes.empty(); }));
    Pump(300);
    // After 300 ms more, exactly one notification must be there, so one outside change was not
    // reported twice.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(changes[0].ours);
    EXPECT_EQ(changes[0].owner, cb.GetOwnerWindow());

    ASSERT_TRUE(cb.Write({{"CF_UNICODETEXT", Utf8ToUnicodeText("inside")}}));
    ASSERT_TRUE(PumpUntil([&] { return changes.size() >= 2; }));
    Pump(300);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_TRUE(changes[1].ours);
}

TEST(X11Clipboard, HoldsItsWriteOnlyUntilAnotherWriterTakesTheClipboard) {
    X11Clipboard cb("CLIPBOARD");
    ASSERT_TRUE(cb.Write({{"CF_UNICODETEXT", Utf8ToUnicodeText("ours")}}));
    // HoldsOwnWrite says our own Write still owns the clipboard.
    EXPECT_TRUE(cb.HoldsOwnWrite());
    // Another program: the server knows before our loop has heard of it.
    Subprocess owner({"xclip", "-quiet", "-selection", "clipboard", "-i", WriteTempFile(B("theirs"))});
    // WaitUntil does not pump the loop, so the answer must come from the server.
    EXPECT_TRUE(qm::test::WaitUntil([&] { return !cb.HoldsOwnWrite(); }, std::chrono::seconds(5)));

    // Another writer of this process.
    ASSERT_TRUE(cb.Write({{"CF_UNICODETEXT", Utf8ToUnicodeText("ours again")}}));
    EXPECT_TRUE(cb.HoldsOwnWrite());
    ASSERT_TRUE(wxTheClipboard->Open());
    ASSERT_TRUE(wxTheClipboard->SetData(new wxTextDataObject("from a window")));
    wxTheClipboard->Close();
    Pump(50);
    // A wx window of this process took the clipboard: the process still owns it, but no longer
    // through our write.
    EXPECT_TRUE(cb.IsOwnedByUs());
    EXPECT_FALSE(cb.HoldsOwnWrite());
}

TEST(X11Clipboard, ReplacesItsOwnWriteOnlyWhileItStillHoldsIt) {
    X11Clipboard cb("CLIPBOARD");
    ASSERT_TRUE(cb.Write({{"CF_UNICODETEXT", Utf8ToUnicodeText("ours")}}));
    // A replacement is accepted while our write is still held, and other programs read the
    // replaced text.
    ASSERT_TRUE(cb.ReplaceOwnWrite({{"CF_UNICODETEXT", Utf8ToUnicodeText("put back")}}));
    EXPECT_TRUE(cb.HoldsOwnWrite());
    EXPECT_EQ(RunWhilePumping({"xclip", "-o", "-selection", "clipboard"}), "put back");

    Subprocess owner({"xclip", "-quiet", "-selection", "clipboard", "-i", WriteTempFile(B("theirs"))});
    ASSERT_TRUE(qm::test::WaitUntil([&] { return !cb.HoldsOwnWrite(); }, std::chrono::seconds(5)));
    // Once xclip has taken the clipboard, the replacement is refused and xclip's text stays.
    EXPECT_FALSE(cb.ReplaceOwnWrite({{"CF_UNICODETEXT", Utf8ToUnicodeText("too late")}}));
    EXPECT_FALSE(cb.IsOwnedByUs());
    EXPECT_EQ(RunWhilePumping({"xclip", "-o", "-selection", "clipboard"}), "theirs");
}

TEST(X11Clipboard, KeepsTheBackendContract) {
    X11Clipboard cb("CLIPBOARD");
    // The shared contract runs on both selections, pumping for 200 ms wherever it has to wait.
    qm::test::CheckClipboardContract(cb, [] { Pump(200); });
    X11Clipboard primary("PRIMARY");
    qm::test::CheckClipboardContract(primary, [] { Pump(200); });
}

TEST(X11Clipboard, ClipboardAccessRoundTripsThroughOtherPrograms) {
    ASSERT_TRUE(SetClipboardText(wxString::FromUTF8("erste\r\nzweite \xC3\xA9")));
    // Read back from our own data without asking the X server; xclip then sees LF line breaks.
    EXPECT_EQ(GetClipboardText(), wxString::FromUTF8("erste\r\nzweite \xC3\xA9")) << "answered from memory";
    EXPECT_EQ(RunWhilePumping({"xclip", "-o", "-selection", "clipboard"}), "erste\nzweite \xC3\xA9");

    // StartOwner works on the platform's own clipboard, so GetClipboardText next reads xclip's
    // text through it.
    auto* cb = dynamic_cast<X11Clipboard*>(GetPlatform().GetClipboard());
    ASSERT_NE(cb, nullptr);
    auto owner = StartOwner(*cb, "UTF8_STRING",
                            B("von au\xC3\x9F"
                              "en"));
    EXPECT_EQ(GetClipboardText(), wxString::FromUTF8("von au\xC3\x9F"
                                                     "en"));
    MyClipboardBase access;
    EXPECT_TRUE(access.IsFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(access.IsOwnedByUs());

    // An inner object that opened the clipboard again and then closed it must leave the outer one
    // still open.
    MyClipboardBase outer(nullptr, true);
    { MyClipboardBase inner(nullptr, true); }
    EXPECT_EQ(outer.EnumFormats(), std::vector<std::uint32_t>{CF_UNICODETEXT}) << "still open after an inner close";
}

TEST(X11Clipboard, ContentOfAnotherWidgetOfOursIsReadInProcess) {
    X11Clipboard cb("CLIPBOARD");
    cb.Empty();
    ASSERT_TRUE(wxTheClipboard->Open());
    ASSERT_TRUE(wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8("aus dem Fenster \xC3\xA9"))));
    wxTheClipboard->Close();
    Pump(50);
    // The wx clipboard of this process owns the selection, so our clipboard counts it as ours.
    EXPECT_TRUE(cb.IsOwnedByUs());
    auto start = Clock::now();
    ASSERT_TRUE(cb.Open());
    auto text = cb.ReadFormat("CF_UNICODETEXT", 1000);
    cb.Close();
    // The read must finish within a second, so it cannot have waited on the loop, which is not
    // pumped here.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 1000)
        << "asking ourselves over X would wait for our own event loop";
    ASSERT_TRUE(text);
    EXPECT_EQ(UnicodeTextToUtf8(*text), "aus dem Fenster \xC3\xA9");
}
