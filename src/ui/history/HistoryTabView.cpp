/*
 * Holds the history tab's view helpers: the menu icon table and its refresh, toolbar bitmaps, the
 * window title, activating the tab's menu bar and toolbar, the tree's theme appearance, and the
 * preview popup for the focused clip. HistoryPreview works only through its tree, a provider
 * callback and PreviewHost callbacks. It therefore works the same with or without a main window.
 * It loads a clip's preview data (and the bitmap for image clips) from the provider and places the
 * popup beside the main window's rectangle.
 */
#include "ui/history/HistoryTabView.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "core/clip/MCContentData.h"
#include "core/history/ClipPreviewData.h"
#include "core/history/MyDataProvider.h"
#include "ui/history/CHTreeCtrl.h"
#include "ui/kit/ThemePalette.h"
#include "utility/ClipBitmap.h"
#include "utility/Utilities.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <iterator>

namespace {

// Pairs command ids with icon names; RefreshMenuIcons receives the table as the begin/end range
// returned below. Some ids appear twice with different flags.
const MenuIconEntry kHistoryMenuIcons[] = {
    {11007, "paste_clipboard", false, false},
    {11008, "copy_clipboard", false, false},
    {11346, "typein", false, false},
    {11011, "rename", false, false},
    {11012, "delete", false, false},
    {5022, "options", false, false},
    {11341, "lock", false, false},
    {10123, "lock", false, false},
    {5006, "power-off_red", false, false},
    {11021, "save", false, false},
    {10107, "hide", false, false},
    {11028, "starred", false, false},
    {11029, "unstarred", false, false},
    {11339, "snippet_text", false, false},
    {11340, "snippet_rtf", false, false},
    {11338, "snippet_clip", false, false},
    {11009, "plain_paste", false, false},
    {11010, "plain_copy", false, false},
    {11022, "multiple_paste", false, false},
    {11024, "link", false, false},
    {11023, "browser", false, false},
    {11132, "labels", false, false},
    {11022, "advanced", true, false},
    {11339, "create_snippet", true, false},
    {10109, "quick_options", true, false},
};

// GTK shows a picture set on an item already in a menu only once the item is inserted anew.
void SetShownBitmap(wxMenuItem* item, const wxBitmapBundle& bitmap) {
    // An item that is not in a menu just takes the bitmap. An item that is in a menu is removed
    // and inserted again at its old position.
    wxMenu* menu = item ? item->GetMenu() : nullptr;
    if (!menu) {
        if (item)
            item->SetBitmap(bitmap);
        return;
    }
    const auto& items = menu->GetMenuItems();
    const auto it = std::find(items.begin(), items.end(), item);
    // An item that its own menu does not list is left untouched.
    if (it == items.end())
        return;
    const size_t pos = static_cast<size_t>(std::distance(items.begin(), it));
    // The enabled state is saved before removal and applied again after insertion, so the item
    // keeps the state it had.
    const bool enabled = item->IsEnabled();
    menu->Remove(item);
    item->SetBitmap(bitmap);
    menu->Insert(pos, item);
    item->Enable(enabled);
}

} // namespace

const MenuIconEntry* HistoryMenuIconsBegin() {
    return std::begin(kHistoryMenuIcons);
}
const MenuIconEntry* HistoryMenuIconsEnd() {
    return std::end(kHistoryMenuIcons);
}

// Refreshes every menu-bar menu (general icons and then the Help menu's icons), then the item and
// Smart Capture menus, then the "Remove label" item, and finally lets the editors update. A null
// menu bar, a null remove-label item or an empty updateEditors is skipped.
void UpdateHistoryMenuIcons(const HistoryMenus& menus, int toolbarSetting) {
    if (menus.menuBar) {
        for (size_t i = 0; i < menus.menuBar->GetMenuCount(); ++i) {
            wxMenu* menu = menus.menuBar->GetMenu(i);
            RefreshMenuIcons(menu, toolbarSetting, HistoryMenuIconsBegin(), HistoryMenuIconsEnd());
            UpdateHelpMenuIcons(menu, toolbarSetting);
        }
    }
    for (wxMenu* menu : {menus.itemMenu, menus.smartCaptureMenu})
        RefreshMenuIcons(menu, toolbarSetting, HistoryMenuIconsBegin(), HistoryMenuIconsEnd());
    if (menus.removeLabelItem)
        SetShownBitmap(menus.removeLabelItem, ToolbarIcons::GetMenuBitmap("remove_label", toolbarSetting, false));
    if (menus.updateEditors)
        menus.updateEditors();
}

wxString ToolbarPngPath(const wxString& name, int size) {
    return ToolbarIcons::OlderPicturePath(name, size);
}

wxBitmapBundle GetToolbarBitmap(const wxString& name, int toolbarSetting) {
    return ToolbarIcons::GetToolBitmap(name, toolbarSetting, GetToolbarIconSize(toolbarSetting));
}

// For example, base "Quillmere", tab "History" and view "All" give "Quillmere (History : All)".
wxString MakeHistoryWindowTitle(const wxString& baseCaption, const wxString& tabTitle, const wxString& viewName) {
    return wxString::Format("%s (%s)", baseCaption, tabTitle + " : " + viewName);
}

bool ShowsPreviewOnActivation(const qm::LiveOptions& options) {
    return options.AutomaticallyShowTooltipWhenOpen && options.ShowTooltipInMainWindow;
}

// Deactivation only hides the preview. Activation installs this tab's menu bar, shows its toolbar,
// selects the search text, focuses the tree and sets the title last, skipping any part that is
// null. The queued preview call captures preview by reference, so the HistoryPreview has to exist
// when it runs.
void ActivateHistoryPanel(const HistoryActivation& tab, bool activate, HistoryPreview& preview) {
    if (!activate) {
        preview.Hide();
        return;
    }
    if (tab.mainFrame)
        tab.mainFrame->SetMenuBar(tab.menuBar);
    if (tab.toolBar)
        tab.toolBar->Show();
    if (tab.searchText)
        tab.searchText->SelectAll();
    if (tab.setFocusToTree)
        tab.setFocusToTree();
    // After the page switch has completed.
    if (ShowsPreviewOnActivation(qm::GetLiveOptions()))
        preview.CallAfter([&preview] { preview.ShowTooltipForCurrentItem(); });
    if (tab.mainFrame)
        tab.mainFrame->SetTitle(MakeHistoryWindowTitle(tab.baseCaption, tab.tabTitle, tab.viewName));
}

// A row height factor of 16 and a new image list are applied before Refresh, so the tree redraws
// with the theme's font and colours.
void ApplyHistoryTreeAppearance(CHTreeCtrl& tree) {
    const ThemePalette& palette = GetThemePalette();
    tree.SetFont(GetInterfaceFont());
    tree.SetRowHeightFactor(16);
    tree.SetBackgroundColour(palette.controlBackground);
    tree.SetForegroundColour(palette.textColour);
    tree.CreateImageList();
    tree.Refresh();
}

// ---- The preview ----

HistoryPreview::HistoryPreview(CHTreeCtrl& tree, std::function<MyDataProvider*()> provider, PreviewHost host)
    : tree(tree), provider(std::move(provider)), host(std::move(host)) {}

HistoryPreview::~HistoryPreview() = default;

void HistoryPreview::Hide() {
    if (host.hidePreviewTip)
        host.hidePreviewTip();
}

// Nothing changes when there is no foreground callback, the main window is not in front, or the
// tree is not on screen. The popup is hidden when there is no item data, the id is 0, there is no
// provider, the preview lookup fails, or an image clip gives no usable bitmap.
void HistoryPreview::ShowItemTooltip(const wxTreeItemId& item) {
    if (!host.isForeground || !host.isForeground() || !tree.IsShownOnScreen())
        return; // an open preview stays as it is
    const CHTreeCtrl::MyItemData* data = tree.GetMyItemData(item);
    MyDataProvider* source = provider ? provider() : nullptr;
    if (!data || data->id == 0 || !source) {
        Hide();
        return;
    }
    ClipPreviewData preview;
    if (!source->GetClipPreviewData(data->id, preview)) {
        Hide();
        return;
    }
    if (data->type == ClipTypeImage) {
        const auto clip = source->GetMCContentDataFromDB(data->id, true);
        const wxBitmap bitmap = clip ? GetBitmapFromContent(clip) : wxBitmap();
        if (!bitmap.IsOk()) {
            Hide();
            return;
        }
        preview.image = std::make_shared<const wxBitmap>(bitmap);
        preview.hasImage = true;
    }
    // The popup's x is one pixel past the main window's right edge and its y is the tree's top on
    // screen. altX, two pixels left of the window, is passed as well. Without a rectangle callback
    // the empty rect gives x = 1 and altX = -2.
    const wxRect main = host.mainWindowRect ? host.mainWindowRect() : wxRect();
    if (host.showPreviewTip)
        host.showPreviewTip(preview, main.x + main.width + 1, tree.GetScreenPosition().y, main.x - 2);
}

void HistoryPreview::ShowTooltipForCurrentItem() {
    ShowItemTooltip(tree.GetFocusedItem());
}

// Shows the preview again only when the main-window preview option is on and the focused clip's id
// is among `ids`. For example, ids {4, 9} with clip 9 focused refreshes it, while clip 5 focused
// does nothing.
void HistoryPreview::RefreshTooltipIfAffected(const std::vector<std::int32_t>& ids) {
    if (!qm::GetLiveOptions().ShowTooltipInMainWindow)
        return;
    const wxTreeItemId focused = tree.GetFocusedItem();
    const CHTreeCtrl::MyItemData* data = tree.GetMyItemData(focused);
    if (data && std::find(ids.begin(), ids.end(), data->id) != ids.end())
        ShowTooltipForCurrentItem();
}
