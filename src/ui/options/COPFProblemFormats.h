// The Filtering page of the clipboard format names the program never captures ("/Options/Filters/ProblemFormats"):
// names are added from the clipboard, from the history, from the standard formats or by hand, and the key is written
// on OK only when the user changed something.
#pragma once

#include <wx/panel.h>

#include <memory>
#include <vector>

class wxListCtrl;
class wxMenu;
class wxUpdateUIEvent;

enum {
    ID_FORMATS_LIST = 10003,
    ID_FORMATS_DELETE = 10004,
    ID_FORMATS_ADD = 10005,
    ID_FORMATS_RESET = 10006,
    ID_FORMATS_STANDARD = 10007,
    ID_FORMATS_FROM_CLIPBOARD = 10008,
    ID_FORMATS_FROM_DATABASE = 10009,
    ID_FORMATS_MANUALLY = 10010,
};

class COPFProblemFormats : public wxPanel {
public:
    COPFProblemFormats(wxWindow* parent, wxWindowID id);
    ~COPFProblemFormats() override;

    // Writes the list ("\n" and every name followed by "\n") when the user changed it.
    void Save();
    // Replaces the rows with the names of a stored list.
    void FillList(const wxString& text);
    // Adds the names chosen from `candidates` (those not listed yet are offered); the menu's sources end here.
    void OfferCandidates(const std::vector<wxString>& candidates);
    std::vector<wxString> GetNames() const;

    wxListCtrl* list = nullptr;
    std::unique_ptr<wxMenu> popupMenu;
    bool modified = false;

private:
    bool AppendName(const wxString& name);
    void OnAddClick(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);
    void OnUpdateDelete(wxUpdateUIEvent& event);
    void OnResetClick(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);
};
