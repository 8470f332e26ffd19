// The editor of a text or rich-text snippet: its title and text, a Macro menu that inserts snippet macros over the
// selection, Test (the text with its macros expanded in the preview), Save and Close. One window per snippet, kept in
// its tab's list of open editors until it goes.
#pragma once

#include <wx/colour.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <memory>

class MyRTFCtrl;
class SNDataBase;
class SNFrame;
class WindowManagerHelper;
class wxButton;
class wxCheckBox;
class wxPanel;
class wxStaticBox;
class wxTextCtrl;

enum SNEditId : int {
    ID_SN_EDIT = 10000,
    ID_SN_EDIT_TITLE = 10001,
    ID_SN_EDIT_TEXT = 10001,
    ID_SN_EDIT_PANEL = 10005,
    ID_SN_EDIT_PREVIEW = 10007,
    ID_SN_EDIT_INVERT = 10008,
};

class SNEdit : public wxFrame {
public:
    SNEdit() = default;
    SNEdit(bool richText, wxWindow* parent, wxWindowID id = ID_SN_EDIT, const wxString& title = wxString(),
           const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(600, 600),
           long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    ~SNEdit() override;
    // The first layout at the frame's own size, not at the few pixels wxGTK starts a frame with.
    bool Show(bool show = true) override;

    bool Create(wxWindow* parent, wxWindowID id = ID_SN_EDIT, const wxString& title = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(600, 600),
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

    // Loads the snippet; a new one (empty data) is filled from the clipboard and stored at once.
    void SetSnippet(const std::shared_ptr<SNDataBase>& item, SNFrame* tab);
    // The menu pictures again, in the current icon style.
    void UpdateMenuIcons();
    // The text with its macros expanded, into the preview.
    void TestSnippet();

    std::shared_ptr<SNDataBase> snippet;
    wxWeakRef<SNFrame> owner;
    wxColour normalBackground;
    wxColour normalForeground;
    WindowManagerHelper* layoutKeeper = nullptr;
    bool isRich = true;
    wxPanel* pPanel = nullptr;
    wxTextCtrl* pTitle = nullptr;
    MyRTFCtrl* pEditor = nullptr;
    wxStaticBox* pPreviewBox = nullptr;
    wxTextCtrl* pPreview = nullptr;
    wxButton* pSave = nullptr;
    wxCheckBox* pInvert = nullptr;

private:
    void CreateControls();
    void CreateMenuBar();
    void FillFromClipboard();
    void InsertMacro(const wxString& text);
    // Test of a rich-text snippet on the editor's content as RTF.
    void TestRtf(const wxString& editorRtf);
    void ApplyInvertBackground(bool invert);

    void OnCancelDestroy(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnInvertBackground(wxCommandEvent& event);
    void OnMacroMenu(wxCommandEvent& event);
    void OnSaveUpdateUI(wxUpdateUIEvent& event);
    void OnCharHook(wxKeyEvent& event);

    wxDECLARE_DYNAMIC_CLASS(SNEdit);
    wxDECLARE_EVENT_TABLE();
};
