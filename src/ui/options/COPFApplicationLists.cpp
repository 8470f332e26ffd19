/*
 * Builds a panel that lists programs. The list is loaded at construction from one config key,
 * split by SplitApplicationList, and written back on Save by JoinApplicationList. The paths vector
 * stays index-for-index in step with the list rows: each row shows only the file name, and paths
 * holds the full path. Image 0 is the fallback icon, and each row added with an icon of its own
 * appends a new image. The two subclasses differ only in their config key and explanatory text.
 */
#include "ui/options/COPFApplicationLists.h"

#include "app/AppGlobals.h"
#include "platform/api/Platform.h"
#include "ui/kit/CAddApplicationButton.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/options/FilteringRules.h"
#include "ui/wizards/RestoreBackupWizard.h"
#include "utility/Utilities.h"

#include <wx/artprov.h>
#include <wx/config.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// Every image in the list is scaled to this size in pixels.
constexpr int kIconSize = 16;

} // namespace

// The scale enlarges the wrap width and the list width; at a scale of 1.5, the label wraps at 675
// and the list starts 300 wide. The fallback icon has to be the first image added because
// IconIndexFor returns 0 whenever it fails. When the archived icon cannot be loaded, the art
// provider's executable bitmap is used instead.
COPFApplicationListPage::COPFApplicationListPage(wxWindow* parent, wxWindowID id, const wxString& key,
                                                 const wxString& text)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel"), key(key) {
    const double scale = GetMainFrameScale();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    sizer->Add(5, 5, 0, wxALL, 5);
    auto* label = new wxStaticText(this, wxID_STATIC, text);
    label->Wrap(static_cast<int>(450 * scale));
    sizer->Add(label, 0, wxEXPAND | wxALL, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 1, wxEXPAND);
    list = new wxListCtrl(this, ID_APPLIST_LIST, wxDefaultPosition, wxSize(static_cast<int>(200 * scale), -1),
                          wxLC_REPORT | wxHSCROLL | wxVSCROLL);
    row->Add(list, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    row->Add(buttons, 0, wxEXPAND);
    buttons->Add(new CAddApplicationButton(this, ID_APPLIST_ADD, _("&Add")), 0, wxALL, 10);
    buttons->Add(new wxButton(this, ID_APPLIST_DELETE, _("&Delete")), 0, wxLEFT | wxRIGHT, 10);

    Bind(EVT_APPLICATION_CHOSEN, &COPFApplicationListPage::OnApplicationChosen, this, ID_APPLIST_ADD);
    Bind(wxEVT_BUTTON, &COPFApplicationListPage::OnDeleteClick, this, ID_APPLIST_DELETE);
    Bind(wxEVT_UPDATE_UI, &COPFApplicationListPage::OnUpdateDelete, this, ID_APPLIST_DELETE);

    list->InsertColumn(0, _("List of applications"), wxLIST_FORMAT_LEFT);
    list->Bind(wxEVT_SIZE, FitListColumnToClientWidth);
    images = std::make_unique<wxImageList>(kIconSize, kIconSize, true);
    wxImage unknown = LoadImageFromZip(ResourceArchiveUrl, "icons/unknown_app_icon.png", wxBITMAP_TYPE_PNG);
    if (unknown.IsOk() && (unknown.GetWidth() != kIconSize || unknown.GetHeight() != kIconSize))
        unknown.Rescale(kIconSize, kIconSize, wxIMAGE_QUALITY_HIGH);
    images->Add(unknown.IsOk()
                    ? wxBitmap(unknown)
                    : wxArtProvider::GetBitmap(wxART_EXECUTABLE_FILE, wxART_MENU, wxSize(kIconSize, kIconSize)));
    list->SetImageList(images.get(), wxIMAGE_LIST_SMALL);

    // Get(false) creates no config, so the list starts empty when none exists. Stored entries skip
    // the duplicate check but are still refused if they contain "*".
    wxString stored;
    if (wxConfigBase* config = wxConfigBase::Get(false))
        stored = config->Read(key, wxString());
    for (const wxString& path : qm::options::SplitApplicationList(stored))
        AddApplication(path, true);
}

COPFApplicationListPage::~COPFApplicationListPage() {
    // The list goes with the panel; it must not keep a pointer to the image list freed before it.
    if (list)
        list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

// Returns 0, the fallback image, when there is no process service, no icon name or no usable
// bitmap. Each successful call appends a new image, even for a program that is already listed.
int COPFApplicationListPage::IconIndexFor(const wxString& path) {
    // The desktop entries name the program's icon; GTK's icon theme draws it.
    qm::platform::Processes* processes = qm::platform::GetPlatform().GetProcesses();
    if (!processes)
        return 0;
    const std::string iconName = processes->FindIconName(qm::options::ApplicationFileName(path).utf8_string());
    if (iconName.empty())
        return 0;
    const wxBitmap icon =
        wxArtProvider::GetBitmap(wxString::FromUTF8(iconName), wxART_MENU, wxSize(kIconSize, kIconSize));
    if (!icon.IsOk())
        return 0;
    wxImage image = icon.ConvertToImage();
    if (image.GetWidth() != kIconSize || image.GetHeight() != kIconSize)
        image.Rescale(kIconSize, kIconSize, wxIMAGE_QUALITY_HIGH);
    return images->Add(wxBitmap(image));
}

bool COPFApplicationListPage::AddApplication(const wxString& path, bool skipDuplicateCheck) {
    if (!qm::options::IsStorableApplicationPath(path)) {
        // "*" separates the stored entries: such a path would come back as two programs.
        ShowMessageBox(_("This path cannot be added to the list: it contains \"*\"."), "Message", wxOK | wxCENTRE,
                       this);
        return false;
    }
    if (!skipDuplicateCheck && qm::options::ContainsApplicationName(paths, path)) {
        ShowMessageBox(_("This application is already in the list."), "Message", wxOK | wxCENTRE, this);
        return false;
    }
    // The row is appended at the end and the path is pushed at the end, which keeps the row
    // indices and the paths indices equal.
    const int image = IconIndexFor(path);
    list->InsertItem(list->GetItemCount(), qm::options::ApplicationFileName(path), image);
    paths.push_back(path);
    return true;
}

std::vector<wxString> COPFApplicationListPage::GetPaths() const {
    return paths;
}

// Writes the key on every call, whether or not the list changed.
void COPFApplicationListPage::Save() {
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Write(key, qm::options::JoinApplicationList(paths));
}

void COPFApplicationListPage::OnApplicationChosen(wxCommandEvent& event) {
    AddApplication(event.GetString(), false);
}

// Deleting a row shifts the later rows up by one, so the index is stepped back to search again
// from the same place. For example, with rows 1 and 2 selected, row 1 is deleted, item becomes 0
// and the next search finds the old row 2 at index 1. paths is erased at the same index to stay
// aligned.
void COPFApplicationListPage::OnDeleteClick(wxCommandEvent&) {
    long item = -1;
    while ((item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1) {
        list->DeleteItem(item);
        paths.erase(paths.begin() + item);
        --item;
    }
    if (list->GetItemCount() > 0)
        list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void COPFApplicationListPage::OnUpdateDelete(wxUpdateUIEvent& event) {
    event.Enable(list->GetSelectedItemCount() > 0);
}

// Both subclasses pass only a config key and the explanatory text.
COPFProblemApplication::COPFProblemApplication(wxWindow* parent, wxWindowID id)
    : COPFApplicationListPage(parent, id, "/Options/Filters/ProblemApps",
                              _("If capturing clipboard data from certain applications causes problems, add them to "
                                "this list. Quillmere will ignore data copied from these applications.")) {}

COPFHotKeyInApplication::COPFHotKeyInApplication(wxWindow* parent, wxWindowID id)
    : COPFApplicationListPage(parent, id, "/Options/HotKeyAppsFilter",
                              _("Add applications to this list to disable Quillmere's hotkeys while you use them (for "
                                "example, when playing games).")) {}
