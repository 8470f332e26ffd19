#include "core/clip/DropFiles.h"

#include "core/NarrowText.h"
#include "core/clip/ByteReader.h"
#include "core/clip/Utf16Text.h"

#include <cstdint>

namespace qm {

namespace {

wxArrayString ReadNames(const void* data, std::size_t size, bool cut) {
    wxArrayString names;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!bytes || size < DropFilesHeaderSize)
        return names;
    const std::uint32_t offset = PeekU32(bytes);
    const bool wide = PeekU32(bytes + 16) != 0;
    // An offset into the header itself or past the data points at no names.
    if (offset < DropFilesHeaderSize || offset >= size)
        return names;

    const std::size_t unit = wide ? 2 : 1;
    std::size_t pos = offset;
    auto unitAt = [&](std::size_t at) -> std::uint32_t { return wide ? PeekU16(bytes + at) : bytes[at]; };
    while (pos + unit <= size) {
        // Find the terminator of this name without stepping past the data.
        std::size_t end = pos;
        while (end + unit <= size && unitAt(end) != 0)
            end += unit;
        if (end + unit > size)
            break; // unterminated: the name runs off the end of the data
        if (end == pos)
            break; // the closing empty name
        std::size_t length = (end - pos) / unit;
        if (cut && length > DropFilesNameBuffer - 1)
            length = DropFilesNameBuffer - 1;
        wxString name;
        if (wide) {
            // A cut that falls between the halves of a surrogate pair drops the orphaned half.
            if (cut && length == DropFilesNameBuffer - 1) {
                std::uint32_t last = PeekU16(bytes + pos + 2 * (length - 1));
                if (last >= 0xD800 && last <= 0xDBFF)
                    --length;
            }
            name = DecodeUtf16Le(bytes + pos, length * 2);
        } else {
            name = FromUtf8OrLatin1(std::string_view(reinterpret_cast<const char*>(bytes + pos), length));
        }
        if (!name.empty())
            names.Add(name);
        pos = end + unit;
    }
    return names;
}

} // namespace

wxArrayString ReadDropFilesNames(const void* data, std::size_t size) {
    return ReadNames(data, size, true);
}

wxArrayString ReadDropFilesNamesWhole(const void* data, std::size_t size) {
    return ReadNames(data, size, false);
}

wxMemoryBuffer MakeDropFiles(const wxArrayString& names) {
    wxMemoryBuffer out(0);
    std::uint8_t header[DropFilesHeaderSize] = {};
    header[0] = static_cast<std::uint8_t>(DropFilesHeaderSize);
    header[16] = 1; // wide names
    out.AppendData(header, sizeof header);
    for (const wxString& name : names) {
        wxMemoryBuffer encoded = EncodeUtf16Le(name, true);
        out.AppendData(encoded.GetData(), encoded.GetDataLen());
    }
    out.AppendByte(0);
    out.AppendByte(0);
    return out;
}

} // namespace qm
