// "Interface": theme, font scale, toolbar style, highlight of pasted items and stars, in one property grid. Its save
// runs first on OK and is the only one that can keep the dialog open (an invalid pending edit). A new toolbar style
// rebuilds every toolbar at once; a new theme asks for a relaunch.
#pragma once

#include <wx/panel.h>

class wxPropertyGridManager;
class wxPropertyGridPage;

class COPInterface : public wxPanel {
public:
    COPInterface();
    COPInterface(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    // False while the grid holds an edit it rejects: nothing is written then.
    bool Save();

    wxPropertyGridManager* pGrid = nullptr;
    wxPropertyGridPage* pPage = nullptr;
    long themeAtOpen = 0;

private:
    void CreateControls();
    void FillValues();
    void RebuildToolbars();

    wxDECLARE_DYNAMIC_CLASS(COPInterface);
};
