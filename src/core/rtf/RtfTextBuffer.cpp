#include "core/rtf/RtfTextBuffer.h"

#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfWriter.h"

namespace qm {

bool RtfTextBuffer::LoadRtfBytes(std::string_view rtf) {
    if (ReadRtfBytes(rtf, m_doc)) {
        return true;
    }
    wxString text = wxString::FromUTF8(rtf.data(), rtf.size());
    if (text.empty() && !rtf.empty()) {
        text = wxString(rtf.data(), wxConvISO8859_1, rtf.size()); // not UTF-8: keep every byte as a character
    }
    m_doc = RtfDocument::FromPlainText(text);
    return false;
}

bool RtfTextBuffer::LoadRtf(const wxString& rtf) {
    if (ReadRtf(rtf, m_doc)) {
        return true;
    }
    m_doc = RtfDocument::FromPlainText(rtf);
    return false;
}

std::string RtfTextBuffer::SaveRtf() const {
    return WriteRtf(m_doc);
}

} // namespace qm
