// The date-format dialog of the snippet editor: a format field, the current time shown in that format as the user
// types, and the list of conversions.
#pragma once

#include <wx/dialog.h>

class wxStaticText;
class wxTextCtrl;

enum ExTimeDlgId : int {
    ID_EXTIME_DLG = 10000,
    ID_EXTIME_FORMAT = 10001,
    ID_EXTIME_HELP = 10002,
};

class ExTimeDlg : public wxDialog {
public:
    ExTimeDlg() = default;
    ExTimeDlg(wxWindow* parent, wxWindowID id = ID_EXTIME_DLG, const wxString& caption = wxString(),
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(600, 600),
              long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id = ID_EXTIME_DLG, const wxString& caption = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(600, 600),
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL);

    // The format as typed (the caller's answer after OK).
    wxString GetFormat() const;

    wxTextCtrl* pFormat = nullptr;
    wxStaticText* pResult = nullptr;
    wxTextCtrl* pHelp = nullptr;

private:
    void CreateControls();
    void OnFormatText(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(ExTimeDlg);
    wxDECLARE_EVENT_TABLE();
};
