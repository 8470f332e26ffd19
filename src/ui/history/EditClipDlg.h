// The clip editor: one clip of the history in a window of its own. It edits the title of any clip and the text of
// a text, HTML or rich-text clip, and shows what the clip is: type, source, labels, time, id and formats. Pictures
// show fitted or at their actual size, file lists as text.
#pragma once

#include "ui/history/ClipEditRules.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/frame.h>
#include <wx/longlong.h>

#include <cstdint>
#include <memory>
#include <optional>

class CHFrame;
class DuplicateCheckList;
class MCContentData;
class MyDataProvider;
class MyRTFCtrl;
class WindowManagerHelper;
class wxCheckBox;
class wxGenericStaticBitmap;
class wxPanel;
class wxScrolledWindow;
class wxTextCtrl;

enum {
    ID_EDIT_CLIP_DLG = 10000,
    ID_EDIT_INFO = 10001,
    ID_EDIT_TEXT = 10002,
    ID_EDIT_PANEL = 10003,
    ID_EDIT_TITLE = 10004,
    ID_EDIT_FILES = 10005,
    ID_EDIT_PICTURE_SCROLLER = 10026,
    ID_EDIT_ACTUAL_SIZE = 10027,
    ID_EDIT_INVERT = 10028,
    ID_EDIT_SAVE_AS_PLAIN_TEXT = 11000,
    ID_EDIT_SAVE_TITLE = 11001,
    ID_EDIT_RTF = 14000,
};

// What the editor needs of the history tab that opened it. The tab may go before the editor does.
class EditClipOwner {
public:
    virtual ~EditClipOwner() = default;
    // The tab's history provider; null while its database is not open.
    virtual MyDataProvider* GetProvider() = 0;
    // The tab's duplicate list; may be null.
    virtual DuplicateCheckList* GetDuplicateCheck() = 0;
    // Shows the clip's new title, and its new type when given, in the tab's list.
    virtual void UpdateClipItem(std::int32_t clipId, const wxString& title, std::optional<int> type) = 0;
    // Forgets `editor` as the open editor of the clip.
    virtual void RemoveOpenEditor(std::int32_t clipId, wxWindow* editor) = 0;
};

// The owner for a history tab: its provider, duplicate list, list and open-editor map.
std::unique_ptr<EditClipOwner> MakeEditClipOwner(CHFrame* tab);

class EditClipDlg : public wxFrame {
public:
    EditClipDlg() = default;
    EditClipDlg(wxWindow* parent, wxWindowID id = ID_EDIT_CLIP_DLG, const wxString& title = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(600, 600),
                long style = wxDEFAULT_FRAME_STYLE);
    ~EditClipDlg() override;
    // The first layout at the frame's own size, not at the few pixels wxGTK starts a frame with.
    bool Show(bool show = true) override;

    bool Create(wxWindow* parent, wxWindowID id = ID_EDIT_CLIP_DLG, const wxString& title = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(600, 600),
                long style = wxDEFAULT_FRAME_STYLE);

    // Loads the clip from the owner tab's history and fills the window; false (nothing filled) when the clip
    // cannot be read, e.g. deleted meanwhile.
    bool LoadClip(std::int32_t clipId, CHFrame* tab);
    bool LoadClip(std::int32_t clipId, std::unique_ptr<EditClipOwner> owner);

    // Applies the current toolbar icon style to the Clip menu.
    void UpdateMenuIcons();

    std::int32_t GetClipId() const { return clipId; }
    const std::shared_ptr<MCContentData>& GetClip() const { return clip; }

    std::unique_ptr<EditClipOwner> owner;
    std::shared_ptr<MCContentData> clip;
    std::int32_t clipId = 0;
    wxBitmap picture;
    bool editable = false;
    WindowManagerHelper* layoutKeeper = nullptr;
    wxPanel* pPanel = nullptr;
    wxTextCtrl* pTitle = nullptr;
    MyRTFCtrl* pRTF = nullptr;
    wxTextCtrl* pText = nullptr;
    wxTextCtrl* pFiles = nullptr;
    wxScrolledWindow* pPictureScroller = nullptr;
    wxCheckBox* pActualSize = nullptr;
    wxGenericStaticBitmap* pPicture = nullptr;
    wxTextCtrl* pInfo = nullptr;
    wxCheckBox* pInvert = nullptr;
    wxColour rtfBackground;

private:
    wxRect placement;              // centred as created
    bool placementWatched = false; // the first show has been seen
    wxLongLong placementDeadline = 0;

    void CreateControls();
    void CreateMenuBar();
    void FillText();
    void FitImage();
    void InvertRTFBackground(bool invert);
    // Which of the three saves are possible now.
    qm::history::SaveEnabling CurrentEnabling() const;
    // Stores the edited clip; on success updates the list and closes.
    void StoreEdit(const std::shared_ptr<MCContentData>& edited);

    void OnShow(wxShowEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnActualSizeClick(wxCommandEvent& event);
    void OnInvertBackgroundClick(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveTitle(wxCommandEvent& event);
    void OnSaveAsPlainText(wxCommandEvent& event);
    void OnUpdateSave(wxUpdateUIEvent& event);
    void OnUpdateSaveAsPlainText(wxUpdateUIEvent& event);
    void OnUpdateSaveTitle(wxUpdateUIEvent& event);
    void OnCharHook(wxKeyEvent& event);

    wxDECLARE_DYNAMIC_CLASS(EditClipDlg);
    wxDECLARE_EVENT_TABLE();
};

// The history tab's Edit command for one clip: raises the clip's open editor, or opens a new one with `parent`
// (the main window) as parent. Null when the clip cannot be read.
EditClipDlg* OpenClipEditor(CHFrame& tab, std::int32_t clipId, wxWindow* parent);
