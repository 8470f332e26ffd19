// The new-item dialog of a snippets tab: the new item's title (taken from the clipboard's text when it opens), its
// kind (folder, text, rich text or clip) and whether it goes into the selected folder. It stores nothing itself.
#pragma once

#include <wx/dialog.h>

class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

enum SNNewItemId : int {
    ID_SN_NEW_ITEM = 10000,
    ID_SN_NEW_TITLE = 10001,
    ID_SN_NEW_FOLDER = 10002,
    ID_SN_NEW_CHILD = 10004,
    ID_SN_NEW_CLIP = 10005,
    ID_SN_NEW_TEXT = 10006,
    ID_SN_NEW_RTF = 10001, // the same id as the title field
};

class SNNewItem : public wxDialog {
public:
    SNNewItem() = default;
    SNNewItem(wxWindow* parent, wxWindowID id = ID_SN_NEW_ITEM, const wxString& caption = wxString(),
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id = ID_SN_NEW_ITEM, const wxString& caption = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL);

    // The chosen snippet type: 0 folder, 1 rich text, 2 text, 4 clip; Text when no kind was chosen.
    int GetType() const;
    // The entered title, untrimmed (not the caption).
    wxString GetTitle() const override;

    wxTextCtrl* pTitle = nullptr;
    wxRadioButton* pFolder = nullptr;
    wxRadioButton* pText = nullptr;
    wxRadioButton* pRTF = nullptr;
    wxRadioButton* pClip = nullptr;
    // A GTK radio group always has a button on: this hidden one stands for "no kind chosen".
    wxRadioButton* pNoKind = nullptr;
    wxCheckBox* pChild = nullptr;
    wxButton* pSave = nullptr;

private:
    void CreateControls();
    void UpdateSaveButton();
    void OnTitleText(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(SNNewItem);
    wxDECLARE_EVENT_TABLE();
};
