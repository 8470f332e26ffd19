/*
 * Builds a modeless five-page wizard over the history tab's database, in this order: welcome
 * (path, size, counts), format filter, application filter, duplicate removal, then compacting. A
 * filter page reads its controls into settings that fill a FilterHelper. Preview builds into the
 * tab's current filter and counts matches. Deletion builds its own filter, asks, deletes and then
 * clears the tab's filter. The wizard keeps the starting file size, the starting clip count and
 * the running total deleted, which the finish page reports after compacting. Each database step
 * first checks that the tab and its provider exist and that the database is open.
 */
#include "ui/wizards/CleanupWizard.h"

#include "app/AppGlobals.h"
#include "core/history/FilterHelper.h"
#include "core/history/MyDataProvider.h"
#include "ui/history/CHFrame.h"
#include "ui/kit/DesktopOpen.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/PopupHelpers.h"
#include "ui/kit/WindowPlacement.h"
#include "ui/shell/MainFrame.h"
#include "utility/Utilities.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

using namespace qm::cleanup;

namespace {

// Text wraps at 460 pixels times the main window's scale; at scale 1.5 that is 690.
int WrapWidth() {
    return static_cast<int>(460 * GetMainFrameScale());
}

// The starting value is passed both as the control's text and as its number.
wxSpinCtrl* MakeSpin(wxWindow* parent, int id, int min, int max, int value) {
    return new wxSpinCtrl(parent, id, wxString::Format("%i", value), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                          min, max, value);
}

// A check box with its spin control beside it.
void AddCheckWithSpin(wxWindow* parent, wxSizer* sizer, wxCheckBox* check, wxSpinCtrl* spin, int border) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The check box takes the spare width (proportion 1), so the spin keeps its natural size at
    // the right; borders are in DIPs.
    row->Add(check, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, parent->FromDIP(8));
    row->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(row, 0, wxEXPAND | wxALL, parent->FromDIP(border));
}

wxCheckBox* MakeCheck(wxWindow* parent, int id, const wxString& label, bool on) {
    // wxCHK_2STATE: plain on and off, with no third state.
    auto* check = new wxCheckBox(parent, id, label, wxDefaultPosition, wxDefaultSize, wxCHK_2STATE);
    check->SetValue(on);
    return check;
}

// "Preview" and "&Delete" in a row at the right.
void AddPreviewAndDelete(wxWindow* parent, wxSizer* sizer) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    // Every filter page uses the same two ids; because each page binds them on itself, only its
    // own buttons reach its handlers.
    row->Add(new wxButton(parent, ID_CW_PREVIEW, _("Preview")), 0, wxRIGHT, parent->FromDIP(6));
    row->Add(new wxButton(parent, ID_CW_DELETE, _("&Delete")), 0);
    sizer->Add(row, 0, wxEXPAND | wxTOP, parent->FromDIP(6));
}

void ShowNoFilterMessage(wxWindow* parent) {
    ShowMessageBox(NoFilterText(), "Message", wxOK, parent);
}

} // namespace

// ---- Page base ----

CleanupPageBase::CleanupPageBase(CleanupWizard* wizard) : wxWizardPageSimple(wizard), wizard(wizard) {
    // Each page lays out in one vertical sizer, and the Add helpers append to it in call order.
    sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
}

wxStaticText* CleanupPageBase::AddTitle(const wxString& text) {
    auto* title = new wxStaticText(this, wxID_STATIC, text);
    wxFont font = title->GetFont();
    // Titles are 1.2 times the default font size and bold.
    font.SetFractionalPointSize(font.GetFractionalPointSize() * 1.2);
    font.MakeBold();
    title->SetFont(font);
    sizer->Add(title, 0, wxALL, FromDIP(5));
    return title;
}

wxStaticText* CleanupPageBase::AddText(const wxString& text) {
    auto* label = new wxStaticText(this, wxID_STATIC, text);
    label->Wrap(WrapWidth());
    sizer->Add(label, 0, wxEXPAND | wxALL, FromDIP(5));
    return label;
}

wxStaticText* CleanupPageBase::AddResultText(int flags) {
    // Only the wxALIGN_CENTER_HORIZONTAL bit of flags is used, turned into the label's centring
    // style; other bits are ignored.
    auto* result = new wxStaticText(this, wxID_STATIC, wxString(), wxDefaultPosition, wxDefaultSize,
                                    (flags & wxALIGN_CENTER_HORIZONTAL) ? wxALIGN_CENTRE_HORIZONTAL : 0);
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.MakeBold();
    result->SetFont(font);
    sizer->Add(result, 0, wxEXPAND | wxALL, FromDIP(5));
    return result;
}

void CleanupPageBase::SetResult(wxStaticText* result, const wxString& text) {
    result->SetLabel(text);
    // Wrap and Layout run again because the new text may take more or fewer lines than the old
    // one.
    result->Wrap(WrapWidth());
    Layout();
}

void CleanupPageBase::PaintNow() {
    // Update paints the pending areas now, so "Please wait..." is visible before a long delete
    // starts.
    Update();
    // Paint and other non-input events only: the buttons must not run again meanwhile.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_UI);
}

// ---- Welcome ----

WelcomePage::WelcomePage(CleanupWizard* wizard) : CleanupPageBase(wizard) {
    AddTitle(_("Database cleanup wizard"));
    sizer->AddSpacer(5);
    const wxString path = wizard->GetDatabasePath();
    // Read while the welcome page is built inside CreateControls, before any deletion, so the
    // finish summary compares against the original size.
    wizard->initialDatabaseSize = wxFileName::GetSize(path);
    int starred = 0;
    // The starred count stays 0 when there is no open database.
    if (CHFrame* tab = wizard->GetHistoryTab(); tab && tab->pProvider && tab->IsDatabaseOpen())
        starred = tab->pProvider->GetCountStarredClipInDatabase();
    infoText = new wxStaticText(this, wxID_STATIC,
                                WelcomeText(path, wizard->initialDatabaseSize, wizard->initialClipCount, starred));
    infoText->Wrap(WrapWidth());
    sizer->Add(infoText, 1, wxEXPAND | wxALL, FromDIP(5));
    sizer->Add(new wxButton(this, ID_CW_OPEN_FOLDER, _("Open folder")), 0, wxALL, FromDIP(5));
    Bind(wxEVT_BUTTON, &WelcomePage::OnOpenFolder, this, ID_CW_OPEN_FOLDER);
}

void WelcomePage::OnOpenFolder(wxCommandEvent&) {
    // The desktop's handler (xdg-open) takes the path as one argument; the browser call would pick a program by the
    // file's type itself.
    const wxString folder = wxPathOnly(Wizard()->GetDatabasePath());
    // wxPathOnly gives an empty string when the path has no folder (for example with no history
    // tab); then nothing is opened.
    if (!folder.empty())
        qm::kit::OpenWithDesktop(folder);
}

// ---- Format page ----

OptionPage::OptionPage(CleanupWizard* wizard) : CleanupPageBase(wizard) {
    AddTitle(_("List of formats"));
    auto* formatBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Format:"));
    wxWindow* box = formatBox->GetStaticBox();
    // Text-like formats start unticked; image, file lists and unknown formats start ticked.
    plainTextCheck = MakeCheck(box, ID_CW_PLAIN_TEXT, _("Plain text"), false);
    rtfCheck = MakeCheck(box, ID_CW_RTF, _("Rich Text (RTF)"), false);
    htmlCheck = MakeCheck(box, ID_CW_HTML, _("HTML"), false);
    imageCheck = MakeCheck(box, ID_CW_IMAGE, _("Image"), true);
    fileListCheck = MakeCheck(box, ID_CW_FILE_LIST, _("List of files"), true);
    otherTypeCheck = MakeCheck(box, ID_CW_OTHER_TYPE, _("Unknown data format"), true);
    auto* grid = new wxGridSizer(2, FromDIP(3), FromDIP(12));
    // In the two-column grid this order puts plain text, RTF and HTML on the left and image, files
    // and unknown on the right.
    for (wxCheckBox* check : {plainTextCheck, imageCheck, rtfCheck, fileListCheck, htmlCheck, otherTypeCheck})
        grid->Add(check);
    formatBox->Add(grid, 0, wxEXPAND | wxALL, FromDIP(3));
    sizer->Add(formatBox, 0, wxEXPAND | wxALL, FromDIP(5));

    auto* moreBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Additionally:"));
    box = moreBox->GetStaticBox();
    largeClipsCheck = MakeCheck(box, ID_CW_LARGE, _("Large clips (in KB)"), true);
    // Ranges: 100–5000 KB (default 500), 2–50 characters (default 10), 1–3650 days (default 10).
    largeClipsSpin = MakeSpin(box, ID_CW_LARGE_SPIN, 100, 5000, 500);
    AddCheckWithSpin(this, moreBox, largeClipsCheck, largeClipsSpin, 3);
    shortTextCheck = MakeCheck(box, ID_CW_SHORT, _("Short text clips (in characters)"), true);
    shortTextSpin = MakeSpin(box, ID_CW_SHORT_SPIN, 2, 50, 10);
    AddCheckWithSpin(this, moreBox, shortTextCheck, shortTextSpin, 3);
    olderThanCheck = MakeCheck(box, ID_CW_OLDER, _("Process only clips older than X days"), true);
    olderThanSpin = MakeSpin(box, ID_CW_OLDER_SPIN, 1, 3650, 10);
    AddCheckWithSpin(this, moreBox, olderThanCheck, olderThanSpin, 3);
    sizer->Add(moreBox, 0, wxEXPAND | wxALL, FromDIP(5));

    resultText = AddResultText(wxALIGN_CENTER_HORIZONTAL);
    AddPreviewAndDelete(this, sizer);
    Bind(wxEVT_BUTTON, &OptionPage::OnPreview, this, ID_CW_PREVIEW);
    Bind(wxEVT_BUTTON, &OptionPage::OnDelete, this, ID_CW_DELETE);
}

// A snapshot of every control; the filter builders read nothing else from the page.
FormatFilterSettings OptionPage::ReadSettings() const {
    FormatFilterSettings s;
    s.plainText = plainTextCheck->GetValue();
    s.richText = rtfCheck->GetValue();
    s.html = htmlCheck->GetValue();
    s.image = imageCheck->GetValue();
    s.fileList = fileListCheck->GetValue();
    s.otherType = otherTypeCheck->GetValue();
    s.largeClips = largeClipsCheck->GetValue();
    s.largeClipsKb = largeClipsSpin->GetValue();
    s.shortText = shortTextCheck->GetValue();
    s.shortTextChars = shortTextSpin->GetValue();
    s.olderThan = olderThanCheck->GetValue();
    s.olderThanDays = olderThanSpin->GetValue();
    return s;
}

void OptionPage::OnPreview(wxCommandEvent&) {
    const FormatFilterSettings settings = ReadSettings();
    // The wizard's clock is read once here, so the age limit is measured from the moment Preview
    // was pressed.
    const wxDateTime now = Wizard()->clock();
    // Besides returning the count text, Preview switches the history list to the filtered clips.
    SetResult(resultText, Wizard()->Preview([&](FilterHelper& f) { BuildFormatFilter(settings, f, now); }));
}

// The deletion of a filter page: the count of what went, or nothing when the user said no or there is no filter.
static void RunPageDeletion(CleanupWizard* wizard, wxWindow* page, wxStaticText* result,
                            const std::function<void(FilterHelper&)>& build,
                            const std::function<void(wxStaticText*, const wxString&)>& setResult,
                            const std::function<void()>& paint, const std::function<void()>& afterDeletion) {
    // Steps: check the database, build a fresh filter, refuse an empty one, confirm, show the wait
    // text, delete under a busy cursor, reset the tab's filter, run the page's follow-up, and
    // report.
    CHFrame* tab = wizard->GetHistoryTab();
    if (!tab || !tab->pProvider || !tab->IsDatabaseOpen())
        return;
    FilterHelper filter;
    build(filter);
    // With no criterion set nothing is deleted: the result is cleared, the tab's preview filter
    // reset and the no-filter message shown.
    if (!filter.IsSet()) {
        setResult(result, wxString());
        wizard->ResetTabFilter();
        ShowNoFilterMessage(page);
        return;
    }
    // Cancelling stops here, leaving the result text as it was.
    if (!wizard->ConfirmDeletion())
        return;
    setResult(result, _("Please wait..."));
    paint();
    int changed = 0;
    {
        wxBusyCursor busy;
        // This filter is separate from the tab's preview filter, so deleting does not depend on
        // Preview having been pressed.
        changed = DeleteByFilter(*tab->pProvider, filter);
        wizard->CountDeleted(changed);
        wizard->ResetTabFilter();
        if (afterDeletion)
            afterDeletion();
    }
    // Negative counts show as 0, and the second number is counted after the deletion; 12 deleted
    // out of 100 reports 12 and 88.
    setResult(result, DeletedText(std::max(changed, 0), wizard->CountAllClips()));
}

void OptionPage::OnDelete(wxCommandEvent&) {
    const FormatFilterSettings settings = ReadSettings();
    const wxDateTime now = Wizard()->clock();
    // nullptr: this page has nothing to run after a deletion.
    RunPageDeletion(
        Wizard(), this, resultText, [&](FilterHelper& f) { BuildFormatFilter(settings, f, now); },
        [this](wxStaticText* r, const wxString& t) { SetResult(r, t); }, [this] { PaintNow(); }, nullptr);
}

// ---- Applications page ----

ApplicationsPage::ApplicationsPage(CleanupWizard* wizard) : CleanupPageBase(wizard) {
    AddTitle(_("List of applications"));
    AddText(_("Now, you can delete all clips copied from a specific program. The number of clips captured from a "
              "program is shown before its name. Use Ctrl and Shift to select multiple items."));
    appList = new wxCheckListBox(this, ID_CW_APP_LIST, wxDefaultPosition, FromDIP(wxSize(-1, 120)), 0, nullptr,
                                 wxLB_EXTENDED);
    sizer->Add(appList, 1, wxEXPAND | wxALL, FromDIP(5));
    olderThanCheck = MakeCheck(this, ID_CW_CHECK_APPS_OLDER, _("Process only clips older than X days"), false);
    olderThanSpin = MakeSpin(this, ID_CW_SPIN_APPS_DAYS, 1, 3650, 1);
    AddCheckWithSpin(this, sizer, olderThanCheck, olderThanSpin, 5);
    resultText = AddResultText(wxALIGN_CENTER_HORIZONTAL);
    AddPreviewAndDelete(this, sizer);
    // Filled when built and again each time the page is shown, so the counts follow deletions made
    // on other pages.
    FillList();
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &ApplicationsPage::OnPageChanged, this);
    Bind(wxEVT_BUTTON, &ApplicationsPage::OnPreview, this, ID_CW_PREVIEW);
    Bind(wxEVT_BUTTON, &ApplicationsPage::OnDelete, this, ID_CW_DELETE);
}

void ApplicationsPage::FillList() {
    appList->Clear();
    CHFrame* tab = Wizard()->GetHistoryTab();
    if (!tab || !tab->pProvider || !tab->IsDatabaseOpen())
        return;
    // Each entry is the provider's own count-and-name string; the ticked strings go to the filter
    // unchanged.
    const wxArrayString items = tab->pProvider->GetListAppnamesAndCountForCleanupWizard();
    if (!items.empty())
        appList->Append(items);
}

ApplicationFilterSettings ApplicationsPage::ReadSettings() const {
    ApplicationFilterSettings s;
    // The ticks choose, not the highlight.
    for (unsigned i = 0; i < appList->GetCount(); ++i)
        if (appList->IsChecked(i))
            s.tickedItems.push_back(appList->GetString(i));
    s.olderThan = olderThanCheck->GetValue();
    s.olderThanDays = olderThanSpin->GetValue();
    return s;
}

void ApplicationsPage::OnPageChanged(wxWizardEvent& event) {
    if (event.GetPage() == this)
        FillList();
    // Skip passes the event on to the wizard, whose own handler sets the Back button.
    event.Skip();
}

void ApplicationsPage::OnPreview(wxCommandEvent&) {
    const ApplicationFilterSettings settings = ReadSettings();
    const wxDateTime now = Wizard()->clock();
    SetResult(resultText, Wizard()->Preview([&](FilterHelper& f) { BuildApplicationFilter(settings, f, now); }));
}

void ApplicationsPage::OnDelete(wxCommandEvent&) {
    const ApplicationFilterSettings settings = ReadSettings();
    const wxDateTime now = Wizard()->clock();
    RunPageDeletion(
        Wizard(), this, resultText, [&](FilterHelper& f) { BuildApplicationFilter(settings, f, now); },
        [this](wxStaticText* r, const wxString& t) { SetResult(r, t); }, [this] { PaintNow(); },
        [this] { FillList(); });
}

// ---- Duplicates page ----

DuplicatesPage::DuplicatesPage(CleanupWizard* wizard) : CleanupPageBase(wizard) {
    AddTitle(_("Delete duplicates"));
    AddText(_("If you repeatedly copy the same data, such as your email address, Quillmere may save multiple "
              "copies. Delete duplicates to keep only the most recent copy of each clip and make useful information "
              "easier to find."));
    duplicatesButton = new wxButton(this, ID_CW_DUPLICATES, _("Delete duplicates"));
    sizer->Add(duplicatesButton, 0, wxALL, FromDIP(5));
    resultText = AddResultText(wxALIGN_CENTER_HORIZONTAL);
    Bind(wxEVT_BUTTON, &DuplicatesPage::OnDeleteDuplicates, this, ID_CW_DUPLICATES);
}

void DuplicatesPage::OnDeleteDuplicates(wxCommandEvent&) {
    CHFrame* tab = Wizard()->GetHistoryTab();
    if (!tab || !tab->pProvider || !tab->IsDatabaseOpen())
        return;
    // No filter is involved here: after confirmation DeleteDuplicates runs directly on the
    // provider.
    if (!Wizard()->ConfirmDeletion())
        return;
    int changed = 0;
    {
        // Unlike RunPageDeletion, the busy cursor is already on while the wait text is painted.
        wxBusyCursor busy;
        SetResult(resultText, _("Please wait..."));
        PaintNow();
        changed = DeleteDuplicates(*tab->pProvider);
        Wizard()->CountDeleted(changed);
        Wizard()->ResetTabFilter();
        SetResult(resultText, DeletedText(std::max(changed, 0), Wizard()->CountAllClips()));
        // The button stays disabled for the rest of this wizard's life; nothing shown enables it
        // again.
        duplicatesButton->Disable();
    }
}

// ---- Finish page ----

FinishPage::FinishPage(CleanupWizard* wizard) : CleanupPageBase(wizard) {
    AddTitle(_("Compact database"));
    AddText(_("Compacting the database reduces its size and improves performance."));
    sizer->Add(new wxButton(this, ID_CW_COMPACT, _("Compact database")), 0, wxALL, FromDIP(5));
    resultText = AddResultText(0);
    Bind(wxEVT_BUTTON, &FinishPage::OnCompact, this, ID_CW_COMPACT);
}

void FinishPage::OnCompact(wxCommandEvent&) {
    CHFrame* tab = Wizard()->GetHistoryTab();
    if (!tab || !tab->pProvider || !tab->IsDatabaseOpen())
        return;
    wxBusyCursor busy;
    // The new size is read from disk only after compacting has finished.
    tab->pProvider->VacuumDB();
    Wizard()->ResetTabFilter();
    const wxULongLong newSize = wxFileName::GetSize(Wizard()->GetDatabasePath());
    // The summary gives the total this wizard deleted, the clips left now, and the file size
    // before the wizard and after compacting.
    SetResult(resultText, SummaryText(Wizard()->deletedByWizard, Wizard()->CountAllClips(),
                                      Wizard()->initialDatabaseSize, newSize));
}

// ---- The wizard ----

CleanupWizard::CleanupWizard(wxWindow* parent, wxWindowID id, const wxPoint& pos, CHFrame* tab) : historyTab(tab) {
    // Counted before Create so that the welcome page, built in CreateControls, can show it.
    initialClipCount = CountAllClips();
    // Set before Create: command events from the pages stop at the wizard instead of reaching the
    // main window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    Create(parent, id, _("Database cleanup wizard"), wxNullBitmap, pos,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    CreateControls();
    // The toolkit enables Back by the page a modal run started with; shown modelessly, it has none.
    Bind(wxEVT_WIZARD_PAGE_CHANGED, [this](wxWizardEvent& event) {
        if (wxWindow* back = FindWindow(wxID_BACKWARD))
            back->Enable(HasPrevPage(event.GetPage()));
        event.Skip();
    });
    Bind(wxEVT_WIZARD_FINISHED, &CleanupWizard::OnFinishedOrCancelled, this);
    Bind(wxEVT_WIZARD_CANCEL, &CleanupWizard::OnFinishedOrCancelled, this);
    // Placed again once shown: the window manager may map it where it likes.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown())
            return;
        // Placed at once and again after pending events, in case the window manager moves it when
        // mapping it.
        PlaceBesideList();
        CallAfter([this] { PlaceBesideList(); });
    });
}

void CleanupWizard::PlaceBesideList() {
    CHFrame* tab = historyTab.get();
    // Anchored to the tab's top-level window, or to the wizard's parent when there is no tab.
    wxWindow* main = tab ? wxGetTopLevelParent(tab) : GetParent();
    if (!main || IsBeingDeleted())
        return;
    const wxRect anchor = main->GetScreenRect();
    // The work area is picked by the anchor's centre, so a main window spanning two screens uses
    // the one holding its middle.
    const wxRect work = GetWorkAreaNearest(anchor.GetPosition() + wxPoint(anchor.width / 2, anchor.height / 2));
    // An empty work area leaves the wizard where it is.
    if (!work.IsEmpty())
        Move(PlaceBesideWindow(anchor, GetSize(), work, FromDIP(8)));
}

CleanupWizard::~CleanupWizard() {
    // Clears the main window's pointer only if it still points at this wizard.
    if (pMainFrame && pMainFrame->pCleanupWizard == this)
        pMainFrame->pCleanupWizard = nullptr;
    // The list shows all clips again, unless the program is ending and takes the tab with it.
    CHFrame* tab = historyTab.get();
    wxWindow* top = tab ? wxGetTopLevelParent(tab) : nullptr;
    // The view-all command goes only if neither the tab, its top-level window nor the wizard's
    // parent is being deleted.
    if (tab && !tab->IsBeingDeleted() && !(top && top->IsBeingDeleted()) &&
        !(GetParent() && GetParent()->IsBeingDeleted())) {
        wxCommandEvent viewAll(wxEVT_MENU, ID_CH_VIEW_ALL);
        viewAll.SetEventObject(tab);
        tab->GetEventHandler()->ProcessEvent(viewAll);
    }
}

void CleanupWizard::CreateControls() {
    firstPage = new WelcomePage(this);
    optionPage = new OptionPage(this);
    applicationsPage = new ApplicationsPage(this);
    duplicatesPage = new DuplicatesPage(this);
    finishPage = new FinishPage(this);
    wxWizardPageSimple* pages[] = {firstPage, optionPage, applicationsPage, duplicatesPage, finishPage};
    for (wxWizardPageSimple* page : pages) {
        // Each page's sizer is fitted and the page added to the page-area sizer, so the wizard is
        // sized for its largest page.
        page->GetSizer()->Fit(page);
        GetPageAreaSizer()->Add(page);
    }
    // Chain sets each page's next and previous, fixing the order welcome, formats, applications,
    // duplicates, finish.
    firstPage->Chain(optionPage).Chain(applicationsPage).Chain(duplicatesPage).Chain(finishPage);
}

void CleanupWizard::OnFinishedOrCancelled(wxWizardEvent& event) {
    event.Skip();
    // The toolkit only hides a modeless wizard; this one goes.
    CallAfter([this] {
        if (!IsBeingDeleted())
            Destroy();
    });
}

wxString CleanupWizard::GetDatabasePath() const {
    CHFrame* tab = historyTab.get();
    return tab ? tab->GetDatabasePath() : wxString();
}

int CleanupWizard::CountAllClips() const {
    CHFrame* tab = historyTab.get();
    if (!tab || !tab->pProvider || !tab->IsDatabaseOpen())
        return 0;
    // An empty FilterHelper counts every clip in the database.
    return tab->pProvider->GetCountClipInDatabase(std::make_shared<FilterHelper>());
}

wxString CleanupWizard::Preview(const std::function<void(FilterHelper&)>& build) {
    CHFrame* tab = historyTab.get();
    if (!tab || !tab->pProvider || !tab->IsDatabaseOpen())
        return wxString();
    // The tab's filter is created on first use, and the builder writes into that same object.
    if (!tab->currentFilter)
        tab->currentFilter = std::make_shared<FilterHelper>();
    build(*tab->currentFilter);
    // The list is refreshed, and the main window shown, before counting; KeepAboveMainWindow then
    // brings the wizard back on top.
    tab->RefreshListAndShowMainWindow();
    KeepAboveMainWindow();
    // With no criterion set, the no-filter text is returned and nothing is counted.
    if (!tab->currentFilter->IsSet())
        return NoFilterText();
    const int total = CountAllClips();
    const int selected = tab->pProvider->GetCountClipInDatabase(tab->currentFilter);
    return SelectedText(selected, total);
}

bool CleanupWizard::ConfirmDeletion() {
    // Cancel is the default button, so pressing Enter does not delete.
    return ShowMessageBox(_("Are you sure you want to delete these clips?"), wxTheApp->GetAppDisplayName(),
                          wxOK | wxCANCEL | wxICON_WARNING | wxCANCEL_DEFAULT, this) == wxOK;
}

void CleanupWizard::ResetTabFilter() {
    CHFrame* tab = historyTab.get();
    if (!tab)
        return;
    // The filter is cleared in place, so the tab keeps the same object for the next Preview.
    if (tab->currentFilter)
        tab->currentFilter->Clear();
    tab->RefreshListAndShowMainWindow();
    KeepAboveMainWindow();
}

void CleanupWizard::KeepAboveMainWindow() {
    // The main window comes up to show the list; the wizard stays in front of it (the window manager does not always
    // keep a transient window above its parent when the parent is shown again).
    if (IsShown())
        Raise();
}

void CleanupWizard::CountDeleted(int changed) {
    // Zero or negative results from the delete calls leave the total unchanged.
    if (changed > 0)
        deletedByWizard += changed;
}
