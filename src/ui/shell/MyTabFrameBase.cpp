/*
 * Default bodies of the tab base class. The action methods report kMissingOverride through
 * wxFAIL_MSG and do nothing; SetReadOnly and GetDataProvider log it instead. The state queries are
 * built from GetDataProvider and the readOnly flag, and the update-UI handlers and the lock
 * command are built on those queries.
 */
#include "ui/shell/MyTabFrameBase.h"

#include "core/db/MyDataProviderBase.h"

#include <wx/bookctrl.h>
#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

wxIMPLEMENT_DYNAMIC_CLASS(MyTabFrameBase, wxPanel);

namespace {

constexpr const char* kMissingOverride = "MyTabFrameBase !!!";

} // namespace

MyTabFrameBase::MyTabFrameBase() : tabPath("/Tab/1") {
    // Reports at once so any default construction is noticed; tabPath still holds "/Tab/1".
    wxFAIL_MSG("???");
}

MyTabFrameBase::MyTabFrameBase(const wxString& path) : tabPath(path) {}

MyTabFrameBase::~MyTabFrameBase() = default;

void MyTabFrameBase::CreateToolBar() {
    wxFAIL_MSG(kMissingOverride);
}

void MyTabFrameBase::UpdateMenuIcons() {
    wxFAIL_MSG(kMissingOverride);
}

void MyTabFrameBase::ActivatePanel(bool) {
    wxFAIL_MSG(kMissingOverride);
}

void MyTabFrameBase::ShowTooltipForCurrentItem() {
    wxFAIL_MSG(kMissingOverride);
}

void MyTabFrameBase::StartWork() {
    wxFAIL_MSG(kMissingOverride);
}

void MyTabFrameBase::LoadDatabase(const wxString&) {
    wxFAIL_MSG(kMissingOverride);
}

void MyTabFrameBase::LockDatabase() {
    // Both checks go through GetDataProvider, so a tab without a provider never reloads; a closed
    // or unencrypted database is left as it is.
    if (IsDatabaseEncrypted() && IsDatabaseOpen())
        LoadDatabase(wxString());
}

void MyTabFrameBase::SetFocusToTree() {
    wxFAIL_MSG(kMissingOverride);
}

void MyTabFrameBase::ApplyInterfaceSettings() {
    wxFAIL_MSG(kMissingOverride);
}

bool MyTabFrameBase::IsDatabaseOpen() {
    MyDataProviderBase* provider = GetDataProvider();
    // A null provider counts as closed, so the base GetDataProvider makes a tab report closed.
    return provider && provider->IsOpen();
}

bool MyTabFrameBase::IsTabReady() {
    // A read-only tab is never ready, even with its database open.
    return !readOnly && IsDatabaseOpen();
}

bool MyTabFrameBase::IsDatabaseEncrypted() {
    MyDataProviderBase* provider = GetDataProvider();
    return provider && provider->IsEncrypted();
}

bool MyTabFrameBase::IsReadOnly() {
    return readOnly;
}

void MyTabFrameBase::SetReadOnly(bool) {
    wxLogError(kMissingOverride);
}

MyDataProviderBase* MyTabFrameBase::GetDataProvider() {
    // Null, which IsDatabaseOpen and IsDatabaseEncrypted read as closed and not encrypted.
    wxLogError(kMissingOverride);
    return nullptr;
}

MyTreeBase* MyTabFrameBase::GetTree() {
    wxFAIL_MSG(kMissingOverride);
    return nullptr;
}

wxString MyTabFrameBase::GetDatabasePath() {
    return dbPath;
}

void MyTabFrameBase::SetDatabasePath(const wxString& path) {
    // The address check skips assigning the string to itself, as in SetDatabasePath(tab->dbPath).
    if (&path != &dbPath)
        dbPath = path;
}

void MyTabFrameBase::SetTabTitle(const wxString& name) {
    // Any ftype other than MFB_SN, 0 included, gets the history title.
    if (name.empty())
        tabTitle = ftype == MFB_SN ? _("Snippets") : _("Clipboard history");
    else
        tabTitle = name;
    // wxAuiNotebook is a book control too.
    if (auto* book = wxDynamicCast(GetParent(), wxBookCtrlBase)) {
        // wxNOT_FOUND while the tab is not yet a page of the book: then only tabTitle changes.
        const int index = book->FindPage(this);
        if (index != wxNOT_FOUND)
            book->SetPageText(static_cast<size_t>(index), tabTitle);
    }
}

void MyTabFrameBase::OnUpdateUIDatabaseOpen(wxUpdateUIEvent& event) {
    event.Enable(IsDatabaseOpen());
}

void MyTabFrameBase::OnUpdateUILockDatabase(wxUpdateUIEvent& event) {
    // The same condition LockDatabase tests, so the command is enabled exactly when it would
    // reload.
    event.Enable(IsDatabaseEncrypted() && IsDatabaseOpen());
}

void MyTabFrameBase::OnLockDatabase(wxCommandEvent&) {
    LockDatabase();
}
