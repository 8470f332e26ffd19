/*
 * Turns a stored clip into drag-and-drop targets, with small helpers for dragging several clips at
 * once. MakeDragTargets walks the clip's formats in order and converts each known clipboard format
 * into one or two desktop targets through the platform conversions. Every result passes through a
 * local add step that keeps only the first payload offered for a target name.
 */
#include "ui/history/ClipDragData.h"

#include "core/clip/MCContentDataBase.h"
#include "core/clip/Utf16Text.h"
#include "platform/api/ClipConvert.h"

#include <algorithm>

namespace qm {

using platform::Bytes;

namespace {
Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
} // namespace

std::vector<DragTarget> MakeDragTargets(const MCContentDataBase& clip, const DibToPngFunction& dibToPng) {
    std::vector<DragTarget> out;
    // Keeps the first payload for a target. A clip holding both DIB and DIBV5 offers the PNG of
    // whichever comes first and converts; the later one is dropped.
    const auto add = [&out](const std::string& target, Bytes bytes) {
        const bool taken = std::any_of(out.begin(), out.end(), [&](const DragTarget& t) { return t.target == target; });
        if (!taken)
            out.push_back({target, std::move(bytes)});
    };
    for (const auto& format : clip.formats) {
        if (!format || format->Size() == 0)
            continue;
        const std::string name = format->name.utf8_string();
        if (name == platform::kMarkerViewerIgnore || name == platform::kMarkerExcludeFromMonitor ||
            platform::IsProtocolTarget(name))
            continue;
        const Bytes data(format->Bytes(), format->Bytes() + format->Size());
        if (name == platform::kFormatUnicodeText) {
            // The UTF-16 text becomes UTF-8 with LF line ends, and the same bytes go under both
            // text targets.
            const Bytes text = ToBytes(platform::ToLfLineEnds(platform::UnicodeTextToUtf8(data)));
            add("UTF8_STRING", text);
            add("text/plain;charset=utf-8", text);
        } else if (name == platform::kFormatHtml) {
            add("text/html", ToBytes(platform::UnwrapCfHtml(data)));
        } else if (name == platform::kFormatHdrop) {
            if (auto names = platform::ReadDropFiles(data); names && !names->empty())
                add("text/uri-list", ToBytes(platform::MakeUriList(*names)));
        } else if (name == platform::kFormatDib || name == platform::kFormatDibV5) {
            // Without a converter, pictures are not offered at all.
            if (dibToPng)
                if (auto png = dibToPng(data); png && !png->empty())
                    add("image/png", std::move(*png));
        } else if (name == platform::kFormatRtf) {
            add("text/rtf", data);
        } else if (!name.empty() && name.find_first_of(" \t\r\n") == std::string::npos &&
                   platform::TargetsForFormat(name) == std::vector<std::string>{name}) {
            // Any other format passes through unchanged only when its name has no white space and
            // the platform maps it to exactly itself as a target.
            add(name, data);
        }
    }
    return out;
}

std::optional<wxString> GetClipUnicodeText(const MCContentDataBase& clip) {
    for (const auto& format : clip.formats)
        if (format && format->name == platform::kFormatUnicodeText)
            return DecodeUtf16Le(format->Bytes(), format->Size());
    return std::nullopt;
}

wxString JoinClipTexts(const std::vector<wxString>& texts, const wxString& separator) {
    wxString out;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += separator;
        out += texts[i];
    }
    return out;
}

bool IsMergedTextType(int type) {
    // Types 1 to 3 are text, rich text and HTML, so files, images and other data are left out of a
    // merged drag.
    return type >= 1 && type <= 3;
}

} // namespace qm
