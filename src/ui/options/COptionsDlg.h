// The options dialog: a tree of pages on the left, a caption band naming the page shown, the page on the right, OK
// and Cancel below. It owns the pages, shows one at a time, saves them in a fixed order on OK (Interface first, which
// may refuse; the database tab pages last), undoes only the live hotkey changes on Cancel, and on every way out
// remembers the page shown, flushes the configuration and refreshes its ".bak" copy.
#pragma once

#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/treectrl.h>

#include <memory>
#include <vector>

class COPAdvanced;
class COPDatabaseBase;
class COPFHotKeyInApplication;
class COPFProblemApplication;
class COPFProblemFormats;
class COPGeneral;
class COPHotKeys;
class COPInterface;
class COPMouse;
class COPPaste;
class COPPendingPage;
class wxBoxSizer;
class wxStaticText;

// Window ids of the dialog and its pages.
enum {
    ID_OPTIONS_DIALOG = 10000,
    ID_OPTIONS_CAPTION_BAND = 10001,
    ID_OPTIONS_TREE = 10002,
    ID_OPTIONS_PAGE = 10002,
    ID_OPTIONS_MOUSE_PAGE = 10005,
    ID_OPTIONS_PASTE_PAGE = 10006,
    ID_OPTIONS_FOLDER = 1000,
    ID_OPTIONS_TAB_PAGE = 11002,
};

// The page behind a folder item: a note to pick a page, in the upper third.
class COPDummyFolder : public wxPanel {
public:
    COPDummyFolder(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    wxString text;
};

class COptionsDlg : public wxDialog {
public:
    // Item data of every tree item but the hidden root: the page shown for it (not owned).
    class wxOPTreeItemData : public wxTreeItemData {
    public:
        explicit wxOPTreeItemData(wxWindow* page) : page(page) {}
        wxWindow* page;
    };

    COptionsDlg();
    COptionsDlg(wxWindow* parent, wxWindowID id = ID_OPTIONS_DIALOG, const wxString& caption = _("Options"),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    ~COptionsDlg() override;

    // The page and item of one database tab ("/Tab/%i") under the Database folder; the empty id when the group's
    // type is neither history (1) nor snippets (2). Raises `largest` to the page's size.
    wxTreeItemId AddDatabaseTab(const wxString& tabPath, wxSize& largest);
    // Adds a page to the page area, hidden, and raises `largest` to its size.
    void AddPage(wxWindow* page, wxSize& largest);

    // The label of the selected item; empty when none.
    wxString GetSelectedLabel() const;

    wxBoxSizer* pPagesSizer = nullptr;
    wxStaticText* pCaption = nullptr;
    wxPanel* pCaptionBand = nullptr;
    wxTreeCtrl* pTree = nullptr;
    std::shared_ptr<COPGeneral> pGeneral;
    std::shared_ptr<COPHotKeys> pHotKey;
    std::shared_ptr<COPMouse> pMouse;
    std::shared_ptr<COPPaste> pPaste;
    std::shared_ptr<COPInterface> pInterface;
    std::shared_ptr<COPAdvanced> pAdvanced;
    std::shared_ptr<COPDummyFolder> pFiltering;
    std::shared_ptr<COPDummyFolder> pTabsFolder;
    std::shared_ptr<COPFProblemApplication> pFProblemApplication;
    std::unique_ptr<COPFProblemFormats> pFProblemFormats;
    std::unique_ptr<COPFHotKeyInApplication> pFHotKeyInApplication;
    std::vector<std::shared_ptr<COPDatabaseBase>> tabPages;
    // Pages of deleted tabs, kept until their handler has returned: the dialog's own pointers must free them, also when
    // the dialog goes first (its window base would otherwise delete them as children).
    std::vector<std::shared_ptr<COPDatabaseBase>> retiredPages;
    wxTreeItemId tabsFolderItem;

private:
    void CreateControls();
    void CreatePagesAndFillTree();
    wxTreeItemId AppendPage(const wxTreeItemId& parent, const wxString& label, wxWindow* page, wxSize& largest);
    void OnPageTreeSelChanging(wxTreeEvent& event);
    void OnPageTreeSelChanged(wxTreeEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(COptionsDlg);
    wxDECLARE_EVENT_TABLE();
};

// Fills the main window's options service with this dialog (once, before the window is created).
void RegisterOptionsServices();
