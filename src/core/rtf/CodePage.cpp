#include "core/rtf/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <string>
#include <vector>

namespace qm {

int CodePageOfCharset(int charset) {
    switch (charset) {
    case 0:
        return 1252; // ANSI
    case 1:
        return 0; // default: the document's code page
    case 2:
        return 1252; // symbol fonts: bytes taken as they are in the Western page
    case 77:
        return 10000; // Mac Roman
    case 78:
        return 10001; // Mac Japanese
    case 79:
        return 10003; // Mac Korean
    case 80:
        return 10008; // Mac Simplified Chinese
    case 81:
        return 10002; // Mac Traditional Chinese
    case 83:
        return 10005; // Mac Hebrew
    case 84:
        return 10004; // Mac Arabic
    case 85:
        return 10006; // Mac Greek
    case 86:
        return 10081; // Mac Turkish
    case 87:
        return 10021; // Mac Thai
    case 88:
        return 10029; // Mac Central European
    case 89:
        return 10007; // Mac Cyrillic
    case 128:
        return 932; // Shift JIS
    case 129:
        return 949; // Hangul
    case 130:
        return 1361; // Johab
    case 134:
        return 936; // GB2312
    case 136:
        return 950; // Big5
    case 161:
        return 1253; // Greek
    case 162:
        return 1254; // Turkish
    case 163:
        return 1258; // Vietnamese
    case 177:
        return 1255; // Hebrew
    case 178:
        return 1256; // Arabic
    case 186:
        return 1257; // Baltic
    case 204:
        return 1251; // Cyrillic
    case 222:
        return 874; // Thai
    case 238:
        return 1250; // Eastern European
    case 254:
        return 437; // PC 437
    case 255:
        return 850; // OEM
    default:
        return 0;
    }
}

bool IsMultiByteCodePage(int codePage) {
    return codePage == 65001 || codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
           codePage == 1361 || codePage == 10001 || codePage == 10002 || codePage == 10003 || codePage == 10008;
}

namespace {

// 0x80..0x9F of code page 1252; the rest of its upper half equals Latin-1. Built in so that the most common page
// never depends on the system's converter modules.
constexpr char16_t kCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

void DecodeCp1252(std::string_view bytes, wxString& out) {
    for (unsigned char b : bytes) {
        if (b >= 0x80 && b < 0xA0) {
            out += wxUniChar(static_cast<unsigned>(kCp1252High[b - 0x80]));
        } else {
            out += wxUniChar(static_cast<unsigned>(b));
        }
    }
}

std::string IconvName(int codePage) {
    switch (codePage) {
    case 10000:
        return "MACINTOSH";
    case 1361:
        return "JOHAB";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 65001:
        return "UTF-8";
    default:
        if (codePage >= 28591 && codePage <= 28605) {
            return "ISO-8859-" + std::to_string(codePage - 28590);
        }
        return "CP" + std::to_string(codePage);
    }
}

} // namespace

class CodePageDecoder::Converter {
public:
    explicit Converter(int codePage) {
        if (codePage != 1252) {
            m_cd = iconv_open("UTF-32LE", IconvName(codePage).c_str());
        }
    }
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(m_cd);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    void Decode(std::string_view bytes, wxString& out) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            DecodeCp1252(bytes, out);
            return;
        }
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        std::vector<char> buffer(bytes.size() * 4 + 16);
        char* in = const_cast<char*>(bytes.data());
        size_t inLeft = bytes.size();
        while (inLeft > 0) {
            char* outPtr = buffer.data();
            size_t outLeft = buffer.size();
            size_t rc = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            Append(buffer.data(), outPtr, out);
            if (rc == static_cast<size_t>(-1)) {
                if (errno == E2BIG) {
                    continue;
                }
                // An invalid or truncated sequence: one replacement character, then go on after its first byte.
                out += wxUniChar(0xFFFD);
                ++in;
                --inLeft;
                iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            }
        }
        // Flush a stateful converter (1258 keeps a base letter waiting for a combining mark).
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft);
        Append(buffer.data(), outPtr, out);
    }

    size_t DecodeFirst(std::string_view bytes, wxString& out) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            DecodeCp1252(bytes.substr(0, 1), out);
            return 1;
        }
        char buffer[64];
        // The shortest prefix that forms a character; no code page here needs more than four bytes.
        for (size_t take = 1; take <= std::min<size_t>(4, bytes.size()); ++take) {
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            char* in = const_cast<char*>(bytes.data());
            size_t inLeft = take;
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            size_t rc = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            if (rc == static_cast<size_t>(-1) && errno == EINVAL) {
                continue;
            }
            if (rc == static_cast<size_t>(-1)) {
                break;
            }
            iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft);
            Append(buffer, outPtr, out);
            return take;
        }
        out += wxUniChar(0xFFFD);
        return 1;
    }

private:
    static void Append(const char* begin, const char* end, wxString& out) {
        for (const char* p = begin; p + 4 <= end; p += 4) {
            uint32_t c = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8 |
                         static_cast<unsigned char>(p[2]) << 16 |
                         static_cast<uint32_t>(static_cast<unsigned char>(p[3])) << 24;
            if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
                c = 0xFFFD;
            }
            out += wxUniChar(c);
        }
    }

    iconv_t m_cd = reinterpret_cast<iconv_t>(-1);
};

CodePageDecoder::CodePageDecoder() = default;
CodePageDecoder::~CodePageDecoder() = default;

CodePageDecoder::Converter* CodePageDecoder::Get(int codePage) {
    // Opening a converter loads the system's module for it: keep the first few code pages for the whole thread,
    // and any further ones (a document may name any number) only for this decoder.
    constexpr size_t kThreadCacheSize = 64;
    thread_local std::map<int, std::unique_ptr<Converter>> threadCache;
    auto cached = threadCache.find(codePage);
    if (cached != threadCache.end()) {
        return cached->second.get();
    }
    if (threadCache.size() < kThreadCacheSize) {
        return threadCache.emplace(codePage, std::make_unique<Converter>(codePage)).first->second.get();
    }
    auto it = m_converters.find(codePage);
    if (it == m_converters.end()) {
        it = m_converters.emplace(codePage, std::make_unique<Converter>(codePage)).first;
    }
    return it->second.get();
}

size_t CodePageDecoder::DecodeFirst(int codePage, std::string_view bytes, wxString& out) {
    if (bytes.empty()) {
        return 0;
    }
    return Get(codePage)->DecodeFirst(bytes, out);
}

void CodePageDecoder::Decode(int codePage, std::string_view bytes, wxString& out) {
    if (bytes.empty()) {
        return;
    }
    Get(codePage)->Decode(bytes, out);
}

} // namespace qm
