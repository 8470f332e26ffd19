/*
 * Builds the Filtering page that lists ignored clipboard format names. The list rows are the only
 * copy of the names: GetNames reads them back, and Save joins them with JoinFormatList. The list
 * starts from the config key, or from DefaultProblemFormats when the key is absent. Each edit sets
 * modified, and Save writes nothing unless it is set. Add opens a popup menu with four sources.
 * Three of them narrow their candidates to names not yet listed and let the user pick several.
 */
#include "ui/options/COPFProblemFormats.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "core/clip/MyClipboardBase.h"
#include "core/clip/MyClipboardBaseFormatFilter.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/history/MyDataProvider.h"
#include "ui/history/CHFrame.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/Prompts.h"
#include "ui/options/FilteringRules.h"
#include "ui/shell/MainFrame.h"
#include "ui/wizards/RestoreBackupWizard.h"
#include "utility/Utilities.h"

#include <wx/button.h>
#include <wx/config.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr const char* kKey = "/Options/Filters/ProblemFormats";

// Copies the names in their original order.
std::vector<wxString> ToVector(const wxArrayString& names) {
    return std::vector<wxString>(names.begin(), names.end());
}

} // namespace

// The stretch spacer pushes Reset to the bottom of the button column. Menu events are bound
// without an id, so every menu command reaches OnMenu, which skips the ones it does not handle.
COPFProblemFormats::COPFProblemFormats(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel") {
    const double scale = GetMainFrameScale();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    sizer->Add(5, 5, 0, wxALL, 5);
    auto* label = new wxStaticText(
        this, wxID_STATIC,
        _("If capturing certain clipboard formats causes problems, add them to this list. Quillmere will ignore "
          "these formats."));
    label->Wrap(static_cast<int>(450 * scale));
    sizer->Add(label, 0, wxEXPAND | wxALL, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 1, wxEXPAND);
    list = new wxListCtrl(this, ID_FORMATS_LIST, wxDefaultPosition, wxSize(static_cast<int>(200 * scale), -1),
                          wxLC_REPORT | wxHSCROLL | wxVSCROLL);
    row->Add(list, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    row->Add(buttons, 0, wxEXPAND);
    buttons->Add(new wxButton(this, ID_FORMATS_ADD, _("&Add")), 0, wxALL, 10);
    buttons->Add(new wxButton(this, ID_FORMATS_DELETE, _("&Delete")), 0, wxLEFT | wxRIGHT, 10);
    buttons->AddStretchSpacer(1);
    buttons->Add(new wxButton(this, ID_FORMATS_RESET, _("&Reset to default")), 0, wxLEFT | wxBOTTOM, 10);

    Bind(wxEVT_BUTTON, &COPFProblemFormats::OnAddClick, this, ID_FORMATS_ADD);
    Bind(wxEVT_BUTTON, &COPFProblemFormats::OnDeleteClick, this, ID_FORMATS_DELETE);
    Bind(wxEVT_UPDATE_UI, &COPFProblemFormats::OnUpdateDelete, this, ID_FORMATS_DELETE);
    Bind(wxEVT_BUTTON, &COPFProblemFormats::OnResetClick, this, ID_FORMATS_RESET);
    Bind(wxEVT_MENU, &COPFProblemFormats::OnMenu, this);

    list->InsertColumn(0, _("List of formats"), wxLIST_FORMAT_LEFT);
    list->Bind(wxEVT_SIZE, FitListColumnToClientWidth);
    // The defaults stay in place when no config exists or when the key is absent.
    wxString stored = wxString::FromAscii(DefaultProblemFormats);
    if (wxConfigBase* config = wxConfigBase::Get(false))
        stored = config->Read(kKey, stored);
    FillList(stored);
}

COPFProblemFormats::~COPFProblemFormats() = default;

std::vector<wxString> COPFProblemFormats::GetNames() const {
    std::vector<wxString> names;
    for (long i = 0; i < list->GetItemCount(); ++i)
        names.push_back(list->GetItemText(i));
    return names;
}

// Refuses empty names and names that are already listed, without any message, and returns false in
// those cases.
bool COPFProblemFormats::AppendName(const wxString& name) {
    if (name.empty() || qm::options::ContainsFormatName(GetNames(), name))
        return false;
    list->InsertItem(list->GetItemCount(), name);
    return true;
}

// Clears the list before refilling it, and adds the split names without a duplicate check.
void COPFProblemFormats::FillList(const wxString& text) {
    list->DeleteAllItems();
    for (const wxString& name : qm::options::SplitFormatList(text))
        list->InsertItem(list->GetItemCount(), name);
}

// An untouched page leaves the key as it was. If the key was never written, the next load falls
// back to DefaultProblemFormats again.
void COPFProblemFormats::Save() {
    if (!modified)
        return;
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Write(kKey, qm::options::JoinFormatList(GetNames()));
}

// The menu is kept in popupMenu so that OnMenu can check it exists. It pops up at the Add button's
// bottom-left corner.
void COPFProblemFormats::OnAddClick(wxCommandEvent&) {
    const int setting = static_cast<int>(qm::GetLiveOptions().ToolbarSettings2);
    popupMenu = std::make_unique<wxMenu>();
    CreateMenuItemWithIcon(popupMenu.get(), ID_FORMATS_FROM_CLIPBOARD, _("&From Clipboard"), "paste_clipboard", setting,
                           true);
    CreateMenuItemWithIcon(popupMenu.get(), ID_FORMATS_FROM_DATABASE, _("From &Database"), "database", setting, false);
    AppendMenuItem(popupMenu.get(), ID_FORMATS_STANDARD, _("&Standard formats"));
    CreateMenuItemWithIcon(popupMenu.get(), ID_FORMATS_MANUALLY, _("Enter name &manually"), "rename", setting, true);
    const wxWindow* add = FindWindow(ID_FORMATS_ADD);
    const wxRect rect = add->GetRect();
    PopupMenu(popupMenu.get(), rect.GetLeft(), rect.GetBottom());
}

// Returns without opening a dialog when there are no candidates. The chosen indexes refer to
// offered, are sorted so that names are appended in offered order, and are ignored when out of
// range. modified is set whenever anything was picked, even if AppendName refused every name.
void COPFProblemFormats::OfferCandidates(const std::vector<wxString>& candidates) {
    if (candidates.empty())
        return;
    const std::vector<wxString> offered = qm::options::UnlistedFormatNames(candidates, GetNames());
    wxArrayString choices;
    for (const wxString& name : offered)
        choices.Add(name);
    const auto chosen = ChooseMany(this, _("Select format(s) that should be ignored"), _("Formats filter"), choices);
    if (!chosen)
        return;
    std::vector<int> indexes = *chosen;
    std::sort(indexes.begin(), indexes.end());
    for (int index : indexes)
        if (index >= 0 && static_cast<size_t>(index) < offered.size())
            AppendName(offered[static_cast<size_t>(index)]);
    if (!indexes.empty())
        modified = true;
}

// Menu commands that arrive without a popup menu ever having been built are rejected.
void COPFProblemFormats::OnMenu(wxCommandEvent& event) {
    if (!popupMenu) {
        wxFAIL_MSG("popupMenu");
        return;
    }
    switch (event.GetId()) {
    case ID_FORMATS_MANUALLY:
        if (const auto name = AskText(this, _("Enter clipboard format name:"), _("Formats filter"))) {
            AppendName(*name);
            // modified is set even when AppendName refuses the name.
            modified = true;
        }
        return;
    case ID_FORMATS_STANDARD:
        OfferCandidates(ToVector(GetStandardFormatNames()));
        return;
    case ID_FORMATS_FROM_CLIPBOARD: {
        // The inner block ends the clipboard object's lifetime before the selection dialog opens.
        // If Open fails, names stays empty and no dialog appears.
        std::vector<wxString> names;
        {
            MyClipboardBase clipboard(this);
            if (clipboard.Open())
                for (std::uint32_t id : clipboard.EnumFormats())
                    names.push_back(GetFormatNameById(id));
        }
        OfferCandidates(names);
        return;
    }
    // Collects format names from the last 1000 clips, but only when the history tab's database is
    // open and its provider is a MyDataProvider. Otherwise names stays empty and no dialog
    // appears.
    case ID_FORMATS_FROM_DATABASE: {
        std::vector<wxString> names;
        if (pMainFrame && pMainFrame->pHistoryTab && pMainFrame->pHistoryTab->IsDatabaseOpen())
            if (auto* provider = dynamic_cast<MyDataProvider*>(pMainFrame->pHistoryTab->GetDataProvider()))
                names = ToVector(provider->GetFormatNamesForLastXClips(1000));
        OfferCandidates(names);
        return;
    }
    // Skipping lets menu commands meant for other handlers continue.
    default:
        event.Skip();
    }
}

// The same step-back-after-delete walk as on the application pages. modified is set even when no
// row was selected.
void COPFProblemFormats::OnDeleteClick(wxCommandEvent&) {
    long item = -1;
    while ((item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1) {
        list->DeleteItem(item);
        --item;
    }
    modified = true;
    if (list->GetItemCount() > 0)
        list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void COPFProblemFormats::OnUpdateDelete(wxUpdateUIEvent& event) {
    event.Enable(list->GetSelectedItemCount() > 0);
}

// Marking the page modified makes Save write the default names into the key.
void COPFProblemFormats::OnResetClick(wxCommandEvent&) {
    modified = true;
    FillList(wxString::FromAscii(DefaultProblemFormats));
}
