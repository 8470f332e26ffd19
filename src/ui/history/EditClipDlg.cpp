/*
 * A top-level frame that shows one history clip and lets text, HTML and rich-text clips be edited
 * and saved back. OpenClipEditor reuses an editor already listed for a clip id in the tab's
 * openEditors map, or creates one and loads the clip through an EditClipOwner that reaches the tab
 * weakly. FillText shows one of the text, rich-text, file-list and picture views by clip type, and
 * the info box lists the formats. Saving builds an edited copy with ApplyTextEdit, stores it
 * through the provider, updates the tab's tree item and destroys the frame, whose destructor drops
 * it from the map.
 */
#include "ui/history/EditClipDlg.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "core/clip/MCContentData.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/history/DuplicateCheckList.h"
#include "core/history/MyDataProvider.h"
#include "ui/history/CHFrame.h"
#include "ui/history/CHTreeCtrl.h"
#include "ui/kit/FirstLayout.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/MyRTFCtrl.h"
#include "ui/kit/RtfTextControl.h"
#include "ui/kit/ThemePalette.h"
#include "ui/kit/WindowManagerHelper.h"
#include "utility/ClipBitmap.h"
#include "utility/Utilities.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/generic/statbmpg.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/time.h>
#include <wx/weakref.h>

#include <algorithm>

using qm::history::SaveEnabling;

wxIMPLEMENT_DYNAMIC_CLASS(EditClipDlg, wxFrame);

// clang-format off
wxBEGIN_EVENT_TABLE(EditClipDlg, wxFrame)
    EVT_SIZE(EditClipDlg::OnSize)
    EVT_SHOW(EditClipDlg::OnShow)
    EVT_MOVE(EditClipDlg::OnMove)
    EVT_CHECKBOX(ID_EDIT_ACTUAL_SIZE, EditClipDlg::OnActualSizeClick)
    EVT_CHECKBOX(ID_EDIT_INVERT, EditClipDlg::OnInvertBackgroundClick)
    EVT_BUTTON(wxID_CANCEL, EditClipDlg::OnCancel)
    EVT_MENU(wxID_CANCEL, EditClipDlg::OnCancel)
    EVT_BUTTON(wxID_SAVE, EditClipDlg::OnSave)
    EVT_MENU(wxID_SAVE, EditClipDlg::OnSave)
    EVT_MENU(ID_EDIT_SAVE_TITLE, EditClipDlg::OnSaveTitle)
    EVT_MENU(ID_EDIT_SAVE_AS_PLAIN_TEXT, EditClipDlg::OnSaveAsPlainText)
    EVT_UPDATE_UI(wxID_SAVE, EditClipDlg::OnUpdateSave)
    EVT_UPDATE_UI(ID_EDIT_SAVE_AS_PLAIN_TEXT, EditClipDlg::OnUpdateSaveAsPlainText)
    EVT_UPDATE_UI(ID_EDIT_SAVE_TITLE, EditClipDlg::OnUpdateSaveTitle)
    EVT_CHAR_HOOK(EditClipDlg::OnCharHook)
wxEND_EVENT_TABLE()
    // clang-format on

    namespace {

    // Both checkbox states are kept in the program configuration and read again by every new
    // editor.
    const char* const kActualSizeKey = "/Options/ClipView/ActualSize";
    const char* const kInvertKey = "/Options/RTFInvertBackgroundForClip";

    // The save, save-as-plain-text and close items, whose icons UpdateMenuIcons redraws for the
    // current toolbar setting.
    const MenuIconEntry kMenuIcons[] = {
        {wxID_SAVE, "save", false, true},
        {ID_EDIT_SAVE_AS_PLAIN_TEXT, "save_text", false, false},
        {wxID_CANCEL, "close", false, false},
    };

    bool ReadBool(const char* key, bool fallback) {
        // Passing false does not create a configuration object; without one, the fallback is
        // returned and writes are skipped.
        wxConfigBase* config = wxConfigBase::Get(false);
        return config ? config->ReadBool(key, fallback) : fallback;
    }

    void WriteBool(const char* key, bool value) {
        if (wxConfigBase* config = wxConfigBase::Get(false))
            config->Write(key, value);
    }

    int ToolbarSetting() {
        return static_cast<int>(qm::GetLiveOptions().ToolbarSettings2);
    }

    wxFont EditorFont() {
        // A 12-point modern-family font scaled by the interface scale, used by the title, text,
        // file and info boxes.
        return ScaleFontByInterfaceScale(wxFont(12, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    }

    // The tab side of an editor: everything through a weak reference, since an editor that is being destroyed may
    // outlive its tab.
    class TabOwner : public EditClipOwner {
    public:
        explicit TabOwner(CHFrame* tab);
        MyDataProvider* GetProvider() override;
        DuplicateCheckList* GetDuplicateCheck() override;
        void UpdateClipItem(std::int32_t clipId, const wxString& title, std::optional<int> type) override;
        void RemoveOpenEditor(std::int32_t clipId, wxWindow* editor) override;

    private:
        wxWeakRef<CHFrame> tab;
    };

    TabOwner::TabOwner(CHFrame * tab) : tab(tab) {}

    MyDataProvider* TabOwner::GetProvider() {
        // Null unless the tab still exists and its provider is open, so callers treat a closed
        // database like a missing tab.
        if (!tab || !tab->pProvider || !tab->pProvider->IsOpen())
            return nullptr;
        return tab->pProvider.get();
    }

    DuplicateCheckList* TabOwner::GetDuplicateCheck() {
        return tab ? tab->pDuplicateCheck.get() : nullptr;
    }

    void TabOwner::UpdateClipItem(std::int32_t clipId, const wxString& title, std::optional<int> type) {
        if (!tab || !tab->pTree)
            return;
        // A clip no longer shown in the tree is left alone.
        const wxTreeItemId item = tab->pTree->FindItemByClipId(clipId);
        if (!item.IsOk())
            return;
        tab->pTree->SetItemText(item, title);
        if (type)
            tab->pTree->SetMyItemType(item, *type);
    }

    void TabOwner::RemoveOpenEditor(std::int32_t clipId, wxWindow * editor) {
        if (!tab)
            return;
        auto it = tab->openEditors.find(clipId);
        // Only an entry still pointing at this editor is erased, so a replacement editor
        // registered for the same clip stays listed.
        if (it != tab->openEditors.end() && it->second == editor)
            tab->openEditors.erase(it);
    }

} // namespace

std::unique_ptr<EditClipOwner> MakeEditClipOwner(CHFrame* tab) {
    return std::make_unique<TabOwner>(tab);
}

EditClipDlg* OpenClipEditor(CHFrame& tab, std::int32_t clipId, wxWindow* parent) {
    auto it = tab.openEditors.find(clipId);
    if (it != tab.openEditors.end()) {
        wxWindow* open = it->second;
        // One that was just closed is only waiting to be deleted: a new editor replaces it.
        if (open && !wxTheApp->IsScheduledForDestruction(open)) {
            // Showing, de-iconizing and raising bring the existing editor forward instead of
            // opening a second one.
            open->Show();
            if (auto* frame = wxDynamicCast(open, wxTopLevelWindow); frame && frame->IsIconized())
                frame->Iconize(false);
            open->Raise();
            return wxDynamicCast(open, EditClipDlg);
        }
        // A stale entry, or one scheduled for destruction, is dropped before a new editor is
        // created.
        tab.openEditors.erase(it);
    }
    auto* editor = new EditClipDlg(parent, ID_EDIT_CLIP_DLG, wxString(), wxDefaultPosition, wxSize(600, 600),
                                   wxDEFAULT_FRAME_STYLE);
    // A clip that cannot be read (no open provider or no such id) destroys the new frame and
    // returns null without touching the map.
    if (!editor->LoadClip(clipId, &tab)) {
        editor->Destroy();
        return nullptr;
    }
    tab.openEditors[clipId] = editor;
    editor->Show();
    return editor;
}

EditClipDlg::EditClipDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                         long style) {
    Create(parent, id, title, pos, size, style);
}

bool EditClipDlg::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                         long style) {
    // wxWS_EX_BLOCK_EVENTS stops command events from propagating past this frame to its parent.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxFrame::Create(parent, id, title, pos, size, style, "frame"))
        return false;
    CreateControls();
    Centre(wxBOTH);
    CreateMenuBar();

    // Only the size is remembered: each editor opens in the middle.
    layoutKeeper = new WindowManagerHelper(this, "EditDlg");
    wxPoint position = pos;
    wxSize restored = size;
    // RestoreLayout fills in both values, but only `restored` is applied.
    layoutKeeper->RestoreLayout(position, restored);
    SetSize(restored);
    Centre(wxBOTH);
    // As a pushed handler, the layout keeper sees this frame's events first; the destructor
    // removes and deletes it.
    PushEventHandler(layoutKeeper);

    const double scale = GetMainFrameScale();
    // Example: at scale 1.5 the minimum is 600x1050.
    const wxSize minimum(wxRound(400 * scale), wxRound(700 * scale));
    SetMinSize(minimum);
    // A remembered size below the minimum grows to it now, not only at the user's next resize.
    const wxSize now = GetSize();
    if (now.x < minimum.x || now.y < minimum.y)
        SetSize(wxSize(std::max(now.x, minimum.x), std::max(now.y, minimum.y)));

    // A stay-on-top parent passes that flag on to the editor.
    if (parent && parent->HasFlag(wxSTAY_ON_TOP))
        SetWindowStyleFlag(GetWindowStyleFlag() | wxSTAY_ON_TOP);
    // The frame is centred again after its final size and style are set, and that rectangle
    // becomes `placement`, which OnMove restores.
    Centre(wxBOTH);
    placement = wxRect(GetPosition(), GetSize());
    return true;
}

EditClipDlg::~EditClipDlg() {
    if (layoutKeeper) {
        // The layout is saved before the handler is unhooked and freed. With clipId 0, nothing is
        // deregistered.
        layoutKeeper->SaveLayout();
        RemoveEventHandler(layoutKeeper);
        delete layoutKeeper;
        layoutKeeper = nullptr;
    }
    if (owner && clipId != 0)
        owner->RemoveOpenEditor(clipId, this);
    clip.reset();
}

// Every view is created once here and later shown or hidden by FillText. They share one vertical
// sizer with 14-pixel borders, and the proportions 6, 6, 1, 6 and 2 split spare height among the
// visible views.
void EditClipDlg::CreateControls() {
    pPanel =
        new wxPanel(this, ID_EDIT_PANEL, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_SUNKEN, "panel");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    pPanel->SetSizer(sizer);

    pTitle = new wxTextCtrl(pPanel, ID_EDIT_TITLE, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "text");
    sizer->Add(pTitle, 0, wxEXPAND | wxALL, 14);

    // MyRTFCtrl is constructed and created in two steps; its inner pText is what the loading,
    // saving and inverting code below works on.
    pRTF = new MyRTFCtrl();
    pRTF->Create(true, pPanel, ID_EDIT_RTF, wxDefaultPosition, wxSize(400, 300), wxTAB_TRAVERSAL);
    sizer->Add(pRTF, 6, wxEXPAND | wxALL, 14);

    pInvert = new wxCheckBox(pPanel, ID_EDIT_INVERT, _("Invert RTF background"), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "check");
    sizer->Add(pInvert, 0, wxALIGN_RIGHT | wxALL, 14);

    pText = new wxTextCtrl(pPanel, ID_EDIT_TEXT, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE,
                           wxDefaultValidator, "text");
    sizer->Add(pText, 6, wxEXPAND | wxALL, 14);

    pFiles = new wxTextCtrl(pPanel, ID_EDIT_FILES, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "text");
    sizer->Add(pFiles, 1, wxEXPAND | wxALL, 14);

    pPictureScroller = new wxScrolledWindow(pPanel, ID_EDIT_PICTURE_SCROLLER, wxDefaultPosition, wxDefaultSize,
                                            wxHSCROLL | wxVSCROLL | wxBORDER_NONE, "panel");
    pPictureScroller->SetScrollRate(1, 1);
    sizer->Add(pPictureScroller, 6, wxEXPAND | wxALL, 14);
    auto* pictureSizer = new wxBoxSizer(wxVERTICAL);
    pPictureScroller->SetSizer(pictureSizer);
    pActualSize = new wxCheckBox(pPictureScroller, ID_EDIT_ACTUAL_SIZE, _("Actual size"), wxDefaultPosition,
                                 wxDefaultSize, 0, wxDefaultValidator, "check");
    pictureSizer->Add(pActualSize, 0, wxALL, 10);
    pPicture = new wxGenericStaticBitmap(pPictureScroller, wxID_STATIC, wxNullBitmap, wxDefaultPosition, wxDefaultSize,
                                         0, "staticBitmap");
    pictureSizer->Add(pPicture, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 20);

    pInfo = new wxTextCtrl(pPanel, ID_EDIT_INFO, wxString(), wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "text");
    sizer->Add(pInfo, 2, wxEXPAND | wxALL, 14);

    auto* buttons = new wxStdDialogButtonSizer();
    auto* cancel = new wxButton(pPanel, wxID_CANCEL, _("&Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    auto* save =
        new wxButton(pPanel, wxID_SAVE, _("&Save"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    save->SetDefault();
    buttons->AddButton(cancel);
    buttons->AddButton(save);
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 14);

    const wxFont font = EditorFont();
    for (wxTextCtrl* box : {pTitle, pText, pFiles, pInfo})
        box->SetFont(font);

    pActualSize->SetValue(ReadBool(kActualSizeKey, true));
    // The rich-text box's own background is kept so that turning the inversion off restores it.
    rtfBackground = pRTF->pText->GetBackgroundColour();

    // The program's picture as the window's icon.
    const wxImage icon = LoadImageFromZip(ResourceArchiveUrl, "logo.png", wxBITMAP_TYPE_PNG);
    if (icon.IsOk()) {
        wxIcon frameIcon;
        frameIcon.CopyFromBitmap(wxBitmap(icon));
        SetIcon(frameIcon);
    }
}

void EditClipDlg::CreateMenuBar() {
    const int setting = ToolbarSetting();
    auto* menu = new wxMenu;
    // The shortcuts in these labels are also caught by OnCharHook, which fires the same commands
    // while a multi-line box has focus.
    CreateMenuItemWithIcon(menu, wxID_SAVE, "&" + _("Save") + "\tCtrl+Enter", "save", setting, true);
    CreateMenuItemWithIcon(menu, ID_EDIT_SAVE_AS_PLAIN_TEXT, _("Save as plain text") + "\tCtrl+Shift+Enter",
                           "save_text", setting, false);
    menu->Append(ID_EDIT_SAVE_TITLE, _("Save title") + "\tCtrl+Alt+Enter");
    menu->AppendSeparator();
    CreateMenuItemWithIcon(menu, wxID_CANCEL, "&" + _("Close") + "\tEsc", "close", setting, false);
    auto* bar = new wxMenuBar;
    bar->Append(menu, "&" + _("Clip"));
    SetMenuBar(bar);
}

void EditClipDlg::UpdateMenuIcons() {
    if (wxMenuBar* bar = GetMenuBar(); bar && bar->GetMenuCount() > 0)
        RefreshMenuIcons(bar->GetMenu(0), ToolbarSetting(), std::begin(kMenuIcons), std::end(kMenuIcons));
}

bool EditClipDlg::LoadClip(std::int32_t id, CHFrame* tab) {
    return LoadClip(id, MakeEditClipOwner(tab));
}

bool EditClipDlg::LoadClip(std::int32_t id, std::unique_ptr<EditClipOwner> newOwner) {
    // The owner and id are set before the clip is read, so a failed load still leaves the
    // destructor able to deregister; RemoveOpenEditor then finds no entry for this frame.
    owner = std::move(newOwner);
    clipId = id;
    MyDataProvider* provider = owner ? owner->GetProvider() : nullptr;
    clip = provider ? provider->GetMCContentDataFromDB(id, true) : nullptr;
    if (!clip)
        return false;
    FillText();
    return true;
}

void EditClipDlg::FillText() {
    // Every view is hidden and the rich-text box cleared first, so loading a clip of another type
    // leaves nothing of the previous one.
    editable = false;
    pRTF->Hide();
    pRTF->pText->Clear();
    pText->Hide();
    pFiles->Hide();
    pPictureScroller->Hide();
    pInvert->Hide();

    pTitle->ChangeValue(clip->title);
    SetTitle(qm::history::EditorWindowTitle(wxTheApp->GetAppName(), clip->title));

    switch (clip->type) {
    case ClipTypeText:
    // HTML is edited as its plain Unicode text in the plain box.
    case ClipTypeHtml:
        pText->Show();
        editable = true;
        pText->ChangeValue(qm::history::ClipUnicodeText(*clip));
        break;
    case ClipTypeRichText: {
        pRTF->Show();
        editable = true;
        // Without an RTF format, the rich-text box falls back to the clip's plain text.
        if (const std::optional<wxString> rtf = qm::history::ClipRtfText(*clip)) {
            LoadRTF(pRTF->pText, *rtf);
            pRTF->UpdateToolbarButtons();
        } else {
            pRTF->pText->ChangeValue(qm::history::ClipUnicodeText(*clip));
        }
        const bool invert = ReadBool(kInvertKey, false);
        pInvert->SetValue(invert);
        pInvert->Show();
        if (invert)
            InvertRTFBackground(true);
        break;
    }
    case ClipTypeFiles:
        pFiles->Show();
        pFiles->ChangeValue(qm::history::ClipFileListText(*clip));
        break;
    case ClipTypeImage: {
        pPictureScroller->Show();
        picture = GetBitmapFromContent(clip);
        // A picture 8001 pixels or more on a side is replaced by an empty bitmap, which shows as
        // nothing.
        if (picture.IsOk() && qm::history::IsPictureTooLarge(picture.GetSize()))
            picture = wxBitmap();
        // A posted checkbox event makes OnActualSizeClick run after this call returns, applying
        // the stored actual-size choice once the layout below is done.
        wxCommandEvent click(wxEVT_CHECKBOX, ID_EDIT_ACTUAL_SIZE);
        click.SetEventObject(pActualSize);
        wxPostEvent(this, click);
        break;
    }
    case ClipTypeOther:
        pFiles->Show();
        // Other data shows its stored description in the read-only box.
        pFiles->ChangeValue(clip->description);
        break;
    default:
        wxFAIL_MSG("what type???");
        pFiles->Show();
        pFiles->Clear();
        break;
    }

    pPanel->Layout();
    MyDataProvider* provider = owner ? owner->GetProvider() : nullptr;
    const wxString tags = provider ? provider->GetClipTags(clipId) : wxString();
    // The tags come from the provider; without one, the labels line is left out.
    pInfo->ChangeValue(qm::history::BuildClipInfoText(*clip, tags, editable));
}

SaveEnabling EditClipDlg::CurrentEnabling() const {
    // The text checked is the rich editor's when it is shown, else the plain box's; for
    // non-editable clips GetSaveEnabling ignores it.
    const bool rich = pRTF->IsShown();
    const wxString text = rich ? pRTF->pText->GetValue() : pText->GetValue();
    return qm::history::GetSaveEnabling(pTitle->GetValue(), editable, rich, text);
}

void EditClipDlg::StoreEdit(const std::shared_ptr<MCContentData>& edited) {
    MyDataProvider* provider = owner ? owner->GetProvider() : nullptr;
    if (!provider || !provider->UpdateDataForEditClip(edited, owner->GetDuplicateCheck()))
        return; // the provider has logged it; the edits stay in the window
    // Only after a successful store does the window adopt the edit, update the tree item's title
    // and type, and close.
    clip = edited;
    owner->UpdateClipItem(clipId, edited->title, edited->type);
    Destroy();
}

void EditClipDlg::OnSave(wxCommandEvent& event) {
    if (!clip || !CurrentEnabling().save)
        return;
    // A clip that cannot be edited only has its title stored, through the same checks as Save
    // title.
    if (!editable) {
        OnSaveTitle(event);
        return;
    }
    auto edited = std::make_shared<MCContentData>(*clip);
    const bool plain = pText->IsShown();
    if (plain) {
        qm::history::ApplyTextEdit(*edited, pTitle->GetValue(), pText->GetValue(), std::nullopt);
    } else {
        // The RTF comes from SaveRTF while the control holds RTF, else from GetText(false); the
        // description and Unicode text come from GetText(true).
        const wxString rtf = pRTF->isRTF ? SaveRTF(pRTF->pText, false) : pRTF->GetText(false);
        qm::history::ApplyTextEdit(*edited, pTitle->GetValue(), pRTF->GetText(true), rtf);
    }
    StoreEdit(edited);
}

void EditClipDlg::OnSaveAsPlainText(wxCommandEvent&) {
    if (!clip || !CurrentEnabling().saveAsPlainText)
        return;
    auto edited = std::make_shared<MCContentData>(*clip);
    // The rich editor's text is stored without RTF, so the clip becomes a plain text clip.
    qm::history::ApplyTextEdit(*edited, pTitle->GetValue(), pRTF->GetText(true), std::nullopt);
    StoreEdit(edited);
}

void EditClipDlg::OnSaveTitle(wxCommandEvent&) {
    if (!clip || !CurrentEnabling().saveTitle)
        return;
    MyDataProvider* provider = owner ? owner->GetProvider() : nullptr;
    const wxString title = pTitle->GetValue();
    // Only the title changes in the database; a failed update keeps the window open.
    if (!provider || !provider->SetClipTitle(clipId, title))
        return;
    clip->title = title;
    owner->UpdateClipItem(clipId, title, std::nullopt);
    Destroy();
}

void EditClipDlg::OnCancel(wxCommandEvent&) {
    // Destroying the frame runs the destructor, which saves the layout and deregisters the editor.
    Destroy();
}

void EditClipDlg::OnUpdateSave(wxUpdateUIEvent& event) {
    // Update-UI events re-evaluate the rules repeatedly, so the menu items and Save button follow
    // the current title and text.
    event.Enable(clip && CurrentEnabling().save);
}

void EditClipDlg::OnUpdateSaveAsPlainText(wxUpdateUIEvent& event) {
    event.Enable(clip && CurrentEnabling().saveAsPlainText);
}

void EditClipDlg::OnUpdateSaveTitle(wxUpdateUIEvent& event) {
    event.Enable(clip && CurrentEnabling().saveTitle);
}

void EditClipDlg::OnCharHook(wxKeyEvent& event) {
    // A focused multi-line box would take Ctrl+Enter as a line break before the menu's accelerator sees it.
    const int key = event.GetKeyCode();
    int command = wxID_NONE;
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        // Modifiers must match exactly: Ctrl+Shift+Enter saves as plain text, while
        // Ctrl+Alt+Shift+Enter matches nothing and is passed on.
        switch (event.GetModifiers()) {
        case wxMOD_CONTROL:
            command = wxID_SAVE;
            break;
        case wxMOD_CONTROL | wxMOD_SHIFT:
            command = ID_EDIT_SAVE_AS_PLAIN_TEXT;
            break;
        case wxMOD_CONTROL | wxMOD_ALT:
            command = ID_EDIT_SAVE_TITLE;
            break;
        default:
            break;
        }
    } else if (key == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
        command = wxID_CANCEL;
    }
    if (command == wxID_NONE) {
        event.Skip();
        return;
    }
    wxCommandEvent menu(wxEVT_MENU, command);
    menu.SetEventObject(this);
    // Processed as a menu command on this frame, so the same handlers and their enabling checks
    // run as for the menu.
    ProcessWindowEvent(menu);
}

void EditClipDlg::OnActualSizeClick(wxCommandEvent&) {
    const bool actual = pActualSize->GetValue();
    WriteBool(kActualSizeKey, actual);
    // Fit mode hides the scrollbars and scales the picture down to the visible area.
    if (!actual) {
        pPictureScroller->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_NEVER);
        FitImage();
        return;
    }
    pPictureScroller->ShowScrollbars(wxSHOW_SB_DEFAULT, wxSHOW_SB_DEFAULT);
    pPicture->SetBitmap(picture);
    const double scale = GetMainFrameScale();
    const int width = picture.IsOk() ? picture.GetWidth() : 0;
    const int height = picture.IsOk() ? picture.GetHeight() : 0;
    // The extra 100 scaled pixels leave room for the checkbox and margins. Example: an 800x600
    // picture at scale 1.5 gives a virtual size of 800x750.
    pPictureScroller->SetVirtualSize(width, height + static_cast<int>(100 * scale));
    pPanel->Layout();
}

void EditClipDlg::FitImage() {
    if (pActualSize->GetValue() || !picture.IsOk())
        return;
    const wxSize client = pPictureScroller->GetClientSize();
    const double scale = GetMainFrameScale();
    // The scrollbar widths and 50 scaled pixels are held back for the checkbox and margins.
    // Example: client 1000x800, scrollbars of 15, scale 1 give 985x735.
    const wxSize available(client.x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this),
                           client.y -
                               static_cast<int>(50 * scale + wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this)));
    const wxSize fitted = qm::history::FitPictureSize(picture.GetSize(), available);
    // An unscaled fit uses the bitmap as is; otherwise a high-quality scaled copy is shown while
    // `picture` keeps the original.
    if (fitted == picture.GetSize())
        pPicture->SetBitmap(picture);
    else
        pPicture->SetBitmap(wxBitmap(picture.ConvertToImage().Scale(fitted.x, fitted.y, wxIMAGE_QUALITY_HIGH)));
    pPanel->Layout();
}

void EditClipDlg::OnShow(wxShowEvent& event) {
    event.Skip();
    if (event.IsShown() && !placementWatched) {
        placementWatched = true;
        // Only a move within one second of the first show counts as the window manager's
        // placement.
        placementDeadline = wxGetLocalTimeMillis() + 1000;
    }
}

void EditClipDlg::OnMove(wxMoveEvent& event) {
    event.Skip();
    // A window manager may place a new frame where it likes: the first move after the first show is its placement,
    // undone here. The size is given too: while the frame is being mapped the toolkit may hold a passing size.
    if (placementDeadline == 0)
        return;
    const bool inTime = wxGetLocalTimeMillis() < placementDeadline;
    // The deadline is cleared at the first move, so later moves made by the user are not undone.
    placementDeadline = 0;
    if (inTime && GetPosition() != placement.GetPosition())
        SetSize(placement);
}

void EditClipDlg::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (!clip || clip->type != ClipTypeImage)
        return;
    // Fitting waits until the resize is done, so the scroller's client size is the new one; in
    // actual-size mode only a repaint is needed.
    if (!pActualSize->GetValue())
        CallAfter(&EditClipDlg::FitImage);
    else
        pPictureScroller->Refresh();
}

void EditClipDlg::OnInvertBackgroundClick(wxCommandEvent&) {
    const bool invert = pInvert->GetValue();
    WriteBool(kInvertKey, invert);
    InvertRTFBackground(invert);
}

void EditClipDlg::InvertRTFBackground(bool invert) {
    wxColour colour = rtfBackground;
    // The inverted background contrasts with the system appearance: light grey on a dark theme,
    // near black on a light one.
    if (invert)
        colour = wxSystemSettings::GetAppearance().IsDark() ? wxColour(240, 240, 240) : wxColour(32, 32, 32);
    pRTF->pText->SetBackgroundColour(colour);
    pRTF->pText->Refresh();
}

bool EditClipDlg::Show(bool show) {
    if (show)
        PrepareFirstLayout(this);
    return wxFrame::Show(show);
}
