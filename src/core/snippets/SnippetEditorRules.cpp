/*
 * Helpers for the snippet editor: the default title and type of a new snippet, the macro texts and
 * menu labels of the insert menu, the help text for time formats, and the clipboard preview with
 * its picture scaling. The preview looks at the clipboard content's formats in a fixed order and
 * shows the first one it can use.
 */
#include "core/snippets/SnippetEditorRules.h"

#include "core/clip/DropFiles.h"
#include "core/clip/MCContentDataBase.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/clip/Utf16Text.h"
#include "core/macros/ExTimeFormat.h"

#include <wx/intl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qm::snippets {

// The title is the text's first line, cut to kNewSnippetTitleLength characters. For example,
// "Hello\r\nWorld" gives "Hello".
wxString NewSnippetTitleFromText(const wxString& clipboardText) {
    wxString title = clipboardText;
    const size_t end = title.find_first_of("\r\n");
    if (end != wxString::npos)
        title.Truncate(end);
    if (title.length() > kNewSnippetTitleLength)
        title.Truncate(kNewSnippetTitleLength);
    return title;
}

// Trimming both ends leaves nothing for a title made only of spaces or tabs.
bool IsBlankTitle(const wxString& title) {
    wxString trimmed = title;
    trimmed.Trim(true).Trim(false);
    return trimmed.empty();
}

// Precedence is folder, rich text, text, then clip. With no flag set, the result is the same as
// for text.
std::int32_t NewSnippetType(bool folder, bool richText, bool text, bool clip) {
    if (folder)
        return 0;
    if (richText)
        return 1;
    if (text)
        return 2;
    if (clip)
        return 4;
    return 2;
}

// The placeholder text inserted for an editor command, or none for any other id, including
// SN_EDIT_EXTIME_CUSTOM.
std::optional<wxString> MacroInsertText(int commandId) {
    switch (commandId) {
    case SN_EDIT_DATE:
        return wxString("{{DATE}}");
    case SN_EDIT_TIME:
        return wxString("{{TIME}}");
    case SN_EDIT_EXTIME_HM:
        return wxString("{{EXTIME %H:%M}}");
    case SN_EDIT_EXTIME_C:
        return wxString("{{EXTIME %c}}");
    case SN_EDIT_EXTIME_LONG_DATE:
        return wxString("{{EXTIME %#x}}");
    case SN_EDIT_EXTIME_LONG_C:
        return wxString("{{EXTIME %#c}}");
    case SN_EDIT_EXTIME_WEEKDAY:
        return wxString("{{EXTIME %A}}");
    case SN_EDIT_ENVVAR:
        return wxString("{{ENVVAR name}}");
    case SN_EDIT_RANDOM:
        return wxString("{{RANDOM 1, 100}}");
    case SN_EDIT_REMARK:
        return wxString("{{REMARK note}}");
    case SN_EDIT_CLIPTEXT:
        return wxString("{{CLIPTEXT}}");
    case SN_EDIT_CLIPTEXT_OFFSET:
        return wxString("{{CLIPTEXT 1}}");
    case SN_EDIT_CLIPTEXT_ID:
        return wxString("{{CLIPTEXT = 1}}");
    default:
        return std::nullopt;
    }
}

wxString CustomExTimeMacro(const wxString& format) {
    // For example, "%d.%m" gives "{{EXTIME %d.%m }}", with a space before the closing braces.
    return "{{EXTIME " + format + " }}";
}

// The menu labels show the current time in each format, formatted for `localeName`. The custom
// entry has a plain label instead.
std::vector<std::pair<int, wxString>> DateTimeMenuItems(const wxString& localeName, const wxDateTime& now) {
    auto at = [&](const char* format) { return FormatExTime(format, localeName, now); };
    return {
        {SN_EDIT_DATE, "DATE : " + at("%x")},
        {SN_EDIT_TIME, "TIME : " + at("%X")},
        {SN_EDIT_EXTIME_HM, "EXTIME : " + at("%H:%M")},
        {SN_EDIT_EXTIME_C, "EXTIME : " + at("%c")},
        {SN_EDIT_EXTIME_LONG_DATE, "EXTIME : " + at("%#x")},
        {SN_EDIT_EXTIME_LONG_C, "EXTIME : " + at("%#c")},
        {SN_EDIT_EXTIME_WEEKDAY, "EXTIME : " + at("%A")},
        {SN_EDIT_EXTIME_CUSTOM, "EXTIME : " + _("Custom format") + "..."},
    };
}

// wxTRANSLATE only marks the text for extraction; the lookup happens at runtime on the decoded
// string.
wxString ExTimeHelpText() {
    // The en dashes are UTF-8 in the source: the text goes through FromUTF8, whatever the C locale.
    static const char* const help =
        wxTRANSLATE("%a\tAbbreviated weekday name\n"
                    "%A\tFull weekday name\n"
                    "%b\tAbbreviated month name\n"
                    "%B\tFull month name\n"
                    "%c\tDate and time in the current locale\n"
                    "%d\tDay of the month as a decimal number (01 \u2013 31)\n"
                    "%H\tHour in 24-hour format (00 \u2013 23)\n"
                    "%I\tHour in 12-hour format (01 \u2013 12)\n"
                    "%j\tDay of the year as a decimal number (001 \u2013 366)\n"
                    "%m\tMonth as a decimal number (01 \u2013 12)\n"
                    "%M\tMinute as a decimal number (00 \u2013 59)\n"
                    "%S\tSecond as a decimal number (00 \u2013 59)\n"
                    "%U\tWeek of the year as a decimal number, with Sunday as the first day of the week "
                    "(00 \u2013 53)\n"
                    "%W\tWeek of the year as a decimal number, with Monday as the first day of the week "
                    "(00 \u2013 53)\n"
                    "%w\tWeekday as a decimal number (0 \u2013 6; Sunday is 0)\n"
                    "%x\tDate in the current locale\n"
                    "%X\tTime in the current locale\n"
                    "%y\tYear without the century, as a decimal number (00 \u2013 99)\n"
                    "%Y\tYear with the century, as a decimal number\n"
                    "%z, %Z\tTime zone name or abbreviation; empty if the time zone is unknown\n"
                    "\n"
                    "%n\tA newline character\n"
                    "%t\tA horizontal tab character\n"
                    "%%\tPercent sign (%)\n");
    return wxGetTranslation(wxString::FromUTF8(help));
}

namespace {

// Little-endian, assembled unsigned and then reinterpreted, so 0xFFFFFFFF reads as −1.
std::int32_t ReadInt32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

// The 16-bit value is sign-extended, so FF FF reads as −1.
std::int32_t ReadInt16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

int Absolute(std::int32_t value) {
    // The most negative height has no positive counterpart in 32 bits.
    return value == INT32_MIN ? INT32_MAX : std::abs(value);
}

// A format's bytes up to the first NUL as text: UTF-8, else one character per byte.
wxString NarrowText(const MCFormatData& format) {
    // A null byte pointer is treated as empty data.
    const char* bytes = reinterpret_cast<const char*>(format.Bytes());
    const size_t size = bytes ? format.Size() : 0;
    // The text stops at the first NUL or at the format's size, whichever comes first.
    const std::string text(bytes ? bytes : "", strnlen(bytes ? bytes : "", size));
    wxString decoded = wxString::FromUTF8(text.data(), text.size());
    // Bytes that are not valid UTF-8 decode to empty, and are then taken as Latin-1.
    if (decoded.empty() && !text.empty())
        decoded = wxString(text.data(), wxConvISO8859_1, text.size());
    return decoded;
}

bool HasData(const std::shared_ptr<MCFormatData>& format) {
    return format && format->Size() > 0 && format->Bytes();
}

} // namespace

// Only the header is read. A 12-byte header holds 16-bit width and height at offsets 4 and 6; a
// header of 40 bytes or more holds 32-bit values at 4 and 8. The data must be at least as long as
// the header. A negative height such as −600 is reported as 600.
std::optional<PictureSize> ReadDibHeaderSize(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!bytes || size < 4)
        return std::nullopt;
    const std::uint32_t headerSize = static_cast<std::uint32_t>(ReadInt32(bytes));
    if (headerSize == 12 && size >= 12)
        return PictureSize{Absolute(ReadInt16(bytes + 4)), Absolute(ReadInt16(bytes + 6))};
    if (headerSize >= 40 && size >= headerSize)
        return PictureSize{Absolute(ReadInt32(bytes + 4)), Absolute(ReadInt32(bytes + 8))};
    return std::nullopt;
}

wxString ImageSizeText(int width, int height) {
    return wxString::Format(_("Image %ix%i"), width, height);
}

ClipPreview ChooseClipPreview(const MCContentDataBase& clip) {
    ClipPreview preview;
    // A decodable picture takes precedence. Otherwise, the picture a failed decode may have left
    // behind is cleared.
    if (GetImageFromContent(clip, preview.picture) && preview.picture.IsOk()) {
        preview.kind = ClipPreviewKind::Picture;
        preview.text = ImageSizeText(preview.picture.width, preview.picture.height);
        return preview;
    }
    preview.picture = RgbaImage();
    // The next choices are rich text, then UTF-16 text, then a file list, then only the size from
    // a DIB header. With none of them usable, the preview stays default-constructed.
    if (const auto rtf = clip.GetFormat(GetFormatIdByName("Rich Text Format"))) {
        preview.kind = ClipPreviewKind::RichText;
        preview.text = NarrowText(*rtf);
        return preview;
    }
    if (const auto text = clip.GetFormat(CF_UNICODETEXT)) {
        preview.kind = ClipPreviewKind::Text;
        preview.text = text->Bytes() ? DecodeUtf16Le(text->Bytes(), text->Size()) : wxString();
        return preview;
    }
    if (const auto files = clip.GetFormat(CF_HDROP); HasData(files)) {
        preview.kind = ClipPreviewKind::Files;
        preview.text = _("List of copied files:") + "\n\n";
        // After the heading and a blank line, each non-empty file name gets its own line.
        for (const wxString& name : ReadDropFilesNamesWhole(files->Bytes(), files->Size()))
            if (!name.empty())
                preview.text += "\n" + name;
        return preview;
    }
    // CF_DIBV5 is tried before CF_DIB.
    for (std::uint32_t id : {CF_DIBV5, CF_DIB}) {
        if (const auto dib = clip.GetFormat(id); HasData(dib)) {
            if (const auto size = ReadDibHeaderSize(dib->Bytes(), dib->Size())) {
                preview.kind = ClipPreviewKind::BitmapHeader;
                preview.text = ImageSizeText(size->width, size->height);
                return preview;
            }
        }
    }
    return preview;
}

// Scales the picture down to fit the area, keeping its aspect ratio, and never scales it up. An
// area with no positive size falls back to `defaultArea`. For example, 800x600 in 400x400 takes
// the factor min(0.5, 0.667) = 0.5, giving 400x300. A 100x50 picture stays as it is.
PictureSize PreviewPictureSize(PictureSize picture, PictureSize area, PictureSize defaultArea) {
    if (picture.width <= 0 || picture.height <= 0)
        return picture;
    if (area.width <= 0 || area.height <= 0)
        area = defaultArea;
    double factor =
        std::min(static_cast<double>(area.width) / picture.width, static_cast<double>(area.height) / picture.height);
    factor = std::min(factor, 1.0);
    if (factor >= 1.0)
        return picture;
    // Sides are rounded and never less than 1: 1000x1 in 100x100 gives 100x1.
    auto side = [factor](int length) { return std::max(1, static_cast<int>(length * factor + 0.5)); };
    return {side(picture.width), side(picture.height)};
}

} // namespace qm::snippets
