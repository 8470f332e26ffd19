// Entering one hotkey combination: CMyHotKeyCtrl, a read-out text field that shows the keys pressed in it, and
// CHKEntryDlg around it, which registers the new combination for the main window and stores it in the hotkey list.
// Opened by the hotkey options page and the setup wizard.
#pragma once

#include <wx/dialog.h>
#include <wx/textctrl.h>

class CHotkeList;
class wxCheckBox;

// Control ids of the dialog.
enum {
    ID_HOTKEY_CTRL = 3000,
    ID_HOTKEY_WIN_CHECK = 3001,
    ID_HOTKEY_DELETE = 3002,
};

class CMyHotKeyCtrl : public wxTextCtrl {
public:
    // `ignoreKeys`: the control only shows the combination and captures nothing.
    CMyHotKeyCtrl(wxWindow* parent, wxWindowID id, int modifiers, int key, bool ignoreKeys = false);

    // Empties the combination and the text.
    void ClearCombination();
    // Shows the text of the current combination.
    void ShowCombination();

    int modifiers = 0;    // MOD_* flags
    int vk = 0;           // Windows virtual key
    bool winFlag = false; // the Windows key belongs to the combination (the dialog's check box)
    bool ignoreKeys = false;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnRightButton(wxMouseEvent& event);
};

class CHKEntryDlg : public wxDialog {
public:
    // Edits entry `entry` of `list`; `message` says what the hotkey does, `caption` titles the dialog.
    CHKEntryDlg(wxWindow* parent, CHotkeList* list, int entry, const wxString& message, const wxString& caption);

    CMyHotKeyCtrl* pHotKeyCtrl = nullptr;
    wxCheckBox* pWinCheck = nullptr;
    // The combination the entry had when the dialog opened (after a stored change: the stored one).
    int openModifiers = 0;
    int openKey = 0;
    int entry = 0;
    CHotkeList* pList = nullptr;

private:
    void OnDeleteClick(wxCommandEvent& event);
    void OnWinCheck(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);
};
