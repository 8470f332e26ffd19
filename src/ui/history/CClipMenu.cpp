#include "ui/history/CClipMenu.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "core/clip/MCContentDataBase.h"
#include "core/history/MyDataProvider.h"
#include "core/snippets/SNDataBase.h"
#include "core/snippets/SNDataProvider.h"
#include "platform/api/Platform.h"
#include "platform/api/UiToolkit.h"
#include "platform/api/Windows.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/PopupMenuAnchor.h"
#include "utility/Utilities.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/time.h>
#include <wx/utils.h>

using qm::history::ClipMenuIcon;

wxIMPLEMENT_DYNAMIC_CLASS(MyMenu, wxMenu);

wxBEGIN_EVENT_TABLE(MyMenu, wxMenu) wxEND_EVENT_TABLE()

    // clang-format off
wxBEGIN_EVENT_TABLE(CClipMenu, wxFrame)
    EVT_MENU(wxID_ANY, CClipMenu::OnProcessMenu)
wxEND_EVENT_TABLE()
    // clang-format on

    namespace {

    constexpr int kPasteDelayMs = 100;

    qm::platform::Windows* PlatformWindows() {
        qm::platform::Platform* platform = qm::platform::PeekPlatform();
        return platform ? platform->GetWindows() : nullptr;
    }

    // The anchor of an earlier popup is shown at the point and waited for until the X server has it there. The shared
    // popup helper checks the place the toolkit last heard of, which on a second popup can still be the window
    // manager's first placement: the menu then opened relative to a window that moved meanwhile.
    void PlaceAnchorAt(const wxPoint& point) {
        wxFrame* anchor = GetPopupMenuAnchor();
        if (!anchor)
            return; // the first popup places a new anchor itself
        anchor->SetSize(point.x, point.y, 1, 1);
        anchor->Show();
        // Asked anew whenever the server has it elsewhere (the toolkit skips a move to where it believes the window is
        // already), until it has stayed at the point for a few rounds: the window manager places a mapped window late.
        const wxLongLong end = wxGetLocalTimeMillis() + 500;
        int steady = 0;
        while (steady < 5 && wxGetLocalTimeMillis() < end) {
            if (anchor->ClientToScreen(wxPoint(0, 0)) == point) {
                ++steady;
            } else {
                steady = 0;
                anchor->Move(point + wxPoint(1, 0));
                anchor->Move(point);
            }
            if (wxTheApp)
                wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
    }

    // Waits with the program's events running: we may own the clipboard the target is about to read.
    void PauseWithEvents(int ms) {
        const wxLongLong end = wxGetLocalTimeMillis() + ms;
        while (wxGetLocalTimeMillis() < end) {
            if (wxTheApp)
                wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
    }

} // namespace

CClipMenu::CClipMenu(ClipMenuHost* host)
    : wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, "frame"), host(host) {
    CreateImageList();
}

CClipMenu::~CClipMenu() {
    delete pImageList;
    pImageList = nullptr;
    delete pMenu;
    pMenu = nullptr;
}

void CClipMenu::CreateImageList() {
    pImageList = new wxImageList(16, 16);
    for (const char* name : qm::history::kClipMenuPngNames) {
        wxImage image =
            LoadImageFromZip(ResourceArchiveUrl, wxString("icons/cliptype/") + name + ".png", wxBITMAP_TYPE_PNG);
        if (!image.IsOk())
            image = wxImage(16, 16, true); // keeps the indices in step; the item then shows an empty square
        if (image.GetWidth() != 16 || image.GetHeight() != 16)
            image.Rescale(16, 16, wxIMAGE_QUALITY_HIGH);
        if (!image.HasAlpha() && !image.HasMask())
            image.InitAlpha();
        pImageList->Add(wxBitmap(image));
    }
}

wxBitmapBundle CClipMenu::ItemBitmap(const ClipMenuIcon& icon) const {
    if (IsFluentToolbarSetting(static_cast<int>(qm::GetLiveOptions().ToolbarSettings2)))
        return GetClipTypeIcon(icon.fluentKind);
    if (pImageList && icon.pngIndex >= 0 && icon.pngIndex < pImageList->GetImageCount())
        return wxBitmapBundle(pImageList->GetBitmap(icon.pngIndex));
    return wxBitmapBundle();
}

wxMenu* CClipMenu::NewMenu() {
    return new MyMenu;
}

int CClipMenu::GetItemCount(wxMenu* menu) {
    return menu ? static_cast<int>(menu->GetMenuItemCount()) : 0;
}

void CClipMenu::AppendItem(wxMenu* menu, int id, const wxString& label, const wxString& help,
                           const ClipMenuIcon& icon) {
    auto* item = new wxMenuItem(menu, id, label, help);
    // GTK shows a picture only when it is there before the item joins the menu.
    if (const wxBitmapBundle bitmap = ItemBitmap(icon); bitmap.IsOk())
        item->SetBitmap(bitmap);
    menu->Append(item);
}

void CClipMenu::AppendSubMenu(wxMenu* menu, wxMenu* submenu, const wxString& label,
                              const std::optional<ClipMenuIcon>& icon) {
    auto* item = new wxMenuItem(menu, wxID_ANY, label, wxString(), wxITEM_NORMAL, submenu);
    if (icon)
        if (const wxBitmapBundle bitmap = ItemBitmap(*icon); bitmap.IsOk())
            item->SetBitmap(bitmap);
    menu->Append(item);
}

void CClipMenu::AppendSeparator(wxMenu* menu) {
    menu->AppendSeparator();
}

void CClipMenu::AddClipMenuItem(int clipId, int type, const wxString& title) {
    builder.AddClipMenuItem(clipId, type, title);
}

wxMenu* CClipMenu::AddSnippetMenuItem(wxMenu* menu, int id, int type, const wxString& name, const wxString& tabPath) {
    return builder.AddSnippetMenuItem(menu, id, type, name, tabPath);
}

void CClipMenu::BuildClipMenu() {
    // GTK leaves menu pictures out unless its menu-images setting is on.
    if (qm::platform::Platform* platform = qm::platform::PeekPlatform())
        if (qm::platform::UiToolkit* toolkit = platform->GetUiToolkit())
            toolkit->SetMenuImagesShown(true);
    delete pMenu;
    pMenu = nullptr;
    const qm::LiveOptions& live = qm::GetLiveOptions();
    qm::history::ClipMenuOptions options;
    options.countHistoryItems = live.MenuCountCHItem;
    options.snippetsMode = live.MenuSnippetsMode;
    options.shortcutList = live.ShortcutList;
    MyDataProvider* history = host ? host->GetHistoryProvider() : nullptr;
    auto fillHistory = [history](ClipMenuSink& sink, int count) {
        if (history && history->IsOpen())
            history->FillClipMenu(sink, count);
    };
    const std::vector<qm::history::SnippetsMenuTab> tabs =
        host ? host->GetSnippetsTabs() : std::vector<qm::history::SnippetsMenuTab>();
    pMenu = static_cast<MyMenu*>(builder.Build(options, fillHistory, tabs));
}

void CClipMenu::ShowClipMenu() {
    if (IsShowing)
        return;
    IsShowing = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{IsShowing};

    BuildClipMenu();
    qm::platform::Windows* windows = PlatformWindows();
    hForegroundBeforeMenu = windows ? windows->GetForegroundWindow() : 0;

    const wxPoint caret = host ? host->GetCaretPosition() : wxGetMousePosition();
    Move(caret);
    int display = wxDisplay::GetFromPoint(caret);
    if (display == wxNOT_FOUND)
        display = 0;
    const wxRect screen = wxDisplay(static_cast<unsigned>(display)).GetGeometry();
    lastPopupPoint = qm::history::ClipMenuScreenPoint(caret, qm::GetLiveOptions().MenuShowPosition, screen, GetSize());
    // A popup without items could leave the toolkit waiting for a menu that never appears.
    if (pMenu->GetMenuItemCount() == 0)
        return;
    PlaceAnchorAt(lastPopupPoint);
    // The anchor shows a tiny window of ours at the point for the popup; the command comes back to this frame.
    PopupMenuAtScreenPoint(*pMenu, lastPopupPoint, this);
}

void CClipMenu::ReturnForeground() {
    qm::platform::Windows* windows = PlatformWindows();
    if (windows && hForegroundBeforeMenu != 0 && windows->GetForegroundWindow() != hForegroundBeforeMenu)
        windows->ActivateWindow(hForegroundBeforeMenu);
    PauseWithEvents(kPasteDelayMs);
}

void CClipMenu::OnProcessMenu(wxCommandEvent& event) {
    wxMenuItem* item = pMenu ? pMenu->FindItem(event.GetId()) : nullptr;
    const wxString help = item ? item->GetHelp() : wxString();
    if (help.empty()) {
        wxLogDebug("empty help id????");
        return;
    }
    if (help[0] == 'S') {
        PasteSnippets(help);
        return;
    }
    const std::optional<qm::history::ClipMenuChoice> choice = qm::history::ParseClipMenuHelp(help);
    if (!choice || !host)
        return;
    ReturnForeground();
    MyDataProvider* history = host->GetHistoryProvider();
    if (!history || !history->IsOpen())
        return;
    if (std::shared_ptr<MCContentDataBase> content = history->GetClipboardContentDataBase(choice->id, false))
        host->PasteClip(content);
}

void CClipMenu::PasteSnippets(const wxString& help) {
    ReturnForeground();
    const std::optional<qm::history::ClipMenuChoice> choice = qm::history::ParseClipMenuHelp(help);
    if (!choice || !choice->snippet || !host)
        return;
    SNDataProvider* provider = host->FindSnippetsProvider(choice->tabPath);
    if (!provider) {
        wxLogDebug("p && p->ftype == MyTabFrameBase::MFB_SN");
        return;
    }
    if (std::shared_ptr<SNDataBase> snippet = provider->GetSnippetData(choice->id))
        host->PasteSnippet(choice->tabPath, snippet);
}
