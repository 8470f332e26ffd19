/*
 * Builds the text and the file names of clip exports. ToCrLf and SingleFileHeader shape the single
 * file, and CleanExportName and PerClipFileName name the per-clip files. The remaining functions
 * decide what is exported and word the result page.
 */
#include "core/export/ClipExportFormat.h"

#include <wx/intl.h>

namespace qm::exporting {

wxString ToCrLf(const wxString& text) {
    wxString result;
    result.reserve(text.length() + text.length() / 16);
    // Every CR is dropped before each LF gains one, so "a\r\nb\rc" becomes "a\r\nbc": a lone CR is
    // not kept as a line break.
    for (wxUniChar c : text) {
        if (c == '\r')
            continue;
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

wxString SingleFileHeader(const wxString& dateText) {
    return wxString::Format(
        _("\tSaved from Quillmere %s\n\n=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n\n"), dateText);
}

wxString CleanExportName(const wxString& name, const wxString& replacement) {
    static const wxString forbidden = "*?\\/:\"<>|";
    wxString result;
    for (wxUniChar c : name) {
        if (forbidden.Find(c) != wxNOT_FOUND || c < 0x20)
            result += replacement;
        else
            result += c;
    }
    // Dots are trimmed after the replacing, so a name made only of dots becomes empty.
    while (result.EndsWith("."))
        result.RemoveLast();
    return result;
}

wxString PerClipFileName(std::int32_t clipId, const wxString& title, const wxString& extension) {
    // Cleaning happens before the cut, so replacements count toward the 20: id 42, "To do?" and
    // ".txt" give "42.To do_.txt".
    return wxString::Format("%i.", static_cast<int>(clipId)) + CleanExportName(title, "_").Left(20) + extension;
}

bool IsExportedType(int type, bool texts, bool images, bool fileLists) {
    switch (type) {
    case 1:
    case 2:
    case 3:
        return texts;
    case 4:
        return fileLists;
    case 5:
        return images;
    default:
        return false;
    }
}

wxString ImageExtensionOfChoice(int selection) {
    switch (selection) {
    case 1:
        return ".bmp";
    case 2:
        return ".jpg";
    default:
        return ".png";
    }
}

} // namespace qm::exporting

namespace qm::exporting {

wxString ExportResultTitle(int exported, bool anyFailure) {
    if (!anyFailure)
        return _("Export completed successfully");
    return exported > 0 ? _("Export incomplete") : _("Export failed");
}

wxString ExportResultText(int exported, int total, const wxString& path, int failed, const wxString& firstError) {
    wxString text = wxString::Format(_("%i of %i clips were exported to:\n\n%s"), exported, total, path);
    // The failure sentence also appears when only an error text is given, and then it carries a
    // count of 0.
    if (failed > 0 || !firstError.empty()) {
        text += "\n\n" + wxString::Format(_("%i clips could not be exported."), failed);
        if (!firstError.empty())
            text += " " + firstError;
    }
    return text;
}

} // namespace qm::exporting
