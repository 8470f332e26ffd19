// The snippets tab's menu bar, context menu and toolbar, their icons, and the command table: which command runs
// what, and when it is enabled.
#include "ui/snippets/SNFrame.h"

#include "core/LiveOptions.h"
#include "core/snippets/SNDataBase.h"
#include "core/snippets/SNDataProvider.h"
#include "ui/history/HistoryTabView.h"
#include "ui/kit/FluentIconButton.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/FluentToolTip.h"
#include "ui/kit/MenuKeyHints.h"
#include "ui/snippets/SNTreeCtrl.h"
#include "ui/snippets/SnippetDialogs.h"
#include "ui/snippets/SnippetsTabHost.h"
#include "utility/Utilities.h"

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <iterator>

namespace {

// Each row gives a command id and its icon name. UpdateMenuIcons passes the whole table to
// RefreshMenuIcons for the menu bar and the context menu. Two ids share the lock icon.
const MenuIconEntry kSnippetMenuIcons[] = {
    {MENU_ID_SN_PASTE, "paste_clipboard", false, false},
    {MENU_ID_SN_COPY, "copy_clipboard", false, false},
    {MENU_ID_SN_TYPE_IN, "typein", false, false},
    {MENU_ID_SN_EDIT, "rename", false, false},
    {MENU_ID_SN_DELETE, "delete", false, false},
    {MENU_ID_SN_ADD, "new", false, false},
    {SN_MAIN_OPTIONS, "options", false, false},
    {MENU_ID_SN_LOCK_DATABASE, "lock", false, false},
    {SN_MAIN_LOCK_ALL_DATABASES, "lock", false, false},
    {SN_MAIN_EXIT, "power-off_red", false, false},
    {SN_MAIN_HIDE_TO_TRAY, "hide", false, false},
    {MENU_ID_SN_BACKUP, "backup", false, false},
    {MENU_ID_SN_RESTORE, "restore", false, false},
    {MENU_ID_SN_COPY_TO_DATABASE, "copy_database", false, false},
    {MENU_ID_SN_CLEAR_FILTER, "clear_filter", false, false},
    {MENU_ID_SN_SHOW_CURRENT, "locate", false, false},
    {SN_MAIN_HIDE_AFTER_PASTE, "quick_options", true, false},
};

// A setting of 0 means no toolbar (see CreateToolBar). The same value also picks the icon style of
// the menus.
int ToolbarSetting() {
    return static_cast<int>(qm::GetLiveOptions().ToolbarSettings2);
}

// The keys after the tab of paste and copy are no accelerators (Enter, Space and Ctrl+C act through the tab's key
// handling): they show as hints.
constexpr const char* kPasteKeys = " Enter \\ Space \\ Arrow Right";
constexpr const char* kCopyKeys = " Ctrl + C";

wxString SnippetMenuKeys(int id) {
    // Only paste and copy have hints; every other id gets an empty string.
    return id == MENU_ID_SN_PASTE ? kPasteKeys : id == MENU_ID_SN_COPY ? kCopyKeys : "";
}

// The Snippet menu's items, also the head of the context menu.
void AppendSnippetItems(wxMenu* menu, int setting) {
    // The paste and copy items put their keys after the tab only as text, while type-in, add, edit
    // and delete carry real accelerators.
    CreateMenuItemWithIcon(menu, MENU_ID_SN_PASTE, _("&Paste to active window") + "\t" + kPasteKeys, "paste_clipboard",
                           setting, false);
    CreateMenuItemWithIcon(menu, MENU_ID_SN_COPY, _("&Copy to clipboard") + "\t" + kCopyKeys, "copy_clipboard", setting,
                           false);
    CreateMenuItemWithIcon(menu, MENU_ID_SN_TYPE_IN, _("&Type in") + "\tCtrl+Z", "typein", setting, false);
    menu->AppendSeparator();
    CreateMenuItemWithIcon(menu, MENU_ID_SN_ADD, _("&Add") + "\tCtrl+N", "new", setting, false);
    CreateMenuItemWithIcon(menu, MENU_ID_SN_EDIT, _("&Edit") + "\tF2", "rename", setting, false);
    CreateMenuItemWithIcon(menu, MENU_ID_SN_DELETE, _("&Delete") + "\tCtrl+Delete", "delete", setting, false);
    menu->AppendSeparator();
    CreateMenuItemWithIcon(menu, MENU_ID_SN_COPY_TO_DATABASE, _("Copy to &another database"), "copy_database", setting,
                           false);
}

} // namespace

void SNFrame::CreateMenus() {
    const int setting = ToolbarSetting();
    // The previous menu bar and toolbar are let go of before new ones are built, so repeated calls
    // do not stack them.
    DetachMenuBarAndToolBar();
    auto* bar = new wxMenuBar;

    auto* file = new wxMenu;
    auto* quick = new wxMenu;
    AppendMenuItem(quick, SN_MAIN_HIDE_AFTER_PASTE, _("Hide after copying or pasting") + "\tCtrl+F2", wxString(),
                   wxNullBitmap, wxNullBitmap, wxITEM_CHECK);
    AppendMenuItem(quick, MENU_ID_SN_COLLAPSE_AFTER_PASTING, _("Collapse tree after copying or pasting") + "\tCtrl+F3",
                   wxString(), wxNullBitmap, wxNullBitmap, wxITEM_CHECK);
    AppendMenuItem(quick, MENU_ID_SN_SHORTCUTS, _("Shortcuts") + "\tCtrl+F6", wxString(), wxNullBitmap, wxNullBitmap,
                   wxITEM_CHECK);
    AppendMenuItem(quick, SN_MAIN_ALWAYS_ON_TOP, _("&Always on top"), wxString(), wxNullBitmap, wxNullBitmap,
                   wxITEM_CHECK);
    CreateSubMenuItemWithIcon(file, quick, _("&Quick Options"), "quick_options", setting);
    file->AppendSeparator();
    CreateMenuItemWithIcon(file, SN_MAIN_OPTIONS, _("&Options") + "..." + "\tF4", "options", setting, false);
    file->AppendSeparator();
    CreateMenuItemWithIcon(file, MENU_ID_SN_BACKUP, "&" + _("Back up"), "backup", setting, false);
    CreateMenuItemWithIcon(file, MENU_ID_SN_RESTORE, _("&Restore"), "restore", setting, false);
    CreateMenuItemWithIcon(file, MENU_ID_SN_LOCK_DATABASE, _("&Lock database"), "lock", setting, false);
    CreateMenuItemWithIcon(file, SN_MAIN_LOCK_ALL_DATABASES, _("&Lock all databases"), "lock", setting, false);
    file->AppendSeparator();
    CreateMenuItemWithIcon(file, SN_MAIN_HIDE_TO_TRAY, _("&Minimize to tray") + "\tEsc", "hide", setting, false);
    CreateMenuItemWithIcon(file, SN_MAIN_EXIT, _("E&xit") + "\tAlt+X", "power-off_red", setting, false);
    bar->Append(file, _("&File"));

    auto* snippet = new wxMenu;
    AppendSnippetItems(snippet, setting);
    bar->Append(snippet, "&" + _("Snippet"));

    auto* help = new wxMenu;
    CreateMenuItemWithIcon(help, SN_MAIN_HELP, _("&Help") + "\tF1", "help", setting, false);
    CreateMenuItemWithIcon(help, SN_MAIN_ABOUT, _("&About Quillmere") + "\tAlt+F1", "information", setting, false);
    CreateMenuItemWithIcon(help, SN_MAIN_RUN_TUTORIAL, _("Run Tutorial"), "tutorial", setting, false);
    help->AppendSeparator();
    CreateMenuItemWithIcon(help, SN_MAIN_CHECK_FOR_UPDATES, _("Check for &updates"), "updates", setting, false);
    help->AppendSeparator();
    CreateMenuItemWithIcon(help, SN_MAIN_HOME_PAGE, _("&Visit homepage"), "home", setting, false);
    CreateMenuItemWithIcon(help, SN_MAIN_FEEDBACK, _("&Send feedback"), "mail", setting, false);
    CreateMenuItemWithIcon(help, SN_MAIN_SOCIAL_PAGE, "&Facebook", "facebook", setting, false);
    CreateMenuItemWithIcon(help, SN_MAIN_SHARE, _("&Share"), "share", setting, false);
    bar->Append(help, _("&Help"));
    // Only a weak reference is kept: the frame that shows the bar may delete it, and the reference
    // then reads as null.
    pMenuBar = bar;

    // The context menu is owned by the tab, so the old one is deleted before it is replaced.
    delete pContextMenu;
    pContextMenu = new wxMenu;
    AppendSnippetItems(pContextMenu, setting);
    pContextMenu->AppendSeparator();
    // Their texts follow the filter (update-UI).
    CreateMenuItemWithIcon(pContextMenu, MENU_ID_SN_CLEAR_FILTER, "!", "clear_filter", setting, false);
    CreateMenuItemWithIcon(pContextMenu, MENU_ID_SN_SHOW_CURRENT, "!", "locate", setting, false);
    // Hints are added after all items exist, for both the bar and the context menu.
    ShowMenuKeyHints(bar, SnippetMenuKeys);
    ShowMenuKeyHints(pContextMenu, SnippetMenuKeys);

    CreateToolBar();
}

void SNFrame::CreateToolBar() {
    // The old toolbar is taken out of the main window's sizer before it is destroyed, so the sizer
    // keeps no pointer to a destroyed window.
    if (wxToolBar* old = toolBarRef.get()) {
        if (wxWindow* parent = old->GetParent())
            if (wxSizer* sizer = parent->GetSizer())
                sizer->Detach(old);
        old->Destroy();
    }
    // Both references are cleared before the early return, so a setting of 0 or a missing main
    // window leaves the tab with no toolbar.
    toolBarRef = nullptr;
    pToolBar = nullptr;
    const int setting = ToolbarSetting();
    wxFrame* main = GetSnippetsTabHost().GetMainWindow();
    if (setting == 0 || !main)
        return;

    auto* toolbar = new wxToolBar(main, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER, "toolbar");
    EnableFluentToolTipsForToolBar(toolbar);
    const int size = GetToolbarIconSize(setting);
    const bool fluent = IsFluentToolbarSetting(setting);
    if (fluent)
        StyleToolBar(toolbar, size);
    struct Tool {
        int id;
        wxString text;
        const char* keys;
        const char* icon;
    };
    // Rows with id 0 are separators. The key text is appended to the tooltip and is not a toolbar
    // accelerator.
    const Tool tools[] = {
        {MENU_ID_SN_PASTE, _("&Paste to active window"), " (Enter \\ Space \\ Arrow Right)", "paste_clipboard"},
        {MENU_ID_SN_COPY, _("&Copy to clipboard"), " (Ctrl + C)", "copy_clipboard"},
        {MENU_ID_SN_TYPE_IN, _("&Type in"), " (Ctrl + Z)", "typein"},
        {0, wxString(), "", ""},
        {MENU_ID_SN_MOVE_UP, _("Move up"), " (Ctrl + Arrow Up)", "up"},
        {MENU_ID_SN_MOVE_DOWN, _("Move down"), " (Ctrl + Arrow Down)", "down"},
        {0, wxString(), "", ""},
        {MENU_ID_SN_DELETE, _("&Delete"), " (Ctrl + Delete)", "delete"},
        {MENU_ID_SN_EDIT, _("&Edit"), " (F2)", "rename"},
        {MENU_ID_SN_ADD, _("&Add"), " (Ctrl + N)", "new"},
    };
    for (const Tool& tool : tools) {
        if (tool.id == 0) {
            toolbar->AddSeparator();
            continue;
        }
        wxString label = tool.text;
        label.Replace("&", wxString());
        // Only the fluent styles get their own disabled icons; an empty bundle leaves the disabled
        // look to the toolkit.
        const wxBitmapBundle disabled = fluent ? ToolbarIcons::Get(tool.icon, size, true) : wxBitmapBundle();
        toolbar->AddTool(tool.id, label, GetToolbarBitmap(tool.icon, setting), disabled, wxITEM_NORMAL,
                         label + tool.keys);
    }
    toolbar->Realize();
    NameToolBarToolsForScreenReaders(toolbar);
    // The toolbar is built hidden and put at the top of the main window's sizer; it is shown
    // elsewhere.
    toolbar->Hide();
    if (wxSizer* sizer = main->GetSizer())
        sizer->Insert(0, toolbar, 0, wxEXPAND);
    toolBarRef = toolbar;
    pToolBar = toolbar;
}

void SNFrame::UpdateMenuIcons() {
    const int setting = ToolbarSetting();
    const MenuIconEntry* first = std::begin(kSnippetMenuIcons);
    const MenuIconEntry* end = std::end(kSnippetMenuIcons);
    if (wxMenuBar* bar = pMenuBar.get()) {
        // Every top-level menu goes through both the snippet icon table and the help-menu icons,
        // so the help items are refreshed too.
        for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
            RefreshMenuIcons(bar->GetMenu(i), setting, first, end);
            UpdateHelpMenuIcons(bar->GetMenu(i), setting);
        }
    }
    RefreshMenuIcons(pContextMenu, setting, first, end);
    // Items that got a new picture were inserted anew, without their hints.
    ShowMenuKeyHints(pMenuBar.get(), SnippetMenuKeys);
    ShowMenuKeyHints(pContextMenu, SnippetMenuKeys);
    // Editors whose weak reference has gone null are skipped.
    for (const auto& [id, editor] : EditWindows)
        if (editor)
            GetSnippetDialogs().RefreshEditorMenuIcons(editor.get());
}

// ---- Commands ----

qm::snippets::SnippetTabState SNFrame::GetTabState() {
    qm::snippets::SnippetTabState state;
    state.databaseOpen = IsDatabaseOpen();
    state.readOnly = IsReadOnly();
    state.encrypted = IsDatabaseEncrypted();
    state.filtering = IsFiltering();
    const wxTreeItemId item = GetCurrentItem();
    if (const SNTreeCtrl::MyItemData* data = pTree->GetMyItemData(item)) {
        state.hasItem = true;
        state.itemIsSnippet = data->type != SNT_FOLDER;
        state.hasPreviousSibling = pTree->GetPrevSibling(item).IsOk();
        state.hasNextSibling = pTree->GetNextSibling(item).IsOk();
    }
    // Other snippets tabs count only when they are ready. The tab itself is excluded, so a lone
    // snippets tab always reports otherTabReady as false.
    for (MyTabFrameBase* tab : GetSnippetsTabHost().GetTabs())
        if (tab && tab != this && tab->ftype == MFB_SN && tab->IsTabReady())
            state.otherTabReady = true;
    const qm::LiveOptions& live = qm::GetLiveOptions();
    state.collapseAfterPasting = live.CollapseTreeAfterPasting;
    state.useShortcuts = live.UseShortcutsSN;
    return state;
}

void SNFrame::OnUpdateCommand(wxUpdateUIEvent& event) {
    // The reset button shares the id of "Clear filter" / "Collapse all" but is there only for a filter.
    if (event.GetEventObject() == pResetButton) {
        event.Enable(IsFiltering());
        return;
    }
    const qm::snippets::CommandUi ui = qm::snippets::GetCommandUi(event.GetId(), GetTabState());
    event.Enable(ui.enabled);
    // A check mark or a text is set only when the table gives one, so items without them are left
    // as they are.
    if (ui.checked)
        event.Check(*ui.checked);
    if (ui.text)
        event.SetText(*ui.text);
}

void SNFrame::PostCommand(int id) {
    // The queued event names the tab as its source, and wxQueueEvent takes ownership of it.
    auto* event = new wxCommandEvent(wxEVT_MENU, id);
    event->SetEventObject(this);
    wxQueueEvent(this, event);
}

void SNFrame::OnCommand(wxCommandEvent& event) {
    switch (event.GetId()) {
    case MENU_ID_SN_PASTE:
        PasteSelectedSnippet();
        break;
    case MENU_ID_SN_COPY:
        CopySelectedSnippet();
        break;
    case MENU_ID_SN_TYPE_IN:
        TypeInSelectedSnippet();
        break;
    case MENU_ID_SN_ADD:
        AddSnippetItem();
        break;
    case MENU_ID_SN_EDIT:
        EditSelectedItem();
        break;
    case MENU_ID_SN_DELETE:
        DeleteSelectedItem();
        break;
    case MENU_ID_SN_MOVE_UP:
    case MENU_ID_SN_MOVE_DOWN:
        MoveSelectedItem(event.GetId() == MENU_ID_SN_MOVE_UP);
        break;
    case MENU_ID_SN_COPY_TO_DATABASE:
        CopySelectedToOtherDatabase();
        break;
    case MENU_ID_SN_CLEAR_FILTER:
        ClearFilterOrCollapse();
        break;
    case MENU_ID_SN_SHOW_CURRENT:
        ShowCurrent();
        break;
    case MENU_ID_SN_LOCK_DATABASE:
        LockDatabase();
        break;
    case MENU_ID_SN_COLLAPSE_AFTER_PASTING:
        // Only the option flips; the tree itself is not changed here.
        qm::GetLiveOptions().CollapseTreeAfterPasting = !qm::GetLiveOptions().CollapseTreeAfterPasting;
        break;
    case MENU_ID_SN_SHORTCUTS:
        ToggleShortcuts();
        break;
    case MENU_ID_SN_BACKUP:
        if (IsDatabaseOpen())
            BackupSnippetsDatabase(true);
        break;
    case MENU_ID_SN_RESTORE:
        if (IsTabReady()) {
            SnippetsTabHost& host = GetSnippetsTabHost();
            // The modal flag is set and cleared by hand around the restore dialog, with no guard
            // object in this file.
            host.SetModalDialogShown(true);
            GetSnippetDialogs().RestoreFromBackup(*this);
            host.SetModalDialogShown(false);
        }
        break;
    default:
        // Ids that are not in this switch are skipped, so they go on to the next handler in the
        // event chain.
        event.Skip();
        break;
    }
}
