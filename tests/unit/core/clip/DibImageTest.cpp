#include "core/clip/DibImage.h"
#include "core/clip/MCContentDataBase.h"
#include "core/clip/StandardClipboardFormats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A DIB with a header of `headerSize` bytes, then the given colour table / masks, then the rows.
Bytes Dib(std::int32_t width, std::int32_t height, std::uint16_t bitCount, std::uint32_t compression,
          const Bytes& table, const Bytes& rows, std::uint32_t headerSize = 40, std::uint32_t usedColours = 0) {
    Bytes b(std::max<std::uint32_t>(headerSize, 40), 0); // a short declared size still gets the fields
    Put32(b, 0, headerSize);
    Put32(b, 4, static_cast<std::uint32_t>(width));
    Put32(b, 8, static_cast<std::uint32_t>(height));
    b[12] = 1;
    b[14] = static_cast<std::uint8_t>(bitCount);
    Put32(b, 16, compression);
    Put32(b, 32, usedColours);
    // g++ 12 sees copies out of the bounds of the vector it has just grown, false positives of that version
    // in inlined vector growth: those warnings are off for this line only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
    b.insert(b.end(), table.begin(), table.end());
#pragma GCC diagnostic pop
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

Bytes Pixel(const qm::RgbaImage& image, int x, int y) {
    const auto* p = image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool Decode(const Bytes& dib, qm::RgbaImage& image) {
    return qm::DecodeDib(dib.data(), dib.size(), image);
}

} // namespace

TEST(DibImage, DecodesCommonPixelFormatsUpright) {
    qm::RgbaImage image;
    // 24-bit, bottom-up: the first stored row is the bottom one; rows padded to 4 bytes.
    const Bytes rows24 = {0, 0, 255, 0, 255, 0, 0, 0, /* bottom: red, green */ 255, 0, 0, 255, 255, 255, 0, 0};
    ASSERT_TRUE(Decode(Dib(2, 2, 24, 0, {}, rows24), image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(Pixel(image, 0, 0), (Bytes{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(image, 1, 0), (Bytes{255, 255, 255, 255}));
    EXPECT_EQ(Pixel(image, 0, 1), (Bytes{255, 0, 0, 255}));

    // 32-bit top-down with an all-zero fourth byte is opaque.
    ASSERT_TRUE(Decode(Dib(1, -2, 32, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0}), image));
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(Pixel(image, 0, 0), (Bytes{3, 2, 1, 255}));
    EXPECT_EQ(Pixel(image, 0, 1), (Bytes{6, 5, 4, 255}));

    // 32-bit with real alpha keeps it.
    ASSERT_TRUE(Decode(Dib(2, 1, 32, 0, {}, {1, 2, 3, 128, 4, 5, 6, 0}), image));
    EXPECT_EQ(Pixel(image, 0, 0), (Bytes{3, 2, 1, 128}));
    EXPECT_EQ(Pixel(image, 1, 0), (Bytes{6, 5, 4, 0}));

    // 16-bit 5-5-5.
    ASSERT_TRUE(Decode(Dib(1, 1, 16, 0, {}, {0x00, 0x7C, 0, 0}), image));
    EXPECT_EQ(Pixel(image, 0, 0), (Bytes{255, 0, 0, 255}));

    // 8-bit with two used colours; an index beyond the table is black.
    const Bytes palette = {0, 0, 255, 0, /* red */ 255, 0, 0, 0 /* blue */};
    ASSERT_TRUE(Decode(Dib(3, 1, 8, 0, palette, {1, 0, 200, 0}, 40, 2), image));
    EXPECT_EQ(Pixel(image, 0, 0), (Bytes{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(image, 1, 0), (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(image, 2, 0), (Bytes{0, 0, 0, 255}));

    // 1-bit, full two-entry table.
    const Bytes mono = {0, 0, 0, 0, 255, 255, 255, 0};
    ASSERT_TRUE(Decode(Dib(3, 1, 1, 0, mono, {0b10100000, 0, 0, 0}), image));
    EXPECT_EQ(Pixel(image, 0, 0), (Bytes{255, 255, 255, 255}));
    EXPECT_EQ(Pixel(image, 1, 0), (Bytes{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(image, 2, 0), (Bytes{255, 255, 255, 255}));
}

TEST(DibImage, BitFieldMasksFromTableOrHeader) {
    qm::RgbaImage image;
    // Plain header: the three masks are the colour table (here R and B swapped against the usual order).
    const Bytes masks = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0};
    ASSERT_TRUE(Decode(Dib(1, 1, 32, 3, masks, {10, 20, 30, 0}), image));
    EXPECT_EQ(Pixel(image, 0, 0), (Bytes{10, 20, 30, 255}));

    // A version-5 header holds its masks (and alpha mask) itself; the three table entries still precede the bits.
    Bytes v5 = Dib(1, 1, 32, 3, Bytes(12, 0xEE), {10, 20, 30, 40}, 124);
    Put32(v5, 40, 0x00FF0000);
    Put32(v5, 44, 0x0000FF00);
    Put32(v5, 48, 0x000000FF);
    Put32(v5, 52, 0xFF000000);
    ASSERT_TRUE(Decode(v5, image));
    EXPECT_EQ(Pixel(image, 0, 0), (Bytes{30, 20, 10, 40}));
}

TEST(DibImage, HeadersAndTablesThatClaimTooMuchGiveNoImage) {
    struct Case {
        const char* what;
        Bytes dib;
    };
    Bytes hugeHeader = Dib(1, 1, 24, 0, {}, {1, 2, 3, 0});
    Put32(hugeHeader, 0, 5000);
    const std::vector<Case> cases = {
        {"shorter than a header", Bytes(39, 0)},
        {"header size beyond the data", hugeHeader},
        {"header size below the info header", Dib(1, 1, 24, 0, {}, {1, 2, 3, 0}, 12)},
        {"used colours beyond the data", Dib(1, 1, 8, 0, Bytes(8, 0), {0, 0, 0, 0}, 40, 0x40000000)},
        {"used colours that overflow 32 bits when scaled", Dib(1, 1, 8, 0, {}, {0, 0, 0, 0}, 40, 0xFFFFFFFF)},
        {"full table missing", Dib(1, 1, 8, 0, Bytes(1020, 0), {})},
        {"bit fields without their masks", Dib(1, 1, 32, 3, {}, {1, 2, 3, 4})},
        {"one byte of pixels short", Dib(2, 2, 24, 0, {}, Bytes(15, 0))},
        {"width 0", Dib(0, 1, 24, 0, {}, Bytes(4, 0))},
        {"negative width", Dib(-1, 1, 24, 0, {}, Bytes(4, 0))},
        {"height 0", Dib(1, 0, 24, 0, {}, Bytes(4, 0))},
        {"lowest height", Dib(1, INT_MIN, 24, 0, {}, Bytes(4, 0))},
        {"huge width", Dib(INT_MAX, 1, 32, 0, {}, Bytes(64, 0))},
        {"run-length encoded", Dib(1, 1, 8, 1, Bytes(1024, 0), Bytes(4, 0))},
        {"embedded PNG", Dib(1, 1, 0, 5, {}, Bytes(64, 0))},
    };
    for (const auto& c : cases) {
        qm::RgbaImage image;
        EXPECT_FALSE(Decode(c.dib, image)) << c.what;
        EXPECT_FALSE(image.IsOk()) << c.what;
    }
}

TEST(DibImage, ContentPrefersDibV5AndNeedsData) {
    MCContentDataBase clip;
    qm::RgbaImage image;
    EXPECT_FALSE(qm::GetImageFromContent(clip, image));

    auto add = [&clip](std::uint32_t id, const Bytes& bytes) {
        auto f = std::make_shared<MCFormatData>();
        f->SetFormat(id);
        f->data.AppendData(bytes.data(), bytes.size());
        clip.AddFormat(f);
    };
    add(CF_DIB, Dib(1, 1, 24, 0, {}, {1, 2, 3, 0}));
    ASSERT_TRUE(qm::GetImageFromContent(clip, image));
    EXPECT_EQ(image.width, 1);
    add(CF_DIBV5, Dib(3, 1, 24, 0, {}, Bytes(12, 0)));
    ASSERT_TRUE(qm::GetImageFromContent(clip, image));
    EXPECT_EQ(image.width, 3);

    clip.formats.back()->data.SetDataLen(0); // an empty CF_DIBV5 still decides
    EXPECT_FALSE(qm::GetImageFromContent(clip, image));
}
