// Translation between the program's clip formats (Windows-style names and layouts) and the desktop's
// selection targets. Pure functions: no toolkit, no display; every reader is bounds-checked.
#pragma once

#include "platform/api/PlatformTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace qm::platform {

// Format names the seam knows by layout.
inline constexpr const char* kFormatUnicodeText = "CF_UNICODETEXT";
inline constexpr const char* kFormatHtml = "HTML Format";
inline constexpr const char* kFormatRtf = "Rich Text Format";
inline constexpr const char* kFormatHdrop = "CF_HDROP";
inline constexpr const char* kFormatDib = "CF_DIB";
inline constexpr const char* kFormatDibV5 = "CF_DIBV5";
inline constexpr const char* kMarkerViewerIgnore = "Clipboard Viewer Ignore";
inline constexpr const char* kMarkerExcludeFromMonitor = "ExcludeClipboardContentFromMonitorProcessing";
// Linux password managers mark secrets with this target; it stands for the "exclude" marker.
inline constexpr const char* kTargetPasswordHint = "x-kde-passwordManagerHint";

// ---- Text ----

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t cp);

// UTF-8 (invalid sequences become U+FFFD) to UTF-16LE code units plus a terminating NUL unit.
Bytes Utf8ToUnicodeText(std::string_view utf8);
// UTF-16LE code units up to the first NUL unit (never past the data) to UTF-8; lone surrogates become U+FFFD.
std::string UnicodeTextToUtf8(const Bytes& utf16);
// UTF-16LE (an optional BOM is skipped) to UTF-8, all of the data.
std::string Utf16LeToUtf8(const std::uint8_t* data, std::size_t size);
// Strict: no overlong forms, no encoded surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);
std::string Latin1ToUtf8(std::string_view text);
// Every CR LF pair becomes LF (a lone CR stays).
std::string ToLfLineEnds(std::string_view text);
// Text from a selection whose encoding is not declared: UTF-8 when valid, else Latin-1.
std::string GuessTextToUtf8(std::string_view bytes);
// Text that ought to be UTF-8: each invalid sequence becomes U+FFFD and the rest stays; a text with no UTF-8 in
// it at all (only lone bytes above 0x7F, as Latin-1 has) is read as Latin-1.
std::string RepairUtf8Text(std::string_view bytes);

// ---- HTML ----

// Wraps an HTML fragment (UTF-8) in the clipboard HTML header; offsets are byte offsets; a NUL ends the data.
Bytes WrapCfHtml(std::string_view fragment, std::string_view sourceUrl = {});

struct CfHtmlOffsets {
    long startHtml = -1;
    long endHtml = -1;
    long startFragment = -1;
    long endFragment = -1;
    std::string sourceUrl;
};
// Reads the header fields (missing ones stay -1); false when the data has no header at all.
bool ParseCfHtmlHeader(const Bytes& data, CfHtmlOffsets& out);
// The fragment of clipboard HTML data; falls back to the HTML part, the comment markers, then the body.
std::string UnwrapCfHtml(const Bytes& data);
// HTML from a selection owner: UTF-16 with BOM (older browsers) or UTF-8.
std::string SelectionHtmlToUtf8(const Bytes& data);

// ---- File lists ----

// Local paths of the file URIs in a text/uri-list (or the gnome copied-files list, whose first line is
// "copy" or "cut"); other URIs are skipped.
std::vector<std::string> ParseUriList(std::string_view text, bool gnomeCopiedFiles);
// A text/uri-list (CR LF separated) of the paths as percent-encoded file URIs.
std::string MakeUriList(const std::vector<std::string>& paths);
std::string FilePathToUri(std::string_view path);
// DROPFILES with wide names for the paths (UTF-8 in).
Bytes MakeDropFiles(const std::vector<std::string>& paths);
// Names held by DROPFILES data (wide or narrow), as UTF-8; nullopt when the structure is malformed.
std::optional<std::vector<std::string>> ReadDropFiles(const Bytes& data);

// ---- Bitmaps (layout only; decoding compressed pictures is the backend's) ----

// Byte offset of the pixel bits in DIB data (header + colour table); nullopt when the header is not sane.
std::optional<std::size_t> GetDibBitsOffset(const Bytes& dib);
// A BMP file from DIB data (a file header in front).
std::optional<Bytes> DibToBmpFile(const Bytes& dib);
// DIB data from a BMP file (header, colour table and bits packed together).
std::optional<Bytes> BmpFileToDib(const Bytes& bmp);

// What a picture file declares about itself, read from its header without decoding it.
struct ImageFileHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    unsigned bitCount = 24; // of the DIB it becomes: 32 with alpha, a BMP's own depth
};
// The header of a PNG, JPEG or BMP file ("image/png", "image/jpeg", "image/bmp"); nullopt when the data is not
// that kind of file, is cut short before the size, or declares no pixels.
std::optional<ImageFileHeader> ReadImageFileHeader(const Bytes& file, std::string_view mimeType);
// Bytes of the DIB data (header and bits) a picture of that header decodes into.
std::uint64_t GetDibSize(const ImageFileHeader& header);

// ---- Targets and formats ----

// One format as the desktop offers it: the program's name and the targets that can give it, best first.
struct OfferedFormat {
    std::string name;
    std::vector<std::string> targets;
};

// The formats a list of targets (in the owner's order) stands for, in the order of their first target.
std::vector<OfferedFormat> MapTargetsToFormats(const std::vector<std::string>& targets);

// Targets under which we offer a format of ours (empty for names we never offer).
std::vector<std::string> TargetsForFormat(const std::string& formatName);

// Targets handled by the selection machinery itself, never stored or offered as data.
bool IsProtocolTarget(std::string_view target);

// Targets that only name the owner's process, point into its memory or name one of its X resources: worthless to
// store, and offered again they make that program paste from its own memory instead of the clip, or name nothing.
bool IsProcessBoundTarget(std::string_view target);

} // namespace qm::platform
