/*
 * Builds a search box on FluentTextCtrl: a magnifier in the left slot when it is asked for, and a
 * dismiss button in the right slot that shows only while the editor holds text. The icons are
 * drawn again in a softened text colour whenever the appearance changes.
 */
#include "ui/kit/FluentSearchBox.h"

#include "ui/kit/FluentIcons.h"
#include "ui/kit/ThemePalette.h"

#include <wx/intl.h>

wxIMPLEMENT_ABSTRACT_CLASS(FluentSearchBox, FluentTextCtrl);

FluentSearchBox::FluentSearchBox(wxWindow* parent, wxWindowID id, const wxString& hint, bool showSearchIcon, long style)
    : FluentTextCtrl(parent, id, hint, style), showSearchIcon(showSearchIcon) {
    SetIcons();
    SetRightButtonVisible(!editor->IsEmpty());
    Refresh();
}

wxColour FluentSearchBox::GetIconColour() const {
    // Lightness 75 darkens the colour on a dark theme and 130 lightens it on a light one, in both
    // cases moving it toward the background.
    return editor->GetForegroundColour().ChangeLightness(GetThemePalette().isDark ? 75 : 130);
}

void FluentSearchBox::SetIcons() {
    const wxColour colour = GetIconColour();
    const wxSize size(16, 16);
    if (showSearchIcon)
        SetLeftButton(FluentIcons::Get(FLUENT_SEARCH_16_REGULAR, colour, size), wxString(), {});
    SetRightButton(FluentIcons::Get(FLUENT_DISMISS_16_REGULAR, colour, size), _("Clear text"), [this] { ClearText(); });
}

void FluentSearchBox::ClearText() {
    SetFocus();
    // Clearing sends the editor's text event, so a search reacts as to typing.
    editor->Clear();
    SetFocus();
}

void FluentSearchBox::OnAppearanceChanged() {
    SetIcons();
}

void FluentSearchBox::OnTextChanged() {
    SetRightButtonVisible(!editor->IsEmpty());
    Refresh();
}
