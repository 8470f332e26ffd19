// "Paste options": the keystroke a paste simulates (Ctrl+V or Shift+Insert), whether the clipboard is restored
// afterwards, and the compatibility delay, whose field corrects its own text while the user types.
#pragma once

#include "ui/options/OptionsRules.h"

#include <wx/panel.h>

class wxCheckBox;
class wxCommandEvent;
class wxTextCtrl;

enum {
    ID_PASTE_DELAY = 10007,
    ID_PASTE_RESTORE = 10008,
    ID_PASTE_CTRL_V = 10009,
};

class COPPaste : public wxPanel {
public:
    COPPaste();
    COPPaste(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    void Save();

    wxCheckBox* pRestore = nullptr;
    wxCheckBox* pCtrlV = nullptr;
    wxTextCtrl* pDelay = nullptr;
    qm::options::DelayTextState delayState;

private:
    void CreateControls();
    void OnDelayText(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(COPPaste);
    wxDECLARE_EVENT_TABLE();
};
