/*
 * A dialog that edits the label list of the history database of the tab it is opened in, found by
 * walking up from its parent to the nearest CHFrame. The "tags" option is read into the list box
 * when the dialog is created and written back from the list box when it closes. Rename, delete and
 * delete-all call the provider's RenameOrDeleteTag first and change the list box only when that
 * succeeds. Add, move and sort change only the list box until the close. Names come from AskName,
 * which uses the static askName hook when it is set.
 */
#include "ui/history/ManageTagDlg.h"

#include "core/history/MyDataProvider.h"
#include "ui/history/CHFrame.h"
#include "ui/history/LabelRules.h"
#include "ui/kit/MessageBoxes.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textdlg.h>

using qm::history::CleanLabelName;
using qm::history::FindLabelNoCase;

wxIMPLEMENT_DYNAMIC_CLASS(ManageTagDlg, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(ManageTagDlg, wxDialog)
    EVT_CLOSE(ManageTagDlg::OnClose)
    EVT_BUTTON(ID_TAG_ADD, ManageTagDlg::OnAdd)
    EVT_BUTTON(ID_TAG_RENAME, ManageTagDlg::OnRename)
    EVT_BUTTON(ID_TAG_DELETE, ManageTagDlg::OnDelete)
    EVT_BUTTON(wxID_CLEAR, ManageTagDlg::OnDeleteAll)
    EVT_BUTTON(ID_TAG_MOVE_UP, ManageTagDlg::OnMoveUp)
    EVT_BUTTON(ID_TAG_MOVE_DOWN, ManageTagDlg::OnMoveDown)
    EVT_BUTTON(ID_TAG_SORT_ASCENDING, ManageTagDlg::OnSort)
    EVT_BUTTON(ID_TAG_SORT_DESCENDING, ManageTagDlg::OnSort)
    EVT_BUTTON(wxID_CLOSE, ManageTagDlg::OnCloseButton)
    EVT_UPDATE_UI(ID_TAG_RENAME, ManageTagDlg::OnUpdateHasSelection)
    EVT_UPDATE_UI(ID_TAG_DELETE, ManageTagDlg::OnUpdateHasSelection)
    EVT_UPDATE_UI(wxID_CLEAR, ManageTagDlg::OnUpdateNotEmpty)
    EVT_UPDATE_UI(ID_TAG_MOVE_UP, ManageTagDlg::OnUpdateMoveUp)
    EVT_UPDATE_UI(ID_TAG_MOVE_DOWN, ManageTagDlg::OnUpdateMoveDown)
    EVT_UPDATE_UI(ID_TAG_SORT_ASCENDING, ManageTagDlg::OnUpdateNotEmpty)
    EVT_UPDATE_UI(ID_TAG_SORT_DESCENDING, ManageTagDlg::OnUpdateNotEmpty)
    EVT_CHAR_HOOK(ManageTagDlg::OnCharHook)
wxEND_EVENT_TABLE()
    // clang-format on

    ManageTagDlg::NameAsker ManageTagDlg::askName;

// Stops at the nearest CHFrame. If that tab's provider is null or closed, the result is null;
// further ancestors are not searched.
MyDataProvider* FindHistoryProvider(wxWindow* window) {
    for (wxWindow* w = window; w; w = w->GetParent()) {
        if (auto* tab = wxDynamicCast(w, CHFrame)) {
            MyDataProvider* provider = tab->pProvider.get();
            return provider && provider->IsOpen() ? provider : nullptr;
        }
    }
    return nullptr;
}

ManageTagDlg::ManageTagDlg(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                           const wxSize& size, long style) {
    Create(parent, id, caption, pos, size, style);
}

bool ManageTagDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                          const wxSize& size, long style) {
    // Command events stop at the dialog instead of climbing to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style, "dialog"))
        return false;
    CreateControls();
    // FillList needs the list box that CreateControls made, and both run before the sizer fits the
    // dialog.
    FillList();
    if (GetSizer()) {
        GetSizer()->SetSizeHints(this);
        GetSizer()->Fit(this);
    }
    Centre(wxBOTH);
    return true;
}

void ManageTagDlg::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* box = new wxStaticBox(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, "groupBox");
    auto* boxSizer = new wxStaticBoxSizer(box, wxHORIZONTAL);
    top->Add(boxSizer, 1, wxGROW | wxALL, 10);

    pListBox = new wxListBox(box, ID_TAG_LIST, wxDefaultPosition, wxSize(-1, FromDIP(200)), 0, nullptr, wxLB_SINGLE,
                             wxDefaultValidator, "listBox");
    boxSizer->Add(pListBox, 1, wxGROW | wxALL, 10);

    auto* column = new wxBoxSizer(wxVERTICAL);
    boxSizer->Add(column, 0, wxGROW | wxALL, 5);
    auto button = [&](int id, const wxString& label) {
        auto* b = new wxButton(box, id, label);
        column->Add(b, 0, wxGROW | wxALL, 5);
        return b;
    };
    // A proportion of 0 gives a fixed gap; gaps with proportion 1 share any extra height when the
    // dialog is resized.
    auto spacer = [&](int proportion) { column->Add(5, 5, proportion, wxALIGN_CENTER_HORIZONTAL | wxALL, 5); };

    button(ID_TAG_ADD, _("&Add new"));
    button(ID_TAG_RENAME, _("&Rename"));
    button(ID_TAG_DELETE, _("&Delete"));
    button(wxID_CLEAR, _("Delete A&ll"));
    spacer(0);
    button(ID_TAG_MOVE_UP, _("Move up"));
    button(ID_TAG_MOVE_DOWN, _("Move down"));
    spacer(1);
    wxButton* ascending = button(ID_TAG_SORT_ASCENDING, _("Sort"));
    wxButton* descending = button(ID_TAG_SORT_DESCENDING, _("Sort"));
    spacer(1);
    button(wxID_CLOSE, _("&Close"));

    ascending->SetLabel(_("Sort") + " (A...z)");
    descending->SetLabel(_("Sort") + " (Z...a)");
}

MyDataProvider* ManageTagDlg::Provider() const {
    return FindHistoryProvider(GetParent());
}

std::vector<wxString> ManageTagDlg::GetLabels() const {
    std::vector<wxString> labels;
    if (!pListBox)
        return labels;
    for (unsigned i = 0; i < pListBox->GetCount(); ++i)
        labels.push_back(pListBox->GetString(i));
    return labels;
}

void ManageTagDlg::FillList() {
    MyDataProvider* provider = Provider();
    if (!provider)
        return;
    for (const wxString& label : qm::history::SplitLabelList(provider->ReadOptionsString("tags")))
        pListBox->Append(label);
    // Selecting the first label lets the update handlers enable Rename and Delete from the start.
    if (pListBox->GetCount() > 0)
        pListBox->SetSelection(0);
}

void ManageTagDlg::SaveList() {
    // Without an open database there is nothing the list could have been read from: writing it would wipe labels.
    if (MyDataProvider* provider = Provider())
        provider->WriteOptionsString("tags", qm::history::JoinLabelList(GetLabels()));
}

// When the hook is set, it answers instead of a modal dialog and receives this dialog as parent; a
// cancelled dialog gives no value.
std::optional<wxString> ManageTagDlg::AskName(const wxString& value) {
    const wxString message = _("Please enter a new label name:");
    const wxString caption = wxTheApp->GetAppDisplayName();
    if (askName)
        return askName(message, caption, value, this);
    wxTextEntryDialog dialog(this, message, caption, value, wxOK | wxCANCEL | wxCENTRE);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetValue();
}

// Every way of closing ends here (close box, Close button, Escape), so the list is saved once per
// close. Destroy is called here because this handler does not skip the event.
void ManageTagDlg::OnClose(wxCloseEvent&) {
    SaveList();
    Destroy();
}

void ManageTagDlg::OnCloseButton(wxCommandEvent&) {
    Close();
}

// Escape is consumed and turned into Close, so the list is saved; every other key goes on with
// normal processing.
void ManageTagDlg::OnCharHook(wxKeyEvent& event) {
    event.Skip();
    if (event.GetKeyCode() == WXK_ESCAPE) {
        event.Skip(false);
        Close();
    }
}

void ManageTagDlg::OnAdd(wxCommandEvent&) {
    const std::optional<wxString> answer = AskName(wxString());
    if (!answer)
        return;
    const wxString name = CleanLabelName(*answer);
    if (name.empty())
        return;
    // A name already listed in any case is only selected: typing "work" while "Work" is listed
    // selects "Work". Otherwise Append returns the index of the new row.
    int index = FindLabelNoCase(GetLabels(), name);
    if (index < 0)
        index = pListBox->Append(name);
    pListBox->SetSelection(index);
}

void ManageTagDlg::OnRename(wxCommandEvent&) {
    const int selected = pListBox->GetSelection();
    if (selected == wxNOT_FOUND)
        return;
    const wxString old = pListBox->GetString(selected);
    const std::optional<wxString> answer = AskName(old);
    if (!answer)
        return;
    const wxString name = CleanLabelName(*answer);
    if (name.empty())
        return;
    // The name is checked against every listed label, without regard to case, before the database
    // is touched.
    if (FindLabelNoCase(GetLabels(), name) >= 0) {
        ShowMessageBox("Duplicate label", _("Error"), wxOK | wxICON_ERROR, nullptr);
        return;
    }
    MyDataProvider* provider = Provider();
    // The list changes only when the database rename succeeds, so the list and the stored clips
    // stay in step.
    if (provider && provider->RenameOrDeleteTag(old, name))
        pListBox->SetString(selected, name);
}

void ManageTagDlg::OnDelete(wxCommandEvent&) {
    const int selected = pListBox->GetSelection();
    if (selected == wxNOT_FOUND)
        return;
    if (ShowMessageBox(_("Delete label?"), wxTheApp->GetAppDisplayName(),
                       wxOK | wxCANCEL | wxICON_QUESTION | wxCANCEL_DEFAULT, this) != wxOK)
        return;
    MyDataProvider* provider = Provider();
    // An empty new name asks RenameOrDeleteTag to delete; the row is removed only after that
    // succeeds.
    if (!provider || !provider->RenameOrDeleteTag(pListBox->GetString(selected), wxString()))
        return;
    pListBox->Delete(selected);
    // With four labels and the last (3) deleted, three remain and row 2 is selected.
    const int next = qm::history::SelectionAfterDelete(static_cast<int>(pListBox->GetCount()), selected);
    if (next >= 0)
        pListBox->SetSelection(next);
}

void ManageTagDlg::OnDeleteAll(wxCommandEvent&) {
    if (ShowMessageBox(_("Delete all labels?"), wxTheApp->GetAppDisplayName(),
                       wxOK | wxCANCEL | wxICON_QUESTION | wxCANCEL_DEFAULT, this) != wxOK)
        return;
    MyDataProvider* provider = Provider();
    // Two empty names are the call that removes every label; the list is cleared only on success.
    if (provider && provider->RenameOrDeleteTag(wxString(), wxString()))
        pListBox->Clear();
}

void ManageTagDlg::Move(int step) {
    const int selected = pListBox->GetSelection();
    const int other = selected + step;
    // No selection, or a move past either end (up from row 0, down from the last row), does
    // nothing.
    if (selected == wxNOT_FOUND || other < 0 || other >= static_cast<int>(pListBox->GetCount()))
        return;
    const wxString moved = pListBox->GetString(selected);
    // Swapping the two strings keeps the row count the same, and the selection then follows the
    // moved label.
    pListBox->SetString(selected, pListBox->GetString(other));
    pListBox->SetString(other, moved);
    pListBox->SetSelection(other);
}

void ManageTagDlg::OnMoveUp(wxCommandEvent&) {
    Move(-1);
}

void ManageTagDlg::OnMoveDown(wxCommandEvent&) {
    Move(1);
}

void ManageTagDlg::OnSort(wxCommandEvent& event) {
    if (pListBox->IsEmpty())
        return;
    // Sorting changes only the list box; the database gets the new order when the dialog closes
    // and SaveList runs.
    const std::vector<wxString> sorted = qm::history::SortLabels(GetLabels(), event.GetId() == ID_TAG_SORT_DESCENDING);
    pListBox->Clear();
    for (const wxString& label : sorted)
        pListBox->Append(label);
    if (!pListBox->IsEmpty())
        pListBox->SetSelection(0);
}

void ManageTagDlg::OnUpdateHasSelection(wxUpdateUIEvent& event) {
    event.Enable(pListBox && pListBox->GetSelection() != wxNOT_FOUND);
}

void ManageTagDlg::OnUpdateNotEmpty(wxUpdateUIEvent& event) {
    event.Enable(pListBox && !pListBox->IsEmpty());
}

void ManageTagDlg::OnUpdateMoveUp(wxUpdateUIEvent& event) {
    event.Enable(pListBox && pListBox->GetSelection() > 0);
}

void ManageTagDlg::OnUpdateMoveDown(wxUpdateUIEvent& event) {
    const int selected = pListBox ? pListBox->GetSelection() : wxNOT_FOUND;
    // A null list box gives wxNOT_FOUND, which ends the test before GetCount is reached; the last
    // row cannot move down.
    event.Enable(selected != wxNOT_FOUND && selected + 1 < static_cast<int>(pListBox->GetCount()));
}
