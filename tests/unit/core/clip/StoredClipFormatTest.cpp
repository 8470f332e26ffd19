#include "common/Subprocess.h"
#include "common/TempHome.h"
#include "core/clip/MCContentData.h"
#include "core/clip/StandardClipboardFormats.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Save(const MCContentDataBase& clip, bool compress) {
    wxMemoryOutputStream out;
    EXPECT_TRUE(clip.SaveToStream(out, compress));
    Bytes bytes(out.GetLength());
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

std::shared_ptr<MCFormatData> Format(const wxString& name, const Bytes& data) {
    auto format = std::make_shared<MCFormatData>();
    format->name = name;
    format->id = GetFormatIdByName(name);
    if (!data.empty()) // nothing to copy, and an empty buffer has no storage to copy to
        format->data.AppendData(data.data(), data.size());
    return format;
}

Bytes Gzip(const Bytes& raw) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&zs, raw.size()) + 32);
    zs.next_in = const_cast<Bytef*>(raw.data());
    zs.avail_in = static_cast<uInt>(raw.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

void PutU32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A record as a writer would lay it out, with whatever count and lengths a test declares.
struct RecordBuilder {
    Bytes bytes{1, 0, 0, 0};
    RecordBuilder& Count(std::uint16_t count) {
        bytes[2] = static_cast<std::uint8_t>(count);
        bytes[3] = static_cast<std::uint8_t>(count >> 8);
        return *this;
    }
    RecordBuilder& Add(std::uint32_t id, const std::string& name, const std::string& data,
                       std::optional<std::uint32_t> declaredLength = {}) {
        PutU32(bytes, id);
        PutU32(bytes, declaredLength.value_or(static_cast<std::uint32_t>(data.size())));
        PutU32(bytes, static_cast<std::uint32_t>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
};

// Everything deflate makes of `in` (and of nothing, for the final call) with this flush.
Bytes Deflate(z_stream& zs, const Bytes& in, std::size_t size, int flush) {
    Bytes out, buffer(1 << 16);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(size);
    do {
        zs.next_out = buffer.data();
        zs.avail_out = static_cast<uInt>(buffer.size());
        deflate(&zs, flush);
        out.insert(out.end(), buffer.begin(), buffer.end() - zs.avail_out);
    } while (zs.avail_out == 0);
    return out;
}

// A gzip blob whose record declares one format of `dataLength` zero bytes, every one of them present: about a
// kilobyte per megabyte. A full flush makes a compressed block stand alone, so one block of a megabyte of zeros is
// repeated instead of compressing them all; the trailer's checksum and size are then worked out here.
Bytes ZeroBomb(std::uint32_t dataLength) {
    const Bytes head = RecordBuilder().Count(1).Add(1, "CF_TEXT", "", dataLength).bytes;
    const Bytes zeros(1 << 20, 0);
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    Bytes blob = Deflate(zs, head, head.size(), Z_FULL_FLUSH);
    const Bytes block = Deflate(zs, zeros, zeros.size(), Z_FULL_FLUSH);
    uLong crc = crc32(0, head.data(), static_cast<uInt>(head.size()));
    const uLong zerosCrc = crc32(0, zeros.data(), static_cast<uInt>(zeros.size()));
    for (std::uint32_t i = 0; i < dataLength / zeros.size(); ++i) {
        blob.insert(blob.end(), block.begin(), block.end());
        crc = crc32_combine(crc, zerosCrc, static_cast<z_off_t>(zeros.size()));
    }
    const std::size_t rest = dataLength % zeros.size();
    const Bytes last = Deflate(zs, zeros, rest, Z_FULL_FLUSH);
    blob.insert(blob.end(), last.begin(), last.end());
    crc = crc32_combine(crc, crc32(0, zeros.data(), static_cast<uInt>(rest)), static_cast<z_off_t>(rest));
    Bytes end = Deflate(zs, {}, 0, Z_FINISH);
    deflateEnd(&zs);
    end.resize(end.size() - 8); // zlib's trailer counted only what it saw
    blob.insert(blob.end(), end.begin(), end.end());
    PutU32(blob, static_cast<std::uint32_t>(crc));
    PutU32(blob, static_cast<std::uint32_t>(head.size() + dataLength));
    return blob;
}

} // namespace

TEST(StoredClipFormat, HiExampleDecompressesToTheDocumentedRecordAndIsStandardGzip) {
    auto clip = MakeTextContent("Hi");
    const Bytes expected = {0x01, 0x00, 0x01, 0x00, 0x0D, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00,
                            0x0E, 0x00, 0x00, 0x00, 'C',  'F',  '_',  'U',  'N',  'I',  'C',  'O',
                            'D',  'E',  'T',  'E',  'X',  'T',  0x48, 0x00, 0x69, 0x00, 0x00, 0x00};
    ASSERT_EQ(expected.size(), 36u);
    EXPECT_EQ(Save(*clip, false), expected);

    const Bytes blob = Save(*clip, true);
    ASSERT_GE(blob.size(), 18u);
    EXPECT_EQ(blob[0], 0x1F);
    EXPECT_EQ(blob[1], 0x8B);
    EXPECT_EQ(blob[3], 0);                               // no file name, no comment, no extra field
    EXPECT_EQ(blob[4] | blob[5] | blob[6] | blob[7], 0); // no time stamp

    // The gzip program itself reads it back.
    auto file = qm::test::MakeTempDir("gz") / "clip.gz";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(blob.data()), blob.size());
    auto gunzipped = qm::test::RunCommand({"gzip", "-dc", file.string()});
    ASSERT_TRUE(gunzipped.has_value());
    EXPECT_EQ(Bytes(gunzipped->begin(), gunzipped->end()), expected);
}

TEST(StoredClipFormat, RoundTripKeepsEveryByteNameAndOrder) {
    MCContentDataBase clip;
    clip.AddFormat(Format("CF_UNICODETEXT", {'a', 0, 0, 0}));
    clip.AddFormat(Format("Empty One", {}));
    clip.AddFormat(Format(wxString::FromUTF8("Odd\xC3\xA9"), {1, 2, 3})); // odd length, non-ASCII name
    clip.AddFormat(Format("With NULs", {0, 0, 'x', 0, 0xFF, 0, 0}));
    clip.AddFormat(Format(wxString::FromAscii(UnknownFormatName), {9}));
    for (bool compress : {true, false}) {
        SCOPED_TRACE(compress);
        MCContentDataBase back;
        const Bytes blob = Save(clip, compress);
        ASSERT_TRUE(back.LoadFromBuffer(blob.data(), blob.size(), compress));
        ASSERT_EQ(back.formats.size(), clip.formats.size());
        for (std::size_t i = 0; i < clip.formats.size(); ++i) {
            EXPECT_EQ(back.formats[i]->name, clip.formats[i]->name);
            EXPECT_EQ(back.formats[i]->id, GetFormatIdByName(clip.formats[i]->name));
            ASSERT_EQ(back.formats[i]->Size(), clip.formats[i]->Size());
            if (back.formats[i]->Size()) {
                EXPECT_EQ(0, std::memcmp(back.formats[i]->Bytes(), clip.formats[i]->Bytes(), back.formats[i]->Size()));
            }
        }
    }
    EXPECT_GE(GetFormatIdByName(UnknownFormatName), FirstRegisteredFormatId);
}

TEST(StoredClipFormat, CompressedBlobIsZlibsGzipOfTheRecordClipAfterClip) {
    // The compressor is kept between clips: every blob must still be exactly what a fresh one makes of its record
    // (the duplicate check and existing databases compare these bytes), also after a large clip.
    std::mt19937 random(7);
    Bytes large(3u << 20);
    for (auto& b : large)
        b = static_cast<std::uint8_t>("abcdefgh  "[random() % 10]);
    MCContentDataBase big;
    big.AddFormat(Format("CF_DIB", large));
    MCContentDataBase empty;
    const auto hi = MakeTextContent("Hi");
    for (const MCContentDataBase* clip : {hi.get(), &big, &empty, hi.get()}) {
        const Bytes record = Save(*clip, false);
        for (int again = 0; again < 2; ++again)
            EXPECT_EQ(Save(*clip, true), Gzip(record)) << record.size() << " bytes, " << again;
    }
}

TEST(StoredClipFormat, EmptyClipIsVersionAndZeroCount) {
    MCContentDataBase empty;
    EXPECT_EQ(Save(empty, false), (Bytes{1, 0, 0, 0}));
    MCContentData back;
    back.AddFormat("leftover", CF_TEXT);
    const Bytes blob = Save(empty, true);
    EXPECT_TRUE(back.LoadFromBuffer(blob.data(), blob.size(), true));
    EXPECT_TRUE(back.formats.empty());
}

TEST(StoredClipFormat, StoredIdIsIgnoredAndTheNameDecides) {
    // Written by another session where "HTML Format" had id 49350 and text had a made-up id.
    const Bytes record =
        RecordBuilder().Count(2).Add(49350, "HTML Format", "<b>x</b>").Add(7, "CF_UNICODETEXT", "").bytes;
    const Bytes blob = Gzip(record);
    wxMemoryBuffer buffer;
    buffer.AppendData(blob.data(), blob.size());
    MCContentData loaded(buffer, true);
    ASSERT_EQ(loaded.formats.size(), 2u);
    EXPECT_EQ(loaded.formats[0]->id, GetFormatIdByName("HTML Format"));
    EXPECT_EQ(loaded.formats[1]->id, CF_UNICODETEXT);
    EXPECT_EQ(loaded.formats[1]->Size(), 0u);

    // A name that is not UTF-8 keeps a name (taken as Latin-1) and gets an id for it.
    const Bytes latin1 = RecordBuilder().Count(1).Add(0xC001, "caf\xE9", "x").bytes;
    MCContentDataBase clip;
    ASSERT_TRUE(clip.LoadFromBuffer(latin1.data(), latin1.size(), false));
    EXPECT_EQ(clip.formats[0]->name, wxString::FromUTF8("caf\xC3\xA9"));
    EXPECT_EQ(clip.formats[0]->id, GetFormatIdByName(wxString::FromUTF8("caf\xC3\xA9")));

    // So is one whose bytes look like UTF-8 but encode a surrogate.
    const Bytes surrogate = RecordBuilder().Count(1).Add(0xC001, "n\xED\xA0\x80", "x").bytes;
    ASSERT_TRUE(clip.LoadFromBuffer(surrogate.data(), surrogate.size(), false));
    EXPECT_EQ(clip.formats[0]->name, wxString::FromUTF8("n\xC3\xAD\xC2\xA0\xC2\x80"));
}

TEST(StoredClipFormat, RefusesToWriteMoreThan65535Formats) {
    MCContentDataBase clip;
    auto shared = Format("CF_TEXT", {'x'});
    clip.formats.assign(65536, shared);
    wxMemoryOutputStream out;
    EXPECT_FALSE(clip.SaveToStream(out, true));
    EXPECT_EQ(out.GetLength(), 0);

    clip.formats.resize(65535);
    MCContentDataBase back;
    const Bytes blob = Save(clip, true);
    EXPECT_TRUE(back.LoadFromBuffer(blob.data(), blob.size(), true));
    EXPECT_EQ(back.formats.size(), 65535u);
}

TEST(StoredClipFormat, BlobInflatingBeyondTheLargestRecordIsRefused) {
    // The bomb is sound: with a smaller claim it loads.
    const Bytes small = ZeroBomb(3u << 20);
    MCContentDataBase fine;
    ASSERT_TRUE(fine.LoadFromBuffer(small.data(), small.size(), true));
    ASSERT_EQ(fine.formats.size(), 1u);
    EXPECT_EQ(fine.formats[0]->Size(), 3u << 20);

    // About a megabyte of gzip holding a gigabyte of record; its trailer tells the size, or lies about it.
    Bytes bomb = ZeroBomb(MCContentDataBase::MaxRecordBytes);
    EXPECT_LT(bomb.size(), 2u << 20);
    for (bool lying : {false, true}) {
        if (lying)
            std::fill(bomb.end() - 4, bomb.end(), 1);
        MCContentDataBase clip;
        clip.AddFormat("old", CF_TEXT);
        EXPECT_FALSE(clip.LoadFromBuffer(bomb.data(), bomb.size(), true)) << lying;
        EXPECT_TRUE(clip.formats.empty()) << lying;
    }

    // A trailer that says too little on a blob within the cap: the data is read, and the blob is damaged.
    Bytes small2 = small;
    std::fill(small2.end() - 4, small2.end(), 0);
    MCContentDataBase damaged;
    EXPECT_FALSE(damaged.LoadFromBuffer(small2.data(), small2.size(), true));
    ASSERT_EQ(damaged.formats.size(), 1u);
    EXPECT_EQ(damaged.formats[0]->Size(), 3u << 20);
}

namespace {

// The largest virtual size this process has had, in kB.
long VmPeakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmPeak:", 0) == 0)
            return std::strtol(line.c_str() + 7, nullptr, 10);
    return -1;
}

} // namespace

TEST(StoredClipFormatDeathTest, ATrailerClaimingMoreThanTheBytesCanHoldReservesNothingForIt) {
    // A damaged row of a few dozen bytes whose trailer claims 700 MB (within the cap): deflate cannot make that of
    // so few bytes, so no block of the claimed size may be asked for. Run alone, so the process's peak is its own.
    Bytes blob = Save(*MakeTextContent("a few words"), true);
    ASSERT_LT(blob.size(), 200u);
    blob.resize(blob.size() - 4);
    PutU32(blob, 700u << 20);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const long before = VmPeakKb();
            MCContentDataBase clip;
            const bool loaded = clip.LoadFromBuffer(blob.data(), blob.size(), true);
            const long grown = VmPeakKb() - before;
            std::fprintf(stderr, "grown %ld kB\n", grown);
            _exit(before > 0 && grown < 100 * 1024 && !loaded ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(StoredClipFormat, RefusesToWriteARecordLargerThanTheLargestStoredOne) {
    // The buffer is never filled: refused from its size, its pages are never touched.
    auto huge = std::make_shared<MCFormatData>();
    huge->name = "CF_TEXT";
    huge->id = CF_TEXT;
    huge->data.GetWriteBuf(MCContentDataBase::MaxRecordBytes);
    huge->data.SetDataLen(MCContentDataBase::MaxRecordBytes);
    MCContentDataBase clip;
    clip.AddFormat(huge);
    wxMemoryOutputStream out;
    EXPECT_FALSE(clip.SaveToStream(out, true));
    EXPECT_EQ(out.GetLength(), 0);
}

// Damaged and hostile blobs: the reader keeps what it read completely and never reads or allocates past the data
// (the sanitizer build checks the latter).
TEST(StoredClipFormat, DamagedRecordsKeepOnlyCompleteFormats) {
    struct Case {
        const char* what;
        Bytes record;
        std::size_t formats;
    };
    const std::vector<Case> cases = {
        {"count 65535 with one format present", RecordBuilder().Count(65535).Add(1, "CF_TEXT", "abc").bytes, 1},
        {"data length of 4 GB",
         RecordBuilder().Count(2).Add(1, "CF_TEXT", "ok").Add(13, "CF_UNICODETEXT", "xy", 0xFFFFFFFF).bytes, 1},
        {"data one byte short", RecordBuilder().Count(1).Add(1, "CF_TEXT", "abc", 4).bytes, 0},
        {"header only", Bytes{1, 0}, 0},
        {"nothing", Bytes{}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool compress : {false, true}) {
            const Bytes blob = compress ? Gzip(c.record) : c.record;
            MCContentDataBase clip;
            EXPECT_FALSE(clip.LoadFromBuffer(blob.data(), blob.size(), compress));
            EXPECT_EQ(clip.formats.size(), c.formats);
        }
    }
    // A name length running past the data.
    Bytes badName = RecordBuilder().Count(1).bytes;
    PutU32(badName, 1);
    PutU32(badName, 0);
    PutU32(badName, 0x7FFFFFFF);
    badName.push_back('C');
    MCContentDataBase clip;
    EXPECT_FALSE(clip.LoadFromBuffer(badName.data(), badName.size(), false));
    EXPECT_TRUE(clip.formats.empty());
}

TEST(StoredClipFormat, TruncatedOrForeignCompressedDataNeverCrashes) {
    MCContentDataBase clip;
    clip.AddTextFormat(wxString('q', 5000), CF_UNICODETEXT);
    clip.AddFormat(Format("Tail", Bytes(3000, 7)));
    const Bytes blob = Save(clip, true);

    // Cut anywhere: whatever complete formats inflated before the cut are kept, never more.
    for (std::size_t cut = 0; cut < blob.size(); cut += 7) {
        MCContentDataBase back;
        EXPECT_FALSE(back.LoadFromBuffer(blob.data(), cut, true)) << cut;
        EXPECT_LE(back.formats.size(), 2u);
        for (const auto& f : back.formats)
            EXPECT_TRUE(f->Size() == 10002 || f->Size() == 3000);
    }

    // Raw zlib (not gzip) is refused; random bytes too, with any flag.
    std::mt19937 random(12345);
    for (int round = 0; round < 200; ++round) {
        Bytes noise(random() % 600);
        for (auto& b : noise)
            b = static_cast<std::uint8_t>(random());
        if (round % 2 == 0 && noise.size() > 2) {
            noise[0] = 0x1F; // look like gzip for a while
            noise[1] = 0x8B;
        }
        MCContentDataBase back;
        back.LoadFromBuffer(noise.data(), noise.size(), round % 3 != 0);
    }
    MCContentDataBase back;
    Bytes zlibOnly(blob.size() * 2);
    uLongf zlibSize = zlibOnly.size();
    const Bytes raw = Save(clip, false);
    compress2(zlibOnly.data(), &zlibSize, raw.data(), raw.size(), Z_DEFAULT_COMPRESSION);
    EXPECT_FALSE(back.LoadFromBuffer(zlibOnly.data(), zlibSize, true));
    EXPECT_TRUE(back.formats.empty());
}
