/*
 * Runs the editor window of a clip snippet. Create lays out a title field, a plain-mode
 * description editor and a preview box in which a read-only text control and a hidden picture take
 * turns. SetSnippet then ties the window to a snippet and its tab and builds the menu bar.
 * Clipboard content reaches the snippet through ReplaceFromClipboard, and UpdatePreview shows it
 * in the form ChooseClipPreview picks. ShowPreviewImage fits the unscaled picture member into the
 * box, and OnSize fits it again after each resize. Save writes the title and description back,
 * stores the snippet through the tab and destroys the window, whose destructor takes it off the
 * tab's list.
 */
#include "ui/snippets/SNEditClip.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "core/clip/ClipboardCapture.h"
#include "core/clip/MCContentDataBase.h"
#include "core/clip/MyClipboardBase.h"
#include "core/clip/MyClipboardBaseFormatFilter.h"
#include "core/snippets/SNDataBase.h"
#include "core/snippets/SNDataProvider.h"
#include "core/snippets/SnippetEditorRules.h"
#include "ui/kit/FirstLayout.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/MyRTFCtrl.h"
#include "ui/kit/RtfTextControl.h"
#include "ui/snippets/SNFrame.h"
#include "ui/snippets/SnippetEditorFrame.h"
#include "ui/snippets/SnippetsTabHost.h"
#include "utility/ClipBitmap.h"
#include "utility/Utilities.h"

#include <wx/button.h>
#include <wx/generic/statbmpg.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <cmath>

wxIMPLEMENT_CLASS(SNEditClip, wxFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(SNEditClip, wxFrame)
    EVT_BUTTON(wxID_CANCEL, SNEditClip::OnCancelDestroy)
    EVT_BUTTON(wxID_SAVE, SNEditClip::OnSave)
    EVT_MENU(MENU_ID_CLIP_REPLACE_FROM_CLIPBOARD, SNEditClip::OnReplaceFromClipboard)
    EVT_MENU(MENU_ID_CLIP_UPDATE_DESCRIPTION, SNEditClip::OnUpdateDescription)
    EVT_MENU(MENU_ID_CLIP_COPY_TO_CLIPBOARD, SNEditClip::OnCopyToClipboard)
    EVT_MENU(wxID_CANCEL, SNEditClip::OnCancelDestroy)
    EVT_MENU(wxID_SAVE, SNEditClip::OnSave)
    EVT_UPDATE_UI(wxID_SAVE, SNEditClip::OnSaveUpdateUI)
    EVT_CHAR_HOOK(SNEditClip::OnCharHook)
    EVT_SIZE(SNEditClip::OnSize)
wxEND_EVENT_TABLE()
    // clang-format on

    namespace {

    // Pairs each menu command with the icon name that CreateMenuBar gives it, so RefreshMenuIcons
    // can redraw the same pictures; a changed icon must change in both places.
    const MenuIconEntry kMenuIcons[] = {
        {MENU_ID_CLIP_REPLACE_FROM_CLIPBOARD, "paste_clipboard", false, true},
        {MENU_ID_CLIP_UPDATE_DESCRIPTION, "rename", false, true},
        {MENU_ID_CLIP_COPY_TO_CLIPBOARD, "copy_clipboard", false, true},
        {wxID_SAVE, "save", false, true},
        {wxID_CANCEL, "close", false, false},
    };

    // Read anew on each call, so UpdateMenuIcons picks up a style changed since the menu was
    // built.
    int ToolbarSetting() {
        return static_cast<int>(qm::GetLiveOptions().ToolbarSettings2);
    }

    // Scales a design size by the main frame's scale and rounds each side: at 1.5, 600×250 becomes
    // 900×375.
    wxSize Scaled(int width, int height) {
        const double scale = GetMainFrameScale();
        return wxSize(static_cast<int>(std::lround(width * scale)), static_cast<int>(std::lround(height * scale)));
    }

} // namespace

SNEditClip::SNEditClip(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                       long style) {
    Init();
    Create(parent, id, title, pos, size, style);
}

void SNEditClip::Init() {
    snippet.reset();
    owner = nullptr;
    layoutKeeper = nullptr;
}

// Fails only when the frame itself cannot be made. The layout helper's handle is kept because the
// destructor must release it.
bool SNEditClip::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                        long style) {
    if (!wxFrame::Create(parent, id, title, pos, size, style, "frame"))
        return false;
    CreateControls();
    Centre(wxBOTH);
    layoutKeeper = qm::snippets::SetUpEditorLayout(this, size, false);
    return true;
}

// The weak owner reference is null once the tab has gone, so the editor leaves the tab's list only
// while both the snippet and the tab exist.
SNEditClip::~SNEditClip() {
    qm::snippets::ReleaseEditorLayout(this, layoutKeeper);
    if (snippet && owner)
        owner->RemoveEditWindow(snippet->id);
    snippet.reset();
}

// Description and preview both stretch with proportion 1, so they split the spare height equally.
// The picture shares the preview box with the text control and starts hidden; UpdatePreview and
// ShowPreviewImage switch between them.
void SNEditClip::CreateControls() {
    pPanel = new wxPanel(this, ID_SN_EDIT_CLIP_PANEL, wxDefaultPosition, wxDefaultSize,
                         wxTAB_TRAVERSAL | wxBORDER_SUNKEN, "panel");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    pPanel->SetSizer(sizer);
    sizer->Add(5, 5, 0);

    auto* titleBox = new wxStaticBoxSizer(wxHORIZONTAL, pPanel, _("Title"));
    pTitle = new wxTextCtrl(titleBox->GetStaticBox(), ID_SN_EDIT_CLIP_TITLE, wxString(), wxDefaultPosition,
                            wxDefaultSize, 0, wxDefaultValidator, "text");
    titleBox->Add(pTitle, 1, wxALIGN_CENTER_VERTICAL | wxALL, 15);
    sizer->Add(titleBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* descriptionBox = new wxStaticBoxSizer(wxVERTICAL, pPanel, _("Description"));
    pDescription = new MyRTFCtrl();
    pDescription->Create(false, descriptionBox->GetStaticBox(), ID_SN_EDIT_CLIP_DESCRIPTION, wxDefaultPosition,
                         Scaled(600, 250), wxTAB_TRAVERSAL);
    descriptionBox->Add(pDescription, 1, wxEXPAND | wxALL, 15);
    sizer->Add(descriptionBox, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    auto* previewBox = new wxStaticBoxSizer(wxVERTICAL, pPanel, _("Preview"));
    pPreviewBox = previewBox->GetStaticBox();
    pPreview = new wxTextCtrl(pPreviewBox, ID_SN_EDIT_CLIP_PREVIEW, wxString(), wxDefaultPosition, Scaled(600, 150),
                              wxTE_READONLY | wxTE_MULTILINE | wxTE_RICH | wxTE_RICH2 | wxTE_AUTO_URL | wxTE_NOHIDESEL |
                                  wxWANTS_CHARS | wxHSCROLL,
                              wxDefaultValidator, "text");
    previewBox->Add(pPreview, 1, wxEXPAND | wxALL, 15);
    pPicture = new wxGenericStaticBitmap(pPreviewBox, wxID_STATIC, wxNullBitmap, wxDefaultPosition, wxDefaultSize, 0,
                                         "staticBitmap");
    pPicture->Hide();
    previewBox->Add(pPicture, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 15);
    sizer->Add(previewBox, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(pPanel, wxID_CANCEL));
    // OnSaveUpdateUI disables this button while the title is blank.
    pSave = new wxButton(pPanel, wxID_SAVE);
    pSave->SetDefault();
    buttons->AddButton(pSave);
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);

    SetTitle(_("Snippet"));
    // If logo.png cannot be read from the resource archive, the frame keeps its default icon.
    const wxImage icon = LoadImageFromZip(ResourceArchiveUrl, "logo.png", wxBITMAP_TYPE_PNG);
    if (icon.IsOk()) {
        wxIcon frameIcon;
        frameIcon.CopyFromBitmap(wxBitmap(icon));
        SetIcon(frameIcon);
    }
}

// Called from SetSnippet, not Create, so a window without a snippet has no menu bar. OnCharHook
// also turns keys into these commands.
void SNEditClip::CreateMenuBar() {
    const int setting = ToolbarSetting();
    auto* menu = new wxMenu;
    CreateMenuItemWithIcon(menu, MENU_ID_CLIP_REPLACE_FROM_CLIPBOARD, "&" + _("Replace from clipboard"),
                           "paste_clipboard", setting, true);
    CreateMenuItemWithIcon(menu, MENU_ID_CLIP_UPDATE_DESCRIPTION, "&" + _("Update description"), "rename", setting,
                           true);
    CreateMenuItemWithIcon(menu, MENU_ID_CLIP_COPY_TO_CLIPBOARD, "&" + _("Copy to clipboard"), "copy_clipboard",
                           setting, true);
    menu->AppendSeparator();
    CreateMenuItemWithIcon(menu, wxID_SAVE, "&" + _("Save") + "\tCtrl+Enter", "save", setting, true);
    CreateMenuItemWithIcon(menu, wxID_CANCEL, "&" + _("Close") + "\tEsc", "close", setting, false);
    auto* bar = new wxMenuBar;
    bar->Append(menu, "&" + _("Clip"));
    SetMenuBar(bar);
}

// Refreshes only the first menu, the only one CreateMenuBar appends; before SetSnippet there is no
// bar and nothing happens.
void SNEditClip::UpdateMenuIcons() {
    if (wxMenuBar* bar = GetMenuBar(); bar && bar->GetMenuCount() > 0)
        RefreshMenuIcons(bar->GetMenu(0), ToolbarSetting(), std::begin(kMenuIcons), std::end(kMenuIcons));
}

// A null item still records the tab and then leaves the window empty. Empty content is created
// first, because later code dereferences snippet->content without checking. A new snippet takes
// the clipboard. Its description is then read back, since ReplaceFromClipboard copies the preview
// into a still-empty description. The snippet is saved only when the tab is ready and has a
// provider.
void SNEditClip::SetSnippet(const std::shared_ptr<SNDataClip>& item, SNFrame* tab) {
    owner = tab;
    snippet = item;
    if (!snippet)
        return;
    if (!snippet->content)
        snippet->content = std::make_shared<MCContentDataBase>();
    pTitle->ChangeValue(snippet->name);
    pTitle->SetFocus();
    pTitle->SetInsertionPoint(0);
    if (snippet->content->formats.empty()) {
        ReplaceFromClipboard();
        snippet->description = pDescription->GetText(true);
        if (owner && owner->IsTabReady() && owner->GetSnippetsProvider())
            owner->GetSnippetsProvider()->SaveSnippetData(snippet);
    } else {
        SetDescription(snippet->description);
        UpdatePreview();
    }
    CreateMenuBar();
}

void SNEditClip::SetDescription(const wxString& text) {
    // The description editor is always in plain mode.
    pDescription->pText->ChangeValue(text);
}

// Starts from an empty text view, so a snippet without content or a Nothing preview ends with a
// blank text box. For a picture the text is set as well, and it stays visible if the bitmap fails
// to convert.
void SNEditClip::UpdatePreview() {
    pPreview->Clear();
    pPicture->Hide();
    pPreview->Show();
    picture = wxBitmap();
    pPanel->Layout();
    if (!snippet || !snippet->content)
        return;
    using qm::snippets::ClipPreviewKind;
    const qm::snippets::ClipPreview preview = qm::snippets::ChooseClipPreview(*snippet->content);
    switch (preview.kind) {
    case ClipPreviewKind::Picture:
        pPreview->ChangeValue(preview.text);
        picture = wxBitmap(qm::ToWxImage(preview.picture));
        if (picture.IsOk())
            ShowPreviewImage(picture);
        break;
    case ClipPreviewKind::RichText:
        LoadRTF(pPreview, preview.text);
        break;
    case ClipPreviewKind::Text:
    case ClipPreviewKind::Files:
    case ClipPreviewKind::BitmapHeader:
        pPreview->ChangeValue(preview.text);
        break;
    case ClipPreviewKind::Nothing:
        break;
    }
}

// The space comes from the box's inside: a 640×400 box with 16-pixel characters gives 610×354,
// after 15-pixel margins on each side and the caption. The bitmap is rescaled only when
// PreviewPictureSize returns a size that differs from its own.
void SNEditClip::ShowPreviewImage(const wxBitmap& bitmap) {
    wxSize area = pPreview->GetSize();
    if (!pPreview->IsShown()) {
        // The text box gives no size while the picture stands in its place: the box's inside, less the margins.
        const wxSize box = pPreviewBox->GetSize();
        area = wxSize(box.x - 30, box.y - 30 - pPreviewBox->GetCharHeight());
    }
    const wxSize fallback = Scaled(600, 150);
    const qm::snippets::PictureSize shown = qm::snippets::PreviewPictureSize(
        {bitmap.GetWidth(), bitmap.GetHeight()}, {area.x, area.y}, {fallback.x, fallback.y});
    if (shown.width != bitmap.GetWidth() || shown.height != bitmap.GetHeight())
        pPicture->SetBitmap(wxBitmap(bitmap.ConvertToImage().Scale(shown.width, shown.height, wxIMAGE_QUALITY_HIGH)));
    else
        pPicture->SetBitmap(bitmap);
    // The controls are swapped and laid out after SetBitmap, so the sizer measures the new
    // picture.
    pPreview->Hide();
    pPicture->Show();
    pPanel->Layout();
}

// Needs snippet->content set, as SetSnippet ensures. A description equal to the current preview
// text counts as mirrored and follows the new preview, while a typed one stays. A snippet without
// content still has its content replaced when the clipboard is empty, but the call returns false.
bool SNEditClip::ReplaceFromClipboard() {
    if (!snippet)
        return false;
    const bool descriptionMirrored = pPreview->GetValue() == pDescription->pText->GetValue();
    // The restore filter is the global format filter only for this one read and is cleared
    // straight after.
    CurrentFormatFilter = GetSnippetsTabHost().GetRestoreFilter();
    auto content = std::make_shared<MCContentDataBase>();
    {
        MyClipboardBase clipboard(this, false);
        GetClipboardContent(clipboard, *content);
        clipboard.Close();
    }
    CurrentFormatFilter = nullptr;
    // A clipboard that gave nothing (empty, unreadable, or its owner refused) leaves a snippet that has content as
    // it is; one without content yet stays empty.
    if (content->formats.empty() && !snippet->content->formats.empty())
        return false;
    snippet->content = content;
    UpdatePreview();
    if (descriptionMirrored)
        SetDescription(pPreview->GetValue());
    return !content->formats.empty();
}

// The message appears only when existing content was kept; a snippet that was empty and stays
// empty gets none.
void SNEditClip::OnReplaceFromClipboard(wxCommandEvent&) {
    if (!snippet)
        return;
    const bool hadContent = !snippet->content->formats.empty();
    if (!ReplaceFromClipboard() && hadContent)
        ShowMessageBox(_("The clipboard holds nothing that can be taken: the snippet keeps its content."),
                       qm::snippets::AppCaption(), wxOK | wxICON_INFORMATION, this);
}

// Overwrites the description with the preview's plain text.
void SNEditClip::OnUpdateDescription(wxCommandEvent&) {
    SetDescription(pPreview->GetValue());
}

void SNEditClip::OnCopyToClipboard(wxCommandEvent&) {
    if (snippet)
        snippet->CopyToCB();
}

// The blank-title check matches OnSaveUpdateUI and OnCharHook. Name and description are written
// into the snippet before the store, and the window closes only if StoreEditedSnippet succeeds.
void SNEditClip::OnSave(wxCommandEvent&) {
    if (!snippet || qm::snippets::IsBlankTitle(pTitle->GetValue()))
        return;
    snippet->name = pTitle->GetValue();
    snippet->description = pDescription->GetText(true);
    if (!qm::snippets::StoreEditedSnippet(owner.get(), snippet, this))
        return;
    Destroy();
}

void SNEditClip::OnCancelDestroy(wxCommandEvent&) {
    Destroy();
}

void SNEditClip::OnSaveUpdateUI(wxUpdateUIEvent& event) {
    event.Enable(!qm::snippets::IsBlankTitle(pTitle->GetValue()));
}

// CallAfter runs the fit after the sizers have applied the new size. The check is repeated because
// the picture may be gone or hidden by then.
void SNEditClip::OnSize(wxSizeEvent& event) {
    event.Skip();
    // The picture is fitted again into the preview once the window has its new size.
    if (picture.IsOk() && pPicture->IsShown())
        CallAfter([this] {
            if (picture.IsOk() && pPicture->IsShown())
                ShowPreviewImage(picture);
        });
}

// A Save with a blank title is swallowed. Any other mapped key goes to this window as a menu event
// and reaches the same handlers as the menu.
void SNEditClip::OnCharHook(wxKeyEvent& event) {
    const int command = qm::snippets::EditorKeyCommand(event, false);
    if (command == wxID_NONE) {
        event.Skip();
        return;
    }
    if (command == wxID_SAVE && qm::snippets::IsBlankTitle(pTitle->GetValue()))
        return;
    wxCommandEvent menu(wxEVT_MENU, command);
    menu.SetEventObject(this);
    ProcessWindowEvent(menu);
}

bool SNEditClip::Show(bool show) {
    if (show)
        PrepareFirstLayout(this);
    return wxFrame::Show(show);
}
