// A static text that wraps its text at the width it is laid out to: a text set before its window has its size would
// otherwise stay wrapped at that first, small width.
#pragma once

#include <wx/stattext.h>

class WrappingText : public wxStaticText {
public:
    WrappingText(wxWindow* parent, wxWindowID id, const wxString& name);

    // Shows `text`, wrapped at the present width and again whenever the width changes.
    void SetText(const wxString& text);
    const wxString& GetText() const { return text; }
    bool SetFont(const wxFont& font) override;

private:
    void OnSize(wxSizeEvent& event);
    void Rewrap(bool always);

    wxString text;
    int wrappedAt = 0;
    bool rewrapping = false;
};
