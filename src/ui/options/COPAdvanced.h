// "Advanced": twenty rarely changed settings of capture, duplicates, titles, paste, tooltips, the clipboard-viewer
// markers and timing, in one property grid. OK writes nothing while no row is modified.
#pragma once

#include <wx/panel.h>

class wxPropertyGridManager;
class wxPropertyGridPage;

class COPAdvanced : public wxPanel {
public:
    COPAdvanced();
    COPAdvanced(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    void Save();

    wxPropertyGridManager* pGrid = nullptr;
    wxPropertyGridPage* pPage = nullptr;

private:
    void CreateControls();
    void LoadOptions();

    wxDECLARE_DYNAMIC_CLASS(COPAdvanced);
};
