// The property grid the grid pages share: a manager (id 10003) with a description box, tooltips, an auto-centred
// splitter and bold modified values, filling the page, with one grid page named "Default".
#pragma once

class wxPanel;
class wxPropertyGridManager;
class wxPropertyGridPage;

enum { ID_OPTIONS_GRID = 10003 };

wxPropertyGridManager* CreateOptionsGrid(wxPanel* page, wxPropertyGridPage** gridPage);
// Widens the grid so that its label column, kept at `labelShare` against the value column's `valueShare`, shows the
// longest label whole, rows of categories (collapsed ones too) with their indent. Shares of 0 give the label column
// what its labels need and the value column the rest of the grid's starting width, at least a third of it.
void FitOptionsGridLabels(wxPropertyGridManager* manager, int labelShare = 0, int valueShare = 0);
// True when any property of the page is marked modified.
bool IsAnyPropertyModified(wxPropertyGridPage* gridPage);
