// The rich-text buffer of the snippets: edits the RTF itself by character position. Replaced characters are cut
// out of the RTF and the value is written where the first of them stood, so it takes that character's format;
// everything the text does not show (pictures, fields, tables, styles) stays as it was.
#pragma once

#include "core/rtf/RtfDocument.h"
#include "core/rtf/RtfReader.h"
#include "core/rtf/TextBuffer.h"

#include <string>
#include <string_view>

namespace qm {

class RtfTextBuffer : public TextBuffer {
public:
    RtfTextBuffer();

    // Replaces the content by the RTF (held as text: characters beyond ASCII taken as they are, and kept as \u
    // escapes). Data that is not RTF is taken as plain text, and false is returned.
    bool LoadRtf(const wxString& rtf);
    // The same for RTF bytes, whose characters beyond ASCII are in the document's code page.
    bool LoadRtfBytes(std::string_view rtf);

    // The RTF with the edits made so far. RTF loaded as text comes out 7-bit (its characters beyond ASCII as \u
    // escapes); RTF loaded as bytes keeps the bytes of its code page.
    std::string SaveRtf() const { return m_source; }

    wxString GetText() const override { return m_text; }
    void Replace(long from, long to, const wxString& value) override;

    // The document as the RTF reads now.
    const RtfDocument& GetDocument() const { return m_doc; }

private:
    void Parse();
    void Splice(long from, long to, const wxString& value);

    std::string m_source;
    RtfDocument m_doc;
    RtfSourceMap m_map;
    wxString m_text;
};

} // namespace qm
