/*
 * Checks that ReadDropFilesNames turns a file-drop blob into a list of names and that
 * MakeDropFiles builds blobs it reads back unchanged. Local helpers assemble blobs by hand: a
 * 20-byte header, names as NUL-terminated narrow bytes or UTF-16 units, and an empty name closing
 * the list. This lets the tests also feed offsets, gaps and truncations that MakeDropFiles does
 * not write.
 */
#include "core/clip/DropFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The offset of the first name goes little-endian into bytes 0 to 3 and the wide flag into byte
// 16; every other header byte stays zero.
Bytes Header(std::uint32_t offset, bool wide) {
    Bytes b(20, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<std::uint8_t>(offset >> (8 * i));
    b[16] = wide ? 1 : 0;
    return b;
}

// Each UTF-16 unit is appended low byte first, so u"/a" becomes 2F 00 61 00. Embedded NULs are
// written too, which is how the names get their terminators.
void AddWide(Bytes& b, const std::u16string& text) {
    for (char16_t c : text) {
        b.push_back(static_cast<std::uint8_t>(c));
        b.push_back(static_cast<std::uint8_t>(c >> 8));
    }
}

wxArrayString Read(const Bytes& b) {
    return qm::ReadDropFilesNames(b.data(), b.size());
}

} // namespace

TEST(DropFiles, ReadsWideAndNarrowNames) {
    wxArrayString names;
    names.Add("/home/u/a.txt");
    names.Add(wxString::FromUTF8("/home/u/\xC3\xA9t\xC3\xA9 \xF0\x9F\x93\x84.pdf"));
    wxMemoryBuffer made = qm::MakeDropFiles(names);
    EXPECT_EQ(qm::ReadDropFilesNames(made.GetData(), made.GetDataLen()), names);

    // The narrow list starts right after the header: each name is followed by its NUL, then one
    // more NUL ends the list.
    Bytes narrow = Header(20, false);
    for (const char* s : {"/tmp/x", "/tmp/caf\xC3\xA9", "/tmp/caf\xE9"}) {
        narrow.insert(narrow.end(), s, s + std::char_traits<char>::length(s));
        narrow.push_back(0);
    }
    narrow.push_back(0);
    const wxArrayString read = Read(narrow);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0], "/tmp/x");
    EXPECT_EQ(read[1], wxString::FromUTF8("/tmp/caf\xC3\xA9"));
    EXPECT_EQ(read[2], wxString::FromUTF8("/tmp/caf\xC3\xA9")); // Latin-1 when not UTF-8

    // A name UTF-16 cannot carry (an encoded surrogate, a code point above U+10FFFF) is not UTF-8 either: as
    // Latin-1 it survives the wide form the program writes.
    Bytes odd = Header(20, false);
    for (const char* s : {"/tmp/\xED\xA0\x80", "/tmp/\xF4\x90\x80\x80"}) {
        odd.insert(odd.end(), s, s + std::char_traits<char>::length(s));
        odd.push_back(0);
    }
    odd.push_back(0);
    const wxArrayString oddNames = Read(odd);
    ASSERT_EQ(oddNames.size(), 2u);
    EXPECT_EQ(oddNames[0], wxString::FromUTF8("/tmp/\xC3\xAD\xC2\xA0\xC2\x80"));
    // Writing those names back out goes through the wide form, and reading that blob must give the
    // same strings.
    wxMemoryBuffer wide = qm::MakeDropFiles(oddNames);
    EXPECT_EQ(qm::ReadDropFilesNames(wide.GetData(), wide.GetDataLen()), oddNames);
}

TEST(DropFiles, StaysInsideTheData) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::vector<std::string> names;
    };
    // Zeros pad the blob up to the offset before the names, so an offset of 30 leaves a 10-byte
    // gap after the header. When closing is set, the one-unit empty name that ends the list is
    // appended.
    auto wide = [](std::uint32_t offset, std::initializer_list<std::u16string> parts, bool closing) {
        Bytes b = Header(offset, true);
        // g++ 12 sees copies out of the bounds of the vector it has just grown, false positives of that
        // version in inlined vector growth: those warnings are off for this line only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
        b.resize(std::max<std::size_t>(b.size(), offset), 0);
#pragma GCC diagnostic pop
        for (const auto& p : parts)
            AddWide(b, p);
        if (closing)
            AddWide(b, u"\0"s);
        return b;
    };

    // The s suffix keeps each literal's embedded NUL, so every part carries its own terminator.
    // Any offset that leaves no room for a name yields no names: inside the header, past the data,
    // or exactly at its end. A missing closing name costs nothing, while an unterminated last name
    // is dropped.
    const std::vector<Case> cases = {
        {"shorter than the header", Bytes(19, 0), {}},
        {"offset into the header", wide(4, {u"/a\0"s}, true), {}},
        {"offset past the data", Header(4000, true), {}},
        {"offset at the end", Header(20, true), {}},
        {"no closing empty name", wide(20, {u"/a\0"s, u"/b\0"s}, false), {"/a", "/b"}},
        {"last name without terminator", wide(20, {u"/a\0"s, u"/unterminated"s}, false), {"/a"}},
        {"offset beyond a gap", wide(30, {u"/a\0"s}, true), {"/a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxArrayString read = Read(c.bytes);
        ASSERT_EQ(read.size(), c.names.size());
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[i], wxString::FromUTF8(c.names[i]));
    }

    // A lone trailing byte after a wide name is not half a character.
    Bytes odd = wide(20, {u"/a\0"s}, false);
    odd.push_back('z');
    EXPECT_EQ(Read(odd).size(), 1u);
}

// A 1500-unit name comes back cut to 1023 characters. The reader then skips the rest of that name
// up to its NUL, so the name after it is still read whole.
TEST(DropFiles, LongNamesAreCutTo1023Characters) {
    Bytes b = Header(20, true);
    AddWide(b, std::u16string(1500, u'n') + u'\0' + u"/short" + u'\0' + u'\0');
    const wxArrayString read = Read(b);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].length(), 1023u);
    EXPECT_EQ(read[1], "/short");
}
