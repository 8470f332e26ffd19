// What a clip dragged out of the history list offers the drop target: the desktop's selection targets with the
// clip's formats converted as the clipboard serves them.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCContentDataBase;

namespace qm {

struct DragTarget {
    std::string target;
    std::vector<std::uint8_t> bytes;
};

using DibToPngFunction = std::function<std::optional<std::vector<std::uint8_t>>(const std::vector<std::uint8_t>&)>;

// One target per offered form, in the clip's format order: text as "UTF8_STRING" and "text/plain;charset=utf-8",
// HTML as "text/html" (the fragment), a file list as "text/uri-list", a picture as "image/png" (through
// `dibToPng`), RTF as "text/rtf", other named formats under their own name. Marker formats, empty formats and
// those that cannot be converted are left out; each target appears once.
std::vector<DragTarget> MakeDragTargets(const MCContentDataBase& clip, const DibToPngFunction& dibToPng);

// The CF_UNICODETEXT text of a clip up to its first NUL; nullopt when it has none.
std::optional<wxString> GetClipUnicodeText(const MCContentDataBase& clip);

// Joins the texts with the separator between them (none after the last).
wxString JoinClipTexts(const std::vector<wxString>& texts, const wxString& separator);

// Whether a drag of several clips takes a clip of this content type: text, rich text and HTML.
bool IsMergedTextType(int type);

} // namespace qm
