/*
 * Converts between wxString and UTF-16LE bytes, low byte of each code unit first, splitting code
 * points above U+FFFF into surrogate pairs and joining such pairs back.
 */
#include "core/clip/Utf16Text.h"

#include <cstdint>
#include <cstring>

namespace qm {

wxMemoryBuffer EncodeUtf16Le(const wxString& text, bool addNul) {
    wxMemoryBuffer out(text.length() * 2 + 2);
    auto put = [&out](std::uint32_t unit) {
        out.AppendByte(static_cast<char>(unit & 0xFF));
        out.AppendByte(static_cast<char>((unit >> 8) & 0xFF));
    };
    for (wxUniChar ch : text) {
        std::uint32_t cp = ch.GetValue();
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            // Example: U+1F600 becomes 0xF600 after the subtraction, giving the units 0xD83D and
            // 0xDE00, written as the bytes 3D D8 00 DE.
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            // Values past U+10FFFF have no UTF-16 form and become U+FFFD.
            put(cp > 0x10FFFF ? 0xFFFD : cp);
        }
    }
    if (addNul)
        put(0);
    return out;
}

wxString DecodeUtf16Le(const void* data, std::size_t size) {
    wxString text;
    if (!data)
        return text;
    const auto* p = static_cast<const std::uint8_t*>(data);
    const std::size_t units = size / 2;
    auto unitAt = [p](std::size_t i) { return static_cast<std::uint32_t>(p[2 * i] | (p[2 * i + 1] << 8)); };
    std::wstring out;
    out.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t u = unitAt(i);
        if (u == 0)
            break;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < units) {
                std::uint32_t low = unitAt(i + 1);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // This reverses the encoder: 0xD83D, 0xDE00 gives 0x10000 + (0x3D << 10) +
                    // 0x200 = U+1F600. The ++i consumes the low unit.
                    out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
                    ++i;
                    continue;
                }
            }
            out.push_back(0xFFFD);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            out.push_back(0xFFFD);
        } else {
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    text = out;
    return text;
}

} // namespace qm
