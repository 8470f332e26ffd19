// The history tab's menu bar, item menu, Smart Capture menu and toolbar; the label entries that follow the
// database's label list with their enabling rules; starring, labelling and the star menu.
#include "ui/history/CHFrame.h"

#include "core/LiveOptions.h"
#include "core/history/MyDataProvider.h"
#include "ui/history/CHFrameParts.h"
#include "ui/history/CHTreeCtrl.h"
#include "ui/history/HistoryMenuRules.h"
#include "ui/history/HistoryPasteHost.h"
#include "ui/history/HistoryTabView.h"
#include "ui/history/ManageTagDlg.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/FluentToolTip.h"
#include "ui/kit/MenuKeyHints.h"

#include <wx/config.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

using namespace qm::history;

namespace {

// CreateToolBar builds no toolbar when this setting is 0.
int ToolbarSetting() {
    return static_cast<int>(qm::GetLiveOptions().ToolbarSettings2);
}

// Adds the entries to `menu`; a submenu entry gets a menu of its own. The item that holds `marked` (when given)
// is reported through `markedItem`.
void FillMenu(wxMenu* menu, const MenuSpec& spec, const MenuSpec* marked = nullptr, wxMenuItem** markedItem = nullptr) {
    // The setting is read on each call, so each submenu level reads it again.
    const int setting = ToolbarSetting();
    for (const MenuEntry& entry : spec) {
        const wxString text = MenuEntryText(entry);
        switch (entry.kind) {
        case MenuEntryKind::Separator:
            menu->AppendSeparator();
            break;
        case MenuEntryKind::Submenu: {
            auto* sub = new wxMenu;
            // The submenu is filled before it is appended. marked and markedItem are passed down,
            // so a marked submenu is found at any depth.
            FillMenu(sub, *entry.submenu, marked, markedItem);
            // entry.icon is read as a character string: a nonzero first character means an icon
            // name is given.
            wxMenuItem* item = *entry.icon ? CreateSubMenuItemWithIcon(menu, sub, text, entry.icon, setting)
                                           : menu->AppendSubMenu(sub, text);
            // Specs are matched by address, not by content.
            if (marked && entry.submenu == marked && markedItem)
                *markedItem = item;
            break;
        }
        case MenuEntryKind::Check:
            menu->AppendCheckItem(entry.id, text);
            break;
        case MenuEntryKind::Radio:
            menu->AppendRadioItem(entry.id, text);
            break;
        case MenuEntryKind::Normal:
            if (*entry.icon)
                CreateMenuItemWithIcon(menu, entry.id, text, entry.icon, setting, false);
            else
                menu->Append(entry.id, text);
            break;
        }
    }
}

// The submenu of "Remove label" (a menu spec of its own: the Labels menu's third entry).
const MenuSpec* RemoveLabelSpec() {
    // The first submenu entry of the Labels spec is returned; with none, FillMenu marks nothing.
    for (const MenuEntry& entry : LabelsMenu())
        if (entry.kind == MenuEntryKind::Submenu)
            return entry.submenu;
    return nullptr;
}

// Items are destroyed from the end until keep remain; keep 0 empties the menu. A menu that already
// has keep items or fewer is left alone.
void RemoveItemsAfter(wxMenu* menu, size_t keep) {
    if (!menu)
        return;
    while (menu->GetMenuItemCount() > keep)
        menu->Destroy(menu->FindItemByPosition(menu->GetMenuItemCount() - 1));
}

// The ids follow the selection's order; the tree gives them per item.
std::vector<std::int32_t> SelectedIds(const CHTreeCtrl& tree) {
    std::vector<std::int32_t> ids;
    for (const wxTreeItemId& item : tree.GetSelectedItemsInOrder())
        ids.push_back(tree.GetMyItemId(item));
    return ids;
}

// The label items of the Labels menu: ids from 11133 while they exist.
struct LabelItem {
    int id;
    wxString label;    // without mnemonic and keys
    wxString fullText; // as the menu shows it, with the keys
};
// The scan stops at the first id with no item or at ID_CH_SET_LABEL_LAST, so a gap in the ids ends
// the list.
std::vector<LabelItem> ReadLabelItems(wxMenu* labels) {
    std::vector<LabelItem> items;
    if (!labels)
        return items;
    for (int id = ID_CH_SET_LABEL_FIRST; id <= ID_CH_SET_LABEL_LAST; ++id) {
        wxMenuItem* item = labels->FindItem(id);
        if (!item)
            break;
        items.push_back({id, item->GetItemLabelText(), item->GetItemLabel()});
    }
    return items;
}

} // namespace

// The order of Append sets the menus' positions on the bar. pRemoveLabelItem is pointed at the
// Labels menu's Remove label submenu item. pItemMenu is a second copy of the Clip menu for the
// popup.
void CHFrame::BuildMenuBar() {
    pMenuBar = new wxMenuBar;
    auto* file = new wxMenu;
    FillMenu(file, FileMenu());
    pMenuBar->Append(file, FileMenuTitle());
    auto* clip = new wxMenu;
    FillMenu(clip, ClipMenu());
    pMenuBar->Append(clip, ClipMenuTitle());
    auto* view = new wxMenu;
    FillMenu(view, ViewMenu());
    pMenuBar->Append(view, ViewMenuTitle());
    pLabelsMenu = new wxMenu;
    FillMenu(pLabelsMenu, LabelsMenu(), RemoveLabelSpec(), &pRemoveLabelItem);
    pMenuBar->Append(pLabelsMenu, LabelsMenuTitle());
    auto* help = new wxMenu;
    FillMenu(help, HelpMenu());
    pMenuBar->Append(help, HelpMenuTitle());

    pItemMenu = new wxMenu;
    FillMenu(pItemMenu, ClipMenu());

    pSmartCaptureMenu = new wxMenu;
    wxString star = _("&Add star");
    // The mnemonic marker is stripped so that "1" becomes the mnemonic. For example, "&Add star"
    // becomes "&1  Add star".
    star.Replace("&", wxString());
    CreateMenuItemWithIcon(pSmartCaptureMenu, ID_CH_ADD_STAR, "&1  " + star, "starred", ToolbarSetting(), false);
    // The star item and this separator are the two fixed items that BuildLabelMenus keeps when it
    // rebuilds the label entries.
    pSmartCaptureMenu->AppendSeparator();

    // false sets only the labels; the list is not reloaded while the tab is still being built.
    UpdateShowMoreMenuItem(false);
    UpdateShowLessMenuItem(false);
    // The key hints are added once all items exist. The toolbar is made last.
    ShowMenuKeyHints(pMenuBar, MenuKeysOf);
    ShowMenuKeyHints(pItemMenu, MenuKeysOf);
    CreateToolBar();
}

void CHFrame::UpdateShowLessMenuItem(bool refresh) {
    wxConfigBase* config = wxConfigBase::Get(false);
    // Without a config object or key, 100 is used. Get(false) does not create a config object on
    // demand.
    const long count = config ? config->ReadLong("/Options/countLastClipsToShowLess", 100) : 100;
    if (wxMenuItem* item = pMenuBar ? pMenuBar->FindItem(ID_CH_SHOW_LESS) : nullptr)
        SetMenuItemLabelWithHint(item, ShowLessMenuText(count));
    // The list is reloaded only on request, when clipsToShow is nonzero and the stored mode is 1.
    // Mode 1 pairs with this Less item and mode 2 with More.
    if (refresh && clipsToShow != 0 && config && config->ReadLong("/Options/countClipsToShowMode", 1) == 1) {
        clipsToShow = static_cast<std::int32_t>(count);
        RefreshList();
    }
}

void CHFrame::UpdateShowMoreMenuItem(bool refresh) {
    wxConfigBase* config = wxConfigBase::Get(false);
    const long count = config ? config->ReadLong("/Options/countLastClipsToShowMore", 1000) : 1000;
    if (wxMenuItem* item = pMenuBar ? pMenuBar->FindItem(ID_CH_SHOW_MORE) : nullptr)
        SetMenuItemLabelWithHint(item, ShowMoreMenuText(count));
    if (refresh && clipsToShow != 0 && config && config->ReadLong("/Options/countClipsToShowMode", 1) == 2) {
        clipsToShow = static_cast<std::int32_t>(count);
        RefreshList();
    }
}

void CHFrame::CreateToolBar() {
    // The old toolbar is detached from its sizer before it is destroyed, so the sizer keeps no
    // pointer to a destroyed window.
    if (pToolBar) {
        if (wxSizer* sizer = pToolBar->GetContainingSizer())
            sizer->Detach(pToolBar);
        pToolBar->Destroy();
        pToolBar = nullptr;
    }
    const int setting = ToolbarSetting();
    // With setting 0, pToolBar stays null and no toolbar is shown.
    if (setting == 0)
        return;
    // The toolbar belongs to the main window, or to this tab's top-level parent. Without either,
    // none is made.
    wxWindow* parent = GetHistoryPasteHost().GetMainWindow();
    if (!parent)
        parent = wxGetTopLevelParent(this);
    if (!parent)
        return;
    pToolBar = new wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTB_FLAT | wxTB_NODIVIDER | wxTB_HORIZONTAL, "toolbar");
    EnableFluentToolTipsForToolBar(pToolBar);
    const int size = GetToolbarIconSize(setting);
    const bool fluent = IsFluentToolbarSetting(setting);
    if (fluent)
        StyleToolBar(pToolBar, size);
    for (const ToolSpec& tool : HistoryToolbarTools()) {
        // A tool id of 0 marks a separator.
        if (tool.id == 0) {
            pToolBar->AddSeparator();
            continue;
        }
        wxBitmapBundle bitmap = GetToolbarBitmap(tool.icon, setting);
        if (!bitmap.IsOk())
            bitmap = ToolbarIcons::Get(tool.icon, size, false); // no older picture at this size: the Fluent one
        // Fluent settings pass a separate disabled-state bitmap. Other settings pass an empty
        // bundle for wx to derive one.
        pToolBar->AddTool(tool.id, wxString(), bitmap,
                          fluent ? ToolbarIcons::Get(tool.icon, size, true) : wxBitmapBundle(), wxITEM_NORMAL,
                          ToolTooltip(tool), wxString());
    }
    pToolBar->Realize();
    NameToolBarToolsForScreenReaders(pToolBar);
    // The toolbar is built hidden and inserted first in the parent's sizer, stretched across its
    // width.
    pToolBar->Hide();
    if (wxSizer* sizer = parent->GetSizer())
        sizer->Insert(0, pToolBar, 0, wxEXPAND, 0);
}

// Each menu is first cut back to its fixed entries, so repeated calls do not duplicate labels. One
// entry per label is then appended to the Labels, View and Smart Capture menus. The Labels and
// Smart Capture menus share labelsId, so the set-label handler serves both.
void CHFrame::BuildLabelMenus() {
    RemoveItemsAfter(pLabelsMenu, LabelsMenu().size());
    wxMenu* view = nullptr;
    if (pMenuBar) {
        // The View menu is found by its title; if it is missing, view stays null and is skipped.
        const int at = pMenuBar->FindMenu(ViewMenuTitle());
        view = at == wxNOT_FOUND ? nullptr : pMenuBar->GetMenu(static_cast<size_t>(at));
    }
    RemoveItemsAfter(view, ViewMenu().size());
    RemoveItemsAfter(pSmartCaptureMenu, 2);
    // labelList is kept for the handlers, which map menu ids back to label names through it.
    labelList = IsDatabaseOpen() ? pProvider->ReadOptionsString("tags") : wxString();
    for (const LabelMenuEntry& entry : MakeLabelMenuEntries(labelList)) {
        if (pLabelsMenu)
            pLabelsMenu->AppendCheckItem(entry.labelsId, entry.labelsText);
        if (view)
            view->AppendRadioItem(entry.viewId, entry.viewText);
        if (pSmartCaptureMenu)
            pSmartCaptureMenu->Append(entry.labelsId, entry.smartCaptureText);
    }
}

void CHFrame::ManageLabels() {
    HistoryPasteHost& host = GetHistoryPasteHost();
    host.SetModalDialogShown(true);
    {
        // The dialog is scoped, so it is destroyed before the menus are rebuilt. CallAfter defers
        // the rebuild until the current event is done.
        ManageTagDlg dialog(this, ID_MANAGE_TAG_DLG, _("Manage labels"), wxDefaultPosition, wxDefaultSize,
                            wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
        dialog.ShowModal();
    }
    CallAfter([this] { BuildLabelMenus(); });
    host.SetModalDialogShown(false);
}

void CHFrame::ShowItemMenu(const wxPoint& listPoint) {
    if (!pItemMenu || !pLabelsMenu)
        return;
    if (GetHistoryPasteHost().TakeOpenedByMouseHold())
        return; // the release of the button that opened the window
    // listPoint is in list coordinates and is turned into this window's coordinates. A default
    // position, as the keyboard path passes, or a screen point of (-1, -1) centres the menu
    // instead. For example, a 400x300 client area gives (200, 150).
    const wxPoint screen = pTree->ClientToScreen(listPoint);
    wxPoint point = ScreenToClient(screen);
    if (screen == wxPoint(-1, -1) || listPoint == wxDefaultPosition) {
        const wxSize client = GetClientSize();
        point = wxPoint(client.x / 2, client.y / 2);
    }

    // The item menu shows the Labels menu too. A menu lives in one place at a time, and taking it from the menu bar
    // would leave a gap there: the popup gets a copy, which the label handlers use while it is up.
    auto* labels = new wxMenu;
    wxMenuItem* removeLabel = nullptr;
    FillMenu(labels, LabelsMenu(), RemoveLabelSpec(), &removeLabel);
    for (const LabelMenuEntry& entry : MakeLabelMenuEntries(labelList))
        labels->AppendCheckItem(entry.labelsId, entry.labelsText);
    // The copy is wrapped in its own submenu item, with the labels icon when one exists.
    auto* lent = new wxMenuItem(pItemMenu, wxID_ANY, LabelsMenuTitle(), wxString(), wxITEM_NORMAL, labels);
    const wxBitmapBundle icon = ToolbarIcons::GetMenuBitmap("labels", ToolbarSetting(), false);
    if (icon.IsOk())
        lent->SetBitmap(icon);
    // The item goes just before the item menu's last entry.
    pItemMenu->Insert(pItemMenu->GetMenuItemCount() - 1, lent);
    // The bar's pointers are saved and the copy's are swapped in. The label update-UI and handlers
    // then act on the popup's copy while it is open.
    wxMenu* const barLabels = pLabelsMenu;
    wxMenuItem* const barRemoveLabel = pRemoveLabelItem;
    pLabelsMenu = labels;
    pRemoveLabelItem = removeLabel;

    wxWeakRef<CHFrame> self(this);
    // PopupMenu returns only when the menu closes; the handlers run during the call.
    PopupMenu(pItemMenu, point);
    if (!self)
        return; // the program ended while the menu was up
    // The bar's pointers are restored before the copy goes.
    pLabelsMenu = barLabels;
    pRemoveLabelItem = barRemoveLabel;
    // Destroying the item deletes its submenu as well, so pItemMenu holds only the Clip entries
    // until the next popup.
    pItemMenu->Destroy(lent); // with its copy of the Labels menu
}

void CHFrame::ShowStarMenu(const wxTreeItemId& clicked) {
    if (!IsDatabaseOpen() || !clicked.IsOk())
        return;
    std::vector<wxTreeItemId> targets;
    const std::vector<wxTreeItemId> selected = pTree->GetSelectedItemsInOrder();
    // A clicked row that is part of the selection acts for the whole selection; otherwise it acts
    // alone.
    if (pTree->IsSelected(clicked))
        targets = selected;
    else
        targets = {clicked};
    std::vector<std::int32_t> ids;
    std::vector<bool> starred;
    for (const wxTreeItemId& item : targets) {
        ids.push_back(pTree->GetMyItemId(item));
        const CHTreeCtrl::MyItemData* data = pTree->GetMyItemData(item);
        // starred runs parallel to ids. A row without item data counts as not starred.
        starred.push_back(data && data->starred != 0);
    }
    // The labels are read from whatever pLabelsMenu points to now: the bar's menu, or the popup's
    // copy while that is up.
    const std::vector<LabelItem> labelItems = ReadLabelItems(pLabelsMenu);
    std::vector<wxString> labels;
    for (const LabelItem& item : labelItems)
        labels.push_back(item.label);
    // The plan decides whether to star first and whether to show the menu. A failed star ends
    // here.
    const StarMenuPlan plan = PlanStarMenu(starred, labels, pProvider->GetClipTags(ids));
    if (plan.starFirst && !MarkClips(ids, true, wxString()))
        return;
    if (!plan.showMenu)
        return;

    wxMenu menu;
    // The ids start above wxID_HIGHEST. Label i gets removeStarId + 1 + i; with three labels that
    // is +2, +3 and +4.
    const int removeStarId = wxID_HIGHEST + 1;
    CreateMenuItemWithIcon(&menu, removeStarId, _("&Remove star"), "unstarred", ToolbarSetting(), true);
    wxMenuItem* manage = pLabelsMenu ? pLabelsMenu->FindItem(ID_CH_MANAGE_LABELS) : nullptr;
    // The Manage entry reuses the Labels menu's text, with its key hints, when that item is found.
    CreateMenuItemWithIcon(&menu, ID_CH_MANAGE_LABELS, manage ? manage->GetItemLabel() : _("Manage labels"), "labels",
                           ToolbarSetting(), false);
    if (!labelItems.empty())
        menu.AppendSeparator();
    // Checked where every target carries the label (starring keeps the labels).
    const std::vector<bool>& checked = plan.checked;
    std::vector<int> labelIds;
    for (size_t i = 0; i < labelItems.size(); ++i) {
        const int id = removeStarId + 1 + static_cast<int>(i);
        labelIds.push_back(id);
        menu.AppendCheckItem(id, labelItems[i].fullText)->Check(checked[i]);
    }

    HistoryPasteHost& host = GetHistoryPasteHost();
    host.HidePreviewTip();
    host.SetModalDialogShown(true);
    wxWeakRef<CHFrame> self(this);
    // The call blocks and returns the chosen id, or wxID_NONE when the menu is dismissed. The weak
    // reference covers the tab being destroyed meanwhile.
    const int chosen = GetPopupMenuSelectionFromUser(menu, ScreenToClient(wxGetMousePosition()));
    if (!self)
        return;
    // The chosen id is mapped to a choice and, for the label choices, an index into labels.
    const StarMenuAction action = DecideStarChoice(chosen, removeStarId, ID_CH_MANAGE_LABELS, labelIds, checked);
    switch (action.choice) {
    case StarChoice::RemoveStar:
        MarkClips(ids, false, wxString());
        break;
    case StarChoice::ManageLabels:
        // The modal flag is cleared first because ManageLabels sets and clears it itself.
        host.SetModalDialogShown(false);
        ManageLabels();
        RefreshTooltipIfAffected(ids);
        break;
    case StarChoice::RemoveLabel:
        // The tooltip is refreshed only when the removal succeeded.
        if (pProvider->RemoveTag(ids, labels[static_cast<size_t>(action.label)]))
            RefreshTooltipIfAffected(ids);
        break;
    case StarChoice::AddLabel:
        MarkClips(ids, true, labels[static_cast<size_t>(action.label)]);
        break;
    case StarChoice::Nothing:
        RefreshTooltipIfAffected(ids);
        break;
    }
    host.SetModalDialogShown(false);
}

void CHFrame::RefreshTooltipIfAffected(const std::vector<std::int32_t>& ids) {
    // The tooltip is shown again only when the option is on and the focused row is one of the ids.
    if (!qm::GetLiveOptions().ShowTooltipInMainWindow)
        return;
    const wxTreeItemId focused = pTree->GetFocusedItem();
    if (focused.IsOk() && std::find(ids.begin(), ids.end(), pTree->GetMyItemId(focused)) != ids.end())
        ShowTooltipForCurrentItem();
}

namespace qm::history {

// The lambdas capture the tab by reference, so the bindings must not outlive it.
void BindMenuHandlers(CHFrame& tab) {
    // Star: the Smart-Captured clip while its menu is up, else the selection; the label items follow the selection.
    tab.Bind(
        wxEVT_UPDATE_UI,
        [&tab](wxUpdateUIEvent& event) {
            // While the Smart Capture menu is up, star is always enabled and the label items are
            // left as they are.
            if (tab.smartCapturedId != 0) {
                event.Enable(true);
                return;
            }
            const std::vector<wxTreeItemId> selected = tab.pTree->GetSelectedItemsInOrder();
            // Star is enabled when any selected row is unstarred; an empty selection disables it.
            bool anyUnstarred = false;
            for (const wxTreeItemId& item : selected) {
                const CHTreeCtrl::MyItemData* data = tab.pTree->GetMyItemData(item);
                anyUnstarred = anyUnstarred || (data && data->starred == 0);
            }
            event.Enable(anyUnstarred);
            wxString tags;
            // Tags are read only for a single selected clip. They are a comma-delimited string
            // with outer commas, as the Contains test shows. For example, ",work,home," checks the
            // label "work".
            if (selected.size() == 1 && tab.IsDatabaseOpen())
                tags = tab.pProvider->GetClipTags(tab.pTree->GetMyItemId(selected.front()));
            for (const LabelItem& label : ReadLabelItems(tab.pLabelsMenu)) {
                wxMenuItem* item = tab.pLabelsMenu->FindItem(label.id);
                item->Enable(!selected.empty());
                // With several rows selected, the label items are enabled but all unchecked.
                item->Check(selected.size() == 1 && tags.Contains("," + label.label + ","));
            }
        },
        ID_CH_ADD_STAR);
    tab.Bind(
        wxEVT_MENU, [&tab](wxCommandEvent&) { tab.MarkTargetClips(true, wxString()); }, ID_CH_ADD_STAR);
    tab.Bind(
        wxEVT_MENU, [&tab](wxCommandEvent&) { tab.MarkTargetClips(false, wxString()); }, ID_CH_REMOVE_STAR);

    // Unstar, and the "Remove label" submenu made anew for the labels the selected clips carry.
    tab.Bind(
        wxEVT_UPDATE_UI,
        [&tab](wxUpdateUIEvent& event) {
            // This handler updates Unstar and also rebuilds the Remove label submenu from the tags
            // of all selected clips.
            const std::vector<wxTreeItemId> selected = tab.pTree->GetSelectedItemsInOrder();
            std::vector<std::int32_t> ids;
            bool anyStarred = false;
            for (const wxTreeItemId& item : selected) {
                const CHTreeCtrl::MyItemData* data = tab.pTree->GetMyItemData(item);
                anyStarred = anyStarred || (data && data->starred != 0);
                ids.push_back(tab.pTree->GetMyItemId(item));
            }
            event.Enable(anyStarred);
            wxMenuItem* removeItem = tab.pRemoveLabelItem;
            if (!removeItem)
                return;
            removeItem->Enable(anyStarred);
            if (!anyStarred || !tab.IsDatabaseOpen())
                return;
            const wxString tags = tab.pProvider->GetClipTags(ids);
            // A tag string of one character or less counts as no labels and disables the submenu.
            if (tags.length() <= 1) {
                removeItem->Enable(false);
                return;
            }
            wxMenu* sub = removeItem->GetSubMenu();
            if (!sub)
                return;
            // Made anew only when it changes: the update also comes while the submenu is open, and GTK closes a
            // submenu whose items go.
            const std::vector<RemoveLabelEntry> entries = MakeRemoveLabelEntries(tab.labelList, tags);
            // The submenu is laid out as Remove all, a separator, then one entry per label. That
            // gives the +2 in the count and the i + 2 offset.
            bool same = sub->GetMenuItemCount() == entries.size() + 2;
            for (size_t i = 0; same && i < entries.size(); ++i) {
                const wxMenuItem* item = sub->FindItemByPosition(i + 2);
                same = item->GetId() == entries[i].id && item->GetItemLabel() == entries[i].text;
            }
            if (same)
                return;
            // A change rebuilds the whole submenu.
            RemoveItemsAfter(sub, 0);
            sub->Append(ID_CH_REMOVE_ALL_LABELS, _("Remove a&ll"));
            sub->AppendSeparator();
            for (const RemoveLabelEntry& entry : entries)
                sub->Append(entry.id, entry.text);
        },
        ID_CH_REMOVE_STAR);

    tab.Bind(
        wxEVT_MENU,
        [&tab](wxCommandEvent& event) {
            // For Remove all, label stays unset; other ids are mapped through labelList, and an id
            // with no label does nothing.
            if (!tab.IsDatabaseOpen())
                return;
            const std::vector<std::int32_t> ids = SelectedIds(*tab.pTree);
            if (ids.empty())
                return;
            wxString label;
            if (event.GetId() != ID_CH_REMOVE_ALL_LABELS) {
                label = LabelOfRemoveLabelId(tab.labelList, event.GetId());
                if (label.empty())
                    return;
            }
            if (tab.pProvider->RemoveTag(ids, label) && qm::GetLiveOptions().ShowTooltipInMainWindow) {
                const wxTreeItemId focused = tab.pTree->GetFocusedItem();
                if (focused.IsOk() && std::find(ids.begin(), ids.end(), tab.pTree->GetMyItemId(focused)) != ids.end())
                    tab.ShowTooltipForCurrentItem();
            }
        },
        ID_CH_REMOVE_ALL_LABELS, ID_CH_REMOVE_LABEL_LAST);

    tab.Bind(
        wxEVT_MENU, [&tab](wxCommandEvent&) { tab.ManageLabels(); }, ID_CH_MANAGE_LABELS);
    // Manage labels is enabled by the shared database-open check.
    tab.Bind(wxEVT_UPDATE_UI, &CHFrame::OnUpdateUIDatabaseOpen, &tab, ID_CH_MANAGE_LABELS);

    // Set a label: the label the Labels menu's item with this id shows (the Smart Capture menu uses the same ids).
    tab.Bind(
        wxEVT_MENU,
        [&tab](wxCommandEvent& event) {
            // An id with no label in labelList does nothing.
            const wxString label = LabelOfSetLabelId(tab.labelList, event.GetId());
            if (!label.empty())
                tab.MarkTargetClips(true, label);
        },
        ID_CH_SET_LABEL_FIRST, ID_CH_SET_LABEL_LAST);

    tab.Bind(
        wxEVT_TREE_ITEM_MENU, [&tab](wxTreeEvent& event) { tab.ShowItemMenu(event.GetPoint()); }, ID_CH_TREE);
    // The tree gets a callback into ShowStarMenu with the item it passes.
    tab.pTree->showStarMenu = [&tab](const wxTreeItemId& item) { tab.ShowStarMenu(item); };
}

} // namespace qm::history
