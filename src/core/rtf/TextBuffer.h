// Text that can be edited in place by character position: what the snippet macros work on. A plain-text buffer
// holds a string; RtfTextBuffer (core/rtf) edits RTF in place and keeps its formatting.
#pragma once

#include <wx/string.h>

namespace qm {

class TextBuffer {
public:
    virtual ~TextBuffer() = default;

    // The whole visible text; positions below are character indexes into it.
    virtual wxString GetText() const = 0;

    // Replaces the characters [from, to) by the value.
    virtual void Replace(long from, long to, const wxString& value) = 0;
};

class PlainTextBuffer : public TextBuffer {
public:
    PlainTextBuffer() = default;
    explicit PlainTextBuffer(const wxString& text) : m_text(text) {}

    wxString GetText() const override { return m_text; }
    void Replace(long from, long to, const wxString& value) override;

private:
    wxString m_text;
};

} // namespace qm
