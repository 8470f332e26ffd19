/*
 * Converts clipboard pictures between image files and DIBs (an info header, then optional masks or
 * palette, then pixel rows). ImageFileToDib checks the size declared in the file header before
 * decoding, decodes PNG or JPEG through wxWidgets' handlers, and writes the result with ImageToDib
 * as a 40-byte header and bottom-up 24- or 32-bit rows. DibToPng goes the other way: DibToImage
 * checks the header and unpacks plain or bitfield pixels to RGB with optional alpha, then
 * wxWidgets encodes PNG. Both directions cap pictures at kMaxPixels and silence wx logging.
 */
#include "platform/x11/ImageConvert.h"

#include "platform/api/ClipConvert.h"

#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstring>

namespace qm::platform::x11 {

namespace {

// Pictures beyond this many pixels are refused rather than allocated.
constexpr std::uint64_t kMaxPixels = 128ull * 1024 * 1024;

void EnsureHandlers() {
    // Handlers are registered once per process; the lookups keep repeated calls from adding
    // duplicates.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
}

std::uint32_t U32(const Bytes& d, std::size_t at) {
    // Little-endian: the bytes 28 00 00 00 read as 40. The caller keeps at+3 inside d.
    return static_cast<std::uint32_t>(d[at]) | (static_cast<std::uint32_t>(d[at + 1]) << 8) |
           (static_cast<std::uint32_t>(d[at + 2]) << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

void PutU32(Bytes& d, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        d[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// Value of a channel under `mask`, scaled to 0..255.
unsigned Channel(std::uint32_t pixel, std::uint32_t mask) {
    // A zero mask means the channel is absent, so it reads as 0.
    if (!mask)
        return 0;
    int shift = 0;
    // The shift finds the mask's lowest set bit. For mask 0x7C00 the shift is 10 and max is 31, so
    // a value of 31 gives 255 and 16 gives 16*255/31 = 131.
    while (!((mask >> shift) & 1))
        ++shift;
    std::uint32_t max = mask >> shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255u / max);
}

std::optional<wxImage> DibToImage(const Bytes& dib) {
    auto bitsOffset = GetDibBitsOffset(dib);
    // A DIB with no pixel offset is refused.
    if (!bitsOffset)
        return std::nullopt;
    std::uint32_t headerSize = U32(dib, 0);
    auto width = static_cast<std::int32_t>(U32(dib, 4));
    auto height = static_cast<std::int32_t>(U32(dib, 8));
    unsigned bitCount = dib[14] | (dib[15] << 8);
    std::uint32_t compression = U32(dib, 16);
    // Width must be positive, and a negative height marks top-down rows. INT32_MIN is refused
    // because its negation does not fit.
    if (width <= 0 || height == 0 || height == INT32_MIN)
        return std::nullopt;
    bool topDown = height < 0;
    std::uint64_t h = topDown ? -static_cast<std::int64_t>(height) : height;
    std::uint64_t w = static_cast<std::uint64_t>(width);
    // Both sides are 64-bit, so the product cannot overflow: 20000×20000 = 400,000,000 is above
    // 134,217,728 and is refused.
    if (w * h > kMaxPixels)
        return std::nullopt;
    // Accepted are plain pixels (compression 0) and bitfields (compression 3) at 16 or 32 bits
    // only.
    if (compression != 0 && !(compression == 3 && (bitCount == 16 || bitCount == 32)))
        return std::nullopt; // run-length and embedded PNG/JPEG pictures are not decoded
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return std::nullopt;
    // Rows are padded to multiples of 4 bytes: width 3 at 24 bits gives (72+31)/32 = 3 words, so
    // 12 bytes per row.
    std::uint64_t stride = ((w * bitCount + 31) / 32) * 4;
    // Every row must lie inside the buffer, which keeps all later pixel reads in bounds.
    if (*bitsOffset + stride * h > dib.size())
        return std::nullopt;

    std::uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
    if (compression == 3) {
        // The alpha mask is read only when the header reaches byte 56, that is, when it covers the
        // four bytes at 52.
        std::size_t at = 40; // masks follow a short header, or sit at this offset inside a longer one
        if (at + 12 > dib.size())
            return std::nullopt;
        rMask = U32(dib, at);
        gMask = U32(dib, at + 4);
        bMask = U32(dib, at + 8);
        if (headerSize >= 56)
            aMask = U32(dib, 52);
    } else if (bitCount == 16) {
        // A 16-bit DIB without masks uses 5 bits each for red, green and blue.
        rMask = 0x7C00;
        gMask = 0x03E0;
        bMask = 0x001F;
    } else if (bitCount == 32) {
        rMask = 0x00FF0000;
        gMask = 0x0000FF00;
        bMask = 0x000000FF;
        aMask = 0xFF000000; // used only when some pixel has a non-zero alpha byte
    }
    const std::uint8_t* palette = dib.data() + headerSize;
    // Entries are 4 bytes each (blue, green, red, unused) between the header end and the pixels. A
    // 40-byte header with offset 1064 gives 256 entries.
    std::size_t paletteEntries = (*bitsOffset - headerSize) / 4;

    // false skips clearing the picture; the loop below writes every pixel.
    wxImage image(static_cast<int>(w), static_cast<int>(h), false);
    if (!image.IsOk())
        return std::nullopt;
    bool wantAlpha = false;
    // A pre-pass looks for any non-zero alpha. If all alpha is zero, the picture is kept opaque,
    // because it would otherwise be fully transparent.
    if (bitCount == 32 && aMask) {
        for (std::uint64_t y = 0; y < h && !wantAlpha; ++y) {
            std::size_t row = *bitsOffset + y * stride;
            for (std::uint64_t x = 0; x < w; ++x)
                if ((U32(dib, row + x * 4) & aMask) != 0) {
                    wantAlpha = true;
                    break;
                }
        }
    }
    if (wantAlpha)
        image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = wantAlpha ? image.GetAlpha() : nullptr;
    for (std::uint64_t y = 0; y < h; ++y) {
        // Bottom-up DIBs store the lowest row first, so they are flipped to make image row 0 the
        // top.
        std::uint64_t srcRow = topDown ? y : h - 1 - y;
        const std::uint8_t* row = dib.data() + *bitsOffset + srcRow * stride;
        for (std::uint64_t x = 0; x < w; ++x) {
            unsigned r = 0, g = 0, b = 0, a = 255;
            if (bitCount <= 8) {
                unsigned index = 0;
                if (bitCount == 8)
                    index = row[x];
                else if (bitCount == 4)
                    index = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F;
                else
                    index = (row[x / 8] >> (7 - x % 8)) & 1;
                // An index beyond the palette leaves the pixel black.
                if (index < paletteEntries) {
                    b = palette[index * 4];
                    g = palette[index * 4 + 1];
                    r = palette[index * 4 + 2];
                }
            } else if (bitCount == 24) {
                // Pixels are stored in blue, green, red byte order.
                b = row[x * 3];
                g = row[x * 3 + 1];
                r = row[x * 3 + 2];
            } else {
                std::uint32_t p = bitCount == 16
                                      ? static_cast<std::uint32_t>(row[x * 2] | (row[x * 2 + 1] << 8))
                                      : static_cast<std::uint32_t>(row[x * 4]) | (row[x * 4 + 1] << 8) |
                                            (row[x * 4 + 2] << 16) | (static_cast<std::uint32_t>(row[x * 4 + 3]) << 24);
                r = Channel(p, rMask);
                g = Channel(p, gMask);
                b = Channel(p, bMask);
                if (wantAlpha)
                    a = Channel(p, aMask);
            }
            // The wxImage buffer is top-down and row-major, with 3 bytes per pixel and 1 alpha
            // byte.
            std::size_t i = static_cast<std::size_t>(y * w + x);
            rgb[i * 3] = static_cast<unsigned char>(r);
            rgb[i * 3 + 1] = static_cast<unsigned char>(g);
            rgb[i * 3 + 2] = static_cast<unsigned char>(b);
            if (alpha)
                alpha[i] = static_cast<unsigned char>(a);
        }
    }
    return image;
}

Bytes ImageToDib(const wxImage& image) {
    std::uint32_t w = static_cast<std::uint32_t>(image.GetWidth());
    std::uint32_t h = static_cast<std::uint32_t>(image.GetHeight());
    bool withAlpha = image.HasAlpha();
    // A picture with alpha is written at 32 bits, and without alpha at 24.
    unsigned bitCount = withAlpha ? 32 : 24;
    std::size_t stride = ((static_cast<std::size_t>(w) * bitCount + 31) / 32) * 4;
    // Zero-filled, so row padding and the unset header fields (compression 0, palette counts) stay
    // 0.
    Bytes dib(40 + stride * h, 0);
    PutU32(dib, 0, 40);
    PutU32(dib, 4, w);
    PutU32(dib, 8, h);
    // One plane at offset 12, and the bit count at offset 14.
    dib[12] = 1;
    dib[14] = static_cast<std::uint8_t>(bitCount);
    PutU32(dib, 20, static_cast<std::uint32_t>(stride * h));
    // The resolution is 3780 pixels per metre, horizontal then vertical.
    PutU32(dib, 24, 3780); // 96 dots per inch
    PutU32(dib, 28, 3780);
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = withAlpha ? image.GetAlpha() : nullptr;
    for (std::uint32_t y = 0; y < h; ++y) {
        // A positive height means bottom-up rows, so image row y goes to DIB row h-1-y.
        std::uint8_t* row = dib.data() + 40 + (h - 1 - y) * stride;
        for (std::uint32_t x = 0; x < w; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * w + x;
            std::uint8_t* px = row + x * (bitCount / 8);
            // RGB becomes BGR.
            px[0] = rgb[i * 3 + 2];
            px[1] = rgb[i * 3 + 1];
            px[2] = rgb[i * 3];
            if (alpha)
                px[3] = alpha[i];
        }
    }
    return dib;
}

} // namespace

std::optional<Bytes> ImageFileToDib(const Bytes& file, std::string_view mimeType, std::size_t maxBytes) {
    // A small file may declare a huge picture, and the decoder allocates all of it before reading a pixel: the
    // header decides first.
    auto header = ReadImageFileHeader(file, mimeType);
    // An unreadable header, too many pixels, or a DIB larger than maxBytes is refused before
    // decoding.
    if (!header || std::uint64_t(header->width) * header->height > kMaxPixels || GetDibSize(*header) > maxBytes)
        return std::nullopt;
    // BMP files are converted without wxWidgets.
    if (mimeType == "image/bmp")
        return BmpFileToDib(file);
    // Any type other than PNG is decoded as JPEG.
    wxBitmapType type = mimeType == "image/png" ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_JPEG;
    EnsureHandlers();
    wxLogNull quiet; // a broken picture from another program is not the user's error
    wxMemoryInputStream in(file.data(), file.size());
    wxImage image;
    // A failed load or an empty picture gives nullopt.
    if (!image.LoadFile(in, type) || !image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return std::nullopt;
    // The cap is checked again on the dimensions the decoder actually produced.
    if (static_cast<std::uint64_t>(image.GetWidth()) * static_cast<std::uint64_t>(image.GetHeight()) > kMaxPixels)
        return std::nullopt;
    Bytes dib = ImageToDib(image);
    // The DIB actually built must also fit within maxBytes.
    if (dib.size() > maxBytes)
        return std::nullopt;
    return dib;
}

std::optional<Bytes> DibToPng(const Bytes& dib) {
    auto image = DibToImage(dib);
    if (!image)
        return std::nullopt;
    EnsureHandlers();
    wxLogNull quiet;
    wxMemoryOutputStream out;
    if (!image->SaveFile(out, wxBITMAP_TYPE_PNG))
        return std::nullopt;
    // The stream is copied out into a buffer of exactly its size.
    Bytes png(out.GetSize());
    out.CopyTo(png.data(), png.size());
    return png;
}

} // namespace qm::platform::x11
