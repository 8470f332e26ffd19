/*
 * Converts between the stored text of the Filtering pages and their rows. Application paths are
 * stored separated and ended by "*". Format names are stored between line feeds. Split turns
 * stored text into rows and Join turns rows back into stored text. The Contains and Unlisted
 * helpers decide which names a list may take, ignoring letter case.
 */
#include "ui/options/FilteringRules.h"

#include "core/clip/MyClipboardBaseFormatFilter.h"

#include <wx/tokenzr.h>

namespace qm::options {

std::vector<wxString> SplitApplicationList(const wxString& stored) {
    std::vector<wxString> out;
    // wxTOKEN_STRTOK merges runs of separators and drops empty tokens, so "a**b*" gives the two
    // paths "a" and "b", and "" gives none.
    wxStringTokenizer pieces(stored, "*", wxTOKEN_STRTOK);
    while (pieces.HasMoreTokens())
        out.push_back(pieces.GetNextToken());
    return out;
}

wxString JoinApplicationList(const std::vector<wxString>& paths) {
    wxString out;
    for (const wxString& path : paths)
        out << path << "*";
    return out;
}

wxString ApplicationFileName(const wxString& path) {
    // Both separators are searched, so "C:\x\app.exe" and "/usr/bin/app" each yield the part after
    // their last separator; a path with neither is returned whole.
    const size_t separator = path.find_last_of("/\\");
    return separator == wxString::npos ? path : path.Mid(separator + 1);
}

bool IsStorableApplicationPath(const wxString& path) {
    return !path.empty() && path.find('*') == wxString::npos;
}

bool ContainsApplicationName(const std::vector<wxString>& paths, const wxString& path) {
    const wxString name = ApplicationFileName(path);
    for (const wxString& listed : paths)
        if (ApplicationFileName(listed).IsSameAs(name, false))
            return true;
    return false;
}

std::vector<wxString> SplitFormatList(const wxString& stored) {
    std::vector<wxString> out;
    wxStringTokenizer pieces(stored, "\n", wxTOKEN_STRTOK);
    while (pieces.HasMoreTokens()) {
        const wxString name = pieces.GetNextToken();
        // Dropping repeats here means a stored list holding "Foo" and later "foo" loads as one
        // row, keeping the first spelling.
        if (!ContainsFormatName(out, name))
            out.push_back(name);
    }
    return out;
}

wxString JoinFormatList(const std::vector<wxString>& names) {
    // The leading line feed is written even with no names, so an empty list stores "\n".
    wxString out = "\n";
    for (const wxString& name : names)
        out << name << "\n";
    return out;
}

std::vector<wxString> DefaultFormatList() {
    // The default list goes through the same split, so any repeated name in it collapses to one
    // row.
    return SplitFormatList(wxString::FromAscii(DefaultProblemFormats));
}

bool ContainsFormatName(const std::vector<wxString>& names, const wxString& name) {
    for (const wxString& listed : names)
        if (listed.IsSameAs(name, false))
            return true;
    return false;
}

std::vector<wxString> UnlistedFormatNames(const std::vector<wxString>& candidates,
                                          const std::vector<wxString>& listed) {
    std::vector<wxString> out;
    for (const wxString& name : candidates)
        if (!name.empty() && !ContainsFormatName(listed, name))
            out.push_back(name);
    return out;
}

} // namespace qm::options
