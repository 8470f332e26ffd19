/*
 * A panel that holds a text control and, in rich mode, a toolbar with font face and size boxes
 * plus tools for size steps, colours, bold, italic, underline and alignment. Tool clicks, choices
 * or Enter in the boxes, and Ctrl shortcuts all reach OnToolClick. It refocuses the text, restores
 * a selection the boxes took away, then either reformats the selected stretches or, with no
 * selection, changes the typing format. Mouse-ups and keys in the text queue UpdateToolbarButtons,
 * which reads the format back into the boxes and toggles. typingFormat, typingPinned and lastCaret
 * keep a tool-chosen typing format until the caret moves. Plain mode has only the text control and
 * passes every key on.
 */
#include "ui/kit/MyRTFCtrl.h"

#include "app/AppGlobals.h"
#include "platform/api/Platform.h"
#include "ui/kit/FluentToolTip.h"
#include "ui/kit/ThemePalette.h"
#include "utility/Utilities.h"

#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/fontenum.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cmath>

using qm::CharFormat;
using qm::platform::RichTextAlignment;

namespace {

// The editing control. Typing takes the control's default style, which wx on GTK completes with the control's own
// colours (typed text would keep them when saved, white on white in another theme): this one takes it as given.
class RichTextBox : public wxTextCtrl {
public:
    using wxTextCtrl::wxTextCtrl;
    // Writes the default style field directly instead of going through SetDefaultStyle, so the
    // attributes stay exactly as given.
    void SetTypingStyle(const wxTextAttr& style) { m_defaultStyle = style; }
};

// One toolbar tool. Its tooltip is the translated label followed by the untranslated suffix, e.g.
// "Bold (Ctrl + B)".
struct ToolSpec {
    int id;
    const char* label;  // translated
    const char* suffix; // not translated
    const char* image;
    wxItemKind kind;
};

// Grow font shows the picture named "font_size_decrease" and Shrink font the other one, as the archive names them.
const ToolSpec kGrowShrink[] = {
    {ID_RTF_GROW_FONT, wxTRANSLATE("Grow font"), "", "font_size_decrease", wxITEM_NORMAL},
    {ID_RTF_SHRINK_FONT, wxTRANSLATE("Shrink font"), "", "font_size_increase", wxITEM_NORMAL},
};
const ToolSpec kColours[] = {
    {ID_RTF_TEXT_COLOUR, wxTRANSLATE("Text color"), "", "font_colors", wxITEM_NORMAL},
    {ID_RTF_BACK_COLOUR, wxTRANSLATE("Background color"), "", "document_background", wxITEM_NORMAL},
};
const ToolSpec kEffects[] = {
    {ID_RTF_BOLD, wxTRANSLATE("Bold"), " (Ctrl + B)", "text_bold", wxITEM_CHECK},
    {ID_RTF_ITALIC, wxTRANSLATE("Italic"), " (Ctrl + I)", "text_italic", wxITEM_CHECK},
    {ID_RTF_UNDERLINE, wxTRANSLATE("Underline"), " (Ctrl + U)", "text_underline", wxITEM_CHECK},
};
const ToolSpec kAlignments[] = {
    {ID_RTF_ALIGN_LEFT, wxTRANSLATE("Align text left"), " (Ctrl + L)", "text_align_left", wxITEM_RADIO},
    {ID_RTF_ALIGN_CENTER, wxTRANSLATE("Center"), " (Ctrl + E)", "text_align_center", wxITEM_RADIO},
    {ID_RTF_ALIGN_RIGHT, wxTRANSLATE("Align text right"), " (Ctrl + R)", "text_align_right", wxITEM_RADIO},
    {ID_RTF_JUSTIFY, wxTRANSLATE("Justify"), " (Ctrl + J)", "text_align_justity", wxITEM_RADIO},
};

// The size box's drop-down entries. Other whole numbers can be typed in, within the range
// OnToolClick accepts.
const char* const kSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                              "20", "22", "24", "26", "28", "36", "48", "72"};

// The pictures draw their glyphs in near-black for light toolbars: on a dark one those parts take the palette's
// text colour (coloured parts stay).
void LightenGlyph(wxImage& picture, const wxColour& colour) {
    // Walks the pixel data three bytes per pixel, as wxImage stores RGB. Alpha is kept apart and
    // left untouched.
    unsigned char* rgb = picture.GetData();
    const size_t pixels = static_cast<size_t>(picture.GetWidth()) * picture.GetHeight();
    for (size_t i = 0; i < pixels; ++i, rgb += 3) {
        const int high = std::max({rgb[0], rgb[1], rgb[2]});
        const int low = std::min({rgb[0], rgb[1], rgb[2]});
        // A pixel counts as glyph when it is dark (brightest channel under 128) and nearly grey
        // (channels within 40 of each other). (30,30,40) is recoloured; blue (0,0,200) and dark
        // red (100,20,20) are kept.
        if (high < 128 && high - low < 40) {
            rgb[0] = colour.Red();
            rgb[1] = colour.Green();
            rgb[2] = colour.Blue();
        }
    }
}

wxBitmap LoadToolBitmap(const char* image) {
    // Pictures come from the resource archive under rtf/16/, e.g. "rtf/16/text_bold.png".
    wxImage picture = LoadImageFromZip(ResourceArchiveUrl, wxString("rtf/16/") + image + ".png", wxBITMAP_TYPE_PNG);
    if (picture.IsOk()) {
        if (GetThemePalette().isDark)
            LightenGlyph(picture, GetThemePalette().textColour);
        return wxBitmap(picture);
    }
    // A missing picture leaves an empty tool rather than none.
    wxImage empty(16, 16);
    // Fully transparent 16×16 pixels, so the tool keeps its slot and can still be clicked.
    empty.InitAlpha();
    memset(empty.GetAlpha(), 0, 16 * 16);
    return wxBitmap(empty);
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(MyRTFCtrl, wxPanel);

// Menu events with ids 14004 to 14016, and a choice or Enter in either combo box, all go to
// OnToolClick, which switches on the id.
wxBEGIN_EVENT_TABLE(MyRTFCtrl, wxPanel) EVT_KEY_DOWN(MyRTFCtrl::OnKeyDown)
    EVT_MENU_RANGE(14004, 14016, MyRTFCtrl::OnToolClick) EVT_COMBOBOX(ID_RTF_SIZE_COMBO, MyRTFCtrl::OnToolClick)
        EVT_TEXT_ENTER(ID_RTF_SIZE_COMBO, MyRTFCtrl::OnToolClick)
            EVT_COMBOBOX(ID_RTF_FACE_COMBO, MyRTFCtrl::OnToolClick)
                EVT_TEXT_ENTER(ID_RTF_FACE_COMBO, MyRTFCtrl::OnToolClick) wxEND_EVENT_TABLE()

                    void MyRTFCtrl::Init() {
    // Keeps the pointers null until CreateControls runs, so the handlers' null checks hold before
    // then.
    pText = nullptr;
    isRTF = true;
    pToolBar = nullptr;
    pSizeCombo = nullptr;
    pFaceCombo = nullptr;
}

void MyRTFCtrl::Create(bool rtf, wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    isRTF = rtf;
    SetExtraStyle(0);
    wxPanel::Create(parent, id, pos, size, style, "panel");
    // CreateControls builds according to isRTF, so isRTF is set before it runs.
    CreateControls();
}

void MyRTFCtrl::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    if (isRTF) {
        pToolBar = new wxToolBar(this, ID_RTF_TOOLBAR, wxDefaultPosition, wxDefaultSize,
                                 wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER, "toolbar");
        // 20 pixels times the main frame's scale, rounded: a scale of 1.5 gives 30×30.
        const int bitmapSize = static_cast<int>(std::lround(20 * GetMainFrameScale()));
        pToolBar->SetToolBitmapSize(wxSize(bitmapSize, bitmapSize));

        // The two boxes get a width of their own (GTK would size the face box by its longest name) and the tools a
        // narrow padding, so that the whole toolbar fits the editors' default width.
        pFaceCombo =
            new wxComboBox(pToolBar, ID_RTF_FACE_COMBO, wxString(), wxDefaultPosition, FromDIP(wxSize(150, -1)),
                           wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, false),
                           wxCB_DROPDOWN | wxCB_SORT | wxTE_PROCESS_ENTER, wxDefaultValidator, "comboBox");
        pToolBar->AddControl(pFaceCombo);
        wxArrayString sizes;
        for (const char* s : kSizes)
            sizes.Add(s);
        // Enter in either box applies what was typed (wx sends no text-enter event without wxTE_PROCESS_ENTER).
        pSizeCombo = new wxComboBox(pToolBar, ID_RTF_SIZE_COMBO, wxString(), wxDefaultPosition, FromDIP(wxSize(80, -1)),
                                    sizes, wxCB_DROPDOWN | wxTE_PROCESS_ENTER, wxDefaultValidator, "comboBox");
        pToolBar->AddControl(pSizeCombo);

        // Generic so it takes each fixed-size spec array as it is. Tools get no label text, only a
        // bitmap and a tooltip.
        auto addTools = [this](const auto& tools) {
            for (const ToolSpec& tool : tools)
                pToolBar->AddTool(tool.id, wxString(), LoadToolBitmap(tool.image), wxNullBitmap, tool.kind,
                                  wxGetTranslation(tool.label) + tool.suffix);
        };
        addTools(kGrowShrink);
        pToolBar->AddSeparator();
        addTools(kColours);
        pToolBar->AddSeparator();
        addTools(kEffects);
        pToolBar->AddSeparator();
        addTools(kAlignments);
        if (auto* toolkit = qm::platform::GetPlatform().GetUiToolkit()) {
            const wxColour bg = GetBackgroundColour();
            // The background is packed as 0xRRGGBB, e.g. (240,240,240) gives 0xF0F0F0. The two
            // sizes are converted from DIPs to pixels.
            toolkit->SetToolbarStyle(pToolBar->GetHandle(),
                                     std::uint32_t(bg.Red()) << 16 | std::uint32_t(bg.Green()) << 8 | bg.Blue(),
                                     FromDIP(4), FromDIP(6));
        }
        // Lays out the added tools. Screen-reader names and fluent tooltips are attached only
        // after this.
        pToolBar->Realize();
        NameToolBarToolsForScreenReaders(pToolBar);
        EnableFluentToolTipsForToolBar(pToolBar);
        sizer->Add(pToolBar, 0, wxEXPAND | wxALL, 0);

        // Only in rich mode is the text a RichTextBox. In plain mode SetTypingFormat's cast fails
        // and the typing style is left alone.
        pText = new RichTextBox(this, ID_RTF_TEXT, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_RICH | wxTE_RICH2 | wxTE_AUTO_URL | wxTE_NOHIDESEL,
                                wxDefaultValidator, "text");
    } else {
        pText = new wxTextCtrl(this, ID_RTF_TEXT, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_NOHIDESEL, wxDefaultValidator, "text");
    }
    // Proportion 1: the text takes all the height below the toolbar.
    sizer->Add(pText, 1, wxEXPAND | wxALL, 0);
    // Until a text is loaded the boxes show the font the control types in.
    if (isRTF) {
        const wxFont font = pText->GetFont();
        pFaceCombo->SetValue(font.GetFaceName());
        pSizeCombo->SetValue(wxString::FromDouble(font.GetFractionalPointSize()));
    }

    // OnKeyDown can be reached from windows other than the text; it recognises the text's own keys
    // by the event object.
    BindToWindowTree(this, wxID_ANY, wxEVT_KEY_DOWN, wxKeyEventHandler(MyRTFCtrl::OnKeyDown), nullptr, this);
    if (isRTF) {
        pText->Bind(wxEVT_LEFT_UP, &MyRTFCtrl::OnTextMouseUp, this);
        pText->Bind(wxEVT_RIGHT_UP, &MyRTFCtrl::OnTextMouseUp, this);
        // Saving the selection on focus loss lets RestoreSelection bring it back after a tool or
        // box took the focus.
        pText->Bind(wxEVT_KILL_FOCUS, &MyRTFCtrl::OnTextKillFocus, this);
    }
}

// CR LF conversion applies only in rich mode: "a\nb" becomes "a\r\nb". Plain text keeps the
// control's line ends.
wxString MyRTFCtrl::GetText(bool crlf) {
    wxString text = pText ? pText->GetValue() : wxString();
    if (isRTF && crlf)
        text.Replace("\n", "\r\n");
    return text;
}

void MyRTFCtrl::SetTypingFormat(const CharFormat& format) {
    typingFormat = format;
    // The typing format carries attributes only, never text.
    typingFormat.text.clear();
    if (auto* box = dynamic_cast<RichTextBox*>(pText))
        box->SetTypingStyle(qm::ToTextAttr(typingFormat));
}

// A pinned typing format lasts until the caret position changes. Then the format is taken from the
// text again: with the caret at 5 from character 4, at 0 from character 0.
void MyRTFCtrl::FollowCaret() {
    const long caret = pText->GetInsertionPoint();
    if (caret != lastCaret) {
        lastCaret = caret;
        typingPinned = false;
    }
    // Typed text continues the format of the character before the caret (of the first one at the start), unless a
    // tool changed the typing format since the caret came here.
    if (!typingPinned)
        SetTypingFormat(qm::GetCharFormatAt(pText, caret > 0 ? caret - 1 : 0));
}

void MyRTFCtrl::UpdateToolbarButtons() {
    wxASSERT_MSG(isRTF, "isRTF");
    if (!isRTF || !pText || !pToolBar)
        return;
    FollowCaret();
    long from = 0;
    long to = 0;
    pText->GetSelection(&from, &to);
    // With no selection the boxes show the typing format. With one they show its first character's
    // format, e.g. character 3 for a selection 3..9.
    const CharFormat format = from == to ? typingFormat : qm::GetCharFormatAt(pText, from);

    // A text without fonts of its own shows in the control's font.
    const wxFont font = pText->GetFont();
    // points of 0 or less means the text has no size of its own, so the control's font size is
    // shown.
    pSizeCombo->SetValue(wxString::FromDouble(format.points > 0 ? format.points : font.GetFractionalPointSize()));
    pFaceCombo->SetValue(format.face.empty() ? font.GetFaceName() : wxString::FromUTF8(format.face));
    pToolBar->ToggleTool(ID_RTF_BOLD, format.bold);
    pToolBar->ToggleTool(ID_RTF_ITALIC, format.italic);
    pToolBar->ToggleTool(ID_RTF_UNDERLINE, format.underline);

    // Alignment is read from the paragraph that holds `from`.
    const RichTextAlignment alignment = qm::GetParagraphAlignment(pText, from);
    pToolBar->ToggleTool(ID_RTF_ALIGN_LEFT, alignment == RichTextAlignment::Left);
    pToolBar->ToggleTool(ID_RTF_ALIGN_CENTER, alignment == RichTextAlignment::Centre);
    pToolBar->ToggleTool(ID_RTF_ALIGN_RIGHT, alignment == RichTextAlignment::Right);
    pToolBar->ToggleTool(ID_RTF_JUSTIFY, alignment == RichTextAlignment::Justify);
}

// `change` edits one CharFormat in place. With no selection it applies to the typing format;
// otherwise it applies to every stretch in the selection.
void MyRTFCtrl::ApplyCharFormat(const std::function<void(CharFormat&)>& change) {
    long from = 0;
    long to = 0;
    pText->GetSelection(&from, &to);
    if (from == to) {
        FollowCaret();
        CharFormat format = typingFormat;
        change(format);
        SetTypingFormat(format);
        // Pinning stops FollowCaret from replacing this format with the neighbouring character's,
        // so Ctrl+B followed by typing gives bold text.
        typingPinned = true;
        return;
    }
    // Each stretch keeps what the change does not touch: a font is set as a whole. (Not frozen: a frozen GTK text
    // control shows its view an empty stand-in buffer.)
    std::vector<qm::FormatStretch> stretches;
    // Positions count wx characters: each span's UTF-8 text is converted to measure it, and one is
    // added per paragraph for its line break. From 2, spans "ab" and "c" in one paragraph and "d"
    // in the next give 2..4, 4..5 and 6..7.
    long pos = from;
    for (const auto& paragraph : qm::ReadRichParagraphs(pText, from, to)) {
        for (const CharFormat& span : paragraph.spans) {
            const long end = pos + static_cast<long>(wxString::FromUTF8(span.text).length());
            stretches.push_back({pos, end, span});
            change(stretches.back().format);
            pos = end;
        }
        ++pos;
    }
    // Every stretch is written with its full format, including the fields `change` left alone.
    qm::SetCharFormats(pText, stretches);
    pText->SetSelection(from, to);
}

void MyRTFCtrl::SetCharEffect(CharEffect effect, bool on) {
    ApplyCharFormat([effect, on](CharFormat& format) {
        switch (effect) {
        case CharEffect::Bold:
            format.bold = on;
            break;
        case CharEffect::Italic:
            format.italic = on;
            break;
        case CharEffect::Underline:
            format.underline = on;
            break;
        }
    });
}

void MyRTFCtrl::SetFontSize(double points) {
    ApplyCharFormat([points](CharFormat& format) { format.points = points; });
}

// Alignment goes straight to SetStyle rather than through ApplyCharFormat, so it neither changes
// nor pins the typing format.
void MyRTFCtrl::SetAlignment(RichTextAlignment alignment) {
    long from = 0;
    long to = 0;
    pText->GetSelection(&from, &to);
    wxTextAttr attr;
    switch (alignment) {
    case RichTextAlignment::Left:
        attr.SetAlignment(wxTEXT_ALIGNMENT_LEFT);
        break;
    case RichTextAlignment::Centre:
        attr.SetAlignment(wxTEXT_ALIGNMENT_CENTRE);
        break;
    case RichTextAlignment::Right:
        attr.SetAlignment(wxTEXT_ALIGNMENT_RIGHT);
        break;
    case RichTextAlignment::Justify:
        attr.SetAlignment(wxTEXT_ALIGNMENT_JUSTIFIED);
        break;
    }
    // The paragraphs the selection touches (the caret's paragraph without one).
    pText->SetStyle(from, to, attr);
}

// A cancelled dialog changes nothing. Otherwise only the chosen colour's RGB reaches the format.
void MyRTFCtrl::ChooseColour(bool background) {
    wxColourDialog dialog(this);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxColour colour = dialog.GetColourData().GetColour();
    const qm::platform::RichTextRgb rgb{colour.Red(), colour.Green(), colour.Blue()};
    ApplyCharFormat([background, rgb](CharFormat& format) {
        if (background)
            format.background = rgb;
        else
            format.colour = rgb;
    });
}

void MyRTFCtrl::OnToolClick(wxCommandEvent& event) {
    wxASSERT_MSG(isRTF, "isRTF");
    if (!isRTF || !pText)
        return;
    // The text gets the focus back first, then RestoreSelection runs, so the tool acts on the
    // selection the text had before the toolbar or a box took focus.
    pText->SetFocus();
    RestoreSelection();
    const int id = event.GetId();
    switch (id) {
    case ID_RTF_BOLD:
        // By the time this runs, the toolbar or OnKeyDown's toggle has already flipped the tool,
        // so its state is the new one.
        SetCharEffect(CharEffect::Bold, pToolBar->GetToolState(ID_RTF_BOLD));
        break;
    case ID_RTF_ITALIC:
        SetCharEffect(CharEffect::Italic, pToolBar->GetToolState(ID_RTF_ITALIC));
        break;
    case ID_RTF_UNDERLINE:
        SetCharEffect(CharEffect::Underline, pToolBar->GetToolState(ID_RTF_UNDERLINE));
        break;
    case ID_RTF_SHRINK_FONT:
    case ID_RTF_GROW_FONT: {
        long n = 0;
        // Steps work only on a whole number in the size box ("10.5" stops them). Grow stops at 100
        // and shrink at 5: 99 grows to 100, 100 stays, 6 shrinks to 5, 5 stays.
        if (!pSizeCombo->GetValue().ToLong(&n, 10))
            break;
        const bool grow = id == ID_RTF_GROW_FONT;
        if (grow ? n > 99 : n < 6)
            break;
        n += grow ? 1 : -1;
        pSizeCombo->SetValue(wxString::Format("%ld", n));
        SetFontSize(n);
        break;
    }
    case ID_RTF_TEXT_COLOUR:
        ChooseColour(false);
        break;
    case ID_RTF_BACK_COLOUR:
        ChooseColour(true);
        break;
    case ID_RTF_ALIGN_LEFT:
        SetAlignment(RichTextAlignment::Left);
        break;
    case ID_RTF_ALIGN_CENTER:
        SetAlignment(RichTextAlignment::Centre);
        break;
    case ID_RTF_ALIGN_RIGHT:
        SetAlignment(RichTextAlignment::Right);
        break;
    case ID_RTF_JUSTIFY:
        SetAlignment(RichTextAlignment::Justify);
        break;
    case ID_RTF_FACE_COMBO: {
        const wxString name = pFaceCombo->GetValue();
        // A face typed in that the system does not know is ignored.
        if (wxFontEnumerator::IsValidFacename(name)) {
            const std::string face = name.utf8_string();
            ApplyCharFormat([&face](CharFormat& format) { format.face = face; });
        }
        break;
    }
    // Only whole sizes from 5 to kMaxFontSize apply. "4", "10.5" or text leave the format as it
    // is.
    case ID_RTF_SIZE_COMBO: {
        long n = 0;
        // Sizes beyond what a rich edit control takes would make GTK lay out enormous glyphs.
        if (pSizeCombo->GetValue().ToLong(&n, 10) && n > 4 && n <= kMaxFontSize)
            SetFontSize(n);
        break;
    }
    default:
        // Any other id reaches here only by mistake and is reported in debug builds.
        wxFAIL_MSG(wxString::Format("MyRTFCtrl::OnToolClick: WTF? - %i", id));
        break;
    }
}

// Runs the same path as a real click, without sending an event through wx. Any tool state must be
// set before calling.
void MyRTFCtrl::SimulateToolClick(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    OnToolClick(event);
}

void MyRTFCtrl::OnKeyDown(wxKeyEvent& event) {
    if (!isRTF) {
        event.Skip();
        return;
    }
    if (event.GetEventObject() == pText)
        CallAfter(&MyRTFCtrl::UpdateToolbarButtons);
    // Only Ctrl alone counts; Ctrl with Shift or Alt is passed on.
    if (event.GetModifiers() == wxMOD_CONTROL && pToolBar) {
        // toggle flips a check tool and check turns a radio tool on; OnToolClick then reads that
        // state. Keys handled here return without Skip, so the text never receives them.
        auto toggle = [this](int id) {
            pToolBar->ToggleTool(id, !pToolBar->GetToolState(id));
            SimulateToolClick(id);
        };
        auto check = [this](int id) {
            pToolBar->ToggleTool(id, true);
            SimulateToolClick(id);
        };
        switch (event.GetKeyCode()) {
        case 'B':
            toggle(ID_RTF_BOLD);
            return;
        case 'I':
            toggle(ID_RTF_ITALIC);
            return;
        case 'U':
            toggle(ID_RTF_UNDERLINE);
            return;
        case 'L':
            check(ID_RTF_ALIGN_LEFT);
            return;
        case 'E':
            check(ID_RTF_ALIGN_CENTER);
            return;
        case 'R':
            check(ID_RTF_ALIGN_RIGHT);
            return;
        case 'J':
            check(ID_RTF_JUSTIFY);
            return;
        default:
            break;
        }
    }
    event.Skip();
}

void MyRTFCtrl::OnTextKillFocus(wxFocusEvent& event) {
    // The text length is saved alongside, so RestoreSelection can tell whether the text changed in
    // the meantime.
    pText->GetSelection(&savedSelection.from, &savedSelection.to);
    savedSelection.length = pText->GetLastPosition();
    event.Skip();
}

void MyRTFCtrl::RestoreSelection() {
    // On X11 the text loses its selection as soon as another field selects text (it takes over the primary
    // selection), for instance when a size is typed into the size box: the selection collapses where it was.
    long from = 0;
    long to = 0;
    pText->GetSelection(&from, &to);
    const SavedSelection saved = savedSelection;
    // A saved selection is used at most once.
    savedSelection = {};
    // Restores only when the selection is now empty, the saved one was not, the caret sits at one
    // of its ends, and the length is unchanged. With 3..8 saved, the caret at 8 and the same
    // length, 3..8 is selected again.
    if (from == to && saved.from < saved.to && (from == saved.from || from == saved.to) &&
        saved.length == pText->GetLastPosition())
        pText->SetSelection(saved.from, saved.to);
}

// Queued, so the update runs after the click has placed the caret.
void MyRTFCtrl::OnTextMouseUp(wxMouseEvent& event) {
    CallAfter(&MyRTFCtrl::UpdateToolbarButtons);
    event.Skip();
}
