// The property grid the grid pages share: a manager (id 10003) with a description box, tooltips, an auto-centred
// splitter and bold modified values, filling the page, with one grid page named "Default".
#pragma once

class wxPanel;
class wxPropertyGridManager;
class wxPropertyGridPage;

enum { ID_OPTIONS_GRID = 10003 };

wxPropertyGridManager* CreateOptionsGrid(wxPanel* page, wxPropertyGridPage** gridPage);
// True when any property of the page is marked modified.
bool IsAnyPropertyModified(wxPropertyGridPage* gridPage);
