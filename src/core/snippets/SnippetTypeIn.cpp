/*
 * Builds what the type-in command types for a snippet. Text snippets pass through an optional
 * macro expander in a plain-text buffer and then lose the CR of each CR LF. Clip snippets yield
 * their UTF-16 text, or else their file names.
 */
#include "core/snippets/SnippetTypeIn.h"

#include "core/clip/DropFiles.h"
#include "core/clip/MCContentDataBase.h"
#include "core/clip/Utf16Text.h"
#include "core/rtf/TextBuffer.h"

namespace qm::snippets {

namespace {
// Standard Windows clipboard format numbers; Unicode text is tried before the file list, so a clip
// holding both types its text.
constexpr std::uint32_t kUnicodeText = 13;
constexpr std::uint32_t kFileList = 15;
} // namespace

wxString TypeInTextOfTextSnippet(const wxString& text, const std::function<void(TextBuffer&)>& expandMacros) {
    PlainTextBuffer buffer(text);
    // An empty function skips expansion; the text is still line-end normalised.
    if (expandMacros)
        expandMacros(buffer);
    wxString typed = buffer.GetText();
    typed.Replace("\r\n", "\n");
    return typed;
}

wxString TypeInTextOfClip(const MCContentDataBase& clip) {
    if (auto text = clip.GetFormat(kUnicodeText))
        return DecodeUtf16Le(text->Bytes(), text->Size());
    if (auto files = clip.GetFormat(kFileList)) {
        // Whole names: a name cut short would type a path that does not exist.
        const wxArrayString names = ReadDropFilesNamesWhole(files->Bytes(), files->Size());
        wxString joined;
        // Separators go only between names: "a" and "b" give "a\nb", and a single name has no LF.
        for (size_t i = 0; i < names.size(); ++i) {
            if (i > 0)
                joined += "\n";
            joined += names[i];
        }
        return joined;
    }
    return wxString();
}

} // namespace qm::snippets
