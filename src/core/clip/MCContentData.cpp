/*
 * Classifies a captured clip by the formats it holds, then derives a readable description and a
 * one-line title from it. It also provides helpers that build a text-only clip, strip a clip down
 * to plain text and summarise a clip for logs. MakeDescription switches on the type that
 * DetectContentType stored, so a clip not yet classified (type 0) is described as an unknown
 * format. File lists are read through the DROPFILES reader that cuts long names.
 */
#include "core/clip/MCContentData.h"

#include "core/clip/ByteReader.h"
#include "core/clip/DropFiles.h"
#include "core/LiveOptions.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/clip/Utf16Text.h"

#include <wx/intl.h>

namespace {

bool Has(const MCContentDataBase& clip, std::uint32_t id) {
    return clip.GetFormat(id) != nullptr;
}

wxArrayString FileNamesOf(const MCContentDataBase& clip) {
    auto drop = clip.GetFormat(CF_HDROP);
    return drop ? qm::ReadDropFilesNames(drop->Bytes(), drop->Size()) : wxArrayString();
}

} // namespace

MCContentData::MCContentData(const wxMemoryBuffer& blob, bool compressed) : MCContentDataBase(blob, compressed) {}

int MCContentData::DetectContentType() {
    const bool image = Has(*this, CF_DIB) || Has(*this, CF_DIBV5);
    const bool html = Has(*this, GetFormatIdByName("HTML Format"));
    const bool text = Has(*this, CF_UNICODETEXT);
    // The order sets precedence: a clip with CF_HDROP and text is Files, and one with HTML and
    // text is Html even when an image is present. Only HTML with an image and no text becomes
    // Image.
    if (image && html && !text)
        type = ClipTypeImage; // a picture copied from a browser brings its HTML along
    else if (Has(*this, CF_HDROP))
        type = ClipTypeFiles;
    else if (html)
        type = ClipTypeHtml;
    else if (Has(*this, GetFormatIdByName("Rich Text Format")))
        type = ClipTypeRichText;
    else if (text)
        type = ClipTypeText;
    else if (image)
        type = ClipTypeImage;
    else
        type = ClipTypeOther;
    return type;
}

void MCContentData::MakeDescription() {
    switch (type) {
    case ClipTypeOther:
        description = wxString::Format(_("Unknown data format: Data copied from %s - %s"), appname, apptitle);
        break;
    case ClipTypeText:
    case ClipTypeRichText:
    case ClipTypeHtml:
        if (auto text = GetFormat(CF_UNICODETEXT))
            description = qm::DecodeUtf16Le(text->Bytes(), text->Size());
        else
            description = _("Unable to create a description and title.");
        break;
    case ClipTypeFiles: {
        description.clear();
        if (auto drop = GetFormat(CF_HDROP); drop && drop->Size() > 0) {
            // The heading stays even when no names can be read, so the fallback below applies only
            // when CF_HDROP is missing or empty.
            description = _("List of copied files:") + "\n\n";
            for (const wxString& name : FileNamesOf(*this))
                description += "\n" + name;
        }
        if (description.empty())
            description = _("List of copied files:") + " Can't get information about files:(";
        break;
    }
    case ClipTypeImage: {
        auto dib = GetFormat(CF_DIBV5);
        if (!dib)
            dib = GetFormat(CF_DIB);
        // Width and height are read from offsets 4 and 8 of the bitmap header, and the 12-byte
        // check keeps both reads inside the data. A negative height (top-down rows) is shown as it
        // is.
        const std::int32_t width = dib && dib->Size() >= 12 ? qm::PeekI32(dib->Bytes() + 4) : 0;
        if (width <= 0) {
            description = _("Image: Unable to retrieve image information.");
            break;
        }
        description = wxString::Format(_("Image %ix%i"), static_cast<int>(width),
                                       static_cast<int>(qm::PeekI32(dib->Bytes() + 8)));
        if (!appname.empty()) {
            description += _(" copied from ") + appname;
            if (!apptitle.empty())
                description += " : " + apptitle;
        }
        break;
    }
    default:
        description = _("Unsupported data format");
        break;
    }
    MakeTitle();
}

void MCContentData::MakeTitle() {
    // A TitleLength of zero or less gives an empty title, followed by "..." when the description
    // is not empty. With a TitleLength of 5, "Hello world" becomes "Hello...".
    const std::size_t length = TitleLength > 0 ? static_cast<std::size_t>(TitleLength) : 0;
    title = description.Left(length);
    if (description.length() > length)
        title += "...";
    // Tabs and line breaks are replaced after the cut, so the title stays on one line.
    for (auto it = title.begin(); it != title.end(); ++it) {
        if (*it == '\t' || *it == '\n' || *it == '\r')
            *it = ' ';
    }
}

std::shared_ptr<MCContentDataBase> MakeTextContent(const wxString& text) {
    auto clip = std::make_shared<MCContentDataBase>();
    clip->AddTextFormat(text, CF_UNICODETEXT);
    return clip;
}

void ReduceToPlainText(const std::shared_ptr<MCContentDataBase>& clip) {
    if (!clip)
        return;
    // Files win only when no text exists, and the joined names then replace every format, leaving
    // a single CF_UNICODETEXT format.
    if (clip->GetFormat(CF_HDROP) && !clip->GetFormat(CF_UNICODETEXT)) {
        wxString joined;
        const wxArrayString names = FileNamesOf(*clip);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i > 0)
                joined += "\r\n";
            joined += names[i];
        }
        clip->formats = MakeTextContent(joined)->formats;
        return;
    }
    // A clip with neither text nor files ends with no formats, and null entries are dropped as
    // well.
    std::erase_if(clip->formats, [](const auto& format) { return !format || format->id != CF_UNICODETEXT; });
}

wxString TraceMCContentDataBase(const std::shared_ptr<MCContentDataBase>& clip) {
    if (!clip || clip->formats.empty())
        return "TraceMCContentDataBase: data is empty";
    long long total = 0;
    // Null entries add nothing to the total but are still counted in the number of formats.
    for (const auto& format : clip->formats)
        total += format ? static_cast<long long>(format->Size()) : 0;
    wxString text = wxString::Format("There are %i formats in current clip, summary data size is %lld",
                                     static_cast<int>(clip->formats.size()), total);
    for (const auto& format : clip->formats) {
        if (format)
            text += wxString::Format("\n size: %lld, format: %i, name: %s ", static_cast<long long>(format->Size()),
                                     static_cast<int>(format->id), format->name);
    }
    return text;
}
