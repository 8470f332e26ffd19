// Windows code pages of RTF text: which code page a font charset means, and decoding bytes in one.
#pragma once

#include <wx/string.h>

#include <map>
#include <memory>
#include <string_view>

namespace qm {

// The Windows code page of an RTF font charset (\fcharsetN); 0 when the charset means "the document's code page".
int CodePageOfCharset(int charset);

// True for the East Asian code pages whose characters take one or two bytes.
bool IsMultiByteCodePage(int codePage);

// Decodes bytes of Windows code pages into text. Keeps one converter per code page it has met; bytes that do not
// form a character of the code page become U+FFFD. Unknown code pages fall back to 1252.
class CodePageDecoder {
public:
    CodePageDecoder();
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    void Decode(int codePage, std::string_view bytes, wxString& out);

    // Decodes the first character of the bytes (U+FFFD when they do not start with one); the bytes it took.
    size_t DecodeFirst(int codePage, std::string_view bytes, wxString& out);

private:
    class Converter;
    Converter* Get(int codePage);

    std::map<int, std::unique_ptr<Converter>> m_converters;
};

} // namespace qm
