// A text box with a magnifier at the left and a "Clear text" button at the right that shows only while there is
// text.
#pragma once

#include "ui/kit/FluentTextCtrl.h"

class FluentSearchBox : public FluentTextCtrl {
public:
    FluentSearchBox(wxWindow* parent, wxWindowID id, const wxString& hint, bool showSearchIcon, long style = 0);

    // The colour of the box's icons: the editor's text colour, softened.
    wxColour GetIconColour() const;

    void OnTextChanged() override;

protected:
    void OnAppearanceChanged() override;

private:
    void SetIcons();
    void ClearText();

    bool showSearchIcon;

    wxDECLARE_ABSTRACT_CLASS(FluentSearchBox);
};
