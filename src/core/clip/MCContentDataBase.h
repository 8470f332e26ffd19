// A clip as its clipboard formats in capture order, and the stored clip format (the `data` column of both
// databases): a gzip stream holding a little-endian record of version, count and, per format, id, data length,
// name length, UTF-8 name and data bytes.
#pragma once

#include "core/clip/MCFormatData.h"

class MyClipboardBase;

#include <wx/buffer.h>
#include <wx/stream.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class MCContentDataBase {
public:
    // The most formats a stored clip can carry (its count field is 16 bits wide).
    static constexpr std::size_t MaxStoredFormats = 65535;
    // The largest record of a stored clip: the most SQLite keeps in one value. A clip whose record is larger is not
    // stored, and a blob that inflates beyond it is damaged (a few kB of gzip can claim gigabytes).
    static constexpr std::size_t MaxRecordBytes = 1000000000;

    // Formats in the order they were captured; stored and put back on the clipboard in this order.
    std::vector<std::shared_ptr<MCFormatData>> formats;

    // An empty clip.
    MCContentDataBase() = default;
    // A clip decoded from a stored blob (see LoadFromBuffer).
    MCContentDataBase(const wxMemoryBuffer& blob, bool compressed);
    virtual ~MCContentDataBase() = default;

    // Copies share the format records; they are never deep-copied.
    MCContentDataBase(const MCContentDataBase&) = default;
    MCContentDataBase& operator=(const MCContentDataBase&) = default;

    // Fills the formats from the clipboard through the current capture policy (GetClipboardContent); true when
    // at least one format was taken.
    virtual bool GetFromClipboard(MyClipboardBase& clipboard);

    // The first format with this id, or an empty pointer.
    std::shared_ptr<MCFormatData> GetFormat(std::uint32_t id) const;

    // Appends a format holding the narrow text's bytes up to, not including, its first NUL.
    void AddFormat(const char* text, std::uint32_t id);
    // Appends a format holding the text's UTF-16LE code units and one NUL code unit.
    void AddTextFormat(const wxString& text, std::uint32_t id);
    // Appends this very record (shared, not copied).
    void AddFormat(std::shared_ptr<MCFormatData> format);

    // Puts every format on the open clipboard and, with `addMarkers`, the two formats that tell clipboard tools
    // to skip this content ("Clipboard Viewer Ignore", "ExcludeClipboardContentFromMonitorProcessing"), announced
    // without data. Returns whether the clip's formats could be set.
    virtual bool PutToClipboard(MyClipboardBase& clipboard, bool addMarkers);

    // Writes the stored record of the current formats to `out`, through a gzip compressor (zlib's default level)
    // when `compress` is set. False, with nothing written, for more than 65535 formats, a format of 4 GB or more
    // or a record above MaxRecordBytes; false also when the stream refuses bytes.
    bool SaveToStream(wxOutputStream& out, bool compress) const;

    // Replaces the formats with those read from a stored record (gunzipped first when `compressed` is set); each
    // id is derived from its stored name. A damaged record keeps the formats read completely before the damage;
    // the result is false then, true when the whole declared count was read. A blob that inflates beyond
    // MaxRecordBytes is refused whole: no formats, false.
    bool LoadFromBuffer(const wxMemoryBuffer& blob, bool compressed);
    // The same over raw bytes.
    bool LoadFromBuffer(const void* bytes, std::size_t size, bool compressed);
};
