// The path editor of the database pages: the read-only path text and a "  ...  " button that runs the page's
// chooser (the database file on "DBPath", the backup folder on "BackupPath"). One instance per process.
#pragma once

#include <wx/propgrid/editors.h>

class MyMultiButtonEditor : public wxPGTextCtrlEditor {
    wxDECLARE_DYNAMIC_CLASS(MyMultiButtonEditor);

public:
    MyMultiButtonEditor() = default;

    wxString GetName() const override { return "MyMultiButtonEditor"; }
    wxPGWindowList CreateControls(wxPropertyGrid* propGrid, wxPGProperty* property, const wxPoint& pos,
                                  const wxSize& size) const override;
    bool OnEvent(wxPropertyGrid* propGrid, wxPGProperty* property, wxWindow* ctrl, wxEvent& event) const override;
};

// The one editor, registered with the grid on first use.
wxPGEditor* GetMultiButtonEditor();
