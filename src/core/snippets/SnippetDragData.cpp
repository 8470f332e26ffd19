/*
 * Turns a snippet's stored clipboard formats into drag data. Each desktop target the platform maps
 * a format to is served once, converted as the clipboard would convert it, and the first format
 * that can serve a target wins. A separate 16-byte token identifies the drag inside the tree,
 * without naming any item.
 */
#include "core/snippets/SnippetDragData.h"

#include "core/clip/MCContentDataBase.h"
#include "platform/api/ClipConvert.h"

#include <algorithm>
#include <cstring>

namespace qm::snippets {

using platform::Bytes;

namespace {

// The format id HasFileList looks for in the content.
constexpr std::uint32_t kFileList = 15;
// "QSN1", then the process id and the serial, little-endian.
constexpr std::uint8_t kTokenMagic[4] = {'Q', 'S', 'N', '1'};
// 4 magic bytes, a 32-bit process id and a 64-bit serial.
constexpr std::size_t kTokenSize = 4 + 4 + 8;

Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The bytes the clipboard would serve for `target` of a format; none when it cannot.
std::optional<Bytes> Serve(const std::string& name, const Bytes& data, const std::string& target,
                           const DibToPng& dibToPng) {
    // Formats other than text, HTML, file lists and DIBs fall through and are served as stored.
    if (name == platform::kFormatUnicodeText)
        return ToBytes(platform::ToLfLineEnds(platform::UnicodeTextToUtf8(data)));
    if (name == platform::kFormatHtml)
        return ToBytes(platform::UnwrapCfHtml(data));
    if (name == platform::kFormatHdrop) {
        auto names = platform::ReadDropFiles(data);
        if (!names || names->empty())
            return std::nullopt;
        // This target gets "copy" followed by one file URI per line. Every other target for file
        // lists gets a standard URI list.
        if (target == "x-special/gnome-copied-files") {
            std::string list = "copy";
            for (const auto& path : *names) {
                list += '\n';
                list += platform::FilePathToUri(path);
            }
            return ToBytes(list);
        }
        return ToBytes(platform::MakeUriList(*names));
    }
    if (name == platform::kFormatDib || name == platform::kFormatDibV5) {
        if (!platform::GetDibBitsOffset(data))
            return std::nullopt;
        if (target == "image/png") {
            // Without a converter, or when it yields nothing, no PNG is offered. The BMP targets
            // of the same format are still served.
            if (!dibToPng)
                return std::nullopt;
            auto png = dibToPng(data);
            if (!png || png->empty())
                return std::nullopt;
            return Bytes(png->begin(), png->end());
        }
        return platform::DibToBmpFile(data);
    }
    return data;
}

} // namespace

std::vector<DragTargetData> MakeSnippetDragTargets(const MCContentDataBase& content, const DibToPng& dibToPng) {
    std::vector<DragTargetData> out;
    for (const auto& format : content.formats) {
        if (!format || format->Size() == 0)
            continue;
        const std::string name = format->name.utf8_string();
        if (name == platform::kMarkerViewerIgnore || name == platform::kMarkerExcludeFromMonitor)
            continue;
        const Bytes data(format->Bytes(), format->Bytes() + format->Size());
        for (const std::string& target : platform::TargetsForFormat(name)) {
            // A name with white space is no target name; the private target is ours alone.
            if (target.find_first_of(" \t\r\n") != std::string::npos || target == kSnippetDragFormat)
                continue;
            // A target already produced by an earlier format is kept as it is.
            if (std::any_of(out.begin(), out.end(), [&](const DragTargetData& t) { return t.target == target; }))
                continue;
            if (auto bytes = Serve(name, data, target, dibToPng))
                out.push_back({target, std::move(*bytes)});
        }
    }
    return out;
}

bool HasFileList(const MCContentDataBase& content) {
    return content.GetFormat(kFileList) != nullptr;
}

// For example, processId 0x01020304 is written as the bytes 04 03 02 01, right after the magic.
std::vector<std::uint8_t> EncodeDragToken(const DragToken& token) {
    std::vector<std::uint8_t> bytes(std::begin(kTokenMagic), std::end(kTokenMagic));
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(token.processId >> (8 * i)));
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<std::uint8_t>(token.serial >> (8 * i)));
    return bytes;
}

std::optional<DragToken> DecodeDragToken(const void* data, std::size_t size) {
    // Only exactly 16 bytes starting with the magic decode. Any other size, a null pointer or
    // another prefix gives none.
    if (!data || size != kTokenSize)
        return std::nullopt;
    const auto* b = static_cast<const std::uint8_t*>(data);
    if (std::memcmp(b, kTokenMagic, sizeof kTokenMagic) != 0)
        return std::nullopt;
    DragToken token;
    for (int i = 0; i < 4; ++i)
        token.processId |= static_cast<std::uint32_t>(b[4 + i]) << (8 * i);
    for (int i = 0; i < 8; ++i)
        token.serial |= static_cast<std::uint64_t>(b[8 + i]) << (8 * i);
    return token;
}

} // namespace qm::snippets
