#include "core/clip/MCContentDataBase.h"

#include "core/NarrowText.h"
#include "core/clip/ByteReader.h"
#include "core/clip/MyClipboardBase.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/clip/Utf16Text.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {

// Deflate makes at most about 1032 bytes of one compressed byte (258 bytes from a match of a bit or two).
constexpr std::size_t kMaxDeflateRatio = 1032;

// A byte block for inflated data that reports allocation failure instead of aborting.
class InflateBuffer {
public:
    ~InflateBuffer() { std::free(m_data); }
    bool Allocate(std::size_t capacity) {
        std::free(m_data);
        size = 0;
        m_data = static_cast<std::uint8_t*>(std::malloc(capacity ? capacity : 1));
        return m_data != nullptr;
    }
    std::uint8_t* Data() const { return m_data; }
    std::size_t size = 0;

private:
    std::uint8_t* m_data = nullptr;
};

struct Inflated {
    std::size_t size = 0; // bytes inflated (or counted)
    bool ended = false;   // the stream ended properly; false when it is truncated or corrupt
    bool overflow = false;
};

// Inflates a gzip stream (and only gzip) into `out`, at most `capacity` bytes; with no `out` the bytes are only
// counted, and `overflow` tells that the stream holds more than `capacity`. A truncated or corrupt stream gives what
// could be inflated before the fault.
Inflated Gunzip(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t capacity) {
    Inflated result;
    z_stream zs{};
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
        return result;
    std::vector<std::uint8_t> scratch(out ? 0 : 64 * 1024);
    std::size_t consumed = 0;
    for (;;) {
        std::uint8_t* dest = out ? out + result.size : scratch.data();
        std::size_t room = out ? capacity - result.size : scratch.size();
        if (room == 0)
            break;
        // zlib counts in 32-bit chunks.
        std::size_t inChunk = std::min<std::size_t>(inSize - consumed, std::numeric_limits<uInt>::max());
        std::size_t outChunk = std::min<std::size_t>(room, std::numeric_limits<uInt>::max());
        zs.next_in = const_cast<Bytef*>(in + consumed);
        zs.avail_in = static_cast<uInt>(inChunk);
        zs.next_out = dest;
        zs.avail_out = static_cast<uInt>(outChunk);
        int rc = inflate(&zs, Z_NO_FLUSH);
        consumed += inChunk - zs.avail_in;
        result.size += outChunk - zs.avail_out;
        if (!out && result.size > capacity) {
            result.overflow = true;
            break;
        }
        if (rc == Z_STREAM_END) {
            result.ended = true;
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            break; // corrupt data or header other than gzip
        if (rc == Z_BUF_ERROR && zs.avail_out != 0)
            break; // input exhausted before the end: truncated
    }
    inflateEnd(&zs);
    return result;
}

void PutU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Where the record goes: the stream itself, or a gzip compressor in front of it.
class StreamSink {
public:
    explicit StreamSink(wxOutputStream& out) : out(out) {}
    bool Put(const void* bytes, std::size_t size) {
        if (size == 0)
            return true;
        out.Write(bytes, size);
        return out.LastWrite() == size && out.IsOk();
    }

private:
    wxOutputStream& out;
};

// One deflate state for every clip this thread stores, reset between clips: making one allocates some 270 kB, and
// freeing it again after every clip made the C library give the heap back to the system and take it again each time.
// The bytes are those of zlib's deflateInit2 at the default level with the gzip header, as wxZlibOutputStream makes.
struct DeflateState {
    z_stream zs{};
    bool ready = false;
    std::vector<std::uint8_t> chunk;
    ~DeflateState() {
        if (ready)
            deflateEnd(&zs);
    }
};

class GzipSink {
public:
    explicit GzipSink(wxOutputStream& out) : out(out), state(Reused()) {
        if (state.ready) {
            ok = deflateReset(&state.zs) == Z_OK;
        } else {
            state.zs = z_stream{};
            state.ready = ok = deflateInit2(&state.zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                                            Z_DEFAULT_STRATEGY) == Z_OK;
            state.chunk.resize(64 * 1024);
        }
    }
    GzipSink(const GzipSink&) = delete;
    GzipSink& operator=(const GzipSink&) = delete;

    bool Put(const void* bytes, std::size_t size) {
        const auto* in = static_cast<const std::uint8_t*>(bytes);
        while (ok && size > 0) {
            // zlib counts in 32-bit chunks.
            const std::size_t part = std::min<std::size_t>(size, std::numeric_limits<uInt>::max());
            ok = Deflate(in, part, Z_NO_FLUSH);
            in += part;
            size -= part;
        }
        return ok;
    }
    // Ends the deflate stream and writes the gzip trailer.
    bool Finish() {
        ok = ok && Deflate(nullptr, 0, Z_FINISH);
        return ok;
    }

private:
    static DeflateState& Reused() {
        thread_local DeflateState state;
        return state;
    }

    bool Deflate(const std::uint8_t* in, std::size_t size, int flush) {
        z_stream& zs = state.zs;
        zs.next_in = const_cast<Bytef*>(in);
        zs.avail_in = static_cast<uInt>(size);
        for (;;) {
            zs.next_out = state.chunk.data();
            zs.avail_out = static_cast<uInt>(state.chunk.size());
            const int rc = deflate(&zs, flush);
            if (rc == Z_STREAM_ERROR)
                return false;
            const std::size_t made = state.chunk.size() - zs.avail_out;
            if (made > 0) {
                out.Write(state.chunk.data(), made);
                if (out.LastWrite() != made || !out.IsOk())
                    return false;
            }
            if (flush == Z_FINISH ? rc == Z_STREAM_END : zs.avail_in == 0 && zs.avail_out != 0)
                return true;
        }
    }

    wxOutputStream& out;
    DeflateState& state;
    bool ok = false;
};

// Writes the uncompressed record.
template <class Sink> bool WriteRecord(Sink& out, const std::vector<std::shared_ptr<MCFormatData>>& formats) {
    std::uint8_t head[4];
    PutU16(head, 1);
    PutU16(head + 2, static_cast<std::uint16_t>(formats.size()));
    if (!out.Put(head, sizeof head))
        return false;
    for (const auto& format : formats) {
        const wxScopedCharBuffer name = format->name.utf8_str();
        std::uint8_t fields[12];
        PutU32(fields, format->id);
        PutU32(fields + 4, static_cast<std::uint32_t>(format->Size()));
        PutU32(fields + 8, static_cast<std::uint32_t>(name.length()));
        if (!out.Put(fields, sizeof fields) || !out.Put(name.data(), name.length()) ||
            !out.Put(format->Bytes(), format->Size()))
            return false;
    }
    return true;
}

} // namespace

MCContentDataBase::MCContentDataBase(const wxMemoryBuffer& blob, bool compressed) {
    LoadFromBuffer(blob, compressed);
}

std::shared_ptr<MCFormatData> MCContentDataBase::GetFormat(std::uint32_t id) const {
    for (const auto& format : formats) {
        if (format && format->id == id)
            return format;
    }
    return {};
}

void MCContentDataBase::AddFormat(const char* text, std::uint32_t id) {
    auto format = std::make_shared<MCFormatData>();
    // An empty buffer has no storage yet: appending nothing would copy to a null pointer.
    if (text && *text)
        format->data.AppendData(text, std::strlen(text));
    format->SetFormat(id);
    formats.push_back(std::move(format));
}

void MCContentDataBase::AddTextFormat(const wxString& text, std::uint32_t id) {
    auto format = std::make_shared<MCFormatData>();
    format->data = qm::EncodeUtf16Le(text, true);
    format->SetFormat(id);
    formats.push_back(std::move(format));
}

void MCContentDataBase::AddFormat(std::shared_ptr<MCFormatData> format) {
    if (format)
        formats.push_back(std::move(format));
}

bool MCContentDataBase::SaveToStream(wxOutputStream& out, bool compress) const {
    if (formats.size() > MaxStoredFormats)
        return false;
    std::uint64_t recordBytes = 4;
    for (const auto& format : formats) {
        if (!format || format->Size() > std::numeric_limits<std::uint32_t>::max())
            return false;
        recordBytes += 12 + format->name.utf8_str().length() + std::uint64_t(format->Size());
    }
    if (recordBytes > MaxRecordBytes)
        return false;
    if (!compress) {
        StreamSink sink(out);
        return WriteRecord(sink, formats);
    }
    GzipSink gzip(out);
    const bool ok = WriteRecord(gzip, formats);
    return gzip.Finish() && ok && out.IsOk();
}

bool MCContentDataBase::LoadFromBuffer(const wxMemoryBuffer& blob, bool compressed) {
    return LoadFromBuffer(blob.GetData(), blob.GetDataLen(), compressed);
}

bool MCContentDataBase::LoadFromBuffer(const void* bytes, std::size_t size, bool compressed) {
    InflateBuffer inflated;
    bool complete = true;
    const void* record = bytes;
    std::size_t recordSize = bytes ? size : 0;
    if (compressed) {
        const auto* in = static_cast<const std::uint8_t*>(bytes);
        // The gzip trailer announces the size (modulo 4 GB): within the cap and within what the compressed bytes
        // can inflate to, one pass into a block of that size (one byte more shows a trailer that says too little).
        // Pages are only used as far as bytes come.
        const std::size_t announced = recordSize >= 18 ? qm::PeekU32(in + recordSize - 4) : 0;
        bool done = false;
        if (announced <= MaxRecordBytes && announced <= recordSize * kMaxDeflateRatio &&
            inflated.Allocate(announced + 1)) {
            const Inflated read = Gunzip(in, recordSize, inflated.Data(), announced + 1);
            inflated.size = read.size;
            complete = read.ended;
            done = read.size <= announced;
        }
        if (!done) {
            // A trailer beyond the cap or beyond what deflate can make of the blob, or one that lied: count first,
            // so that a small blob claiming a huge record costs no memory, then inflate into a block of exactly the
            // counted size.
            const Inflated counted = Gunzip(in, recordSize, nullptr, MaxRecordBytes);
            if (counted.overflow || !inflated.Allocate(counted.size)) {
                formats.clear();
                return false;
            }
            inflated.size = Gunzip(in, recordSize, inflated.Data(), counted.size).size;
            complete = counted.ended && inflated.size == counted.size;
        }
        record = inflated.Data();
        recordSize = inflated.size;
    }

    // The declared count and lengths come from outside: nothing is sized from them before the bytes are there.
    std::vector<std::shared_ptr<MCFormatData>> loaded;
    qm::ByteReader reader(record, recordSize);
    std::uint16_t version = 0;
    std::uint16_t count = 0;
    if (!reader.ReadU16(version) || !reader.ReadU16(count)) {
        formats.clear();
        return false;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint32_t storedId = 0;
        std::uint32_t dataLength = 0;
        std::uint32_t nameLength = 0;
        const std::uint8_t* name = nullptr;
        const std::uint8_t* data = nullptr;
        if (!reader.ReadU32(storedId) || !reader.ReadU32(dataLength) || !reader.ReadU32(nameLength) ||
            !reader.Take(nameLength, name) || !reader.Take(dataLength, data)) {
            complete = false;
            break;
        }
        try {
            auto format = std::make_shared<MCFormatData>();
            // Not UTF-8: taken as Latin-1, the name stays usable.
            format->name = qm::FromUtf8OrLatin1(std::string_view(reinterpret_cast<const char*>(name), nameLength));
            // The stored id belonged to the writer's session; the name says which format it is here.
            format->id = GetFormatIdByName(format->name);
            if (dataLength > 0) {
                wxMemoryBuffer buffer(dataLength);
                if (!buffer.GetData()) {
                    complete = false;
                    break;
                }
                std::memcpy(buffer.GetData(), data, dataLength);
                buffer.SetDataLen(dataLength);
                format->data = buffer;
            }
            loaded.push_back(std::move(format));
        } catch (const std::bad_alloc&) {
            complete = false;
            break;
        }
    }
    formats = std::move(loaded);
    return complete;
}

bool MCContentDataBase::PutToClipboard(MyClipboardBase& clipboard, bool addMarkers) {
    bool set = clipboard.SetClipboardContent(this);
    if (addMarkers) {
        clipboard.SetClipboardData(GetFormatIdByName("Clipboard Viewer Ignore"), nullptr, 0);
        clipboard.SetClipboardData(GetFormatIdByName("ExcludeClipboardContentFromMonitorProcessing"), nullptr, 0);
    }
    return set;
}
