#include "ui/options/OptionsGrid.h"

#include "ui/kit/ThemePalette.h"

#include <wx/panel.h>
#include <wx/propgrid/manager.h>
#include <wx/sizer.h>

wxPropertyGridManager* CreateOptionsGrid(wxPanel* page, wxPropertyGridPage** gridPage) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(sizer);
    // A size of its own to start with: the grid has no natural one, and a tiny first size gives its description
    // box a negative width.
    auto* manager =
        new wxPropertyGridManager(page, ID_OPTIONS_GRID, wxDefaultPosition, page->FromDIP(wxSize(480, 400)),
                                  wxPG_DESCRIPTION | wxPG_TOOLTIPS | wxPG_SPLITTER_AUTO_CENTER | wxPG_BOLD_MODIFIED);
    sizer->Add(manager, 1, wxEXPAND | wxALL, 2);
    // Colours from the palette: the grid keeps the system colours it first saw, which may be the other theme's.
    const ThemePalette& palette = GetThemePalette();
    wxPropertyGrid* grid = manager->GetGrid();
    grid->SetCellBackgroundColour(palette.controlBackground);
    grid->SetCellTextColour(palette.textColour);
    grid->SetEmptySpaceColour(palette.controlBackground);
    grid->SetMarginColour(palette.sectionBackground);
    grid->SetCaptionBackgroundColour(palette.sectionBackground);
    grid->SetCaptionTextColour(palette.secondaryTextColour);
    grid->SetLineColour(palette.borderColour);
    grid->SetSelectionBackgroundColour(palette.accentColour);
    grid->SetSelectionTextColour(palette.isDark ? *wxBLACK : *wxWHITE);
    manager->SetBackgroundColour(palette.windowBackground);
    manager->SetForegroundColour(palette.textColour);
    *gridPage = manager->AddPage("Default", wxNullBitmap);
    return manager;
}

bool IsAnyPropertyModified(wxPropertyGridPage* gridPage) {
    for (wxPropertyGridIterator it = gridPage->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
        if ((*it)->HasFlag(wxPG_PROP_MODIFIED))
            return true;
    return false;
}
