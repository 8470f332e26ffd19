// What the history tab does when it becomes the current page, how it dresses its menus and toolbar, and how the
// preview popup beside the main window follows the list. Written as functions and a small driver that the tab
// frame calls; the main window's services come in through PreviewHost.
#pragma once

#include "ui/kit/FluentIcons.h"

#include <wx/bmpbndl.h>
#include <wx/string.h>
#include <wx/timer.h>
#include <wx/treebase.h>

#include <cstdint>
#include <functional>
#include <vector>

class CHTreeCtrl;
class MyDataProvider;
class wxFrame;
class wxMenu;
class wxMenuBar;
class wxTextCtrl;
class wxToolBar;
class HistoryPreview;
class wxMenuItem;
struct ClipPreviewData;

namespace qm {
struct LiveOptions;
}

// Timer id of the preview delay.
inline constexpr int TIMER_ID_CH_TOOLTIP = 11003;

// The main window as the preview sees it.
struct PreviewHost {
    // Our main window is the desktop's foreground window.
    std::function<bool()> isForeground;
    // The main window's outer rectangle on screen.
    std::function<wxRect()> mainWindowRect;
    std::function<void(const ClipPreviewData&, int x, int y, int altX)> showPreviewTip;
    std::function<void()> hidePreviewTip;
};

// The history tab's menu icon table (command id, icon name, on the holding submenu).
const MenuIconEntry* HistoryMenuIconsBegin();
const MenuIconEntry* HistoryMenuIconsEnd();

// The menus the tab dresses with icons.
struct HistoryMenus {
    wxMenuBar* menuBar = nullptr;
    wxMenu* itemMenu = nullptr;
    wxMenu* smartCaptureMenu = nullptr;
    wxMenuItem* removeLabelItem = nullptr;
    // Each open clip editor updates its own menu icons.
    std::function<void()> updateEditors;
};

// Sets every icon of the tab's menus for the toolbar setting ("/Options/ToolbarSettings2").
void UpdateHistoryMenuIcons(const HistoryMenus& menus, int toolbarSetting);

// Archive member of an older-look toolbar picture: "icons/" + name + ("" at 16 px, "_<size>" otherwise) + ".png".
wxString ToolbarPngPath(const wxString& name, int size);
// A toolbar picture: the Fluent icon at the setting's size, or the older PNG from the resource archive.
wxBitmapBundle GetToolbarBitmap(const wxString& name, int toolbarSetting);

// The main window's title while the tab is current: "<base> (<tab title> : <view name>)".
wxString MakeHistoryWindowTitle(const wxString& baseCaption, const wxString& tabTitle, const wxString& viewName);
// The tab shows the focused clip's preview when it becomes current: both preview options are on.
bool ShowsPreviewOnActivation(const qm::LiveOptions& options);

// What the tab hands over when it becomes, or stops being, the current page.
struct HistoryActivation {
    wxFrame* mainFrame = nullptr;
    wxMenuBar* menuBar = nullptr;
    wxToolBar* toolBar = nullptr;
    wxTextCtrl* searchText = nullptr;
    std::function<void()> setFocusToTree;
    wxString baseCaption; // the caption the main window was created with
    wxString tabTitle;
    wxString viewName;
};

// Becoming current: the tab's menu bar, its toolbar shown, the search text selected, the focus in the list, the
// focused clip's preview after the page switch (both preview options on) and the window title. Stopping being
// current hides the preview; the next page installs its own menu bar and toolbar.
void ActivateHistoryPanel(const HistoryActivation& tab, bool activate, HistoryPreview& preview);

// Fonts, colours, row height and images of the list after an interface change.
void ApplyHistoryTreeAppearance(CHTreeCtrl& tree);

// The preview popup of the list's clips: the preview of an item or the focused clip, and its refresh after commands
// changed clips. The tab's selection handler and its tooltip timer decide when.
class HistoryPreview : public wxEvtHandler {
public:
    HistoryPreview(CHTreeCtrl& tree, std::function<MyDataProvider*()> provider, PreviewHost host);
    ~HistoryPreview() override;

    // Shows the item's preview beside the main window: only while our main window is in front and the list is
    // shown; hidden for an item without a clip, a clip that cannot be read or a picture that cannot be made.
    void ShowItemTooltip(const wxTreeItemId& item);
    void ShowTooltipForCurrentItem();
    // After commands changed clips: a shown preview of one of them is made again.
    void RefreshTooltipIfAffected(const std::vector<std::int32_t>& ids);
    // Hides the popup.
    void Hide();

private:
    CHTreeCtrl& tree;
    std::function<MyDataProvider*()> provider;
    PreviewHost host;
};
