// The options page of one database tab ("/Tab/%i"): a toolbar with the tab-list commands (New tab, Move up,
// Move down, Delete tab) and an Actions menu over a property grid of the group's keys. The name, the Active switch,
// the in-memory switch, the database file, the backup folder and every command act at once on the configuration,
// the live tab and the dialog's tree, and Cancel does not undo them; the other values are written by Save on OK.
#pragma once

#include <wx/panel.h>
#include <wx/treebase.h>

class MyTabFrameBase;
class wxMenu;
class wxPropertyGridEvent;
class wxPropertyGridManager;
class wxPropertyGridPage;
class wxToolBar;
class wxTreeCtrl;

enum {
    ID_DBPAGE_NEW_TAB = 10004,
    ID_DBPAGE_MOVE_UP = 10005,
    ID_DBPAGE_MOVE_DOWN = 10006,
    ID_DBPAGE_DELETE_TAB = 10007,
    ID_DBPAGE_ACTIONS = 10008,
    ID_DBPAGE_OPEN_FOLDER = 10009,
    ID_DBPAGE_SET_PASSWORD = 10010,
    ID_DBPAGE_OPEN_BACKUP_FOLDER = 10011,
    ID_DBPAGE_BACKUP_NOW = 10012,
    ID_DBPAGE_EMPTY_DATABASE = 10013,
    ID_DBPAGE_CLEAN_UP = 10014,
};

class COPDatabaseBase : public wxPanel {
public:
    ~COPDatabaseBase() override;

    // Builds the toolbar, the grid and its properties, then loads the group.
    virtual void CreateControls() = 0;
    // Loads the group into the grid, then UpdateMenu.
    virtual void MyInit() = 0;
    // Writes the values not written at once and applies them to the live tab (on OK).
    virtual void Save() = 0;
    // (Re)builds the toolbar and the Actions menu in the icon style now set.
    virtual void CreateTabToolBar();
    // Move up while the tree item has a previous sibling, Move down while it has a next one.
    virtual void UpdateMoveButtons();
    // The database-file chooser; true when a new value was stored.
    virtual bool OnDBPathChanged() = 0;
    // The backup-folder chooser (snippets pages only); true when a new value was stored.
    virtual bool OnBackupPathChaned() { return false; }
    // Enables the menu items and properties by the live tab's state.
    virtual void UpdateMenu() = 0;

    // The live tab of this page's group; null while it has none.
    MyTabFrameBase* FindLiveTab() const;
    // The database file of the group, as the main window resolves it.
    wxString GetDatabasePath() const;

    // Exchanges the groups, tree items, texts and live tabs of this page and the page of `otherItem`; nothing
    // changes when the configuration refuses a rename.
    bool SwapTabGroups(wxTreeCtrl* tree, const wxTreeItemId& otherItem, const wxTreeItemId& thisItem);

    wxPropertyGridManager* gridManager = nullptr;
    wxPropertyGridPage* gridPage = nullptr;
    wxToolBar* toolBar = nullptr;
    wxMenu* actionsMenu = nullptr; // owned by the Actions tool
    wxString tabPath;
    wxTreeItemId treeItem;
    int kind = 0; // 1 history page, 2 snippets page

protected:
    COPDatabaseBase() = default;
    // Stores the group, makes the panel ("panel") and builds it.
    bool Create(wxWindow* parent, const wxString& tabPath, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);
    // The grid under the toolbar; the derived pages append their properties.
    void CreateGrid();
    // The path editor on a read-only path property.
    void UsePathEditor(const wxString& name);
    // The label the tree and caption show for a name.
    wxString LabelFor(const wxString& name) const;
    // A refused file: "The selected database is already used by another tab.".
    void ShowAlreadyUsed();
    bool IsUsedByOtherTab(const wxString& path) const;
    void OpenFolderOf(const wxString& path);

    virtual void OnPropertyChange(const wxString& name, const wxVariant& value);
    void OnPropertyGridChange(wxPropertyGridEvent& event);
    void OnToolBarClick(wxCommandEvent& event);
    void OnActions(wxCommandEvent& event);
    void OnOpenFolder(wxCommandEvent& event);
    void OnSetPassword(wxCommandEvent& event);

    void NewTab();
    void MoveTab(bool up);
    void DeleteTab();
};

// A page whose settings this version does not offer yet: a note, nothing saved.
class COPPendingPage : public wxPanel {
public:
    COPPendingPage(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    void Save() {}
};

// The notice a pending page and a folder page show, centred in the upper third.
void AddCentredNote(wxPanel* page, const wxString& text);
