// Pictures for tests, in the clipboard's own picture format.
#pragma once

#include <cstdint>
#include <string>

namespace qm::test {

// A 24-bit bottom-up device-independent bitmap (CF_DIB): a gradient inside a dark three-pixel frame, so fitting,
// scaling and scrolling show.
inline std::string Dib24(int width, int height) {
    const int stride = (width * 3 + 3) & ~3;
    std::string bytes;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put32(40);
    put32(static_cast<std::uint32_t>(width));
    put32(static_cast<std::uint32_t>(height));
    bytes += std::string("\x01\x00\x18\x00", 4); // one plane, 24 bits
    put32(0);
    put32(static_cast<std::uint32_t>(stride * height));
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int y = 0; y < height; ++y) {
        std::string row(static_cast<size_t>(stride), '\0');
        for (int x = 0; x < width; ++x) {
            const bool edge = x < 3 || y < 3 || x >= width - 3 || y >= height - 3;
            row[x * 3 + 0] = static_cast<char>(edge ? 40 : 255 * y / height);
            row[x * 3 + 1] = static_cast<char>(edge ? 40 : 140);
            row[x * 3 + 2] = static_cast<char>(edge ? 40 : 255 * x / width);
        }
        bytes += row;
    }
    return bytes;
}

} // namespace qm::test
