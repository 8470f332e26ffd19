// The label manager: adds, renames, deletes, reorders and sorts the labels of the history database. Renaming and
// deleting change the database at once (clips and list); the list's order and new labels are stored when the
// dialog closes, however it is closed.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <optional>
#include <vector>

class MyDataProvider;
class wxListBox;

enum {
    ID_MANAGE_TAG_DLG = 10059,
    ID_TAG_LIST = 10060,
    ID_TAG_ADD = 10061,
    ID_TAG_DELETE = 10062,
    ID_TAG_RENAME = 10063,
    ID_TAG_MOVE_UP = 10065,
    ID_TAG_MOVE_DOWN = 10066,
    ID_TAG_SORT_ASCENDING = 10001,
    ID_TAG_SORT_DESCENDING = 10000,
};

class ManageTagDlg : public wxDialog {
public:
    ManageTagDlg() = default;
    ManageTagDlg(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize,
                 long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize,
                long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);

    wxListBox* pListBox = nullptr;

    // Asks for a label name (message, caption, initial text); none when the user cancelled. The toolkit's text
    // entry dialog unless a test answers instead.
    using NameAsker = std::function<std::optional<wxString>(const wxString& message, const wxString& caption,
                                                            const wxString& value, wxWindow* parent)>;
    static NameAsker askName;

    // The labels as the list shows them, top to bottom.
    std::vector<wxString> GetLabels() const;

private:
    void CreateControls();
    void FillList();
    void SaveList();
    // The history provider of the tab the dialog belongs to; null when its database is not open.
    MyDataProvider* Provider() const;
    std::optional<wxString> AskName(const wxString& value);

    void OnClose(wxCloseEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnAdd(wxCommandEvent& event);
    void OnRename(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnDeleteAll(wxCommandEvent& event);
    void OnMoveUp(wxCommandEvent& event);
    void OnMoveDown(wxCommandEvent& event);
    void OnSort(wxCommandEvent& event);
    void OnUpdateHasSelection(wxUpdateUIEvent& event);
    void OnUpdateNotEmpty(wxUpdateUIEvent& event);
    void OnUpdateMoveUp(wxUpdateUIEvent& event);
    void OnUpdateMoveDown(wxUpdateUIEvent& event);
    void Move(int step);

    wxDECLARE_DYNAMIC_CLASS(ManageTagDlg);
    wxDECLARE_EVENT_TABLE();
};

// The provider of the history tab that `window` belongs to (itself or an ancestor); null when there is none or its
// database is not open.
MyDataProvider* FindHistoryProvider(wxWindow* window);
