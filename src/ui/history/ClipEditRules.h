// What the clip editor decides without a window: the info text about a clip, which saves are allowed, the formats
// an edited clip keeps, and how a picture fits the view.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <optional>

class MCContentData;
class MCContentDataBase;

namespace qm::history {

// The type name the info text shows ("Plain text", "Rich Text (RTF)", ...), translated.
wxString ClipTypeName(int type);

// The labels of a stored list (",a,b,") as the info text shows them ("a, b"); none for a list shorter than 2
// characters.
std::optional<wxString> LabelsInfoPart(const wxString& tags);

// The editor's description of a clip: type, source, labels, creation time, id and one line per format, each format
// that saving drops (an editable clip keeps only its text and RTF) marked "* " and explained at the end.
wxString BuildClipInfoText(const MCContentData& clip, const wxString& tags, bool editable);

// The window title: the application's name, ": " and the clip's title.
wxString EditorWindowTitle(const wxString& appName, const wxString& clipTitle);

// True when nothing but white space is left after trimming both ends.
bool IsBlank(const wxString& text);

struct SaveEnabling {
    bool save = false;
    bool saveAsPlainText = false;
    bool saveTitle = false;
};

// Which of the three saves are possible. `text` is the plain text box's or the rich-text editor's text.
SaveEnabling GetSaveEnabling(const wxString& title, bool editable, bool richTextShown, const wxString& text);

// Gives an edited text clip its new title, type and formats: CF_UNICODETEXT with `text` and, when `rtf` is given,
// "Rich Text Format" with its bytes. Type 2 with RTF, else 1; the description is the text.
void ApplyTextEdit(MCContentData& clip, const wxString& title, const wxString& text,
                   const std::optional<wxString>& rtf);

// The text of a clip's CF_UNICODETEXT up to its first NUL; empty without one.
wxString ClipUnicodeText(const MCContentDataBase& clip);
// The bytes of a clip's "Rich Text Format" up to their first NUL as text (UTF-8, else one character per byte);
// none without that format.
std::optional<wxString> ClipRtfText(const MCContentDataBase& clip);
// The file-list box's text for a clip with CF_HDROP: the heading and one line per file, whole names; empty
// without that format.
wxString ClipFileListText(const MCContentDataBase& clip);

// Pictures this wide or high (or more) are not shown.
inline constexpr int kLargestPictureSide = 8001;
bool IsPictureTooLarge(const wxSize& picture);

// The size a picture is shown at when fitted into `available`: scaled down keeping its proportions when it does
// not fit, else its own size.
wxSize FitPictureSize(const wxSize& picture, const wxSize& available);

} // namespace qm::history
