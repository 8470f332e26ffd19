#include "ui/kit/WrappingText.h"

WrappingText::WrappingText(wxWindow* parent, wxWindowID id, const wxString& name)
    // The layout gives the size: a text that resized itself to each new label would wrap again at every size.
    : wxStaticText(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE, name) {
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
    if (rewrapping || (!always && width == wrappedAt))
        return;
    rewrapping = true;
    SetLabel(text);
    // Before the first layout there is no width to wrap at; the size event that follows wraps the text.
    if (width > 1) {
        Wrap(width);
        wrappedAt = width;
    } else {
        wrappedAt = 0;
    }
    InvalidateBestSize();
    rewrapping = false;
}
