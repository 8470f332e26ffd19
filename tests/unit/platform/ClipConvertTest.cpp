/*
 * Tests the conversions between desktop clipboard data and the Windows-style formats the rest of
 * the code stores: UTF-8 and UTF-16 text, HTML with its offset header, URI lists and DROPFILES
 * blocks, BMP files and DIBs, and picture headers read for their size. It also checks how the
 * owner's offered targets are mapped to format names, and back again. Each test feeds hand-built
 * byte buffers to the functions in ClipConvert.h. It then compares the exact output bytes or
 * strings, including what comes back on truncated or malformed input.
 */
#include "platform/api/ClipConvert.h"

#include <gtest/gtest.h>

using namespace qm::platform;

namespace {
// Copies a string's bytes into a Bytes buffer one for one, so tests can write binary data as
// string literals; S below does the reverse.
Bytes B(std::string_view s) {
    return Bytes(s.begin(), s.end());
}
std::string S(const Bytes& b) {
    return std::string(b.begin(), b.end());
}
} // namespace

// UTF-16 output is little-endian and always ends in a two-byte NUL, which is why even the empty
// string becomes {0, 0}. U+1F600 is split into the pair D83D DE00, each unit stored low byte
// first.
TEST(ClipConvert, TextRoundTripsBetweenUtf8AndUtf16) {
    struct Case {
        std::string utf8;
        Bytes utf16;
    };
    const Case cases[] = {
        {"", {0, 0}},
        {"a", {'a', 0, 0, 0}},
        {"\xC3\xA9", {0xE9, 0, 0, 0}},                        // é
        {"\xE2\x82\xAC", {0xAC, 0x20, 0, 0}},                 // €
        {"\xF0\x9F\x98\x80", {0x3D, 0xD8, 0x00, 0xDE, 0, 0}}, // a surrogate pair
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToUnicodeText(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(UnicodeTextToUtf8(c.utf16), c.utf8);
    }
}

TEST(ClipConvert, TextReadersStayInsideTheData) {
    // Stops at the first NUL unit, ignores an odd last byte, replaces lone surrogates and bad UTF-8.
    EXPECT_EQ(UnicodeTextToUtf8({'a', 0, 0, 0, 'b', 0}), "a");
    // The odd third byte cannot form a unit and is not read.
    EXPECT_EQ(UnicodeTextToUtf8({'a', 0, 'b'}), "a");
    // The unit 0xD800 is a high surrogate with no low one after it, so it becomes U+FFFD, three
    // bytes in UTF-8.
    EXPECT_EQ(UnicodeTextToUtf8({0x00, 0xD8}), "\xEF\xBF\xBD");
    EXPECT_EQ(UnicodeTextToUtf8({}), "");
    // The invalid byte 0xFF becomes U+FFFD, which is stored as FD FF; the "a" after it still
    // converts.
    EXPECT_EQ(Utf8ToUnicodeText("\xFF"
                                "a"),
              (Bytes{0xFD, 0xFF, 'a', 0, 0, 0}));
    EXPECT_EQ(Utf8ToUnicodeText("\xE2\x82"), (Bytes{0xFD, 0xFF, 0, 0})) << "a truncated sequence is one error";
    // 0xE9 alone is not valid UTF-8, so the text is read as Latin-1 and é comes out as C3 A9.
    EXPECT_EQ(GuessTextToUtf8("caf\xE9"), "caf\xC3\xA9") << "Latin-1 when not UTF-8";
    // Only CR LF pairs are joined into LF; a lone CR is kept.
    EXPECT_EQ(ToLfLineEnds("a\r\nb\rc\n"), "a\nb\rc\n");
}

TEST(ClipConvert, BrokenUtf8TextKeepsItsValidPartsAndLatin1StaysLatin1) {
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    // When latin1 is true, the input has no valid multi-byte sequence at all, so RepairUtf8Text
    // reads it as Latin-1 instead of replacing bytes.
    struct Case {
        const char* what;
        std::string bytes;
        std::string expected;
        bool latin1 = false;
    } cases[] = {
        {"valid", "na\xC3\xAFve caf\xC3\xA9 \xE2\x80\x94", "na\xC3\xAFve caf\xC3\xA9 \xE2\x80\x94"},
        {"one stray byte", "na\xC3\xAFve caf\xC3\xA9 \xE2\x80\x94\xFF", "na\xC3\xAFve caf\xC3\xA9 \xE2\x80\x94" + r},
        {"overlong slash",
         "a\xC0\xAF"
         "b",
         "a" + r + r + "b"},
        {"overlong three-byte form", "\xE0\x80\xAF.", r + r + r + "."},
        {"lone surrogate", "x\xED\xA0\x80y", "x" + r + r + r + "y"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"cut short before ASCII",
         "\xC3\xA9\xE2\x82"
         "a",
         "\xC3\xA9" + r + "a"},
        {"cut short at the end", "\xC3\xA9\xF0\x9F\x98", "\xC3\xA9" + r},
        {"Latin-1 alone", "caf\xE9 cr\xE8me", "caf\xC3\xA9 cr\xC3\xA8me", true},
        {"ASCII", "plain", "plain"},
    };
    // A valid prefix cut short counts as one error; E2 82 before "a" gives one U+FFFD. A byte that
    // cannot continue the sequence started before it is replaced on its own. So the overlong C0 AF
    // gives two, E0 80 AF gives three, the surrogate ED A0 80 gives three and F4 90 80 80 gives
    // four.
    for (const auto& c : cases) {
        EXPECT_EQ(RepairUtf8Text(c.bytes), c.expected) << c.what;
        // The UTF-16 conversion of UTF-8 replaces the same sequences.
        if (!c.latin1) {
            // The Latin-1 cases are skipped because the UTF-16 conversion replaces such bytes
            // rather than reading them as Latin-1.
            EXPECT_EQ(UnicodeTextToUtf8(Utf8ToUnicodeText(c.bytes)), c.expected) << c.what;
        }
    }
}

// The header offsets are byte offsets into the returned data. The fragment's two-byte ü and ß make
// sure bytes are counted, not characters.
TEST(ClipConvert, HtmlHeaderOffsetsPointAtTheFragment) {
    const std::string fragment = "<b>Gr\xC3\xBC\xC3\x9F"
                                 "e</b>";
    for (std::string url : {"", "https://example.org/a?b=1"}) {
        Bytes data = WrapCfHtml(fragment, url);
        // The wrapped data ends in a NUL byte.
        ASSERT_EQ(data.back(), 0);
        CfHtmlOffsets h;
        ASSERT_TRUE(ParseCfHtmlHeader(data, h));
        std::string text = S(data);
        // The fragment runs from startFragment up to, but not including, endFragment.
        EXPECT_EQ(text.substr(h.startFragment, h.endFragment - h.startFragment), fragment);
        EXPECT_EQ(text.substr(h.startHtml, 6), "<html>");
        EXPECT_EQ(text.substr(h.endHtml - 7, 7), "</html>");
        EXPECT_EQ(h.sourceUrl, url);
        EXPECT_EQ(UnwrapCfHtml(data), fragment);
    }
    EXPECT_EQ(UnwrapCfHtml(WrapCfHtml("x", "http://a\r\nEndFragment:0")), "x") << "a URL cannot inject header lines";
}

// When the header's offsets cannot be used, UnwrapCfHtml finds the fragment between the
// StartFragment and EndFragment comment markers instead.
TEST(ClipConvert, HtmlUnwrapFallsBackOnBrokenHeaders) {
    const std::string body = "<html><body><!--StartFragment-->frag<!--EndFragment--></body></html>";
    // Both offsets lie past the end of the data, so the markers are used.
    EXPECT_EQ(UnwrapCfHtml(B("Version:0.9\r\nStartFragment:9999\r\nEndFragment:99999\r\n" + body)), "frag");
    // The start offset (50) comes after the end offset (10), so the markers are used here too.
    EXPECT_EQ(UnwrapCfHtml(B("Version:0.9\r\nStartFragment:50\r\nEndFragment:10\r\n" + body)), "frag");
    EXPECT_EQ(UnwrapCfHtml(B("<p>plain</p>")), "<p>plain</p>") << "no header at all";
    // The FF FE byte order mark makes the rest be read as little-endian UTF-16.
    EXPECT_EQ(SelectionHtmlToUtf8({0xFF, 0xFE, '<', 0, 'p', 0, '>', 0}), "<p>") << "UTF-16 with BOM";
}

TEST(ClipConvert, UriListsBecomeFileLists) {
    auto paths = ParseUriList("# comment\r\nfile:///tmp/a%20b.txt\r\nhttp://example.org/x\r\n"
                              "file://localhost/tmp/%C3%A9\r\nfile://otherhost/x\r\nfile:///bad%zz\r\n",
                              false);
    // The comment line, the http URI, the non-local host, and the one with the invalid escape %zz
    // are all dropped. "localhost" counts as local, and %20 and %C3%A9 are decoded.
    EXPECT_EQ(paths, (std::vector<std::string>{"/tmp/a b.txt", "/tmp/\xC3\xA9"}));
    // With the second argument true, the first line ("copy") is not read as a URI; bare LF line
    // ends are accepted.
    EXPECT_EQ(ParseUriList("copy\nfile:///one\nfile:///two", true), (std::vector<std::string>{"/one", "/two"}));
    EXPECT_EQ(ParseUriList("file:///nul%00x", false), std::vector<std::string>{}) << "no NUL inside a path";

    // The space, "#", "%" and non-ASCII bytes in these names have to be escaped by MakeUriList for
    // the list to read back unchanged.
    const std::vector<std::string> files = {"/tmp/a b#1.txt", "/home/\xC3\xA9t\xC3\xA9/%x"};
    EXPECT_EQ(ParseUriList(MakeUriList(files), false), files);
    Bytes drop = MakeDropFiles(files);
    // Byte 0 is the offset of the names (20, just past the header), and byte 16 is the wide-names
    // flag.
    ASSERT_EQ(drop[0], 20);
    ASSERT_EQ(drop[16], 1) << "wide names";
    EXPECT_EQ(ReadDropFiles(drop), files);
}

TEST(ClipConvert, DropFilesReaderRejectsMalformedData) {
    // Ten bytes cannot hold the 20-byte header.
    EXPECT_FALSE(ReadDropFiles(Bytes(10, 0)));
    Bytes badOffset(24, 0);
    // The names offset of 200 points past the 24 bytes of data.
    badOffset[0] = 200;
    EXPECT_FALSE(ReadDropFiles(badOffset));
    // Narrow names, and a wide list without its final terminator, stay inside the data.
    Bytes narrow(20, 0);
    // The offset points just past the header, and the wide flag stays zero, so the names are read
    // as single bytes.
    narrow[0] = 20;
    for (char c : std::string("/a\0/b\0\0", 7))
        narrow.push_back(static_cast<std::uint8_t>(c));
    EXPECT_EQ(ReadDropFiles(narrow), (std::vector<std::string>{"/a", "/b"}));
    Bytes cut = MakeDropFiles({"/abc"});
    // MakeDropFiles({"/abc"}) gives 20 + 10 + 2 = 32 bytes. Cutting 5 leaves 7 name bytes: three
    // whole units "/ab" and one odd byte, which is not read.
    cut.resize(cut.size() - 5);
    EXPECT_EQ(ReadDropFiles(cut), (std::vector<std::string>{"/ab"}));
}

TEST(ClipConvert, BmpFilesAndDibsConvertBothWays) {
    // A 2x1 24-bit DIB: header, then one padded row.
    Bytes dib(40 + 8, 0);
    // Header size, then width at 4, height at 8, planes at 12 and bit count at 14, little-endian.
    dib[0] = 40;
    dib[4] = 2;
    dib[8] = 1;
    dib[12] = 1;
    dib[14] = 24;
    dib[40] = 0xFF;
    auto bmp = DibToBmpFile(dib);
    ASSERT_TRUE(bmp);
    EXPECT_EQ((*bmp)[0], 'B');
    // A 14-byte file header plus the 40-byte info header puts the bits at offset 54.
    EXPECT_EQ((*bmp)[10], 54) << "bits right after the headers";
    EXPECT_EQ(BmpFileToDib(*bmp), dib);

    // A gap between the headers and the bits is closed.
    Bytes gapped = *bmp;
    // Six filler bytes go in before the bits, and the bits offset at byte 10 is moved to 60 to
    // match.
    gapped.insert(gapped.begin() + 54, 6, 0xEE);
    gapped[10] = 60;
    EXPECT_EQ(BmpFileToDib(gapped), dib);

    Bytes palette(40, 0);
    palette[0] = 40;
    // An 8-bit DIB with no colour count set expects a 256-entry palette, which these 40 bytes do
    // not hold.
    palette[14] = 8; // 256 colours announced but missing
    EXPECT_FALSE(GetDibBitsOffset(palette));
    // All twelve bytes are zero, so the header size is zero too.
    EXPECT_FALSE(DibToBmpFile(Bytes(12, 0)));
    EXPECT_FALSE(BmpFileToDib(B("BMxx")));
}

namespace {

// Writes the low `bytes` bytes of v big-endian from index `at`. It does not grow d, so the room
// must already be there.
void PutBe(Bytes& d, std::size_t at, std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k)
        d[at + k] = static_cast<std::uint8_t>(v >> (8 * (bytes - 1 - k)));
}

// The signature and IHDR of a PNG (the chunk's checksum is not looked at); nothing after it.
Bytes PngHead(std::uint32_t w, std::uint32_t h, std::uint8_t colourType = 2) {
    Bytes d = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Room for the 13 IHDR data bytes and the 4-byte checksum. Width and height go big-endian at
    // offsets 16 and 20.
    d.resize(d.size() + 13 + 4, 0);
    PutBe(d, 16, w, 4);
    PutBe(d, 20, h, 4);
    // Bit depth 8; colour type 2 reads as 24 bits and 6 as 32 bits in the tests below.
    d[24] = 8;
    d[25] = colourType;
    return d;
}

// SOI, one segment of `marker` with `payload`, then a frame header (SOF of `sof`) of w x h, then a scan start.
Bytes JpegHead(std::uint16_t w, std::uint16_t h, std::uint8_t sof = 0xC0, std::uint8_t marker = 0xE0,
               std::size_t payload = 14) {
    // A segment's length counts its own two length bytes, hence payload + 2.
    Bytes d = {0xFF, 0xD8, 0xFF, marker, 0, 0};
    PutBe(d, 4, static_cast<std::uint32_t>(payload + 2), 2);
    d.resize(d.size() + payload, 0);
    // Frame header: length 11, precision 8, height at offset 5, width at offset 7, then a single
    // component.
    Bytes frame = {0xFF, sof, 0, 11, 8, 0, 0, 0, 0, 1, 1, 0x11, 0};
    PutBe(frame, 5, h, 2);
    PutBe(frame, 7, w, 2);
    d.insert(d.end(), frame.begin(), frame.end());
    d.insert(d.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0});
    return d;
}

// Takes its argument by value, so the buffer passed in is left as it was.
Bytes Cut(Bytes d, std::size_t size) {
    d.resize(size);
    return d;
}

// An Exif segment holding a thumbnail with a frame header of its own (99 x 99) before the real one (7 x 9).
Bytes ExifJpeg() {
    // The 40-byte payload covers bytes 6 to 45. A reader that skips the whole segment by its
    // length never sees the thumbnail's frame header written at byte 16.
    Bytes d = JpegHead(7, 9, 0xC0, 0xE1, 40);
    const std::uint8_t thumbnail[] = {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0, 99, 0, 99, 1, 1, 0x11, 0};
    std::copy(std::begin(thumbnail), std::end(thumbnail), d.begin() + 16);
    return d;
}

// Writes a 14-byte file header and a 40-byte info header. Width is at 18, height at 22 (both
// little-endian) and the bit count is at 28.
Bytes BmpHead(std::int32_t w, std::int32_t h, std::uint16_t bits = 24) {
    Bytes d(14 + 40, 0);
    d[0] = 'B';
    d[1] = 'M';
    d[14] = 40;
    for (int k = 0; k < 4; ++k) {
        // A negative height is stored as its two's-complement bytes.
        d[18 + k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(w) >> (8 * k));
        d[22 + k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(h) >> (8 * k));
    }
    d[28] = static_cast<std::uint8_t>(bits);
    return d;
}

} // namespace

TEST(ClipConvert, PictureSizeIsReadFromTheFileHeader) {
    struct Case {
        const char* what;
        Bytes file;
        const char* type;
        std::uint32_t w, h;
        unsigned bits;
    };
    // Width and height up to 0xFFFFFFFF are accepted from a PNG; a negative BMP height is reported
    // as its absolute value.
    const Case good[] = {
        {"PNG", PngHead(26000, 26000), "image/png", 26000, 26000, 24},
        {"PNG with alpha", PngHead(3, 2, 6), "image/png", 3, 2, 32},
        {"largest PNG", PngHead(0xFFFFFFFF, 0xFFFFFFFF), "image/png", 0xFFFFFFFF, 0xFFFFFFFF, 24},
        {"JPEG", JpegHead(16000, 16000), "image/jpeg", 16000, 16000, 24},
        {"progressive JPEG", JpegHead(640, 480, 0xC2), "image/jpeg", 640, 480, 24},
        {"JPEG after Exif", ExifJpeg(), "image/jpeg", 7, 9, 24},
        {"BMP", BmpHead(5, 4), "image/bmp", 5, 4, 24},
        {"top-down BMP", BmpHead(5, -4, 8), "image/bmp", 5, 4, 8},
    };
    for (const auto& c : good) {
        auto h = ReadImageFileHeader(c.file, c.type);
        ASSERT_TRUE(h) << c.what;
        EXPECT_EQ(h->width, c.w) << c.what;
        EXPECT_EQ(h->height, c.h) << c.what;
        EXPECT_EQ(h->bitCount, c.bits) << c.what;
    }

    // ExifJpeg() is 6 + 40 + 13 + 10 = 69 bytes. Cutting 20 leaves 49, only 3 bytes of the real
    // frame header, so the thumbnail's 99 x 99 must not be reported in its place.
    Bytes thumbnailOnly = Cut(ExifJpeg(), ExifJpeg().size() - 20); // cut inside the real frame header
    Bytes jpegZeroHeight = JpegHead(7, 0);
    // A scan start with length 2 comes before any frame header.
    Bytes scanFirst = {0xFF, 0xD8, 0xFF, 0xDA, 0, 2, 0xFF, 0xC0, 0, 11, 8, 0, 1, 0, 1, 1, 1, 0x11, 0};
    Bytes longSegment = JpegHead(7, 9);
    PutBe(longSegment, 4, 0xFFFF, 2); // runs past the data
    Bytes bmpCore = BmpHead(5, 4);
    // A header size of 12 marks the old core header, which is rejected.
    bmpCore[14] = 12;
    // Zero or negative sizes, a height of INT32_MIN (whose absolute value does not fit), data that
    // does not match the named type, and an unknown type all give no header.
    const Case bad[] = {
        {"empty", {}, "image/png", 0, 0, 0},
        {"PNG cut in IHDR", Cut(PngHead(9, 9), 22), "image/png", 0, 0, 0},
        {"PNG of no width", PngHead(0, 9), "image/png", 0, 0, 0},
        {"PNG of no height", PngHead(9, 0), "image/png", 0, 0, 0},
        {"JPEG data called PNG", JpegHead(7, 9), "image/png", 0, 0, 0},
        {"PNG data called JPEG", PngHead(7, 9), "image/jpeg", 0, 0, 0},
        {"JPEG cut in its frame header", thumbnailOnly, "image/jpeg", 0, 0, 0},
        {"JPEG of no height", jpegZeroHeight, "image/jpeg", 0, 0, 0},
        {"JPEG scan before any frame", scanFirst, "image/jpeg", 0, 0, 0},
        {"JPEG segment longer than the data", longSegment, "image/jpeg", 0, 0, 0},
        {"JPEG signature only", {0xFF, 0xD8}, "image/jpeg", 0, 0, 0},
        {"BMP of no width", BmpHead(0, 4), "image/bmp", 0, 0, 0},
        {"BMP of negative width", BmpHead(-5, 4), "image/bmp", 0, 0, 0},
        {"BMP of the lowest height", BmpHead(5, INT32_MIN), "image/bmp", 0, 0, 0},
        {"BMP with the old core header", bmpCore, "image/bmp", 0, 0, 0},
        {"BMP cut in its header", Cut(BmpHead(5, 4), 30), "image/bmp", 0, 0, 0},
        {"unknown type", PngHead(7, 9), "image/gif", 0, 0, 0},
    };
    for (const auto& c : bad)
        EXPECT_FALSE(ReadImageFileHeader(c.file, c.type)) << c.what;
}

TEST(ClipConvert, DibSizeOfADeclaredPictureNeverOverflows) {
    // Two 24-bit pixels are 6 bytes, padded to 8, plus the 40-byte header.
    EXPECT_EQ(GetDibSize({2, 1, 24}), 40u + 8);
    // A row of 26000 x 3 = 78000 bytes is already a multiple of 4; the product needs 64 bits.
    EXPECT_EQ(GetDibSize({26000, 26000, 24}), 40ull + 78000ull * 26000);
    EXPECT_EQ(GetDibSize({3, 3, 32}), 40u + 36);
    // A size that would overflow 64 bits comes back as UINT64_MAX.
    EXPECT_EQ(GetDibSize({0xFFFFFFFF, 0xFFFFFFFF, 32}), UINT64_MAX);
}

TEST(ClipConvert, TargetsMapToFormatsInTheOwnersOrder) {
    auto formats = MapTargetsToFormats({"TIMESTAMP", "TARGETS", "MULTIPLE", "SAVE_TARGETS", "text/html", "text/plain",
                                        "UTF8_STRING", "COMPOUND_TEXT", "image/tiff", "image/png", "image/jpeg",
                                        "text/uri-list", "x-special/gnome-copied-files", "application/rtf", "text/rtf",
                                        "x-kde-passwordManagerHint", "chromium/x-source-url"});
    std::vector<std::string> names;
    for (const auto& f : formats)
        names.push_back(f.name);
    // Formats follow the owner's order of targets. TIMESTAMP, TARGETS, MULTIPLE, SAVE_TARGETS and
    // COMPOUND_TEXT give no format of their own, and image/tiff is dropped once a PNG is offered.
    // The password hint maps to the monitor-exclusion format, and unknown targets keep their own
    // name.
    EXPECT_EQ(names,
              (std::vector<std::string>{"HTML Format", "CF_UNICODETEXT", "CF_DIB", "CF_HDROP", "Rich Text Format",
                                        "ExcludeClipboardContentFromMonitorProcessing", "chromium/x-source-url"}));
    // UTF8_STRING is put first even though the owner listed text/plain before it.
    EXPECT_EQ(formats[1].targets, (std::vector<std::string>{"UTF8_STRING", "text/plain"})) << "UTF-8 first";
    EXPECT_EQ(formats[2].targets, (std::vector<std::string>{"image/png", "image/jpeg"})) << "one picture";
    // text/rtf comes first although the owner offered application/rtf earlier.
    EXPECT_EQ(formats[4].targets, (std::vector<std::string>{"text/rtf", "application/rtf"}));

    // Without a decodable picture, other image types stay raw formats of their own.
    auto raw = MapTargetsToFormats({"image/tiff"});
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0].name, "image/tiff");

    EXPECT_EQ(TargetsForFormat("CF_UNICODETEXT").front(), "UTF8_STRING");
    // A stored DIB is offered back as PNG and as BMP.
    EXPECT_EQ(TargetsForFormat("CF_DIB"), (std::vector<std::string>{"image/png", "image/bmp"}));
    EXPECT_TRUE(TargetsForFormat("TARGETS").empty()) << "never offered as data";
    EXPECT_TRUE(TargetsForFormat("").empty());
}

TEST(ClipConvert, TargetsBoundToTheirOwnersProcessAreNeitherStoredNorOffered) {
    // Writer offered its own id again takes the paste from its own memory; the others point into the owner or name
    // one of its X resources (Writer offers a picture as a 4-byte PIXMAP).
    const std::vector<std::string> bound = {"application/x-libreoffice-internal-id-1234",
                                            "GTK_TEXT_BUFFER_CONTENTS",
                                            "chromium/x-internal-source-rfh-token",
                                            "PIXMAP",
                                            "BITMAP",
                                            "DRAWABLE",
                                            "COLORMAP",
                                            "WINDOW"};
    std::vector<std::string> targets = {"UTF8_STRING", "image/png"};
    targets.insert(targets.end(), bound.begin(), bound.end());
    targets.push_back("application/x-openoffice-embed-source-xml;windows_formatname=\"Star Embed Source (XML)\"");
    std::vector<std::string> names;
    for (const auto& f : MapTargetsToFormats(targets))
        names.push_back(f.name);
    // Only text and picture formats remain. The last target, which carries a windows_formatname
    // parameter, is kept under its full name.
    EXPECT_EQ(names, (std::vector<std::string>{"CF_UNICODETEXT", "CF_DIB", targets.back()}));
    for (const auto& target : bound)
        EXPECT_TRUE(TargetsForFormat(target).empty()) << target << " stored by an earlier version";
}
