// The editor pane of the clip editor and the snippet editors: a multi-line text control, in rich-text mode with a
// formatting toolbar above it (face, size, grow and shrink, colours, bold, italic, underline, alignment) that shows
// the format at the start of the selection.
#pragma once

#include "ui/kit/RtfTextControl.h"

#include <wx/panel.h>

#include <functional>

class wxComboBox;
class wxToolBar;

enum {
    ID_RTF_TOOLBAR = 14001,
    ID_RTF_TEXT = 14003,
    ID_RTF_BOLD = 14005,
    ID_RTF_ITALIC = 14006,
    ID_RTF_UNDERLINE = 14007,
    ID_RTF_SHRINK_FONT = 14008,
    ID_RTF_GROW_FONT = 14009,
    ID_RTF_TEXT_COLOUR = 14010,
    ID_RTF_BACK_COLOUR = 14011,
    ID_RTF_ALIGN_LEFT = 14012,
    ID_RTF_ALIGN_CENTER = 14013,
    ID_RTF_ALIGN_RIGHT = 14014,
    ID_RTF_JUSTIFY = 14015,
    ID_RTF_FACE_COMBO = 14017,
    ID_RTF_SIZE_COMBO = 14018,
};

class MyRTFCtrl : public wxPanel {
public:
    MyRTFCtrl() { Init(); }

    // Creates the panel ("panel") in rich-text or plain mode; the mode is fixed from then on.
    void Create(bool isRTF, wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    // The plain text; in rich-text mode with crlf every line feed becomes CR LF.
    wxString GetText(bool crlf);

    // Shows the format at the start of the selection (the typing format without a selection) in the toolbar.
    void UpdateToolbarButtons();

    wxTextCtrl* pText = nullptr;
    bool isRTF = true;
    wxToolBar* pToolBar = nullptr;
    wxComboBox* pSizeCombo = nullptr;
    wxComboBox* pFaceCombo = nullptr;

    // The largest font size a typed size may set (as the rich edit control of Windows allows).
    static constexpr long kMaxFontSize = 1638;

private:
    void Init();
    void CreateControls();
    void OnToolClick(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnTextMouseUp(wxMouseEvent& event);
    void OnTextKillFocus(wxFocusEvent& event);
    void RestoreSelection();
    void SimulateToolClick(int id);

    enum class CharEffect { Bold, Italic, Underline };
    void SetCharEffect(CharEffect effect, bool on);
    void SetFontSize(double points);
    void SetAlignment(qm::platform::RichTextAlignment alignment);
    void ChooseColour(bool background);
    // Applies a change to every format in the selection, or to the typing format when nothing is selected.
    void ApplyCharFormat(const std::function<void(qm::CharFormat&)>& change);
    void SetTypingFormat(const qm::CharFormat& format);
    // Takes the typing format from the character before the caret when the caret has moved.
    void FollowCaret();

    qm::CharFormat typingFormat;
    struct SavedSelection {
        long from = 0;
        long to = 0;
        long length = -1;
    } savedSelection; // as the text lost the focus
    long lastCaret = -1;
    bool typingPinned = false; // the typing format was set by a tool at the caret's place

    wxDECLARE_DYNAMIC_CLASS(MyRTFCtrl);
    wxDECLARE_EVENT_TABLE();
};
