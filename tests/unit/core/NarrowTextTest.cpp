#include "core/NarrowText.h"

#include <gtest/gtest.h>

namespace {

// The bytes as Latin-1 characters, one per byte.
wxString Latin1(std::string_view bytes) {
    wxString text;
    for (char c : bytes)
        text += wxUniChar(static_cast<unsigned>(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

TEST(NarrowText, Utf8OnlyWhenEveryCharacterFitsUtf16) {
    const char* utf8[] = {"", "plain", "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"};
    for (std::string_view s : utf8)
        EXPECT_EQ(qm::FromUtf8OrLatin1(s), wxString::FromUTF8(s.data(), s.size())) << s;

    // wx's own decoder takes each of these as some character.
    const char* notUtf8[] = {
        "a\xF4\x90\x80\x80"
        "b",                 // U+110000, beyond UTF-16
        "a\xED\xA0\x80",     // an encoded high surrogate
        "\xED\xBF\xBF",      // an encoded low surrogate
        "/tmp/\xE0\x80\xAF", // "/" in an overlong form
        "caf\xE9",           // Latin-1 proper
        "\xC3",              // cut short
    };
    for (std::string_view s : notUtf8)
        EXPECT_EQ(qm::FromUtf8OrLatin1(s), Latin1(s)) << s;
}
