// Device-independent bitmaps (CF_DIB, CF_DIBV5) decoded by our own bounds-checked code into plain RGBA pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class MCContentDataBase;

namespace qm {

// An upright (top row first) picture of 8-bit red, green, blue and alpha per pixel.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4 bytes
    // True when the picture has pixels.
    bool IsOk() const { return width > 0 && height > 0; }
};

// Decodes the bytes of a CF_DIB or CF_DIBV5 format: a BITMAPINFOHEADER-compatible header, its colour table and the
// pixel rows (1, 4, 8, 16, 24 or 32 bits, uncompressed or bit fields; top-down or bottom-up). Returns false for
// anything else, and for a header, colour table or pixel area that claims more bytes than `size`.
bool DecodeDib(const void* data, std::size_t size, RgbaImage& image);

// Decodes the clip's CF_DIBV5 format, else its CF_DIB format; false without either or when it cannot be decoded.
bool GetImageFromContent(const MCContentDataBase& clip, RgbaImage& image);

} // namespace qm
