/*
 * Implements the hotkey field and its dialog. CMyHotKeyCtrl turns each key press into a MOD_*
 * flags and virtual-key pair. It asks the desktop's UI toolkit first and falls back to a table of
 * wx key codes, then shows the pair with FormatHotKey. It swallows key and right-button events, so
 * nothing is typed and the entry's own menu does not open. CHKEntryDlg starts from the list
 * entry's combination and lets the Win check box and the Delete button edit the field's state. On
 * OK it swaps the registration on the application's top window before writing the list.
 */
#include "ui/shell/HKEntryDlg.h"

#include "platform/api/KeyInjector.h"
#include "platform/api/Platform.h"
#include "platform/api/VirtualKeys.h"
#include "ui/shell/HotkeyList.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>

using namespace qm;

namespace {

// The platform already created is used when there is one; otherwise GetPlatform supplies it.
platform::Platform* Desktop() {
    platform::Platform* platform = platform::PeekPlatform();
    return platform ? platform : &platform::GetPlatform();
}

// Where the toolkit cannot name the key's virtual key: the keys wx names alike on every desktop.
int VirtualKeyFromWxKey(int code) {
    // Upper-case letters and digits already equal their virtual keys. Lower-case letters are
    // shifted up, so 'q' gives 'Q'.
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return code;
    if (code >= 'a' && code <= 'z')
        return code - 'a' + 'A';
    // Function keys map by offset: WXK_F5 gives VK_F1 + 4.
    if (code >= WXK_F1 && code <= WXK_F24)
        return VK_F1 + (code - WXK_F1);
    switch (code) {
    case WXK_RETURN:
        return VK_RETURN;
    case WXK_ESCAPE:
        return VK_ESCAPE;
    case WXK_SPACE:
        return VK_SPACE;
    case WXK_UP:
        return VK_UP;
    case WXK_DOWN:
        return VK_DOWN;
    case WXK_LEFT:
        return VK_LEFT;
    case WXK_RIGHT:
        return VK_RIGHT;
    case WXK_HOME:
        return VK_HOME;
    case WXK_END:
        return VK_END;
    case WXK_PAGEUP:
        return VK_PRIOR;
    case WXK_PAGEDOWN:
        return VK_NEXT;
    case WXK_INSERT:
        return VK_INSERT;
    case WXK_SHIFT:
        return VK_SHIFT;
    case WXK_CONTROL:
        return VK_CONTROL;
    case WXK_ALT:
        return VK_MENU;
    case WXK_WINDOWS_LEFT:
        return VK_LWIN;
    case WXK_WINDOWS_RIGHT:
        return VK_RWIN;
    // 0 stands for "no main key".
    default:
        return 0;
    }
}

} // namespace

// ---- CMyHotKeyCtrl ----

CMyHotKeyCtrl::CMyHotKeyCtrl(wxWindow* parent, wxWindowID id, int modifiers, int key, bool ignoreKeys)
    : wxTextCtrl(parent, id, FormatHotKey(modifiers, key), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER,
                 wxDefaultValidator, "text"),
      modifiers(modifiers), vk(key), winFlag((modifiers & MOD_WIN) != 0), ignoreKeys(ignoreKeys) {
    // Nothing is ever typed into the field: it shows the keys pressed, or only a combination.
    if (ignoreKeys)
        SetEditable(false);
    Bind(wxEVT_KEY_DOWN, &CMyHotKeyCtrl::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &CMyHotKeyCtrl::OnKeyUp, this);
    Bind(wxEVT_CHAR, &CMyHotKeyCtrl::OnChar, this);
    // The context-menu and right-button handlers below do nothing and do not skip the event, so
    // the entry's own menu never opens.
    Bind(wxEVT_CONTEXT_MENU, &CMyHotKeyCtrl::OnContextMenu, this);
    // GTK's own menu of the entry opens on the right button.
    Bind(wxEVT_RIGHT_DOWN, &CMyHotKeyCtrl::OnRightButton, this);
    Bind(wxEVT_RIGHT_UP, &CMyHotKeyCtrl::OnRightButton, this);
}

// ChangeValue replaces the text without sending a text-change event.
void CMyHotKeyCtrl::ClearCombination() {
    modifiers = 0;
    vk = 0;
    ChangeValue(wxString());
}

void CMyHotKeyCtrl::ShowCombination() {
    ChangeValue(FormatHotKey(modifiers, vk));
    SetInsertionPointEnd();
}

void CMyHotKeyCtrl::OnKeyDown(wxKeyEvent& event) {
    if (ignoreKeys) {
        event.Skip();
        return;
    }
    const int code = event.GetKeyCode();
    // Backspace and both Delete keys clear the combination instead of editing the text.
    if (code == WXK_BACK || code == WXK_DELETE || code == WXK_NUMPAD_DELETE) {
        ClearCombination();
        return;
    }
    if (code == WXK_TAB) {
        event.Skip(); // the focus moves on
        return;
    }
    platform::Platform* desktop = Desktop();
    int key = 0;
    // The toolkit's translation of the raw key comes first. When it gives 0, the wx code table
    // decides.
    if (platform::UiToolkit* toolkit = desktop->GetUiToolkit())
        key = toolkit->GetVirtualKey(event.GetRawKeyCode(), event.GetRawKeyFlags());
    if (key == 0)
        key = VirtualKeyFromWxKey(code);

    int flags = 0;
    if (event.ControlDown())
        flags |= MOD_CONTROL;
    if (event.ShiftDown())
        flags |= MOD_SHIFT;
    if (event.AltDown())
        flags |= MOD_ALT;
    // Super is no modifier wx reports alike everywhere: the key state tells.
    platform::KeyInjector* keys = desktop->GetKeyInjector();
    // A Win key pressed as the key itself also sets MOD_WIN, as does a Win key the injector
    // reports as held.
    if (key == VK_LWIN || key == VK_RWIN || (keys && (keys->IsKeyDown(VK_LWIN) || keys->IsKeyDown(VK_RWIN))))
        flags |= MOD_WIN;
    // winFlag, set from the check box, adds Win to every combination typed while the box is
    // checked.
    if (winFlag)
        flags |= MOD_WIN;

    // This path does not skip the event, so the key press never reaches the text control's own
    // editing.
    vk = key;
    modifiers = flags;
    const wxString text = FormatHotKey(modifiers, vk);
    ChangeValue(text);
    SetInsertionPointEnd();
    // Only modifiers held so far: shown, but no combination yet.
    if (text.empty() || text.Last() == ' ') {
        // The text stays shown, but the stored pair is reset. An OK pressed now therefore stores
        // no hotkey.
        modifiers = 0;
        vk = 0;
    }
}

void CMyHotKeyCtrl::OnKeyUp(wxKeyEvent& event) {
    if (ignoreKeys) {
        event.Skip();
        return;
    }
    // Letting go of modifiers without a main key empties the field.
    const wxString text = GetValue();
    if (!text.empty() && text.Last() == ' ')
        ClearCombination();
}

void CMyHotKeyCtrl::OnChar(wxKeyEvent& event) {
    // Tab still moves the focus; nothing is typed.
    if (event.GetKeyCode() == WXK_TAB)
        event.Skip();
}

void CMyHotKeyCtrl::OnContextMenu(wxContextMenuEvent&) {}

void CMyHotKeyCtrl::OnRightButton(wxMouseEvent&) {}

// ---- CHKEntryDlg ----

CHKEntryDlg::CHKEntryDlg(wxWindow* parent, CHotkeList* list, int entry, const wxString& message,
                         const wxString& caption)
    : entry(entry), pList(list) {
    const long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER;
    Create(GetParentForModalDialog(parent, style), wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, style);
    // Without a list, the dialog opens at 0/0, that is, with no combination.
    if (pList) {
        const auto [modifiers, key] = pList->Get(entry);
        openModifiers = modifiers;
        openKey = key;
    }

    const int border = wxSizerFlags::GetDefaultBorder();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(CreateTextSizer(message), 0, wxEXPAND | wxALL, 3 * border);

    pWinCheck = new wxCheckBox(this, ID_HOTKEY_WIN_CHECK, "Win + ");
    // The box starts from the Win flag of the stored combination, the same modifiers the field's
    // winFlag is taken from.
    pWinCheck->SetValue((openModifiers & MOD_WIN) != 0);
    sizer->Add(pWinCheck, 0, wxALL, 3 * border);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    pHotKeyCtrl = new CMyHotKeyCtrl(this, ID_HOTKEY_CTRL, openModifiers, openKey);
    pHotKeyCtrl->SetMinSize(wxSize(250, -1));
    row->Add(pHotKeyCtrl, 1, wxRIGHT, border);
    row->Add(new wxButton(this, ID_HOTKEY_DELETE, _("&Delete")), 0);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 3 * border);

    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 2 * border);
    SetSizerAndFit(sizer);
    Centre();

    Bind(wxEVT_BUTTON, &CHKEntryDlg::OnDeleteClick, this, ID_HOTKEY_DELETE);
    Bind(wxEVT_CHECKBOX, &CHKEntryDlg::OnWinCheck, this, ID_HOTKEY_WIN_CHECK);
    Bind(wxEVT_BUTTON, &CHKEntryDlg::OnOkClick, this, wxID_OK);

    pHotKeyCtrl->SetFocus();
    // SelectNone leaves the shown combination unselected after the field takes the focus.
    pHotKeyCtrl->SelectNone();
}

void CHKEntryDlg::OnDeleteClick(wxCommandEvent&) {
    pHotKeyCtrl->ClearCombination();
}

void CHKEntryDlg::OnWinCheck(wxCommandEvent&) {
    // Both winFlag and the current modifiers change. The box therefore affects the combination
    // already shown as well as keys pressed later.
    pHotKeyCtrl->winFlag = pWinCheck->GetValue();
    if (pHotKeyCtrl->winFlag)
        pHotKeyCtrl->modifiers |= MOD_WIN;
    else
        pHotKeyCtrl->modifiers &= ~MOD_WIN;
    pHotKeyCtrl->ShowCombination();
    // The focus returns to the field so that the next key presses are captured there.
    pHotKeyCtrl->SetFocus();
    // GTK selects an entry's text when it takes the focus.
    CallAfter([this] { pHotKeyCtrl->SetInsertionPointEnd(); });
}

void CHKEntryDlg::OnOkClick(wxCommandEvent&) {
    int modifiers = pHotKeyCtrl->modifiers;
    const int key = pHotKeyCtrl->vk;
    // An unchanged combination closes as Cancel and leaves the registration untouched.
    if (modifiers == openModifiers && key == openKey) {
        EndModal(wxID_CANCEL);
        return;
    }
    // The hotkeys are the main window's.
    wxWindow* window = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    // The entry is unregistered before the new combination is tried. If registration fails, the
    // old one is registered again and the dialog stays open.
    MyUnregisterHotKey(window, entry);
    if (key != 0 && !MyRegisterHotKey(window, entry, modifiers, key)) {
        // The old combination keeps working; another one can be chosen.
        if (openKey != 0)
            MyRegisterHotKey(window, entry, openModifiers, openKey);
        return;
    }
    // A cleared key leaves nothing registered. Its modifiers, such as a checked Win box, are
    // dropped so the list stores 0/0.
    if (key == 0)
        modifiers = 0;
    // The open values follow what was stored, so they match the list entry from here on.
    openModifiers = modifiers;
    openKey = key;
    if (pList) {
        pList->Set(entry, modifiers, key);
        // The list is written only after a successful registration or a clear.
        pList->Save();
    }
    EndModal(wxID_OK);
}
