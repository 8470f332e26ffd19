/*
 * Defines the SQL functions and the NOCASE collation that replace SQLite's ASCII-only ones.
 * InitUnicodeSqlFunctions registers them on a connection, and RegisterUnicodeSqlFunctions has
 * SQLite call it for every later connection through an auto-extension. LIKE and NOCASE compare one
 * key per character from ComparisonKey, and ReadUtf8 decodes UTF-8 as SQLite does. The case
 * functions map UTF-16 units through the table that is given as their user data.
 */
#include "core/db/UnicodeSqlFunctions.h"

#include "core/db/UnicodeTables.h"

#include <sqlite3.h>

#include <cstring>
#include <new>
#include <string>

using qm::unicode::UnicodeTable;

namespace qm::unicode {

// Example: 'Q' (0x51) becomes 'q' (0x71). A character outside the Basic Multilingual Plane keeps
// only its low 16 bits, so it compares as that unit would.
std::uint16_t ComparisonKey(std::uint32_t c) {
    auto u = static_cast<std::uint16_t>(c & 0xFFFF);
    // ASCII folds to lower case only; most searched text is ASCII, so it skips both tables.
    if (u < 0x80)
        return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
    return foldTable.MapFirst(unaccentTable.MapFirst(u));
}

} // namespace qm::unicode

namespace {

// Patterns with more bytes than this are refused before any matching, which bounds the work of the
// recursive matcher.
constexpr int MaxLikePatternBytes = 50000;
const char* const UnicodeVersion = "5.2.0.15";

// Reads one character the way SQLite does: malformed sequences, overlong ASCII, surrogates and
// U+FFFE/U+FFFF read as U+FFFD. Never reads at or past `end`.
std::uint32_t ReadUtf8(const unsigned char*& z, const unsigned char* end) {
    static const unsigned char leadBits[64] = {
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
        0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f,
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00,
    };
    // A byte below 0xC0 is returned as its own value, including a lone continuation byte; only
    // lead bytes start a multi-byte read.
    std::uint32_t c = *z++;
    if (c >= 0xC0) {
        c = leadBits[c - 0xC0];
        while (z < end && (*z & 0xC0) == 0x80)
            c = (c << 6) + (0x3F & *z++);
        // A result below 0x80 means an overlong form of ASCII; the other two tests catch
        // surrogates and the two noncharacters.
        if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
            c = 0xFFFD;
    }
    return c;
}

// Counts characters as ReadUtf8 splits them, so a multi-byte 'é' counts as one; LikeFunction uses
// this count to check the ESCAPE argument.
int Utf8CharCount(const unsigned char* z, const unsigned char* end) {
    int n = 0;
    while (z < end) {
        ReadUtf8(z, end);
        ++n;
    }
    return n;
}

// The wildcards in force: an escape character equal to one of them switches that wildcard off.
struct LikeInfo {
    bool matchAll = true; // '%'
    bool matchOne = true; // '_'
    bool hasEscape = false;
    std::uint32_t escape = 0;
};

enum LikeResult { Match, NoMatch, NoWildcardMatch };

// NoWildcardMatch says that no later start of the text can match either, which keeps patterns with many
// '%' from taking exponential time; the answer is the same as trying every position.
LikeResult PatternCompare(const unsigned char* p, const unsigned char* pEnd, const unsigned char* s,
                          const unsigned char* sEnd, const LikeInfo& info) {
    while (p < pEnd) {
        std::uint32_t c = ReadUtf8(p, pEnd);
        // Example: pattern "a%c" against "abc". 'a' matches, then '%' takes the next pattern
        // character 'c'. The scan skips 'b' and finds 'c', and the recursive call on the empty
        // rest returns Match.
        if (info.matchAll && c == '%') {
            while (p < pEnd) {
                const unsigned char* next = p;
                const std::uint32_t w = ReadUtf8(next, pEnd);
                // Runs of '%' collapse into one, and each '_' among them consumes one text
                // character; if the text runs out here, no start position can match.
                if (w == '%' || (info.matchOne && w == '_')) {
                    if (w == '_') {
                        if (s >= sEnd)
                            return NoWildcardMatch;
                        ReadUtf8(s, sEnd);
                    }
                    p = next;
                    continue;
                }
                break;
            }
            if (p >= pEnd)
                return Match;
            c = ReadUtf8(p, pEnd);
            // An escape right after '%' makes the next character literal; an escape that ends the
            // pattern cannot match anywhere.
            if (info.hasEscape && c == info.escape) {
                if (p >= pEnd)
                    return NoWildcardMatch;
                c = ReadUtf8(p, pEnd);
            }
            const std::uint16_t key = qm::unicode::ComparisonKey(c);
            // Each text character whose key equals the literal's key is a candidate. `s` has
            // already passed that character when the rest of the pattern is tried, and NoMatch
            // moves on to the next candidate.
            while (s < sEnd) {
                if (qm::unicode::ComparisonKey(ReadUtf8(s, sEnd)) != key)
                    continue;
                const LikeResult rest = PatternCompare(p, pEnd, s, sEnd, info);
                if (rest != NoMatch)
                    return rest;
            }
            return NoWildcardMatch;
        }
        if (info.matchOne && c == '_') {
            if (s >= sEnd)
                return NoMatch;
            ReadUtf8(s, sEnd);
            continue;
        }
        // Outside '%', an escaped character is compared literally; an escape with nothing after it
        // fails the match.
        if (info.hasEscape && c == info.escape) {
            if (p >= pEnd)
                return NoMatch;
            c = ReadUtf8(p, pEnd);
        }
        if (s >= sEnd || qm::unicode::ComparisonKey(ReadUtf8(s, sEnd)) != qm::unicode::ComparisonKey(c))
            return NoMatch;
    }
    return s >= sEnd ? Match : NoMatch;
}

// like(pattern, text[, escape]): what X LIKE Y [ESCAPE E] runs, with Y as the pattern.
void LikeFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // The text is fetched before its byte count, so the count is that of the UTF-8 form SQLite
    // converts the value to.
    const auto* pattern = sqlite3_value_text(argv[0]);
    const int patternBytes = sqlite3_value_bytes(argv[0]);
    if (patternBytes > MaxLikePatternBytes) {
        sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    LikeInfo info;
    if (argc == 3) {
        const auto* escape = sqlite3_value_text(argv[2]);
        if (!escape)
            return;
        const unsigned char* escapeEnd = escape + sqlite3_value_bytes(argv[2]);
        if (Utf8CharCount(escape, escapeEnd) != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        info.hasEscape = true;
        info.escape = ReadUtf8(escape, escapeEnd);
        if (info.escape == '%')
            info.matchAll = false;
        if (info.escape == '_')
            info.matchOne = false;
    }
    const auto* text = sqlite3_value_text(argv[1]);
    // A NULL pattern or text sets no result, which SQLite returns as NULL; otherwise the result is
    // 1 for Match and 0 for both other outcomes.
    if (!pattern || !text)
        return;
    const int textBytes = sqlite3_value_bytes(argv[1]);
    sqlite3_result_int(context, PatternCompare(pattern, pattern + patternBytes, text, text + textBytes, info) == Match);
}

void UnicodeVersionFunction(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_text(context, UnicodeVersion, -1, SQLITE_STATIC);
}

// fold, lower, upper, title: every UTF-16 unit replaced by the first unit of its mapping.
void CaseFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto* table = static_cast<const UnicodeTable*>(sqlite3_user_data(context));
    const void* text = sqlite3_value_text16(argv[0]);
    // A null pointer for a value that is not NULL means SQLite ran out of memory while converting
    // it.
    if (!text) {
        if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
            sqlite3_result_error_nomem(context);
        return;
    }
    const int bytes = sqlite3_value_bytes16(argv[0]);
    auto* units = static_cast<std::uint16_t*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(bytes) + 2));
    if (!units) {
        sqlite3_result_error_nomem(context);
        return;
    }
    std::memcpy(units, text, static_cast<std::size_t>(bytes));
    const int count = bytes / 2;
    units[count] = 0;
    // Mapping stops at the first zero unit, and the units after it are kept as they are.
    for (int i = 0; i < count && units[i] != 0; ++i)
        units[i] = table->MapFirst(units[i]);
    sqlite3_result_text16(context, units, count * 2, sqlite3_free);
}

// unaccent: every UTF-16 unit replaced by its whole result, which may be several units.
void UnaccentFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto* text = static_cast<const std::uint16_t*>(sqlite3_value_text16(argv[0]));
    if (!text) {
        if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
            sqlite3_result_error_nomem(context);
        return;
    }
    const int count = sqlite3_value_bytes16(argv[0]) / 2;
    try {
        std::u16string result;
        result.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const std::uint16_t unit = text[i];
            const auto mapped = qm::unicode::unaccentTable.Lookup(unit);
            // A lookup that answers only the table's Sentinel means the unit has no mapping, so
            // the unit is copied unchanged.
            if (mapped.size() == 1 && mapped[0] == UnicodeTable::Sentinel)
                result.push_back(static_cast<char16_t>(unit));
            else
                result.append(mapped.begin(), mapped.end());
        }
        sqlite3_result_text16(context, result.data(), static_cast<int>(result.size() * 2), SQLITE_TRANSIENT);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    }
}

struct Utf8Keys {
    const unsigned char* z;
    const unsigned char* end;
    bool Next(std::uint16_t& key) {
        if (z >= end)
            return false;
        key = qm::unicode::ComparisonKey(ReadUtf8(z, end));
        return true;
    }
};

struct Utf16Keys {
    const unsigned char* z;
    const unsigned char* end;
    bool Next(std::uint16_t& key) {
        // Fewer than two remaining bytes end the sequence, so an odd trailing byte is ignored;
        // memcpy reads the unit without needing the byte pointer to be aligned.
        if (end - z < 2)
            return false;
        std::uint16_t unit;
        std::memcpy(&unit, z, 2);
        z += 2;
        key = qm::unicode::ComparisonKey(unit);
        return true;
    }
};

// Compares key by key. When one side ends first it sorts first, so "ab" against "abc" gives -1,
// and keys that are equal to the end give 0.
template <typename Keys> int CompareKeys(Keys a, Keys b) {
    for (;;) {
        std::uint16_t keyA = 0, keyB = 0;
        const bool hasA = a.Next(keyA);
        const bool hasB = b.Next(keyB);
        if (!hasA || !hasB)
            return hasA ? 1 : (hasB ? -1 : 0);
        if (keyA != keyB)
            return keyA < keyB ? -1 : 1;
    }
}

// NOCASE: comparison keys character by character; a prefix sorts first; the byte length breaks the tie,
// so 'A' (1 byte) comes before 'á' (2 bytes) and both before 'b'.
int NoCaseCollation(void* encoding, int length1, const void* text1, int length2, const void* text2) {
    const auto* a = static_cast<const unsigned char*>(text1);
    const auto* b = static_cast<const unsigned char*>(text2);
    int keys = 0;
    // The encoding arrives as the collation's user data, an integer that was stored in the pointer
    // at registration.
    switch (static_cast<int>(reinterpret_cast<std::intptr_t>(encoding))) {
    case SQLITE_UTF8:
        keys = CompareKeys(Utf8Keys{a, a + length1}, Utf8Keys{b, b + length2});
        break;
    case SQLITE_UTF16:
        keys = CompareKeys(Utf16Keys{a, a + length1}, Utf16Keys{b, b + length2});
        break;
    default:
        break;
    }
    return keys != 0 ? keys : length1 - length2;
}

int AutoExtensionEntry(sqlite3* connection, const char**, const sqlite3_api_routines*) {
    return InitUnicodeSqlFunctions(connection);
}

} // namespace

void RegisterUnicodeSqlFunctions() {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&AutoExtensionEntry));
}

int InitUnicodeSqlFunctions(sqlite3* connection) {
    struct Function {
        const char* name;
        int arguments;
        const void* table;
        void (*function)(sqlite3_context*, int, sqlite3_value**);
    };
    // Registering "like" with two and with three arguments makes SQLite's LIKE operator run
    // LikeFunction, both with and without ESCAPE.
    const Function functions[] = {
        {"unicode_version", 0, nullptr, UnicodeVersionFunction},
        {"like", 2, nullptr, LikeFunction},
        {"like", 3, nullptr, LikeFunction},
        {"fold", 1, &qm::unicode::foldTable, CaseFunction},
        {"lower", 1, &qm::unicode::lowerTable, CaseFunction},
        {"upper", 1, &qm::unicode::upperTable, CaseFunction},
        {"title", 1, &qm::unicode::titleTable, CaseFunction},
        {"unaccent", 1, nullptr, UnaccentFunction},
    };
    for (const Function& f : functions) {
        // Each table is passed as user data, which CaseFunction reads back; registration stops at
        // the first failing function and returns its code.
        const int rc = sqlite3_create_function(connection, f.name, f.arguments, SQLITE_ANY, const_cast<void*>(f.table),
                                               f.function, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    // NOCASE is registered for both UTF-8 and UTF-16, so SQLite can compare text in either
    // encoding without converting it; the UTF-16 result is the one returned.
    sqlite3_create_collation(connection, "NOCASE", SQLITE_UTF8, reinterpret_cast<void*>(std::intptr_t{SQLITE_UTF8}),
                             NoCaseCollation);
    return sqlite3_create_collation(connection, "NOCASE", SQLITE_UTF16,
                                    reinterpret_cast<void*>(std::intptr_t{SQLITE_UTF16}), NoCaseCollation);
}
