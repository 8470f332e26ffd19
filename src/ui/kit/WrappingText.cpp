#include "ui/kit/WrappingText.h"

WrappingText::WrappingText(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxStaticText(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, name) {
    // The unwrapped text must not widen the window it stands in: the width is the layout's to give.
    SetMinSize(wxSize(FromDIP(100), -1));
    Bind(wxEVT_SIZE, &WrappingText::OnSize, this);
}

void WrappingText::SetText(const wxString& newText) {
    text = newText;
    Rewrap(true);
}

bool WrappingText::SetFont(const wxFont& font) {
    const bool changed = wxStaticText::SetFont(font);
    if (changed)
        Rewrap(true);
    return changed;
}

void WrappingText::OnSize(wxSizeEvent& event) {
    event.Skip();
    Rewrap(false);
}

void WrappingText::Rewrap(bool always) {
    const int width = GetClientSize().x;
    if (!always && width == wrappedAt)
        return;
    SetLabel(text);
    // Before the first layout there is no width to wrap at; the size event that follows wraps the text.
    if (width > 1) {
        Wrap(width);
        wrappedAt = width;
    } else {
        wrappedAt = 0;
    }
}
