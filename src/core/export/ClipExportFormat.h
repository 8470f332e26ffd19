// The layout of exported clips: line ends, the single file's header, and the names of per-clip files.
#pragma once

#include <wx/string.h>

#include <cstdint>

namespace qm::exporting {

// Every line break as CR LF: all CR removed first, then each LF written as CR LF.
wxString ToCrLf(const wxString& text);

// The single file's header: the date line, an empty line, the 55-character "=-" rule and an empty line, with LF
// line ends (ToCrLf makes them CR LF).
wxString SingleFileHeader(const wxString& dateText);

// The name with every character a file name cannot hold on common file systems (* ? \ / : " < > | and control
// characters) replaced by `replacement`, and trailing dots removed; "" when nothing is left.
wxString CleanExportName(const wxString& name, const wxString& replacement);

// "<id>." + the first 20 code points of the cleaned title + the extension (with its dot).
wxString PerClipFileName(std::int32_t clipId, const wxString& title, const wxString& extension);

// Whether a clip of this content type is exported with these settings; type 0 never is.
bool IsExportedType(int type, bool texts, bool images, bool fileLists);

// The extension of the image format combo's selection: ".png", ".bmp", ".jpg"; ".png" for anything else.
wxString ImageExtensionOfChoice(int selection);

} // namespace qm::exporting

namespace qm::exporting {

// The result page's title: success unless something failed; "failed" when nothing at all was written.
wxString ExportResultTitle(int exported, bool anyFailure);

// "<exported> of <total> clips were exported to:" and the path; with failures, how many and the first error.
wxString ExportResultText(int exported, int total, const wxString& path, int failed, const wxString& firstError);

} // namespace qm::exporting
