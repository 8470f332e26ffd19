/*
 * Holds the rules behind the clip editor, kept apart from any window so they run without a
 * display. The info text is built from the clip's fields, labels and formats. Save enabling comes
 * from the title, the editor's text and whether the clip is editable. ApplyTextEdit rebuilds an
 * edited clip's formats from scratch. The readers pull text, RTF or a file list back out of stored
 * formats, and the picture helpers decide whether and at what size an image is shown.
 */
#include "ui/history/ClipEditRules.h"

#include "core/clip/DropFiles.h"
#include "core/clip/MCContentData.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/clip/Utf16Text.h"

#include <wx/intl.h>

#include <algorithm>
#include <cstring>

namespace qm::history {

wxString ClipTypeName(int type) {
    switch (type) {
    case ClipTypeText:
        return _("Plain text");
    case ClipTypeRichText:
        return _("Rich Text (RTF)");
    case ClipTypeHtml:
        return _("HTML");
    case ClipTypeFiles:
        return _("List of files");
    case ClipTypeImage:
        return _("Image");
    default:
        return _("Unknown data format");
    }
}

std::optional<wxString> LabelsInfoPart(const wxString& tags) {
    if (tags.length() < 2)
        return std::nullopt;
    wxString spaced = tags;
    spaced.Replace(",", ", ");
    // ",a,b," became ", a, b, ": the names lie between the leading ", " and the trailing ", ".
    const size_t length = spaced.length() >= 4 ? spaced.length() - 4 : 0;
    return spaced.Mid(2, length);
}

wxString BuildClipInfoText(const MCContentData& clip, const wxString& tags, bool editable) {
    wxString info;
    info << _("Type") << ": " << ClipTypeName(clip.type);
    info << "\n" << _("Application") << ": " << clip.appname;
    info << "\n" << _("Title") << ": " << clip.apptitle;
    info << "\n" << _("URL") << ": " << clip.url;
    if (const std::optional<wxString> labels = LabelsInfoPart(tags))
        info << "\n" << _("Labels") << ": " << *labels;
    info << "\n" << _("Created") << ": ";
    // A date the database could not parse shows as nothing rather than as the toolkit's complaint.
    if (clip.created.IsValid())
        info << clip.created.Format("%Y-%m-%d") << " " << clip.created.Format("%H:%M:%S");
    info << "\nid: " << wxString::Format("%u", static_cast<unsigned>(clip.id));
    info << "\n\n" << _("List of formats") << ":";

    // The RTF format has no fixed id, so it is looked up by name once, then compared against each
    // format.
    const std::uint32_t rtfId = GetFormatIdByName("Rich Text Format");
    bool anyLost = false;
    for (const auto& format : clip.formats) {
        if (!format)
            continue;
        // Only editable clips lose formats: ApplyTextEdit keeps just CF_UNICODETEXT and RTF, so
        // any other format of an editable clip is marked.
        const bool lost = editable && format->id != CF_UNICODETEXT && format->id != rtfId;
        anyLost = anyLost || lost;
        info << wxString::Format("\n%s%s: %u,    %s: %u  -  %s ", lost ? "* " : "   ", _("Size"),
                                 static_cast<unsigned>(format->Size()), _("Format"), static_cast<unsigned>(format->id),
                                 format->name);
    }
    if (anyLost)
        info << "\n\n !!! (*) - " << _("Data in this format will be lost when saving") << " !!!";
    return info;
}

wxString EditorWindowTitle(const wxString& appName, const wxString& clipTitle) {
    return appName + ": " + clipTitle;
}

bool IsBlank(const wxString& text) {
    wxString trimmed = text;
    return trimmed.Trim(true).Trim(false).empty();
}

SaveEnabling GetSaveEnabling(const wxString& title, bool editable, bool richTextShown, const wxString& text) {
    SaveEnabling enabling;
    const bool titleOk = !IsBlank(title);
    enabling.saveTitle = titleOk;
    // A non-editable clip needs only a title to save; an editable one also needs non-blank text.
    // Example: title "Notes" with text of only spaces enables saveTitle but not save.
    enabling.save = titleOk && (!editable || !IsBlank(text));
    enabling.saveAsPlainText = titleOk && editable && richTextShown && !IsBlank(text);
    return enabling;
}

void ApplyTextEdit(MCContentData& clip, const wxString& title, const wxString& text,
                   const std::optional<wxString>& rtf) {
    clip.type = rtf ? ClipTypeRichText : ClipTypeText;
    clip.title = title;
    clip.description = text;
    // Clearing first drops every stored format, so the edited clip holds only the text and, with
    // rtf, the RTF bytes.
    clip.formats.clear();
    clip.AddTextFormat(text, CF_UNICODETEXT);
    if (rtf)
        clip.AddFormat(rtf->utf8_str().data(), GetFormatIdByName("Rich Text Format"));
}

wxString ClipUnicodeText(const MCContentDataBase& clip) {
    const auto format = clip.GetFormat(CF_UNICODETEXT);
    return format ? DecodeUtf16Le(format->Bytes(), format->Size()) : wxString();
}

std::optional<wxString> ClipRtfText(const MCContentDataBase& clip) {
    const auto format = clip.GetFormat(GetFormatIdByName("Rich Text Format"));
    if (!format)
        return std::nullopt;
    const char* bytes = reinterpret_cast<const char*>(format->Bytes());
    // Stops at the first NUL. A format with no bytes gives empty text, which is still distinct
    // from having no RTF format at all.
    const size_t size = bytes ? std::find(bytes, bytes + format->Size(), '\0') - bytes : 0;
    if (size == 0)
        return wxString();
    wxString text = wxString::FromUTF8(bytes, size);
    // An empty result from a non-empty byte run means the bytes were not valid UTF-8, so each byte
    // is then taken as one character.
    if (text.empty())
        text = wxString::From8BitData(bytes, size);
    return text;
}

wxString ClipFileListText(const MCContentDataBase& clip) {
    const auto format = clip.GetFormat(CF_HDROP);
    if (!format)
        return wxString();
    // The heading ends in two line breaks and each name adds another, so two blank lines separate
    // the heading from the first file.
    wxString text = _("List of copied files:") + "\n\n";
    for (const wxString& name : ReadDropFilesNamesWhole(format->Bytes(), format->Size()))
        text << "\n" << name;
    return text;
}

bool IsPictureTooLarge(const wxSize& picture) {
    return picture.GetWidth() >= kLargestPictureSide || picture.GetHeight() >= kLargestPictureSide;
}

wxSize FitPictureSize(const wxSize& picture, const wxSize& available) {
    if (picture.GetWidth() <= available.GetWidth() && picture.GetHeight() <= available.GetHeight())
        return picture;
    // Only reached when the picture overflows; a zero or negative side would divide by zero below.
    if (picture.GetWidth() <= 0 || picture.GetHeight() <= 0)
        return picture;
    // The smaller ratio keeps both sides inside. Example: 2000x1000 into 500x400 gives min(0.4,
    // 0.25) = 0.25, so 500x250.
    const double ratio = std::min(static_cast<double>(available.GetHeight()) / picture.GetHeight(),
                                  static_cast<double>(available.GetWidth()) / picture.GetWidth());
    // A window squeezed below the margins leaves no room at all; a picture of one pixel still shows.
    return wxSize(std::max(1, static_cast<int>(picture.GetWidth() * ratio)),
                  std::max(1, static_cast<int>(picture.GetHeight() * ratio)));
}

} // namespace qm::history
