/*
 * Converts clipboard payloads between the byte layouts that programs exchange. It handles UTF-8
 * and UTF-16LE text, CF_HTML with its offset header, URI lists and DROPFILES blocks, and DIB and
 * BMP files, and it reads PNG, JPEG and BMP headers to size a DIB. Two shared decoders, DecodeUtf8
 * and Utf16UnitsToUtf8, feed the text, HTML and file-list paths. MapTargetsToFormats turns offered
 * X selection targets into format names with ordered candidate targets, and TargetsForFormat gives
 * the targets to offer for one format name.
 */
#include "platform/api/ClipConvert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qm::platform {

namespace {

// Decodes one code point at `i` and advances `i`. On an invalid sequence returns false and skips its longest
// start that could still have been valid (at least one byte), so each broken sequence stands for one error.
bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& cp) {
    auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    }
    int len = 0;
    // The range of the second byte excludes overlong forms, encoded surrogates and code points above U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    // C0 and C1 are left out because they could only start overlong two-byte forms; continuation
    // bytes and F5 to FF used as leads fall to the else branch and cost one byte each.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        // E0 raises the floor to A0 because E0 9F BF would be the overlong form of U+07FF; ED caps
        // at 9F because ED A0 80 would encode surrogate U+D800.
        if (b0 == 0xE0)
            lo = 0xA0;
        else if (b0 == 0xED)
            hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        // F0 needs at least 90 to avoid overlong forms; F4 caps at 8F because F4 90 80 80 would be
        // U+110000.
        if (b0 == 0xF0)
            lo = 0x90;
        else if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        ++i;
        return false;
    }
    for (int k = 1; k < len; ++k) {
        // A sequence cut off by the end skips the k bytes present: a final E2 82 advances by 2 and
        // counts as one error.
        if (i + k >= s.size()) {
            i += k;
            return false;
        }
        auto b = static_cast<unsigned char>(s[i + k]);
        // The offending byte is not consumed, so it is decoded next as its own start: E2 41 gives
        // one error and then 'A'.
        if (b < lo || b > hi) {
            i += k;
            return false;
        }
        // Only the second byte has a narrowed range; third and fourth bytes take the full 80 to
        // BF.
        lo = 0x80;
        hi = 0xBF;
        // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    i += len;
    return true;
}

// Little-endian, low byte first.
void AppendUtf16(Bytes& out, char16_t unit) {
    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
}

void AppendUtf16Text(Bytes& out, std::string_view utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        // Each broken sequence becomes one U+FFFD.
        if (!DecodeUtf8(utf8, i, cp))
            cp = 0xFFFD;
        // Surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving D800+0x3D = D83D and DC00+0x200
        // = DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            AppendUtf16(out, static_cast<char16_t>(0xD800 + (cp >> 10)));
            AppendUtf16(out, static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            AppendUtf16(out, static_cast<char16_t>(cp));
        }
    }
}

// UTF-16LE units [0, count) to UTF-8, stopping at a NUL unit when `stopAtNul`.
std::string Utf16UnitsToUtf8(const std::uint8_t* p, std::size_t count, bool stopAtNul) {
    std::string out;
    out.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        // The caller must supply 2*count bytes.
        char32_t u = static_cast<char32_t>(p[2 * k] | (p[2 * k + 1] << 8));
        if (u == 0 && stopAtNul)
            break;
        // A high surrogate joins only an immediately following low one; `k + 1 < count` keeps the
        // read of the next unit in range.
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < count) {
            char32_t lo = static_cast<char32_t>(p[2 * k + 2] | (p[2 * k + 3] << 8));
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                ++k;
                continue;
            }
        }
        // A lone surrogate cannot be written as UTF-8, so it becomes U+FFFD.
        if (u >= 0xD800 && u <= 0xDFFF)
            u = 0xFFFD;
        AppendUtf8(out, u);
    }
    return out;
}

// Little-endian; the caller checks that four bytes exist at `at`.
std::uint32_t ReadU32(const Bytes& d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at]) | (static_cast<std::uint32_t>(d[at + 1]) << 8) |
           (static_cast<std::uint32_t>(d[at + 2]) << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

std::uint16_t ReadU16(const Bytes& d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

void WriteU32(Bytes& d, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        d[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// ASCII only; bytes from 0x80 pass through unchanged.
std::string ToLower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// -1 marks a character that is not a hex digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The local path of a file URI; nullopt for other schemes, remote hosts and malformed escapes.
std::optional<std::string> FileUriToPath(std::string_view uri) {
    // The scheme is compared case-insensitively; the min keeps substr in range for URIs shorter
    // than seven characters.
    if (!StartsWith(ToLower(uri.substr(0, std::min<std::size_t>(uri.size(), 7))), "file://"))
        return std::nullopt;
    std::string_view rest = uri.substr(7);
    auto slash = rest.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    std::string host = ToLower(rest.substr(0, slash));
    if (!host.empty() && host != "localhost")
        return std::nullopt;
    // The decoded path keeps its leading slash.
    std::string_view encoded = rest.substr(slash);
    std::string path;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        char c = encoded[i];
        if (c == '%') {
            // Two characters must follow the '%', so a trailing "%4" rejects the whole URI.
            if (i + 2 >= encoded.size())
                return std::nullopt;
            int hi = HexValue(encoded[i + 1]), lo = HexValue(encoded[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            // Example: "%20" gives 2*16+0 = 32, a space.
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        // A NUL, literal or as %00, rejects the URI instead of ending the path early.
        if (c == '\0')
            return std::nullopt;
        path += c;
    }
    if (path.empty())
        return std::nullopt;
    return path;
}

} // namespace

// The byte count follows the code point's range: U+00E9 gives C3 A9 and U+20AC gives E2 82 AC. No
// validation is done here.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// ---- Text ----

Bytes Utf8ToUnicodeText(std::string_view utf8) {
    Bytes out;
    // Each UTF-8 byte produces at most two output bytes, and the +2 is the terminator.
    out.reserve(utf8.size() * 2 + 2);
    AppendUtf16Text(out, utf8);
    // CF_UNICODETEXT ends with a NUL unit.
    AppendUtf16(out, 0);
    return out;
}

std::string UnicodeTextToUtf8(const Bytes& utf16) {
    // An odd trailing byte is dropped by the halving, and decoding stops at the first NUL unit.
    return Utf16UnitsToUtf8(utf16.data(), utf16.size() / 2, true);
}

std::string Utf16LeToUtf8(const std::uint8_t* data, std::size_t size) {
    // A leading FF FE byte-order mark is skipped.
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        data += 2;
        size -= 2;
    }
    // There is no stop at NUL here, so embedded NUL units become U+0000.
    return Utf16UnitsToUtf8(data, size / 2, false);
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    char32_t cp = 0;
    while (i < text.size())
        if (!DecodeUtf8(text, i, cp))
            return false;
    return true;
}

// Each byte becomes the code point of the same value: E9 gives U+00E9.
std::string Latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

std::string ToLfLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before an LF is dropped: "a\r\nb\rc" becomes "a\nb\rc".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

std::string GuessTextToUtf8(std::string_view bytes) {
    // Any invalid sequence sends the whole text through Latin-1, not only the bad bytes.
    return IsValidUtf8(bytes) ? std::string(bytes) : Latin1ToUtf8(bytes);
}

std::string RepairUtf8Text(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    bool shaped = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t start = i;
        char32_t cp = 0;
        if (DecodeUtf8(bytes, i, cp)) {
            shaped = shaped || cp >= 0x80;
            out.append(bytes.substr(start, i - start));
            continue;
        }
        // A lead byte followed by a continuation byte is UTF-8 gone wrong; a lone high byte may be Latin-1.
        auto b0 = static_cast<unsigned char>(bytes[start]);
        if (b0 >= 0xC0 && start + 1 < bytes.size() && (static_cast<unsigned char>(bytes[start + 1]) & 0xC0) == 0x80)
            shaped = true;
        // DecodeUtf8 has already moved past the broken bytes.
        out += "\xEF\xBF\xBD";
    }
    return shaped ? out : Latin1ToUtf8(bytes);
}

// ---- HTML ----

Bytes WrapCfHtml(std::string_view fragment, std::string_view sourceUrl) {
    static constexpr std::string_view kPrefix = "<html><body>\r\n<!--StartFragment-->";
    static constexpr std::string_view kSuffix = "<!--EndFragment-->\r\n</body>\r\n</html>";
    // A URL with a line break would end the header early; keep only its first line.
    std::string url(sourceUrl.substr(0, std::min(sourceUrl.find_first_of("\r\n"), sourceUrl.size())));
    // The %010zu fields have a fixed width, so the header's length does not depend on the numbers;
    // that is why header(0,0,0,0) can measure it before the offsets are known.
    auto header = [](std::size_t a, std::size_t b, std::size_t c, std::size_t d) {
        char buf[160];
        int n = std::snprintf(buf, sizeof buf,
                              "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\nStartFragment:%010zu\r\n"
                              "EndFragment:%010zu\r\n",
                              a, b, c, d);
        return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    };
    std::string urlLine = url.empty() ? std::string() : "SourceURL:" + url + "\r\n";
    // The offsets count bytes from the start of the data. With no URL the header is 105 bytes, so
    // StartHTML is 105 and StartFragment is 105 plus the 34-byte prefix, 139.
    std::size_t startHtml = header(0, 0, 0, 0).size() + urlLine.size();
    std::size_t startFragment = startHtml + kPrefix.size();
    std::size_t endFragment = startFragment + fragment.size();
    std::size_t endHtml = endFragment + kSuffix.size();
    std::string all = header(startHtml, endHtml, startFragment, endFragment) + urlLine;
    all.append(kPrefix).append(fragment).append(kSuffix);
    Bytes out(all.begin(), all.end());
    // The trailing NUL lies past EndHTML and is not counted.
    out.push_back(0);
    return out;
}

bool ParseCfHtmlHeader(const Bytes& data, CfHtmlOffsets& out) {
    out = CfHtmlOffsets();
    // Parsing stops at the first NUL, or covers all of the data when there is none.
    std::size_t end = std::find(data.begin(), data.end(), std::uint8_t(0)) - data.begin();
    std::string_view text(reinterpret_cast<const char*>(data.data()), end);
    bool any = false;
    std::size_t pos = 0;
    // The header is a run of "Key:value" lines before the first tag.
    while (pos < text.size() && text[pos] != '<') {
        std::size_t eol = text.find_first_of("\r\n", pos);
        if (eol == std::string_view::npos)
            eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        auto colon = line.find(':');
        if (colon != std::string_view::npos) {
            std::string_view key = line.substr(0, colon);
            std::string_view value = line.substr(colon + 1);
            auto number = [&](long& field) {
                long v = 0;
                bool digits = false, negative = false;
                std::size_t k = 0;
                if (k < value.size() && value[k] == '-') {
                    negative = true;
                    ++k;
                }
                // Only leading digits count: "123abc" reads 123.
                for (; k < value.size() && value[k] >= '0' && value[k] <= '9' && v < 100000000000L; ++k) {
                    v = v * 10 + (value[k] - '0');
                    digits = true;
                }
                // A key whose value has no digits leaves the field at its default and does not
                // mark a header as found.
                if (digits) {
                    field = negative ? -v : v;
                    any = true;
                }
            };
            if (key == "StartHTML")
                number(out.startHtml);
            else if (key == "EndHTML")
                number(out.endHtml);
            else if (key == "StartFragment")
                number(out.startFragment);
            else if (key == "EndFragment")
                number(out.endFragment);
            else if (key == "SourceURL")
                out.sourceUrl = std::string(value);
            else if (key == "Version")
                any = true;
        }
        pos = eol;
        // This skips a whole run of CR and LF, so CRLF endings and blank lines both advance to the
        // next key.
        while (pos < text.size() && (text[pos] == '\r' || text[pos] == '\n'))
            ++pos;
    }
    return any;
}

std::string UnwrapCfHtml(const Bytes& data) {
    std::size_t size = std::find(data.begin(), data.end(), std::uint8_t(0)) - data.begin();
    std::string_view text(reinterpret_cast<const char*>(data.data()), size);
    CfHtmlOffsets h;
    // Without a header the text up to the first NUL is returned as it is.
    if (!ParseCfHtmlHeader(data, h))
        return std::string(text);
    // An offset pair must lie within the text before it is used to slice it.
    auto valid = [&](long a, long b) { return a >= 0 && b >= a && static_cast<std::size_t>(b) <= size; };
    // The fallbacks go in order: fragment offsets, then the comment markers, then the HTML
    // offsets, then everything from the first '<'.
    if (valid(h.startFragment, h.endFragment))
        return std::string(text.substr(h.startFragment, h.endFragment - h.startFragment));
    static constexpr std::string_view kStart = "<!--StartFragment-->", kEnd = "<!--EndFragment-->";
    auto s = text.find(kStart);
    auto e = text.find(kEnd);
    // The end marker must come after the whole start marker, or the length would underflow.
    if (s != std::string_view::npos && e != std::string_view::npos && e >= s + kStart.size())
        return std::string(text.substr(s + kStart.size(), e - s - kStart.size()));
    if (valid(h.startHtml, h.endHtml))
        return std::string(text.substr(h.startHtml, h.endHtml - h.startHtml));
    auto tag = text.find('<');
    return tag == std::string_view::npos ? std::string() : std::string(text.substr(tag));
}

std::string SelectionHtmlToUtf8(const Bytes& data) {
    // A UTF-16LE byte-order mark selects UTF-16 decoding.
    if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xFE)
        return Utf16LeToUtf8(data.data(), data.size());
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    // A UTF-8 byte-order mark is dropped before the check for valid UTF-8.
    if (text.size() >= 3 && StartsWith(text, "\xEF\xBB\xBF"))
        text.remove_prefix(3);
    auto nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    return GuessTextToUtf8(text);
}

// ---- File lists ----

std::vector<std::string> ParseUriList(std::string_view text, bool gnomeCopiedFiles) {
    std::vector<std::string> paths;
    bool first = true;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t eol = text.find_first_of("\r\n", pos);
        if (eol == std::string_view::npos)
            eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        // Stepping one past a CR turns CRLF into a CR line plus an empty line, which the
        // empty-line test then skips.
        pos = eol + 1;
        // Trailing spaces, tabs and NULs are trimmed.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\0'))
            line.remove_suffix(1);
        if (line.empty() || line[0] == '#')
            continue;
        if (gnomeCopiedFiles && first) {
            first = false;
            if (line == "copy" || line == "cut")
                continue;
        }
        first = false;
        // Lines that are not local file URIs are dropped without notice.
        if (auto path = FileUriToPath(line))
            paths.push_back(*path);
    }
    return paths;
}

std::string FilePathToUri(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (char ch : path) {
        auto c = static_cast<unsigned char>(ch);
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     std::strchr("-._~!$&'()*+,;=:@/", c) != nullptr;
        // strchr finds the terminator of its set for byte 0, so 0 would pass as plain without this
        // check.
        if (plain && c != 0) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

std::string MakeUriList(const std::vector<std::string>& paths) {
    std::string out;
    // Every URI, including the last, ends with CRLF.
    for (const auto& p : paths)
        out += FilePathToUri(p) + "\r\n";
    return out;
}

Bytes MakeDropFiles(const std::vector<std::string>& paths) {
    // A 20-byte DROPFILES header whose other fields stay zero. The names follow as NUL-terminated
    // UTF-16, and the list ends with one more NUL: ["/a"] gives 20+4+2+2 = 28 bytes.
    Bytes out(20, 0);
    WriteU32(out, 0, 20); // pFiles
    WriteU32(out, 16, 1); // fWide
    for (const auto& p : paths) {
        AppendUtf16Text(out, p);
        AppendUtf16(out, 0);
    }
    AppendUtf16(out, 0);
    return out;
}

std::optional<std::vector<std::string>> ReadDropFiles(const Bytes& data) {
    if (data.size() < 20)
        return std::nullopt;
    std::size_t offset = ReadU32(data, 0);
    bool wide = ReadU32(data, 16) != 0;
    // The names must start after the header and inside the data.
    if (offset < 20 || offset > data.size())
        return std::nullopt;
    std::vector<std::string> names;
    std::size_t pos = offset;
    if (wide) {
        while (pos + 1 < data.size()) {
            std::size_t end = pos;
            // Zero units are looked for at even steps from `pos`; a name missing its NUL runs to
            // the end of the data.
            while (end + 1 < data.size() && (data[end] | data[end + 1]) != 0)
                end += 2;
            // An empty name, meaning a double NUL, ends the list.
            if (end == pos)
                break;
            names.push_back(Utf16UnitsToUtf8(data.data() + pos, (end - pos) / 2, false));
            pos = end + 2;
        }
    } else {
        // Narrow names are read up to each NUL byte and decoded as UTF-8 if valid, else as
        // Latin-1.
        while (pos < data.size() && data[pos] != 0) {
            std::size_t end = pos;
            while (end < data.size() && data[end] != 0)
                ++end;
            names.push_back(
                GuessTextToUtf8(std::string_view(reinterpret_cast<const char*>(data.data()) + pos, end - pos)));
            pos = end + 1;
        }
    }
    return names;
}

// ---- Bitmaps ----

std::optional<std::size_t> GetDibBitsOffset(const Bytes& dib) {
    if (dib.size() < 40)
        return std::nullopt;
    std::uint32_t headerSize = ReadU32(dib, 0);
    // The header size must be at least that of BITMAPINFOHEADER and must fit in the data.
    if (headerSize < 40 || headerSize > dib.size())
        return std::nullopt;
    std::uint16_t bitCount = ReadU16(dib, 14);
    std::uint32_t compression = ReadU32(dib, 16);
    std::uint32_t used = ReadU32(dib, 32);
    std::uint64_t table = 0;
    if (bitCount > 8)
        table = (compression == 3 && headerSize == 40) ? 3 : 0;
    else
        table = used ? used : (std::uint64_t(1) << bitCount);
    if (table > 256 && bitCount <= 8)
        return std::nullopt;
    // 64-bit arithmetic keeps a huge count from wrapping past the size check.
    std::uint64_t offset = headerSize + 4 * table;
    if (offset > dib.size())
        return std::nullopt;
    return static_cast<std::size_t>(offset);
}

std::optional<Bytes> DibToBmpFile(const Bytes& dib) {
    auto bits = GetDibBitsOffset(dib);
    if (!bits)
        return std::nullopt;
    Bytes out(14, 0);
    out[0] = 'B';
    out[1] = 'M';
    // A 14-byte BITMAPFILEHEADER is placed in front; a 24-bpp DIB with a 40-byte header gets bits
    // at 14+40 = 54.
    WriteU32(out, 2, static_cast<std::uint32_t>(14 + dib.size()));
    WriteU32(out, 10, static_cast<std::uint32_t>(14 + *bits));
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

std::optional<Bytes> BmpFileToDib(const Bytes& bmp) {
    // This needs the BM magic plus room for a 40-byte info header.
    if (bmp.size() < 14 + 40 || bmp[0] != 'B' || bmp[1] != 'M')
        return std::nullopt;
    Bytes dib(bmp.begin() + 14, bmp.end());
    auto bits = GetDibBitsOffset(dib);
    if (!bits)
        return std::nullopt;
    std::size_t fileBits = ReadU32(bmp, 10);
    // The file's bits offset may not point into the header or colour table, nor past the end.
    if (fileBits < 14 + *bits || fileBits > bmp.size())
        return std::nullopt;
    // Some writers leave a gap before the bits; the clipboard layout has none.
    Bytes packed(dib.begin(), dib.begin() + static_cast<std::ptrdiff_t>(*bits));
    // The pixels are copied from the file's offset, so any gap before them is left out.
    packed.insert(packed.end(), bmp.begin() + static_cast<std::ptrdiff_t>(fileBits), bmp.end());
    return packed;
}

namespace {

std::uint32_t ReadU32Be(const Bytes& d, std::size_t at) {
    return (static_cast<std::uint32_t>(d[at]) << 24) | (static_cast<std::uint32_t>(d[at + 1]) << 16) |
           (static_cast<std::uint32_t>(d[at + 2]) << 8) | static_cast<std::uint32_t>(d[at + 3]);
}

std::uint16_t ReadU16Be(const Bytes& d, std::size_t at) {
    return static_cast<std::uint16_t>((d[at] << 8) | d[at + 1]);
}

std::optional<ImageFileHeader> ReadPngHeader(const Bytes& f) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature, then IHDR first: length 13, type, width, height, bit depth, colour type.
    if (f.size() < 8 + 8 + 13 || !std::equal(kSignature, kSignature + 8, f.begin()) || ReadU32Be(f, 8) != 13 ||
        std::memcmp(f.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    ImageFileHeader h;
    // IHDR data starts at byte 16: width, then height, then bit depth at 24 and colour type at 25.
    h.width = ReadU32Be(f, 16);
    h.height = ReadU32Be(f, 20);
    std::uint8_t colourType = f[25];
    // PNG colour types 4 (grey with alpha) and 6 (RGBA) need 32 bits per pixel; the others are
    // sized as 24.
    h.bitCount = (colourType == 4 || colourType == 6) ? 32 : 24;
    return h;
}

std::optional<ImageFileHeader> ReadJpegHeader(const Bytes& f) {
    if (f.size() < 4 || f[0] != 0xFF || f[1] != 0xD8)
        return std::nullopt;
    // Walk the marker segments to the first frame header; the scan data (and pictures embedded in segments,
    // such as an Exif thumbnail) are never entered.
    std::size_t pos = 2;
    while (pos + 1 < f.size()) {
        if (f[pos] != 0xFF)
            return std::nullopt;
        std::uint8_t marker = f[pos + 1];
        // Runs of FF fill bytes before a marker are skipped one at a time.
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        pos += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // no segment follows these
        if (marker == 0xD9 || marker == 0xDA || pos + 2 > f.size())
            return std::nullopt; // image end or scan before any frame header
        // The segment length counts its own two bytes, so pos + length is the next marker.
        std::size_t length = ReadU16Be(f, pos);
        if (length < 2 || pos + length > f.size())
            return std::nullopt;
        // SOF0 to SOF15 are frame headers, except C4 (DHT), C8 and CC (DAC), which share the
        // range.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8)
                return std::nullopt;
            ImageFileHeader h;
            h.height = ReadU16Be(f, pos + 3); // 0: the height comes later in the scan; not supported
            // After the 2-byte length and 1-byte precision come height at +3 and width at +5.
            h.width = ReadU16Be(f, pos + 5);
            return h;
        }
        pos += length;
    }
    return std::nullopt;
}

std::optional<ImageFileHeader> ReadBmpHeader(const Bytes& f) {
    // The old 12-byte core header is not read, as the clipboard layout has none.
    if (f.size() < 14 + 40 || f[0] != 'B' || f[1] != 'M' || ReadU32(f, 14) < 40)
        return std::nullopt;
    ImageFileHeader h;
    auto width = static_cast<std::int32_t>(ReadU32(f, 18));
    auto height = static_cast<std::int32_t>(ReadU32(f, 22));
    // INT32_MIN is rejected because negating it would overflow.
    if (width <= 0 || height == INT32_MIN)
        return std::nullopt;
    h.width = static_cast<std::uint32_t>(width);
    h.height = static_cast<std::uint32_t>(height < 0 ? -height : height); // negative: top-down
    // biBitCount sits at offset 28 of the file: 14 for the file header plus 14 into the info
    // header.
    h.bitCount = ReadU16(f, 28);
    return h;
}

} // namespace

std::optional<ImageFileHeader> ReadImageFileHeader(const Bytes& file, std::string_view mimeType) {
    std::optional<ImageFileHeader> h;
    if (mimeType == "image/png")
        h = ReadPngHeader(file);
    else if (mimeType == "image/jpeg")
        h = ReadJpegHeader(file);
    else if (mimeType == "image/bmp")
        h = ReadBmpHeader(file);
    // Unknown MIME types and zero dimensions give nullopt.
    if (!h || h->width == 0 || h->height == 0)
        return std::nullopt;
    // A missing or impossible bit depth is sized as 32.
    if (h->bitCount == 0 || h->bitCount > 32)
        h->bitCount = 32;
    return h;
}

std::uint64_t GetDibSize(const ImageFileHeader& header) {
    // Rows are padded to 4 bytes: width 3 at 24 bpp is 72 bits, (72+31)/32 = 3 words, 12 bytes.
    std::uint64_t stride = ((std::uint64_t(header.width) * header.bitCount + 31) / 32) * 4;
    // A size that would overflow saturates at UINT64_MAX.
    if (header.height && stride > (UINT64_MAX - 40) / header.height)
        return UINT64_MAX;
    return 40 + stride * header.height;
}

// ---- Targets and formats ----

namespace {

const std::vector<std::string>& TextTargets() {
    // Preference order for fetching text, UTF-8 first.
    static const std::vector<std::string> t = {"UTF8_STRING", "text/plain;charset=utf-8", "TEXT", "STRING",
                                               "text/plain"};
    return t;
}

bool IsTextTarget(const std::string& lower) {
    // Compared lower-cased, so any "text/plain;charset=" variant and COMPOUND_TEXT count as text.
    return lower == "utf8_string" || lower == "text/plain;charset=utf-8" || lower == "text" || lower == "string" ||
           lower == "text/plain" || lower == "compound_text" || StartsWith(lower, "text/plain;charset=");
}

} // namespace

bool IsProtocolTarget(std::string_view target) {
    return target == "TARGETS" || target == "TIMESTAMP" || target == "MULTIPLE" || target == "SAVE_TARGETS" ||
           target == "DELETE" || target == "INCR";
}

bool IsProcessBoundTarget(std::string_view target) {
    // LibreOffice names its own process (the id is its pid) and takes a paste from its own memory when it sees it;
    // GTK's text view and Chromium pass a pointer or a frame token that means nothing outside their process. The
    // X resource targets (Writer offers a picture as a PIXMAP) hold an id of the owner's server resource, gone
    // with its connection.
    return StartsWith(target, "application/x-libreoffice-internal-id-") || target == "GTK_TEXT_BUFFER_CONTENTS" ||
           target == "chromium/x-internal-source-rfh-token" || target == "PIXMAP" || target == "BITMAP" ||
           target == "DRAWABLE" || target == "COLORMAP" || target == "WINDOW";
}

std::vector<OfferedFormat> MapTargetsToFormats(const std::vector<std::string>& targets) {
    std::vector<OfferedFormat> formats;
    // Each format name is added once, at the position of the first target that maps to it.
    auto add = [&](const std::string& name, std::vector<std::string> candidates) {
        for (const auto& f : formats)
            if (f.name == name)
                return;
        formats.push_back({name, std::move(candidates)});
    };
    auto offered = [&](const std::string& t) { return std::find(targets.begin(), targets.end(), t) != targets.end(); };
    // Keeps the given preference order, not the owner's order, and only targets actually offered.
    auto ordered = [&](std::initializer_list<const char*> preference) {
        std::vector<std::string> out;
        for (const char* p : preference)
            if (offered(p))
                out.emplace_back(p);
        return out;
    };
    // Computed before the loop, so an image/gif listed before image/png is still folded into the
    // DIB format.
    bool hasDecodableImage = offered("image/png") || offered("image/bmp") || offered("image/jpeg");
    for (const auto& t : targets) {
        if (t.empty() || IsProtocolTarget(t) || IsProcessBoundTarget(t))
            continue;
        std::string lower = ToLower(t);
        if (IsTextTarget(lower)) {
            std::vector<std::string> candidates;
            for (const auto& tt : TextTargets())
                if (offered(tt))
                    candidates.push_back(tt);
            // The candidates come only from TextTargets. An owner offering only COMPOUND_TEXT adds
            // no text format, while [STRING, UTF8_STRING] gives candidates [UTF8_STRING, STRING].
            if (!candidates.empty())
                add(kFormatUnicodeText, candidates);
        } else if (t == "text/html") {
            add(kFormatHtml, {t});
        } else if (t == "text/rtf" || t == "application/rtf") {
            add(kFormatRtf, ordered({"text/rtf", "application/rtf"}));
        } else if (t == "text/uri-list" || t == "x-special/gnome-copied-files") {
            add(kFormatHdrop, ordered({"text/uri-list", "x-special/gnome-copied-files"}));
        } else if (StartsWith(lower, "image/") && hasDecodableImage) {
            // An image owner encodes every type on request: one decodable picture is enough.
            add(kFormatDib, ordered({"image/png", "image/bmp", "image/jpeg"}));
        } else if (t == kTargetPasswordHint) {
            add(kMarkerExcludeFromMonitor, {t});
        } else {
            // Other targets become formats named after themselves.
            add(t, {t});
        }
    }
    return formats;
}

std::vector<std::string> TargetsForFormat(const std::string& formatName) {
    if (formatName.empty() || IsProtocolTarget(formatName) || IsProcessBoundTarget(formatName))
        return {};
    if (formatName == kFormatUnicodeText)
        return TextTargets();
    if (formatName == kFormatHtml)
        return {"text/html"};
    if (formatName == kFormatRtf)
        return {"text/rtf", "application/rtf"};
    if (formatName == kFormatHdrop)
        return {"text/uri-list", "x-special/gnome-copied-files"};
    // Bitmaps are offered as PNG or BMP, not JPEG.
    if (formatName == kFormatDib || formatName == kFormatDibV5)
        return {"image/png", "image/bmp"};
    return {formatName};
}

} // namespace qm::platform
