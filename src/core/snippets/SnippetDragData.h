// What a snippet dragged out of the snippets tree carries: its content under the desktop targets the clipboard
// offers for each format, and a private target that lets the tree know its own drag again.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class MCContentDataBase;

namespace qm::snippets {

// The private target of a drag inside the tree.
inline constexpr const char* kSnippetDragFormat = "QuillmereSNTreeItemFormat";

struct DragTargetData {
    std::string target;
    std::vector<std::uint8_t> bytes;
};

using DibToPng = std::function<std::optional<std::vector<std::uint8_t>>(const std::vector<std::uint8_t>& dib)>;

// Every target the clipboard offers for the content's formats, in format order, served the same way (text as
// UTF-8 with LF line ends, HTML as its fragment, files as URIs, pictures as PNG through `dibToPng` and as BMP).
// Empty formats, marker formats and formats that cannot be served are left out; each target appears once.
std::vector<DragTargetData> MakeSnippetDragTargets(const MCContentDataBase& content, const DibToPng& dibToPng);

// True when the content holds a file list (CF_HDROP): such a drag only offers a copy.
bool HasFileList(const MCContentDataBase& content);

// The private target's data: which process and which of its drags. It never names a tree item, so a drop can
// only be taken by the tree whose drag is running with that very token.
struct DragToken {
    std::uint32_t processId = 0;
    std::uint64_t serial = 0;

    bool operator==(const DragToken&) const = default;
};

std::vector<std::uint8_t> EncodeDragToken(const DragToken& token);
// None for data of another length or layout.
std::optional<DragToken> DecodeDragToken(const void* data, std::size_t size);

} // namespace qm::snippets
