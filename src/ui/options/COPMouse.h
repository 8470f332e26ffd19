// "Mouse": the two gestures that open the main window, holding a chosen button for a while and resting the pointer
// in a chosen screen corner. OK stores them and starts the desktop's mouse observer afresh, or stops it when no
// gesture is on.
#pragma once

#include <wx/panel.h>

class wxCheckBox;
class wxComboBox;
class wxSlider;

enum {
    ID_MOUSE_KEY_UP = 10006,
    ID_MOUSE_BUTTON = 10008,
    ID_MOUSE_DELAY = 10009,
    ID_MOUSE_CORNER1 = 10010,
};

class COPMouse : public wxPanel {
public:
    COPMouse();
    COPMouse(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    void Save();

    wxComboBox* pButton = nullptr;
    wxCheckBox* pKeyUp = nullptr;
    wxCheckBox* pCorners[4] = {nullptr, nullptr, nullptr, nullptr};
    wxSlider* pDelay = nullptr;

private:
    void CreateControls();

    wxDECLARE_DYNAMIC_CLASS(COPMouse);
};
