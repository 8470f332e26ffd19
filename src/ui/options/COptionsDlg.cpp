/*
 * Builds the options dialog and switches between its pages. CreateControls lays out a coloured
 * caption band, a tree on the left and a boxed page area on the right. CreatePagesAndFillTree then
 * creates every page, adding each one hidden to the page area with AddPage and as a tree item
 * whose wxOPTreeItemData points at it. Selecting an item hides the old page in the changing event
 * and shows the new one, with its caption, in the changed event. OK saves the pages in a fixed
 * order and Cancel restores only the hotkeys. The destructor stores the selected label, flushes
 * and copies the configuration, then releases the pages.
 */
#include "ui/options/COptionsDlg.h"

#include "app/AppGlobals.h"
#include "ui/kit/ThemePalette.h"
#include "ui/options/COPAdvanced.h"
#include "ui/options/COPDatabaseBase.h"
#include "ui/options/COPDatabaseCH.h"
#include "ui/options/COPDatabaseSN.h"
#include "ui/options/COPFApplicationLists.h"
#include "ui/options/COPFProblemFormats.h"
#include "ui/options/COPGeneral.h"
#include "ui/options/COPHotKeys.h"
#include "ui/options/COPInterface.h"
#include "ui/options/COPMouse.h"
#include "ui/options/COPPaste.h"
#include "ui/options/OptionsRules.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/MainFrameServices.h"
#include "utility/Utilities.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

// The generic tree with taller rows than its font needs.
class OptionsTree : public wxTreeCtrl {
public:
    OptionsTree(wxWindow* parent, wxWindowID id, const wxSize& size, long style)
        : wxTreeCtrl(parent, id, wxDefaultPosition, size, style) {}

    // Multiplies the generic tree's row height, for example 20 pixels by 1.4 to 28. Setting
    // m_dirty makes the tree place its rows again with the new height.
    void ScaleRowHeight(double factor) {
        m_lineHeight = static_cast<int>(m_lineHeight * factor);
        m_dirty = true;
    }
};

// Background of both the band and the caption label, so the label's own background matches the
// band around it.
const wxColour kCaptionColour(255, 193, 37);

// Widens the tree to show the whole label of an item: translated labels (German "Zwischenablage-Verlauf") are longer
// than the English ones its width was chosen for.
void FitTreeToItem(wxTreeCtrl* tree, const wxTreeItemId& item) {
    int depth = 0; // the hidden root counts: the lines at the root take one step
    for (wxTreeItemId parent = tree->GetItemParent(item); parent.IsOk(); parent = tree->GetItemParent(parent))
        ++depth;
    // Width from the tree's left edge to the end of the label: one indent per level, the spacing,
    // the text and 24 DIP of margin. For an item under "Hot keys" the depth is 2; with indent 15,
    // spacing 18 and text 120 at 100% scale, needed is 30 + 18 + 120 + 24 = 192.
    const int needed = depth * static_cast<int>(tree->GetIndent()) + static_cast<int>(tree->GetSpacing()) +
                       tree->GetTextExtent(tree->GetItemText(item)).x + tree->FromDIP(24);
    // Only ever raises the minimum width, so the widest label seen so far wins.
    if (needed > tree->GetMinSize().x)
        tree->SetMinSize(wxSize(needed, -1));
}

} // namespace

// The note text is kept as a member and passed to AddCentredNote, which places it on this panel.
COPDummyFolder::COPDummyFolder(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "panel"), text(_("Please select a settings page from the list.")) {
    AddCentredNote(this, text);
}

// clang-format off
wxIMPLEMENT_DYNAMIC_CLASS(COptionsDlg, wxDialog);

wxBEGIN_EVENT_TABLE(COptionsDlg, wxDialog)
    EVT_TREE_SEL_CHANGING(ID_OPTIONS_TREE, COptionsDlg::OnPageTreeSelChanging)
    EVT_TREE_SEL_CHANGED(ID_OPTIONS_TREE, COptionsDlg::OnPageTreeSelChanged)
    EVT_BUTTON(wxID_OK, COptionsDlg::OnOK)
    EVT_BUTTON(wxID_CANCEL, COptionsDlg::OnCancel)
wxEND_EVENT_TABLE()
    // clang-format on

    COptionsDlg::COptionsDlg() = default;

COptionsDlg::COptionsDlg(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                         const wxSize& size, long style) {
    // Set before Create, so command events from the pages stop at the dialog instead of travelling
    // up to the main frame.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    CreateControls();
    // The sizer's minimum becomes the dialog's minimum size, so the dialog cannot be shrunk below
    // what the pages need.
    GetSizer()->SetSizeHints(this);
    Centre();
    pTree->SetFocus();
}

COptionsDlg::~COptionsDlg() {
    // Only a dialog built by the full constructor has a tree; a default-constructed one skips
    // saving and the backup copy.
    if (pTree) {
        if (wxConfigBase* config = wxConfigBase::Get(false)) {
            // The label, not a path, is stored and matched by text on the next opening. Two items
            // read "Hot keys", and whichever one the search finds for that text is the one
            // reopened.
            config->Write("/Options/OptionsPage", GetSelectedLabel());
            config->Flush();
        }
        // The copy a damaged file is restored from at the next start.
        CopyToBakFile(DataFolder + "quillmere.cfg", true);
    }
    // The pages are released here, in this order, while the dialog's own window still exists.
    tabPages.clear();
    retiredPages.clear();
    pFHotKeyInApplication.reset();
    pFProblemFormats.reset();
    pFProblemApplication.reset();
    pAdvanced.reset();
    pInterface.reset();
    pPaste.reset();
    pMouse.reset();
    pHotKey.reset();
    pGeneral.reset();
    pFiltering.reset();
    pTabsFolder.reset();
}

void COptionsDlg::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    pCaptionBand = new wxPanel(this, ID_OPTIONS_CAPTION_BAND);
    pCaptionBand->SetBackgroundColour(kCaptionColour);
    top->Add(pCaptionBand, 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 10);
    auto* bandSizer = new wxBoxSizer(wxVERTICAL);
    pCaptionBand->SetSizer(bandSizer);
    pCaption = new wxStaticText(pCaptionBand, wxID_STATIC, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxALIGN_CENTRE_HORIZONTAL);
    pCaption->SetForegroundColour(*wxBLACK);
    pCaption->SetBackgroundColour(kCaptionColour);
    // A serif face, as the band always had; Debian has no Times New Roman, so the family is asked for.
    pCaption->SetFont(ScaleFontByInterfaceScale(
        wxFont(wxFontInfo(24).Family(wxFONTFAMILY_ROMAN).Style(wxFONTSTYLE_NORMAL).Weight(wxFONTWEIGHT_NORMAL))));
    bandSizer->Add(pCaption, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    top->Add(middle, 1, wxEXPAND | wxALL, 5);
    // The tree is 200 pixels wide at the main frame's scale, and FitTreeToItem widens it later for
    // longer labels. The root is hidden, so the top-level pages get the lines and buttons of
    // roots.
    auto* tree = new OptionsTree(this, ID_OPTIONS_TREE, wxSize(static_cast<int>(200 * GetMainFrameScale()), -1),
                                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE);
    tree->SetFont(ScaleFontByInterfaceScale(wxFont(wxFontInfo(10))));
    // The generic tree paints itself: its colours come from the palette, as the program's other trees'.
    tree->SetBackgroundColour(GetThemePalette().controlBackground);
    tree->SetForegroundColour(GetThemePalette().textColour);
    tree->ScaleRowHeight(1.4);
    pTree = tree;
    middle->Add(pTree, 0, wxEXPAND | wxALL, 5);
    // The page area, a static box with no label, holds every page but shows one at a time.
    auto* pagesBox = new wxStaticBoxSizer(wxHORIZONTAL, this, wxString());
    pPagesSizer = pagesBox;
    middle->Add(pPagesSizer, 1, wxEXPAND | wxFIXED_MINSIZE | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    // The pages before the buttons, so that Tab goes from the tree into the page shown.
    CreatePagesAndFillTree();

    top->Add(3, 3, 0, wxTOP, 2);
    // The standard OK and Cancel buttons; their ids reach OnOK and OnCancel through the event
    // table.
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    top->Add(3, 3, 0, wxTOP, 2);
}

// The page goes into the page area, hidden, before its item exists, and the item's data points at
// it for the selection handlers. The item is returned so later pages can be appended under it.
wxTreeItemId COptionsDlg::AppendPage(const wxTreeItemId& parent, const wxString& label, wxWindow* page,
                                     wxSize& largest) {
    AddPage(page, largest);
    const wxTreeItemId item = pTree->AppendItem(parent, label, -1, -1, new wxOPTreeItemData(page));
    FitTreeToItem(pTree, item);
    return item;
}

void COptionsDlg::CreatePagesAndFillTree() {
    // Holds the largest width and the largest height over all pages, taken separately, so it can
    // exceed every single page.
    wxSize largest(0, 0);
    const wxTreeItemId root = pTree->AddRoot("Root");

    pGeneral = std::make_shared<COPGeneral>(this, ID_OPTIONS_PAGE);
    AppendPage(root, _("General"), pGeneral.get(), largest);
    pHotKey = std::make_shared<COPHotKeys>(this, ID_OPTIONS_PAGE);
    const wxTreeItemId hotkeysItem = AppendPage(root, _("Hot keys"), pHotKey.get(), largest);
    pMouse = std::make_shared<COPMouse>(this, ID_OPTIONS_MOUSE_PAGE);
    AppendPage(hotkeysItem, _("Mouse"), pMouse.get(), largest);

    pTabsFolder = std::make_shared<COPDummyFolder>(this, ID_OPTIONS_FOLDER);
    tabsFolderItem = AppendPage(root, _("Database"), pTabsFolder.get(), largest);
    // Adds one page per tab group listed in the configuration, in the order ListTabGroups gives.
    // AddDatabaseTab leaves out any group of unknown type.
    if (wxConfigBase* config = wxConfigBase::Get(false))
        for (const wxString& group : qm::options::ListTabGroups(*config))
            AddDatabaseTab(group, largest);
    // Runs after the loop, when tabPages holds every tab page.
    for (const auto& page : tabPages)
        page->UpdateMoveButtons();
    // The Database folder starts open, so its tab pages are visible.
    pTree->Expand(tabsFolderItem);

    pInterface = std::make_shared<COPInterface>(this, ID_OPTIONS_PAGE);
    AppendPage(root, _("Interface"), pInterface.get(), largest);
    pPaste = std::make_shared<COPPaste>(this, ID_OPTIONS_PASTE_PAGE);
    AppendPage(root, _("Paste options"), pPaste.get(), largest);
    pFiltering = std::make_shared<COPDummyFolder>(this, ID_OPTIONS_FOLDER);
    const wxTreeItemId filteringItem = AppendPage(root, _("Filtering"), pFiltering.get(), largest);
    pFProblemApplication = std::make_shared<COPFProblemApplication>(this, ID_OPTIONS_PAGE);
    AppendPage(filteringItem, _("Problem applications"), pFProblemApplication.get(), largest);
    pFProblemFormats = std::make_unique<COPFProblemFormats>(this, ID_OPTIONS_PAGE);
    AppendPage(filteringItem, _("Problem formats"), pFProblemFormats.get(), largest);
    pFHotKeyInApplication = std::make_unique<COPFHotKeyInApplication>(this, ID_OPTIONS_PAGE);
    AppendPage(filteringItem, _("Hot keys"), pFHotKeyInApplication.get(), largest);
    pAdvanced = std::make_shared<COPAdvanced>(this, ID_OPTIONS_PAGE);
    AppendPage(root, _("Advanced"), pAdvanced.get(), largest);

    // Leaves room for the largest page plus margins: pages of at most 500 by 400 give a minimum of
    // 560 by 430.
    pPagesSizer->SetMinSize(largest.x + 60, largest.y + 30);
    // The page frame takes its size before the first page is laid out in it: in the dialog as created, a few pixels
    // wide, a grid page would place its parts at negative widths.
    SetClientSize(GetSizer()->CalcMin());

    wxString stored;
    if (wxConfigBase* config = wxConfigBase::Get(false))
        stored = config->Read("/Options/OptionsPage", wxString());
    // An empty stored label, or one no item has, falls back to the first item, General.
    wxTreeItemId item = stored.empty() ? wxTreeItemId() : FindTreeItemByText(pTree, stored, root);
    if (!item.IsOk()) {
        wxTreeItemIdValue cookie;
        item = pTree->GetFirstChild(root, cookie);
    }
    // Selecting raises the changing and changed events, which show the page and set the caption.
    pTree->SelectItem(item);
}

wxTreeItemId COptionsDlg::AddDatabaseTab(const wxString& tabPath, wxSize& largest) {
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return wxTreeItemId();
    // A group without a type is read as 1.
    const long type = config->ReadLong(tabPath + "/type", 1);
    const wxString label = qm::options::DatabaseTabLabel(type, config->Read(tabPath + "/TabName", wxString()));
    if (label.empty()) {
        // A group of an unknown kind (edited by hand) gets no page; the others are still listed.
        wxLogDebug("Options: %s has the unknown type %ld", tabPath, type);
        return wxTreeItemId();
    }
    std::shared_ptr<COPDatabaseBase> page;
    // Type 1 gets a COPDatabaseCH page; any other type that has a label gets a COPDatabaseSN page.
    if (type == 1)
        page = std::make_shared<COPDatabaseCH>(this, tabPath, ID_OPTIONS_TAB_PAGE);
    else
        page = std::make_shared<COPDatabaseSN>(this, tabPath, ID_OPTIONS_TAB_PAGE);
    // tabPages holds the page; the item data only points at it.
    tabPages.push_back(page);
    // The new item is kept on the page and placed under tabsFolderItem, so this must run after
    // CreatePagesAndFillTree has created that folder.
    page->treeItem = AppendPage(tabsFolderItem, label, page.get(), largest);
    return page->treeItem;
}

void COptionsDlg::AddPage(wxWindow* page, wxSize& largest) {
    pPagesSizer->Add(page, 1, wxEXPAND | wxALL, 5);
    // Fit first sizes the page to its contents, so GetSize gives the size the page needs rather
    // than the size of the area.
    page->Fit();
    const wxSize size = page->GetSize();
    largest.x = std::max(largest.x, size.x);
    largest.y = std::max(largest.y, size.y);
    // Each page starts hidden; only the selection handlers show one.
    pPagesSizer->Show(page, false);
}

wxString COptionsDlg::GetSelectedLabel() const {
    // Gives an empty label when the tree is null or nothing is selected.
    const wxTreeItemId item = pTree ? pTree->GetSelection() : wxTreeItemId();
    return item.IsOk() ? pTree->GetItemText(item) : wxString();
}

void COptionsDlg::OnPageTreeSelChanging(wxTreeEvent& event) {
    // The event may carry no old item; the current selection is used instead.
    wxTreeItemId old = event.GetOldItem();
    if (!old.IsOk())
        old = pTree->GetSelection();
    // The first selection comes from the hidden root, which shows no page.
    if (!old.IsOk() || old == pTree->GetRootItem())
        return;
    auto* data = dynamic_cast<wxOPTreeItemData*>(pTree->GetItemData(old));
    if (!data) {
        wxLogDebug("OnPageTreeSelChanging: wxOPTreeItemData is NULL");
        return;
    }
    // Only the old page is hidden here, and OnPageTreeSelChanged shows the new one. Layout closes
    // the gap at once.
    pPagesSizer->Show(data->page, false);
    pPagesSizer->Layout();
}

void COptionsDlg::OnPageTreeSelChanged(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk())
        return;
    auto* data = dynamic_cast<wxOPTreeItemData*>(pTree->GetItemData(item));
    if (!data) {
        wxLogDebug("OnPageTreeSelChanged: wxOPTreeItemData is NULL");
        return;
    }
    pPagesSizer->Show(data->page, true);
    data->page->Layout();
    pPagesSizer->Layout();
    // The caption is the item's label, and laying out the band centres the new text.
    pCaption->SetLabel(pTree->GetItemText(item));
    pCaptionBand->Layout();
}

void COptionsDlg::OnOK(wxCommandEvent&) {
    // Interface is saved first and may refuse; in that case nothing is saved and the dialog stays
    // open.
    if (!pInterface->Save())
        return;
    // The remaining pages are saved in a fixed order, with the database tab pages last.
    pGeneral->Save();
    pHotKey->Save();
    pMouse->Save();
    pPaste->Save();
    pFProblemApplication->Save();
    pFProblemFormats->Save();
    pFHotKeyInApplication->Save();
    pAdvanced->Save();
    for (const auto& page : tabPages)
        page->Save();
    // Ended here rather than by the toolkit's validation: the only validators are the grid editors', whose pending
    // edits the grid pages have taken or dropped above, and a refusal now would leave the pages half saved.
    if (IsModal())
        EndModal(wxID_OK);
    else {
        // When not shown with ShowModal, the return code is set and the dialog is only hidden, not
        // destroyed.
        SetReturnCode(wxID_OK);
        Hide();
    }
}

void COptionsDlg::OnCancel(wxCommandEvent& event) {
    // Only the hotkeys are undone; Skip leaves closing the dialog to wxDialog's own Cancel
    // handling.
    pHotKey->RestoreHotKeys();
    event.Skip();
}

void RegisterOptionsServices() {
    // The dialog lives on the stack of this call. ShowModal's result is returned, and the
    // destructor then stores the page and makes the backup copy.
    GetMainFrameServices().showOptionsDialog = [](MainFrame& frame) {
        COptionsDlg dialog(&frame, ID_OPTIONS_DIALOG, _("Options"));
        return dialog.ShowModal();
    };
}
