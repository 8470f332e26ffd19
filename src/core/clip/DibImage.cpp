/*
 * Decodes uncompressed and bit-field device-independent bitmaps into top-row-first RGBA bytes,
 * checking each header field and each size against the buffer before any pixel is read. DecodeDib
 * validates the header, locates the colour table and the pixel rows, and picks the channel masks.
 * It then converts each pixel through the palette, the 24-bit byte order or Channel mask scaling.
 * GetImageFromContent only chooses the clip's bitmap format and hands its bytes to DecodeDib, and
 * on failure the output image is left empty.
 */
#include "core/clip/DibImage.h"

#include "core/clip/ByteReader.h"
#include "core/clip/MCContentDataBase.h"
#include "core/clip/StandardClipboardFormats.h"

#include <bit>
#include <limits>
#include <new>

namespace qm {

namespace {

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::uint32_t InfoHeaderSize = 40;

// One colour channel described by a bit mask, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // Each mask is treated as one run of bits: the shift is the lowest set bit and the width is
    // the number of set bits. A zero mask leaves both at zero, and Get then returns 0.
    explicit Channel(std::uint32_t m) : mask(m) {
        if (mask) {
            shift = std::countr_zero(mask);
            bits = std::popcount(mask);
        }
    }
    std::uint8_t Get(std::uint32_t pixel) const {
        if (!mask)
            return 0;
        std::uint32_t value = (pixel & mask) >> shift;
        // Wider channels keep their top 8 bits, so a 10-bit value of 1023 becomes 255. Narrower
        // ones are stretched, so a 5-bit value of 16 gives 16 * 255 / 31 = 131, and 31 gives 255.
        if (bits >= 8)
            return static_cast<std::uint8_t>(value >> (bits - 8));
        std::uint32_t max = (1u << bits) - 1;
        return static_cast<std::uint8_t>(value * 255 / max);
    }
};

} // namespace

bool DecodeDib(const void* data, std::size_t size, RgbaImage& image) {
    image = RgbaImage{};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!bytes || size < InfoHeaderSize)
        return false;
    const std::uint32_t headerSize = PeekU32(bytes);
    const std::int32_t width = PeekI32(bytes + 4);
    const std::int32_t height = PeekI32(bytes + 8);
    const unsigned bitCount = PeekU16(bytes + 14);
    const std::uint32_t compression = PeekU32(bytes + 16);
    const std::uint32_t usedColours = PeekU32(bytes + 32);
    if (headerSize < InfoHeaderSize || headerSize > size)
        return false;
    // The most negative height is refused because its magnitude would not fit the int that holds
    // the output height.
    if (width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min())
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    // Bit fields are accepted only with 16 or 32 bits per pixel.
    if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32)))
        return false;

    // Colour table length in 4-byte entries, then the pixel rows right after it.
    std::uint64_t tableEntries = 0;
    // A palette format with zero used colours has the full table, for example 256 entries (1024
    // bytes) at 8 bits.
    if (bitCount > 8)
        tableEntries = compression == BI_BITFIELDS ? 3 : 0;
    else
        tableEntries = usedColours ? usedColours : (1u << bitCount);
    const std::uint64_t bitsOffset = static_cast<std::uint64_t>(headerSize) + 4 * tableEntries;
    if (bitsOffset > size)
        return false;
    const std::uint64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
    // Rows are padded to whole 32-bit words: 3 pixels at 24 bits are 72 bits, and (72 + 31) / 32 *
    // 4 = 12 bytes.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
    // bitsOffset is already known not to exceed size, so the subtraction cannot wrap.
    if (stride * rows > size - bitsOffset)
        return false;
    if (static_cast<std::uint64_t>(width) * rows > std::numeric_limits<std::size_t>::max() / 4)
        return false;

    const std::uint8_t* table = bytes + headerSize;
    std::uint32_t masks[4] = {0, 0, 0, 0};
    bool alphaFromData = false;
    // Uncompressed 16-bit pixels use 5 bits per channel. Uncompressed 32-bit pixels hold blue,
    // green and red, with the fourth byte read as alpha.
    if (bitCount == 16 && compression == BI_RGB) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (bitCount == 32 && compression == BI_RGB) {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
        masks[3] = 0xFF000000;
        alphaFromData = true;
    } else if (compression == BI_BITFIELDS) {
        // Later header versions carry the masks themselves; the plain header keeps them in the table.
        const std::uint8_t* m = headerSize >= 52 ? bytes + 40 : table;
        masks[0] = PeekU32(m);
        masks[1] = PeekU32(m + 4);
        masks[2] = PeekU32(m + 8);
        // Only a header of at least 56 bytes carries an alpha mask, and a zero alpha mask keeps
        // the pixels opaque.
        if (headerSize >= 56) {
            masks[3] = PeekU32(bytes + 52);
            alphaFromData = masks[3] != 0;
        }
    }
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);

    RgbaImage out;
    out.width = width;
    out.height = static_cast<int>(rows);
    try {
        out.pixels.resize(static_cast<std::size_t>(width) * rows * 4);
    } catch (const std::bad_alloc&) {
        return false;
    }

    const std::uint8_t* pixelRows = bytes + bitsOffset;
    bool anyAlpha = false;
    for (std::uint64_t y = 0; y < rows; ++y) {
        // Bottom-up rows unless the height is negative.
        const std::uint8_t* row = pixelRows + stride * (height > 0 ? rows - 1 - y : y);
        std::uint8_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * width * 4;
        for (std::int32_t x = 0; x < width; ++x, dst += 4) {
            if (bitCount <= 8) {
                const std::uint64_t bitPos = static_cast<std::uint64_t>(x) * bitCount;
                // Pixels narrower than a byte are packed from the high bits. At 4 bits, x = 0 gets
                // shift 4 (the high nibble), and x = 1 has bitPos 4 and shift 0 (the low nibble).
                const unsigned shift = 8 - bitCount - static_cast<unsigned>(bitPos % 8);
                const std::uint32_t index = (row[bitPos / 8] >> shift) & ((1u << bitCount) - 1);
                // An index past the table gives black instead of reading outside the table.
                if (index < tableEntries) {
                    const std::uint8_t* entry = table + 4 * index;
                    // Table entries and 24-bit pixels store blue first, so their bytes are
                    // reversed into red, green and blue.
                    dst[0] = entry[2];
                    dst[1] = entry[1];
                    dst[2] = entry[0];
                } else {
                    dst[0] = dst[1] = dst[2] = 0;
                }
                dst[3] = 255;
            } else if (bitCount == 24) {
                const std::uint8_t* px = row + 3 * x;
                dst[0] = px[2];
                dst[1] = px[1];
                dst[2] = px[0];
                dst[3] = 255;
            } else {
                const std::uint32_t px = bitCount == 16 ? PeekU16(row + 2 * x) : PeekU32(row + 4 * x);
                dst[0] = red.Get(px);
                dst[1] = green.Get(px);
                dst[2] = blue.Get(px);
                dst[3] = alphaFromData ? alpha.Get(px) : 255;
                // Only 16- and 32-bit pixels are tracked here, which feeds the all-transparent
                // check below.
                anyAlpha = anyAlpha || dst[3] != 0;
            }
        }
    }
    // Many programs leave the fourth byte of 32-bit pixels at zero: such a picture is opaque, not invisible.
    if (alphaFromData && !anyAlpha) {
        for (std::size_t i = 3; i < out.pixels.size(); i += 4)
            out.pixels[i] = 255;
    }
    image = std::move(out);
    return true;
}

// CF_DIBV5 is preferred over CF_DIB, and an empty format counts as missing.
bool GetImageFromContent(const MCContentDataBase& clip, RgbaImage& image) {
    image = RgbaImage{};
    auto format = clip.GetFormat(CF_DIBV5);
    if (!format)
        format = clip.GetFormat(CF_DIB);
    if (!format || format->Size() == 0)
        return false;
    return DecodeDib(format->Bytes(), format->Size(), image);
}

} // namespace qm
