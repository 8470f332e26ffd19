// What the snippet windows decide without a display: the new-snippet dialog's title and kind, the snippet editor's
// macro texts and menu labels, the date-format dialog's help, and how the clip snippet editor previews a clip.
#pragma once

#include "core/clip/DibImage.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class MCContentDataBase;

// Command ids of the snippet editor's Macro menu.
enum SnippetEditorId : int {
    SN_EDIT_MACRO_FIRST = 12300,
    SN_EDIT_TEST = 12301,
    SN_EDIT_DATE = 12302,
    SN_EDIT_TIME = 12303,
    SN_EDIT_EXTIME_CUSTOM = 12304,
    SN_EDIT_EXTIME_HM = 12305,
    SN_EDIT_EXTIME_C = 12306,
    SN_EDIT_EXTIME_LONG_DATE = 12307,
    SN_EDIT_EXTIME_LONG_C = 12308,
    SN_EDIT_EXTIME_WEEKDAY = 12309,
    SN_EDIT_ENVVAR = 12311,
    SN_EDIT_RANDOM = 12312,
    SN_EDIT_REMARK = 12313,
    SN_EDIT_CLIPTEXT = 12314,
    SN_EDIT_CLIPTEXT_OFFSET = 12315,
    SN_EDIT_CLIPTEXT_ID = 12316,
    SN_EDIT_HELP = 12317,
    SN_EDIT_MACRO_LAST = 12318,
};

namespace qm::snippets {

// The longest title the new-snippet dialog takes from the clipboard.
inline constexpr std::size_t kNewSnippetTitleLength = 50;

// The new-snippet dialog's title from the clipboard's text: its first line, cut to 50 characters.
wxString NewSnippetTitleFromText(const wxString& clipboardText);

// True when nothing but white space is left after trimming both ends (Save is then disabled).
bool IsBlankTitle(const wxString& title);

// The snippet type of the chosen kind: folder 0, rich text 1, text 2, clip 4; Text when none is chosen.
std::int32_t NewSnippetType(bool folder, bool richText, bool text, bool clip);

// The exact text a Macro menu command inserts; none for the commands that insert nothing by themselves.
std::optional<wxString> MacroInsertText(int commandId);

// What the custom date format inserts: the space before the closing braces belongs to the format.
wxString CustomExTimeMacro(const wxString& format);

// The Date and Time submenu's items in menu order: command id and label (the fixed ones show `now` formatted with
// the locale of the date macros).
std::vector<std::pair<int, wxString>> DateTimeMenuItems(const wxString& localeName, const wxDateTime& now);

// The date-format dialog's help text (translated), one conversion per line.
wxString ExTimeHelpText();

// Width and height of a picture.
struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};

// The size stated by the header of a CF_DIB or CF_DIBV5 format (height as its absolute value); none unless the
// data hold the whole header (a 12-byte core header or a header of 40 bytes or more).
std::optional<PictureSize> ReadDibHeaderSize(const void* data, std::size_t size);

// What the clip snippet editor's preview shows, the first that applies.
enum class ClipPreviewKind {
    Picture,      // a decodable CF_DIBV5 or CF_DIB: `picture`, text "Image WxH"
    RichText,     // "Rich Text Format": `text` is the RTF
    Text,         // CF_UNICODETEXT
    Files,        // CF_HDROP: the heading and every name, whole
    BitmapHeader, // an undecodable CF_DIBV5 or CF_DIB with a whole header: "Image WxH"
    Nothing,
};

struct ClipPreview {
    ClipPreviewKind kind = ClipPreviewKind::Nothing;
    wxString text; // the preview's text (the RTF for RichText)
    RgbaImage picture;
};

ClipPreview ChooseClipPreview(const MCContentDataBase& clip);

// "Image %ix%i" (translated).
wxString ImageSizeText(int width, int height);

// The size a picture is shown at in an area: scaled down by the smaller of the two ratios (never up), each side
// rounded and at least 1. `area` without a positive side counts as the default area.
PictureSize PreviewPictureSize(PictureSize picture, PictureSize area, PictureSize defaultArea);

} // namespace qm::snippets
