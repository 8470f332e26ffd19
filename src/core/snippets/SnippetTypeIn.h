// What the type-in command of a snippets tab types for a snippet: the plain text of a text or rich-text snippet
// with its macros expanded and single line feeds, the text of a clip snippet, or its file names one per line.
#pragma once

#include <wx/string.h>

#include <functional>

class MCContentDataBase;

namespace qm {
class TextBuffer;
}

namespace qm::snippets {

// The text of a text snippet (its "data") or of a rich-text snippet (its plain text, the "description") after
// `expandMacros` ran over it in a plain-text buffer; every CR LF becomes LF.
wxString TypeInTextOfTextSnippet(const wxString& text, const std::function<void(TextBuffer&)>& expandMacros);

// A clip snippet: its CF_UNICODETEXT text up to the first NUL; without one, the whole names of its file list joined
// by LF; without either, "". Clips are never expanded.
wxString TypeInTextOfClip(const MCContentDataBase& clip);

} // namespace qm::snippets
