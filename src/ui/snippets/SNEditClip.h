// The editor of a clip snippet: its title, its description and, replaced from the clipboard, its content, with a
// preview of the content (a picture fitted into the box, rich text, text or the list of copied files). A snippet
// that arrives without content takes the clipboard's and is stored before the window shows.
#pragma once

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <memory>

class MyRTFCtrl;
class SNDataClip;
class SNFrame;
class WindowManagerHelper;
class wxButton;
class wxGenericStaticBitmap;
class wxPanel;
class wxStaticBox;
class wxTextCtrl;

enum SNEditClipId : int {
    ID_SN_EDIT_CLIP = 10000,
    ID_SN_EDIT_CLIP_TITLE = 10001,
    ID_SN_EDIT_CLIP_DESCRIPTION = 10001,
    ID_SN_EDIT_CLIP_PANEL = 10005,
    ID_SN_EDIT_CLIP_PREVIEW = 10007,
    MENU_ID_CLIP_COPY_TO_CLIPBOARD = 11000,
    MENU_ID_CLIP_UPDATE_DESCRIPTION = 11001,
    MENU_ID_CLIP_REPLACE_FROM_CLIPBOARD = 11002,
};

class SNEditClip : public wxFrame {
public:
    SNEditClip(wxWindow* parent, wxWindowID id = ID_SN_EDIT_CLIP, const wxString& title = wxString(),
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(600, 600),
               long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    ~SNEditClip() override;
    // The first layout at the frame's own size, not at the few pixels wxGTK starts a frame with.
    bool Show(bool show = true) override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                long style);

    // Hands the window its snippet and tab, fills it (a snippet without content from the clipboard, stored at once)
    // and builds the menu bar.
    void SetSnippet(const std::shared_ptr<SNDataClip>& item, SNFrame* tab);
    void UpdateMenuIcons();
    // Shows the content: the first of picture, rich text, text, file list and bitmap header size that applies.
    void UpdatePreview();

    // Takes the clipboard as the new content (false, content kept, when it gave no format).
    bool ReplaceFromClipboard();

    std::shared_ptr<SNDataClip> snippet;
    wxWeakRef<SNFrame> owner;
    WindowManagerHelper* layoutKeeper = nullptr;
    wxPanel* pPanel = nullptr;
    wxTextCtrl* pTitle = nullptr;
    MyRTFCtrl* pDescription = nullptr;
    wxStaticBox* pPreviewBox = nullptr;
    wxTextCtrl* pPreview = nullptr;
    wxGenericStaticBitmap* pPicture = nullptr;
    wxButton* pSave = nullptr;
    wxBitmap picture; // the content's picture, unscaled

private:
    void Init();
    void CreateControls();
    void CreateMenuBar();
    void ShowPreviewImage(const wxBitmap& bitmap);
    void SetDescription(const wxString& text);

    void OnCancelDestroy(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnReplaceFromClipboard(wxCommandEvent& event);
    void OnUpdateDescription(wxCommandEvent& event);
    void OnCopyToClipboard(wxCommandEvent& event);
    void OnSaveUpdateUI(wxUpdateUIEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);

    wxDECLARE_CLASS(SNEditClip);
    wxDECLARE_EVENT_TABLE();
};
