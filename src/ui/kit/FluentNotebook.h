// The main window's tab strip: an AUI notebook drawn as flat rounded tabs with an accent bar under the active one,
// captions shortened to a width that follows the window, and a chevron button that lists the tabs.
#pragma once

#include <wx/aui/auibook.h>

class FluentNotebook : public wxAuiNotebook {
public:
    FluentNotebook(wxWindow* parent, int id);

    // Re-fonts the tab strips and measures the tabs again.
    bool SetFont(const wxFont& font) override;

private:
    // Scrolls the strip so that the selected tab stays in view (after a resize).
    void KeepSelectionVisible();

    wxDECLARE_ABSTRACT_CLASS(FluentNotebook);
};

// The font a tab caption is drawn in: the tab art's bold font for the active tab, its normal font otherwise (the
// notebook's font, bold when active, for a notebook with another art). The tab tooltip measures with it.
wxFont GetFluentTabFont(wxAuiNotebook* notebook, bool active);
