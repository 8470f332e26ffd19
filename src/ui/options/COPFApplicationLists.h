// The two Filtering pages that keep lists of applications: the programs whose clipboard data is not captured
// ("/Options/Filters/ProblemApps") and those in which the hotkeys do nothing ("/Options/HotKeyAppsFilter"). Both
// hold one row per program (its file name, its icon, its full path as row data) and rewrite their key on every OK.
#pragma once

#include <wx/panel.h>

#include <memory>
#include <vector>

class wxImageList;
class wxListCtrl;
class wxListEvent;
class wxUpdateUIEvent;

enum { ID_APPLIST_LIST = 10003, ID_APPLIST_DELETE = 10004, ID_APPLIST_ADD = 10005 };

class COPFApplicationListPage : public wxPanel {
public:
    COPFApplicationListPage(wxWindow* parent, wxWindowID id, const wxString& key, const wxString& text);
    ~COPFApplicationListPage() override;

    // Writes the rows' paths, each followed by "*", to the page's key.
    void Save();
    // Appends a row for `path`; with the check, a program of a listed file name (letter case aside) is refused
    // with a message, and so is a path holding "*", the list's separator. True when a row was added.
    bool AddApplication(const wxString& path, bool skipDuplicateCheck);
    // The rows' paths in order.
    std::vector<wxString> GetPaths() const;

    wxListCtrl* list = nullptr;
    std::unique_ptr<wxImageList> images;

protected:
    void OnApplicationChosen(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);
    void OnUpdateDelete(wxUpdateUIEvent& event);

private:
    int IconIndexFor(const wxString& path);

    wxString key;
    std::vector<wxString> paths; // row data, by row
};

class COPFProblemApplication : public COPFApplicationListPage {
public:
    COPFProblemApplication(wxWindow* parent, wxWindowID id);
};

class COPFHotKeyInApplication : public COPFApplicationListPage {
public:
    COPFHotKeyInApplication(wxWindow* parent, wxWindowID id);
};
