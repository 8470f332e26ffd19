// The options page of one database tab ("/Tab/%i"), as the options dialog holds it: the tree item it stands behind,
// its save on OK (after every other page) and the toolbar the Interface page rebuilds. Until the database pages
// arrive, each tab is shown by a page that only names what is missing and saves nothing.
#pragma once

#include <wx/panel.h>
#include <wx/treebase.h>

class COPDatabaseBase : public wxPanel {
public:
    COPDatabaseBase(wxWindow* parent, const wxString& tabPath, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    virtual void Save() {}
    // The page's toolbar in the icon style now set; its move buttons; its action menu.
    virtual void CreateTabToolBar() {}
    virtual void UpdateMoveButtons() {}
    virtual void UpdateMenu() {}

    wxString tabPath;
    wxTreeItemId treeItem;
};

// A page whose settings this version does not offer yet: a note, nothing saved.
class COPPendingPage : public wxPanel {
public:
    COPPendingPage(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    void Save() {}
};

// The notice both kinds of page above show, centred in the upper third.
void AddCentredNote(wxPanel* page, const wxString& text);
