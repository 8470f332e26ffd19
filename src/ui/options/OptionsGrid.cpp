#include "ui/options/OptionsGrid.h"

#include "ui/kit/ThemePalette.h"

#include <wx/panel.h>
#include <wx/propgrid/manager.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <functional>

namespace {

const wxSize kStartSize(480, 400); // DIP
const int kDescriptionHeight = 96; // DIP: a caption and three lines of help

// Where the grid's label column must end for the widest label: the margin, ten pixels for each level under a category
// (the grid's own indent), the gap before the text and as much after it.
int LabelColumnNeed(wxPropertyGrid* grid) {
    int widest = 0;
    std::function<void(wxPGProperty*)> measure = [&](wxPGProperty* parent) {
        for (unsigned int i = 0; i < parent->GetChildCount(); ++i) {
            wxPGProperty* property = parent->Item(i);
            if (property->IsCategory()) {
                measure(property);
                continue;
            }
            const int indent = (static_cast<int>(property->GetDepth()) - 1) * 10;
            widest = std::max(widest, indent + grid->GetTextExtent(property->GetLabel()).x);
        }
    };
    measure(grid->GetRoot());
    return grid->GetMarginWidth() + widest + 2 * wxPG_XBEFORETEXT + grid->FromDIP(4);
}

} // namespace

wxPropertyGridManager* CreateOptionsGrid(wxPanel* page, wxPropertyGridPage** gridPage) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    page->SetSizer(sizer);
    // A size of its own to start with: the grid has no natural one.
    const long style = wxPG_TOOLTIPS | wxPG_SPLITTER_AUTO_CENTER | wxPG_BOLD_MODIFIED;
    auto* manager =
        new wxPropertyGridManager(page, ID_OPTIONS_GRID, wxDefaultPosition, page->FromDIP(kStartSize), style);
    // The description box only after the manager has taken its size: made at its first resize, it is placed with the
    // width the manager has before it knows one, below -1.
    wxSizeEvent sized(manager->GetSize(), manager->GetId());
    sized.SetEventObject(manager);
    manager->GetEventHandler()->ProcessEvent(sized);
    manager->SetWindowStyleFlag(style | wxPG_DESCRIPTION);
    manager->SetDescBoxHeight(manager->FromDIP(kDescriptionHeight), false);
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

void FitOptionsGridLabels(wxPropertyGridManager* manager, int labelShare, int valueShare) {
    wxPropertyGrid* grid = manager->GetGrid();
    const int need = LabelColumnNeed(grid);
    const int start = manager->FromDIP(kStartSize.x);
    int columns = 0; // the width the grid's columns share
    if (labelShare > 0 && valueShare > 0) {
        columns = std::max(start, (need * (labelShare + valueShare) + labelShare - 1) / labelShare);
    } else {
        const int value = std::max(start - need, start / 3);
        columns = need + value;
        grid->SetColumnProportion(0, need);
        grid->SetColumnProportion(1, value);
    }
    // The vertical scroll bar and the frame take their part of the manager's width besides the columns.
    const int extra = std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, manager)) + manager->FromDIP(4);
    manager->SetMinSize(wxSize(columns + extra, manager->FromDIP(kStartSize.y)));
    manager->SetSize(manager->GetMinSize());
}

bool IsAnyPropertyModified(wxPropertyGridPage* gridPage) {
    for (wxPropertyGridIterator it = gridPage->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
        if ((*it)->HasFlag(wxPG_PROP_MODIFIED))
            return true;
    return false;
}
