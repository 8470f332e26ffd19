#include "ui/options/MyMultiButtonEditor.h"

#include "ui/options/COPDatabaseBase.h"

#include <wx/propgrid/propgrid.h>

wxIMPLEMENT_DYNAMIC_CLASS(MyMultiButtonEditor, wxPGTextCtrlEditor);

wxPGEditor* GetMultiButtonEditor() {
    // The grid's registry owns the editor and frees it when the program ends.
    static wxPGEditor* editor = wxPropertyGrid::RegisterEditorClass(new MyMultiButtonEditor(), false);
    return editor;
}

wxPGWindowList MyMultiButtonEditor::CreateControls(wxPropertyGrid* propGrid, wxPGProperty* property, const wxPoint& pos,
                                                   const wxSize& size) const {
    auto* buttons = new wxPGMultiButton(propGrid, size);
    buttons->Add("  ...  ");
    wxPGWindowList windows = wxPGTextCtrlEditor::CreateControls(propGrid, property, pos, buttons->GetPrimarySize());
    buttons->Finalize(propGrid, pos);
    windows.SetSecondary(buttons);
    return windows;
}

bool MyMultiButtonEditor::OnEvent(wxPropertyGrid* propGrid, wxPGProperty* property, wxWindow* ctrl,
                                  wxEvent& event) const {
    const bool button = event.GetEventType() == wxEVT_BUTTON;
    if (button || event.GetEventType() == wxEVT_LEFT_DCLICK) {
        // The page is the grid manager's parent.
        auto* page =
            propGrid->GetParent() ? dynamic_cast<COPDatabaseBase*>(propGrid->GetParent()->GetParent()) : nullptr;
        if (page) {
            // The page stores a chosen value itself; the grid has nothing to read back from the text.
            if (property->GetName() == "DBPath")
                page->OnDBPathChanged();
            else if (property->GetName() == "BackupPath")
                page->OnBackupPathChaned();
            return false;
        }
    }
    return wxPGTextCtrlEditor::OnEvent(propGrid, property, ctrl, event);
}
