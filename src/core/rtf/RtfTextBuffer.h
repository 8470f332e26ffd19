// The rich-text buffer of the snippets: an RTF document edited by character position, so that replaced text
// takes the format of the first character it replaces and everything else keeps its own.
#pragma once

#include "core/TextBuffer.h"
#include "core/rtf/RtfDocument.h"

#include <string>
#include <string_view>

namespace qm {

class RtfTextBuffer : public TextBuffer {
public:
    RtfTextBuffer() = default;

    // Replaces the content by the RTF. Data that is not RTF is taken as plain text (false is returned then).
    bool LoadRtfBytes(std::string_view rtf);
    bool LoadRtf(const wxString& rtf);

    // The content as 7-bit RTF.
    std::string SaveRtf() const;

    wxString GetText() const override { return m_doc.GetText(); }
    void Replace(long from, long to, const wxString& value) override { m_doc.Replace(from, to, value); }

    const RtfDocument& GetDocument() const { return m_doc; }
    RtfDocument& GetDocument() { return m_doc; }

private:
    RtfDocument m_doc;
};

} // namespace qm
