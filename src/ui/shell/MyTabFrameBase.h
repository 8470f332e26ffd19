// A page of the main window's notebook: the history tab or a snippets tab. The main window, the paste menu, the
// password panel, the options pages and the wizards talk to a tab only through this interface.
#pragma once

#include <wx/event.h>
#include <wx/panel.h>
#include <wx/string.h>

#include <cstdint>

class wxTextCtrl;
class wxToolBar;
class MyDataProviderBase;
class MyTreeBase;

enum { MFB_CH = 1, MFB_SN = 2 };

class MyTabFrameBase : public wxPanel {
public:
    // Only for the toolkit's dynamic creation: the tab frames are always made with their real constructors.
    MyTabFrameBase();
    // Stores the tab path before anything else; the concrete tabs create the window.
    explicit MyTabFrameBase(const wxString& path);
    ~MyTabFrameBase() override;

    std::int32_t ftype = 0;
    wxString tabPath;
    wxToolBar* pToolBar = nullptr; // a child of the main window, not owned here
    wxString dbPath;
    wxString tabTitle;
    wxTextCtrl* pSearchText = nullptr;
    bool readOnly = false;

    // The default bodies only catch a tab class that forgot an override: they report it and do nothing.
    virtual void CreateToolBar();
    virtual void UpdateMenuIcons();
    virtual void ActivatePanel(bool activate);
    virtual void ShowTooltipForCurrentItem();
    virtual void StartWork();
    virtual void LoadDatabase(const wxString& password);
    // Reloads an open encrypted database without its password, so the tab shows its password panel again.
    virtual void LockDatabase();
    virtual void SetFocusToTree();
    virtual void ApplyInterfaceSettings();
    virtual bool IsDatabaseOpen();
    virtual bool IsTabReady();
    virtual bool IsDatabaseEncrypted();
    virtual bool IsReadOnly();
    virtual void SetReadOnly(bool value);
    virtual MyDataProviderBase* GetDataProvider();
    virtual MyTreeBase* GetTree();
    virtual wxString GetDatabasePath();
    virtual void SetDatabasePath(const wxString& path);
    // Stores the title (the kind's default when empty) and shows it on the tab's notebook page, if it has one.
    virtual void SetTabTitle(const wxString& name);

    // Handlers both kinds of tab bind to their own ids: enabled while the database is open; the lock command,
    // enabled only for an open encrypted database.
    void OnUpdateUIDatabaseOpen(wxUpdateUIEvent& event);
    void OnUpdateUILockDatabase(wxUpdateUIEvent& event);
    void OnLockDatabase(wxCommandEvent& event);

private:
    wxDECLARE_DYNAMIC_CLASS(MyTabFrameBase);
};
