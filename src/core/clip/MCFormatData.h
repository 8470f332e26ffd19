// One clipboard format of a clip: its id, its name and its exact bytes. Held by shared pointer; clips share them.
#pragma once

#include <wx/buffer.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class MCFormatData {
public:
    // The format's bytes exactly as the clipboard held them. Starts unallocated (clips can hold thousands of
    // formats): fill it with AppendData or GetWriteBuf, not AppendByte.
    wxMemoryBuffer data{0};
    wxString name;        // "CF_UNICODETEXT", "HTML Format", ... (what makes stored clips portable)
    std::uint32_t id = 0; // the clipboard format id in this process

    // Sets `id` and takes the name that id has now (GetFormatNameById).
    void SetFormat(std::uint32_t formatId);

    // Start of the bytes (may be null when there are none).
    const std::uint8_t* Bytes() const { return static_cast<const std::uint8_t*>(data.GetData()); }
    // Number of bytes.
    std::size_t Size() const { return data.GetDataLen(); }
};
