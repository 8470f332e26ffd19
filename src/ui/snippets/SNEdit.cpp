/*
 * A frame that edits one snippet: a title, a plain or rich-text editor (chosen at construction), a
 * preview of the text with its macros expanded and, for rich text only, a background-invert
 * switch. Create builds the controls and the saved layout. SetSnippet must follow it: it binds the
 * snippet and its owning tab, fills the editor (from the clipboard when the snippet is empty),
 * shows the first preview and builds the menu bar. OnSave copies the fields back, stores them
 * through StoreEditedSnippet and destroys the frame. The destructor tells the owner to forget this
 * edit window.
 */
#include "ui/snippets/SNEdit.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "core/clip/MCFormatData.h"
#include "core/clip/MyClipboardBase.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/macros/SnippetMacros.h"
#include "core/rtf/RtfTextBuffer.h"
#include "core/snippets/SNDataBase.h"
#include "core/snippets/SNDataProvider.h"
#include "core/snippets/SnippetEditorRules.h"
#include "ui/kit/DesktopOpen.h"
#include "ui/kit/FirstLayout.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/MyRTFCtrl.h"
#include "ui/kit/RtfTextControl.h"
#include "ui/snippets/ExTimeDlg.h"
#include "ui/snippets/SNFrame.h"
#include "ui/snippets/SnippetEditorFrame.h"
#include "utility/Utilities.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cmath>
#include <cstring>

wxIMPLEMENT_DYNAMIC_CLASS(SNEdit, wxFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(SNEdit, wxFrame)
    EVT_BUTTON(wxID_CANCEL, SNEdit::OnCancelDestroy)
    EVT_BUTTON(wxID_SAVE, SNEdit::OnSave)
    EVT_CHECKBOX(ID_SN_EDIT_INVERT, SNEdit::OnInvertBackground)
    EVT_MENU_RANGE(SN_EDIT_MACRO_FIRST, SN_EDIT_MACRO_LAST, SNEdit::OnMacroMenu)
    EVT_MENU(wxID_CANCEL, SNEdit::OnCancelDestroy)
    EVT_MENU(wxID_SAVE, SNEdit::OnSave)
    EVT_UPDATE_UI(wxID_SAVE, SNEdit::OnSaveUpdateUI)
    EVT_CHAR_HOOK(SNEdit::OnCharHook)
wxEND_EVENT_TABLE()
    // clang-format on

    namespace {

    // This is a single configuration key, so the invert choice is shared by every rich snippet
    // editor.
    const char* const kInvertKey = "/Options/RTFInvertBackgroundForSnippets";
    const wxColour kInvertedBackground(240, 240, 240);

    // These tables pair menu ids with icon names for UpdateMenuIcons; each table matches one menu
    // built in CreateMenuBar.
    const MenuIconEntry kClipMenuIcons[] = {
        {wxID_SAVE, "save", false, false},
        {wxID_CANCEL, "close", false, false},
    };
    const MenuIconEntry kMacroMenuIcons[] = {
        {SN_EDIT_DATE, "date_time", true, false},
        {SN_EDIT_CLIPTEXT, "plain_paste", true, false},
        {SN_EDIT_HELP, "help", false, false},
        {SN_EDIT_TEST, "test", false, false},
    };

    // The option is read on each call, so menus built or refreshed later follow the current
    // toolbar setting.
    int ToolbarSetting() {
        return static_cast<int>(qm::GetLiveOptions().ToolbarSettings2);
    }

} // namespace

SNEdit::SNEdit(bool richText, wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
               const wxSize& size, long style)
    : isRich(richText) {
    Create(parent, id, title, pos, size, style);
}

bool SNEdit::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                    long style) {
    if (!wxFrame::Create(parent, id, title, pos, size, style, "frame"))
        return false;
    CreateControls();
    CentreOnScreen(wxBOTH);
    // The keeper returned here is released in the destructor.
    layoutKeeper = qm::snippets::SetUpEditorLayout(this, size, true);
    return true;
}

SNEdit::~SNEdit() {
    qm::snippets::ReleaseEditorLayout(this, layoutKeeper);
    // Only a bound snippet with an owner has been registered with the tab, so only then is its id
    // removed.
    if (snippet && owner)
        owner->RemoveEditWindow(snippet->id);
    snippet.reset();
}

void SNEdit::CreateControls() {
    const double scale = GetMainFrameScale();
    // Example: at scale 1.25, (600, 250) becomes (750, 313), since 312.5 rounds away from zero.
    auto scaled = [scale](int w, int h) {
        return wxSize(static_cast<int>(std::lround(w * scale)), static_cast<int>(std::lround(h * scale)));
    };
    pPanel = new wxPanel(this, ID_SN_EDIT_PANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    pPanel->SetSizer(sizer);
    sizer->Add(5, 5, 0);

    auto* titleBox = new wxStaticBoxSizer(wxHORIZONTAL, pPanel, _("Title"));
    pTitle = new wxTextCtrl(titleBox->GetStaticBox(), ID_SN_EDIT_TITLE, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "text");
    titleBox->Add(pTitle, 1, wxALIGN_CENTER_VERTICAL | wxALL, 15);
    sizer->Add(titleBox, 0, wxEXPAND | wxALL, 10);

    auto* textBox = new wxStaticBoxSizer(wxVERTICAL, pPanel, _("Text"));
    pEditor = new MyRTFCtrl();
    pEditor->Create(isRich, textBox->GetStaticBox(), ID_SN_EDIT_TEXT, wxDefaultPosition, scaled(600, 250),
                    wxTAB_TRAVERSAL);
    textBox->Add(pEditor, 1, wxEXPAND | wxALL, 15);
    // pInvert stays null for plain text; every later use checks it.
    if (isRich) {
        pInvert = new wxCheckBox(textBox->GetStaticBox(), ID_SN_EDIT_INVERT, _("Invert RTF background"),
                                 wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
        textBox->Add(pInvert, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 15);
    }
    // With the proportions 3 and 2, any extra height is split 3:2 between the editor and the
    // preview.
    sizer->Add(textBox, 3, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

    auto* previewBox = new wxStaticBoxSizer(wxVERTICAL, pPanel, _("Preview"));
    pPreviewBox = previewBox->GetStaticBox();
    pPreview = new wxTextCtrl(pPreviewBox, ID_SN_EDIT_PREVIEW, wxString(), wxDefaultPosition, scaled(600, 150),
                              wxTE_READONLY | wxTE_MULTILINE | wxTE_RICH | wxTE_RICH2 | wxTE_AUTO_URL | wxTE_NOHIDESEL |
                                  wxHSCROLL,
                              wxDefaultValidator, "text");
    previewBox->Add(pPreview, 1, wxEXPAND | wxALL, 15);
    sizer->Add(previewBox, 2, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(pPanel, wxID_CANCEL));
    pSave = new wxButton(pPanel, wxID_SAVE);
    pSave->SetDefault();
    buttons->AddButton(pSave);
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);

    // The colours are captured before any inversion, so ApplyInvertBackground(false) can restore
    // them.
    normalBackground = pEditor->pText->GetBackgroundColour();
    normalForeground = pEditor->pText->GetForegroundColour();
    SetTitle(_("Snippet"));
    const wxImage icon = LoadImageFromZip(ResourceArchiveUrl, "logo.png", wxBITMAP_TYPE_PNG);
    if (icon.IsOk()) {
        wxIcon frameIcon;
        frameIcon.CopyFromBitmap(wxBitmap(icon));
        SetIcon(frameIcon);
    }
}

void SNEdit::SetSnippet(const std::shared_ptr<SNDataBase>& item, SNFrame* tab) {
    owner = tab;
    snippet = item;
    // With a null item the owner is still recorded, but the fields stay empty and no menu bar is
    // built.
    if (!snippet)
        return;
    pTitle->ChangeValue(snippet->name);
    pTitle->SetFocus();
    pTitle->SetInsertionPoint(0);
    pEditor->pText->SetFocus();

    if (snippet->data.empty()) {
        // A new, empty snippet takes the clipboard's content. It is then selected, so typing
        // replaces it. It is written into the snippet and saved at once when the tab and its
        // provider are available.
        FillFromClipboard();
        pEditor->pText->SelectAll();
        snippet->data = isRich ? SaveRTF(pEditor->pText, false) : pEditor->pText->GetValue();
        snippet->description = pEditor->GetText(true);
        if (owner && owner->IsTabReady() && owner->GetSnippetsProvider())
            owner->GetSnippetsProvider()->SaveSnippetData(snippet);
    } else if (isRich) {
        LoadRTF(pEditor->pText, snippet->data);
        pEditor->UpdateToolbarButtons();
    } else {
        pEditor->pText->ChangeValue(snippet->data);
    }

    if (isRich && pInvert) {
        wxConfigBase* config = wxConfigBase::Get(false);
        const bool invert = config && config->ReadBool(kInvertKey, false);
        pInvert->SetValue(invert);
        if (invert)
            ApplyInvertBackground(true);
    }
    // What the editor was just given is its RTF: saving it again would only cost time on a large snippet.
    if (isRich)
        TestRtf(snippet->data);
    else
        TestSnippet();
    // The menu is built here rather than in CreateControls, so the date labels show the time the
    // snippet was opened.
    CreateMenuBar();
}

void SNEdit::FillFromClipboard() {
    // Read here, not pasted: the toolkit's paste arrives later when another program owns the clipboard.
    if (isRich) {
        MyClipboardBase clipboard(this, true);
        if (clipboard.opened) {
            // Only rich editors look for RTF. A closed clipboard, a missing or empty RTF block, or
            // a plain editor all end at the plain-text fallback below.
            const auto rtf = clipboard.GetClipboardFormatData(GetFormatIdByName("Rich Text Format"));
            if (rtf && rtf->Size() > 0) {
                const char* bytes = reinterpret_cast<const char*>(rtf->Bytes());
                // The length stops at the first NUL within the data. Example: a 10-byte block with
                // a NUL at offset 7 yields 7 bytes.
                const std::string text(bytes, strnlen(bytes, rtf->Size()));
                wxString decoded = wxString::FromUTF8(text.data(), text.size());
                // Bytes that are not valid UTF-8 decode to an empty string, so they are read again
                // as ISO-8859-1.
                if (decoded.empty() && !text.empty())
                    decoded = wxString(text.data(), wxConvISO8859_1, text.size());
                // The clipboard is closed before the editor loads the text.
                clipboard.Close();
                LoadRTF(pEditor->pText, decoded);
                pEditor->UpdateToolbarButtons();
                return;
            }
            clipboard.Close();
        }
    }
    pEditor->pText->ChangeValue(GetClipboardText());
}

void SNEdit::CreateMenuBar() {
    const int setting = ToolbarSetting();
    auto* clipMenu = new wxMenu;
    CreateMenuItemWithIcon(clipMenu, wxID_SAVE, "&" + _("Save") + "\tCtrl+Enter", "save", setting, false);
    CreateMenuItemWithIcon(clipMenu, wxID_CANCEL, "&" + _("Close") + "\tEsc", "close", setting, false);

    auto* macroMenu = new wxMenu;
    const wxDateTime now(static_cast<time_t>(wxDateTime::GetTimeNow()));
    auto* dateMenu = new wxMenu;
    for (const auto& [id, label] : qm::snippets::DateTimeMenuItems(qm::GetLiveOptions().LocateForExTime, now)) {
        // A label is shown as it is: an "&" of a date text is no mnemonic.
        wxString shown = label;
        shown.Replace("&", "&&");
        dateMenu->Append(id, shown);
    }
    CreateSubMenuItemWithIcon(macroMenu, dateMenu, _("Date and Time"), "date_time", setting);
    auto* clipTextMenu = new wxMenu;
    clipTextMenu->Append(SN_EDIT_CLIPTEXT, "CLIPTEXT : " + _("Text from clipboard"));
    clipTextMenu->Append(SN_EDIT_CLIPTEXT_OFFSET, "CLIPTEXT x : " + _("Text from clipboard history (from the end)"));
    clipTextMenu->Append(SN_EDIT_CLIPTEXT_ID, "CLIPTEXT = id : " + _("Text from clipboard history (by id)"));
    CreateSubMenuItemWithIcon(macroMenu, clipTextMenu, "CLIPTEXT", "plain_paste", setting);
    macroMenu->AppendSeparator();
    macroMenu->Append(SN_EDIT_RANDOM, "RANDOM min, max : " + _("Random number"));
    macroMenu->Append(SN_EDIT_ENVVAR, "ENVVAR name : " + _("Environment variable"));
    macroMenu->Append(SN_EDIT_REMARK, "REMARK note : " + _("Just a comment"));
    macroMenu->AppendSeparator();
    CreateMenuItemWithIcon(macroMenu, SN_EDIT_HELP, _("&Help") + "\tF1", "help", setting, false);
    CreateMenuItemWithIcon(macroMenu, SN_EDIT_TEST, _("Test") + "\tCtrl+T", "test", setting, false);

    auto* bar = new wxMenuBar;
    // The Clip menu must be first and the Macro menu second, because UpdateMenuIcons refreshes
    // them by index 0 and 1.
    bar->Append(clipMenu, "&" + _("Clip"));
    bar->Append(macroMenu, "&" + _("Macro"));
    SetMenuBar(bar);
}

void SNEdit::UpdateMenuIcons() {
    wxMenuBar* bar = GetMenuBar();
    // Before SetSnippet has built the bar there is nothing to refresh.
    if (!bar || bar->GetMenuCount() < 2)
        return;
    const int setting = ToolbarSetting();
    RefreshMenuIcons(bar->GetMenu(0), setting, std::begin(kClipMenuIcons), std::end(kClipMenuIcons));
    RefreshMenuIcons(bar->GetMenu(1), setting, std::begin(kMacroMenuIcons), std::end(kMacroMenuIcons));
}

void SNEdit::TestSnippet() {
    if (isRich) {
        // The rich text is serialized from the editor and expanded like the stored RTF. The plain
        // path expands macros in the text and shows the result unformatted.
        TestRtf(SaveRTF(pEditor->pText, false));
        return;
    }
    qm::PlainTextBuffer buffer(pEditor->pText->GetValue());
    qm::ExpandSnippetMacros(buffer);
    pPreview->ChangeValue(buffer.GetText());
}

void SNEdit::TestRtf(const wxString& editorRtf) {
    qm::RtfTextBuffer buffer;
    buffer.LoadRtf(editorRtf);
    qm::ExpandSnippetMacros(buffer);
    // SaveRtf returns UTF-8 bytes, which are decoded before the preview loads them.
    const std::string rtf = buffer.SaveRtf();
    LoadRTF(pPreview, wxString::FromUTF8(rtf.c_str(), rtf.size()));
}

void SNEdit::InsertMacro(const wxString& text) {
    wxTextCtrl* editor = pEditor->pText;
    long from = 0;
    long to = 0;
    editor->GetSelection(&from, &to);
    // With no selection, from equals to and the text is inserted at the caret. Example: a
    // selection starting at 4 and a 9-character macro leave the caret at 13, just after the
    // insert.
    editor->Replace(from, to, text);
    editor->SetInsertionPoint(from + static_cast<long>(text.length()));
    editor->SetFocus();
}

void SNEdit::OnMacroMenu(wxCommandEvent& event) {
    const int id = event.GetId();
    // Ids that only insert fixed text are handled by MacroInsertText. Only the remaining commands
    // reach the switch.
    if (const auto text = qm::snippets::MacroInsertText(id)) {
        InsertMacro(*text);
        return;
    }
    switch (id) {
    case SN_EDIT_TEST:
        TestSnippet();
        break;
    case SN_EDIT_EXTIME_CUSTOM: {
        ExTimeDlg dialog(this, ID_EXTIME_DLG, wxString(), wxDefaultPosition, wxSize(600, 600),
                         wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
        // Cancel inserts nothing.
        if (dialog.ShowModal() == wxID_OK)
            InsertMacro(qm::snippets::CustomExTimeMacro(dialog.GetFormat()));
        break;
    }
    case SN_EDIT_HELP:
        qm::kit::OpenWithDesktop(MacrosHelpLink);
        break;
    default:
        break;
    }
}

void SNEdit::OnSave(wxCommandEvent&) {
    if (!snippet || qm::snippets::IsBlankTitle(pTitle->GetValue()))
        return;
    snippet->name = pTitle->GetValue();
    snippet->data = isRich ? SaveRTF(pEditor->pText, false) : pEditor->pText->GetValue();
    snippet->description = pEditor->GetText(true);
    // When storing fails the frame stays open, so the user's edits are not lost.
    if (!qm::snippets::StoreEditedSnippet(owner.get(), snippet, this))
        return;
    Destroy();
}

void SNEdit::OnCancelDestroy(wxCommandEvent&) {
    Destroy();
}

void SNEdit::OnSaveUpdateUI(wxUpdateUIEvent& event) {
    // The Save button and menu item stay disabled while the title is blank.
    event.Enable(!qm::snippets::IsBlankTitle(pTitle->GetValue()));
}

void SNEdit::OnInvertBackground(wxCommandEvent&) {
    const bool invert = pInvert && pInvert->GetValue();
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        // The choice is written and flushed at once, so editors opened later start with it.
        config->Write(kInvertKey, invert);
        config->Flush();
    }
    ApplyInvertBackground(invert);
}

void SNEdit::ApplyInvertBackground(bool invert) {
    const wxColour colour = invert ? kInvertedBackground : normalBackground;
    // Text without a colour of its own takes the control's: under a dark theme that is light, unreadable on the
    // light background.
    const wxColour text = invert ? *wxBLACK : normalForeground;
    // The editor and the preview are recoloured together so that both read alike; Refresh repaints
    // them at once.
    for (wxTextCtrl* box : {pEditor->pText, pPreview}) {
        box->SetBackgroundColour(colour);
        box->SetForegroundColour(text);
        box->Refresh();
    }
}

void SNEdit::OnCharHook(wxKeyEvent& event) {
    // Keys that map to no command are skipped on to the controls. Any other key is consumed and
    // sent as a menu event, so it reaches the same handlers as the menu items.
    const int command = qm::snippets::EditorKeyCommand(event, true);
    if (command == wxID_NONE) {
        event.Skip();
        return;
    }
    // A disabled Save is not reached by its key either.
    if (command == wxID_SAVE && (!snippet || qm::snippets::IsBlankTitle(pTitle->GetValue())))
        return;
    wxCommandEvent menu(wxEVT_MENU, command);
    menu.SetEventObject(this);
    ProcessWindowEvent(menu);
}

bool SNEdit::Show(bool show) {
    // The first layout is prepared only when the frame is being shown, not when it is hidden.
    if (show)
        PrepareFirstLayout(this);
    return wxFrame::Show(show);
}
