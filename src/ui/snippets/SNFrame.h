// A snippets tab: one snippets database of a "/Tab/%i" group of kind 2 shown as a folder tree above a search row,
// or, while the database is locked, a password panel in their place. The tab builds a menu bar, a context menu and
// a toolbar that the main window shows while the tab is the current page; the main window forwards to it every
// menu and update-UI event it does not handle itself.
#pragma once

#include "core/snippets/SnippetCommandRules.h"
#include "core/snippets/SnippetIds.h"
#include "core/snippets/SnippetKeyRules.h"
#include "core/snippets/SnippetSinks.h"
#include "ui/kit/WrappingText.h"
#include "ui/shell/MyTabFrameBase.h"

#include <wx/treebase.h>
#include <wx/weakref.h>

#include <cstdint>
#include <map>
#include <memory>

class FluentIconButton;
class FluentSearchBox;
class PasswordFrame;
class SNDataBase;
class SNDataProvider;
class SNTreeCtrl;
class wxBoxSizer;
class wxMenu;
class wxMenuBar;
class wxStaticText;
class wxToolBar;
class wxTreeEvent;

namespace qm {
class EventSources;
class OneShotTimer;
} // namespace qm
namespace qm::history {
struct OpenFailure;
} // namespace qm::history

class SNFrame : public MyTabFrameBase, public SnippetsOwnerTab {
public:
    // Only for the toolkit's dynamic creation: no window is made.
    SNFrame();
    // `sources` gives the tab's timers and its provider's timers and watcher (the toolkit's when null).
    SNFrame(wxWindow* parent, const wxString& tabPath, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL, qm::EventSources* sources = nullptr);
    ~SNFrame() override;

    // The main window's menu bar while this tab is current; the frame that shows it may delete it when it goes.
    wxWeakRef<wxMenuBar> pMenuBar;
    SNTreeCtrl* pTree = nullptr;
    std::unique_ptr<SNDataProvider> pProvider;
    bool treeFilling = false; // the tree is cleared or refilled: its selection events mean nothing
    bool rightPressing = false; // a right press selects the row its menu is for: no preview for that
    wxString searchText;      // the filter as last read from the search field; empty: no filter
    // The open editors, one per snippet id; an editor that went without saying so reads as none.
    std::map<std::int32_t, wxWeakRef<wxWindow>> EditWindows;
    bool updateNotify = false;
    std::int32_t selectAfterReset = 0; // snippet to select when the filter is next reset
    PasswordFrame* pPasswordPanel = nullptr;
    WrappingText* pOpenErrorText = nullptr; // why a file that is no encrypted database did not open
    wxBoxSizer* pSearchSizer = nullptr;
    FluentSearchBox* pSearchBox = nullptr;
    FluentIconButton* pResetButton = nullptr;
    std::unique_ptr<qm::OneShotTimer> filterTimer;
    std::unique_ptr<qm::OneShotTimer> backupTimer;
    std::unique_ptr<qm::OneShotTimer> tooltipTimer;
    wxTreeItemId tooltipItem;        // the item the tooltip timer will preview
    wxMenu* pContextMenu = nullptr;  // owned
    wxWeakRef<wxToolBar> toolBarRef; // the toolbar (a child of the main window), while it exists

    static constexpr int kPreviewDelayMs = 50;
    static constexpr int kFirstBackupCheckMs = 60000;
    static constexpr int kActivationDelayMs = 25;

    // ---- MyTabFrameBase ----
    void CreateToolBar() override;
    void UpdateMenuIcons() override;
    void ActivatePanel(bool activate) override;
    void ShowTooltipForCurrentItem() override;
    void StartWork() override;
    void LoadDatabase(const wxString& password) override;
    void SetFocusToTree() override;
    void ApplyInterfaceSettings() override;
    void SetReadOnly(bool value) override;
    MyDataProviderBase* GetDataProvider() override;
    MyTreeBase* GetTree() override;

    // ---- SnippetsOwnerTab ----
    wxString GetTabPath() const override { return tabPath; }
    bool HasOpenEditors() const override;
    void SetTreeFilling(bool filling) override { treeFilling = filling; }
    void PostReloadDatabaseAfterFileChange() override;

    SNDataProvider* GetSnippetsProvider() const { return pProvider.get(); }
    SNTreeCtrl* GetSnippetsTree() const { return pTree; }

    // ---- Database ----
    void LoadSnippetsTabOptions();
    // After the file changed on disk: a backup of what the tab shows, then the file loaded again with the same
    // password (locked when it no longer opens it), and the notification when the tab asks for one.
    void ReloadDatabaseAfterFileChange();
    // One backup now, through the backup routine.
    void BackupSnippetsDatabase(bool interactive);
    // Writes the database to its file now (when it holds changes).
    bool SaveDatabase();

    // ---- Search ----
    void ApplyFilter();
    void ResetFilter();
    bool IsFiltering() const { return !searchText.empty(); }

    // ---- Commands (one per id of the command table) ----
    void PasteSelectedSnippet();
    void CopySelectedSnippet();
    void TypeInSelectedSnippet();
    void AddSnippetItem();
    void EditSelectedItem();
    void DeleteSelectedItem();
    void MoveSelectedItem(bool up);
    void CopySelectedToOtherDatabase();
    // 12011: clears the filter, else collapses everything and selects the first item.
    void ClearFilterOrCollapse();
    // 12012: clears the filter and selects the item that was current, else collapses all but the current item.
    void ShowCurrent();
    void ToggleShortcuts();

    // Stores a new item, puts it into the tree, selects it and, for a snippet, opens its editor. False when it
    // could not be stored (a read-only tab, a closed database).
    bool AddNewSnippet(const std::shared_ptr<SNDataBase>& item);
    // Renames a folder (asking for the name) or opens the snippet's editor, or brings its open editor back.
    void EditStringHelper(const std::shared_ptr<SNDataBase>& item);
    void RemoveEditWindow(std::int32_t snippetId);

    // ---- Paste, copy, type-in, preview ----
    // Pastes into the window the user came from; from the paste menu the main window is neither hidden nor shown
    // again and the tree stays as it is.
    void PasteClipSnippet(const std::shared_ptr<SNDataBase>& snippet, bool fromPasteMenu);
    void ShowPreviewForItem(const wxTreeItemId& item);

    // ---- State the commands read ----
    qm::snippets::SnippetTabState GetTabState();
    // The tree's current item and its data; none when there is none or it has no data.
    wxTreeItemId GetCurrentItem() const;

    // Key-down of the tab and of every window in it.
    void OnKeyDown(wxKeyEvent& event);

    // How often a paste and a type-in ran (tests).
    int pasteCount = 0;
    int typeInCount = 0;

private:
    void Init(qm::EventSources* sources);
    void CreateControls();
    void CreateMenus();
    void ShowDatabaseState(bool open, const qm::history::OpenFailure& failure);
    void ActivateCurrentItem();
    void PostCommand(int id);
    void StartSearchFromTree(const wxKeyEvent& event);
    void RunDeveloperKey(qm::snippets::KeyAction action);
    void SelectShortcutItem(int index, wxKeyEvent& event);
    wxString TypeInText(const std::shared_ptr<SNDataBase>& snippet);
    void FinishCopyOrPaste(bool paste);
    void DetachMenuBarAndToolBar();

    void OnSelChanged(wxTreeEvent& event);
    void OnItemActivated(wxTreeEvent& event);
    void OnItemMenu(wxTreeEvent& event);
    void OnDeleteItem(wxTreeEvent& event);
    void OnTreeChar(wxKeyEvent& event);
    void OnSearchText(wxCommandEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);

    qm::EventSources* eventSources = nullptr;
    bool pasting = false; // a paste or type-in runs: another waits for none
    std::unique_ptr<qm::OneShotTimer> activationTimer;
    int pendingActivation = 0;

    wxDECLARE_DYNAMIC_CLASS(SNFrame);
    wxDECLARE_EVENT_TABLE();
};

// Writes every snippets tab's database to its file (the end of the session).
void SaveAllSnippetsDatabases();

// The keystroke part of a snippet's paste: the paste delay, the paste keystroke into the window in front, the
// paste delay again, all with the program's events flowing. Snippet items call it through qm::SnippetActions.
void SnippetPasteWithDelays();
