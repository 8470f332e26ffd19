// "Hot keys": the thirteen global hotkeys with the options of the paste menu, Quick Copy, item shortcuts and Smart
// Capture, in one property grid. A hotkey changes through the entry dialog, which registers and stores it at once;
// Cancel of the options dialog puts back the hotkeys the page was opened with. The other rows apply on OK.
#pragma once

#include "ui/shell/HotkeyList.h"

#include <wx/panel.h>
#include <wx/propgrid/editors.h>

class wxPropertyGridManager;
class wxPropertyGridPage;

class COPHotKeys : public wxPanel {
public:
    // Loads both lists and makes no window (the toolkit's dynamic creation).
    COPHotKeys();
    COPHotKeys(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~COPHotKeys() override;

    void Save();
    // After an entry dialog stored a change: the hotkeys of the working list are given up, those the page opened
    // with registered and stored again.
    void RestoreHotKeys();

    CHotkeList workingList;
    CHotkeList snapshotList;
    bool hotkeysChanged = false;
    wxPropertyGridManager* pGrid = nullptr;
    wxPropertyGridPage* pPage = nullptr;

private:
    void CreateControls();
    void FillValues();

    wxDECLARE_DYNAMIC_CLASS(COPHotKeys);
};

// The page the hotkey editor works for: the one constructed last while it exists.
extern COPHotKeys* CurrentHotKeysPage;

// The editor of a hotkey row: a read-only field with a "  ...  " button that opens the entry dialog.
class MyHotkeysMultiButtonEditor : public wxPGTextCtrlEditor {
public:
    // The one instance, registered with the property grid on first use.
    static wxPGEditor* Get();

    wxString GetName() const override { return "MyHotkeysMultiButtonEditor"; }
    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& pos,
                                  const wxSize& size) const override;
    bool OnEvent(wxPropertyGrid* grid, wxPGProperty* property, wxWindow* ctrl, wxEvent& event) const override;

private:
    wxDECLARE_DYNAMIC_CLASS(MyHotkeysMultiButtonEditor);
};
