/*
 * Builds a three-page export wizard and runs the clip export from its last page. Settings flow one
 * way: WPType copies its choices into the ExportWizard's fields when it is left, WPPath fills and
 * checks the destination and remembers the folder in the configuration, and WPFinish2 reads the
 * wizard's fields and the path page's text to set up a ClipExportJob over the history tree. The
 * export starts from a one-shot timer after the finish page is shown, with Next, Back and Cancel
 * disabled until the result is on screen. The wizard's clock both names the default export and is
 * copied into the job.
 */
#include "ui/wizards/ExportWizard.h"

#include "core/export/ClipExportFormat.h"
#include "ui/history/CHTreeCtrl.h"
#include "ui/kit/DesktopOpen.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/wizards/ClipExportJob.h"
#include "utility/Utilities.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

using namespace qm::exporting;

namespace {

// Configuration entry holding the last destination folder that passed CheckFields; FillFields
// reads it only into an empty folder field.
const char* const kFolderKey = "/Options/Export/Folder";

// Adds a bold 10-point title with a DIP-scaled 5-pixel border and returns it, so WPFinish2 can
// relabel its title after the export.
wxStaticText* AddPageTitle(wxWindow* page, wxSizer* sizer, const wxString& text) {
    auto* title = new wxStaticText(page, wxID_STATIC, text);
    title->SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, "Tahoma"));
    sizer->Add(title, 0, wxALL, page->FromDIP(5));
    return title;
}

// Two-state check box that starts checked, matching the wizard's export flags, which all default
// to true.
wxCheckBox* MakeCheck(wxWindow* parent, int id, const wxString& label) {
    auto* check = new wxCheckBox(parent, id, label, wxDefaultPosition, wxDefaultSize, wxCHK_2STATE);
    check->SetValue(true);
    return check;
}

// The name field's text made safe for a file or folder name (the time's colons become dots).
wxString CleanedName(const wxString& name) {
    return CleanExportName(name, ".");
}

} // namespace

// ---- WPType ----

WPType::WPType(ExportWizard* wizard) : wxWizardPageSimple(wizard), wizard(wizard) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    AddPageTitle(this, sizer, _("This wizard helps you export clips to one or more files."));

    auto* intoBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Export clips into:"));
    wxWindow* box = intoBox->GetStaticBox();
    singleFileRadio = new wxRadioButton(box, ID_EW_SINGLE_FILE, _("&Single file - all clips in one text file"),
                                        wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    separateFilesRadio = new wxRadioButton(box, ID_EW_SEPARATE_FILES, _("Separate &files - one file per clip"));
    singleFileRadio->SetValue(true);
    intoBox->Add(singleFileRadio, 0, wxALL, FromDIP(4));
    intoBox->Add(separateFilesRadio, 0, wxALL, FromDIP(4));
    sizer->Add(intoBox, 0, wxEXPAND | wxALL, FromDIP(5));

    auto* exportBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Export:"));
    box = exportBox->GetStaticBox();
    textsCheck = MakeCheck(box, ID_EW_TEXTS, _("&Text clips"));
    imagesCheck = MakeCheck(box, ID_EW_IMAGES, _("&Images"));
    // Disabled to match the initial single-file choice; the radio handlers at the end of the
    // constructor enable it only for separate files.
    imagesCheck->Disable();
    fileListsCheck = MakeCheck(box, ID_EW_FILE_LISTS, _("&Lists of copied files"));
    for (wxCheckBox* check : {textsCheck, imagesCheck, fileListsCheck})
        exportBox->Add(check, 0, wxALL, FromDIP(4));
    auto* formatRow = new wxBoxSizer(wxHORIZONTAL);
    formatRow->Add(new wxStaticText(box, wxID_STATIC, _("Save images as:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                   FromDIP(6));
    // Each entry's position is the selection index StoreSettings hands to ImageExtensionOfChoice,
    // so this list and that function must keep the same order.
    const wxString formats[] = {"PNG file(*.png)", "Windows bitmap file(*.bmp)", "JPEG file(*.jpg)"};
    imageFormatCombo = new wxComboBox(box, ID_EW_IMAGE_FORMAT, formats[0], wxDefaultPosition, wxDefaultSize, 3, formats,
                                      wxCB_READONLY | wxCB_DROPDOWN);
    imageFormatCombo->SetSelection(0);
    formatRow->Add(imageFormatCombo, 1, wxALIGN_CENTER_VERTICAL);
    exportBox->Add(formatRow, 0, wxEXPAND | wxALL, FromDIP(4));
    sizer->Add(exportBox, 0, wxEXPAND | wxALL, FromDIP(5));

    // Settings are stored whenever this page is left, in either direction, before WPPath reads
    // exportType in FillFields.
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &WPType::OnPageChanging, this);
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { imagesCheck->Disable(); }, ID_EW_SINGLE_FILE);
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { imagesCheck->Enable(); }, ID_EW_SEPARATE_FILES);
    // Update-UI events keep the format combo enabled only while images are checked and separate
    // files are chosen, the only case where images are written.
    Bind(wxEVT_UPDATE_UI, &WPType::OnUpdateImageFormat, this, ID_EW_IMAGE_FORMAT);
}

void WPType::StoreSettings() {
    // The two radios form one group with single file set at start, so exactly one of them is on
    // here.
    if (singleFileRadio->GetValue())
        wizard->exportType = 1;
    else if (separateFilesRadio->GetValue())
        wizard->exportType = 2;
    wizard->exportTexts = textsCheck->GetValue();
    wizard->exportFileLists = fileListsCheck->GetValue();
    // A single file never holds pictures.
    wizard->exportImages = wizard->exportType == 2 && imagesCheck->GetValue();
    // The format index is stored even when images are off; RunExport passes it to the job either
    // way.
    wizard->imageExtension = ImageExtensionOfChoice(imageFormatCombo->GetSelection());
}

void WPType::OnPageChanging(wxWizardEvent& event) {
    StoreSettings();
    event.Skip();
}

void WPType::OnUpdateImageFormat(wxUpdateUIEvent& event) {
    event.Enable(imagesCheck->GetValue() && separateFilesRadio->GetValue());
}

// ---- WPPath ----

WPPath::WPPath(ExportWizard* wizard) : wxWizardPageSimple(wizard), wizard(wizard), focusTimer(this, ID_EW_TIMER) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    AddPageTitle(this, sizer, _("Select destination"));
    auto* destination = new wxStaticBoxSizer(wxVERTICAL, this, _("Save exported clips into:"));
    wxWindow* box = destination->GetStaticBox();
    destination->Add(new wxStaticText(box, wxID_STATIC, _("Destination folder:")), 0, wxLEFT | wxTOP, FromDIP(4));
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    // Typed or chosen with Browse: a folder that does not exist yet is made by the export.
    folderText =
        new wxTextCtrl(box, ID_EW_FOLDER, wxString(), wxDefaultPosition, FromDIP(wxSize(300, -1)), wxTE_NOHIDESEL);
    folderRow->Add(folderText, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    folderRow->Add(new wxButton(box, ID_EW_BROWSE, _("Browse...")), 0, wxALIGN_CENTER_VERTICAL);
    destination->Add(folderRow, 0, wxEXPAND | wxALL, FromDIP(4));
    destination->Add(new wxStaticText(box, wxID_STATIC, _("Name:")), 0, wxLEFT | wxTOP, FromDIP(4));
    nameText = new wxTextCtrl(box, ID_EW_NAME, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_NOHIDESEL);
    destination->Add(nameText, 0, wxEXPAND | wxALL, FromDIP(4));
    sizer->Add(destination, 0, wxEXPAND | wxALL, FromDIP(5));

    // Both wizard events are bound on the page itself; the handlers act only for events about this
    // page.
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &WPPath::OnPageChanged, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &WPPath::OnPageChanging, this);
    Bind(wxEVT_BUTTON, &WPPath::OnBrowse, this, ID_EW_BROWSE);
    Bind(wxEVT_TIMER, &WPPath::OnFocusTimer, this, ID_EW_TIMER);
}

wxString WPPath::GetExportName() const {
    // Trimmed copies: a field of only spaces counts as empty in FillFields and CheckFields.
    return wxString(nameText->GetValue()).Trim(true).Trim(false);
}

wxString WPPath::GetFolder() const {
    return wxString(folderText->GetValue()).Trim(true).Trim(false);
}

void WPPath::FillFields() {
    // The remembered folder fills only an empty field, so a folder typed or browsed earlier in
    // this run survives going Back and Forward again.
    if (GetFolder().empty())
        folderText->ChangeValue(wxConfigBase::Get()->Read(kFolderKey, wxString()));
    // The default name is rebuilt when the field is empty or the export type changed since the
    // last fill: a single-file name ends in .txt, a name for separate files does not.
    if (GetExportName().empty() || wizard->exportType != lastExportType) {
        // %F %X gives the clock's date and time; the time's colons stay in the field and are
        // replaced only when RunExport cleans the name, so 12:30:05 becomes 12.30.05.
        wxString name = "QuillmereExport-" + wizard->clock().Format("%F %X");
        if (wizard->exportType == 1)
            name += ".txt";
        nameText->ChangeValue(name);
    }
    lastExportType = wizard->exportType;
}

bool WPPath::CheckFields() {
    // A single file needs a name that is still a name once it is made safe ("..." or "??" is none).
    const bool noName = wizard->exportType == 1 && CleanedName(GetExportName()).empty();
    // For separate files an empty name is accepted: RunExport then uses the folder itself as the
    // target.
    if (noName || GetFolder().empty()) {
        ShowMessageBox("Folder and file name should be specified!", "Message", wxOK, this);
        return false;
    }
    // Stored only after the fields pass, so a rejected folder never replaces the remembered one.
    wxConfigBase::Get()->Write(kFolderKey, GetFolder());
    return true;
}

void WPPath::OnPageChanged(wxWizardEvent& event) {
    if (event.GetPage() == this) {
        FillFields();
        // Next gets the focus from a one-shot timer 100 ms later rather than now, while the page
        // change is still in progress.
        focusTimer.StartOnce(100);
    }
    event.Skip();
}

void WPPath::OnPageChanging(wxWizardEvent& event) {
    // GetDirection is true going forward; going Back skips the check so incomplete fields never
    // trap the user, and Veto keeps the wizard on this page.
    if (event.GetPage() == this && event.GetDirection() && !CheckFields()) {
        event.Veto();
        return;
    }
    event.Skip();
}

void WPPath::OnBrowse(wxCommandEvent&) {
    // Opens at the current folder field; Cancel leaves the field as it was, and ChangeValue sets
    // the text without sending a text-change event.
    wxDirDialog dialog(this, _("Choose a directory"), GetFolder(), wxDD_DEFAULT_STYLE, wxDefaultPosition, wxDefaultSize,
                       "wxDirCtrl");
    if (dialog.ShowModal() == wxID_OK)
        folderText->ChangeValue(dialog.GetPath());
}

void WPPath::OnFocusTimer(wxTimerEvent&) {
    // Looked up through the wizard because Next belongs to it, not to the page; nothing happens if
    // it is not found.
    if (wxWindow* next = wizard->FindWindow(wxID_FORWARD))
        next->SetFocus();
}

// ---- WPFinish2 ----

WPFinish2::WPFinish2(ExportWizard* wizard)
    : wxWizardPageSimple(wizard), wizard(wizard), exportTimer(this, ID_EW_TIMER) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    // Kept so RunExport can replace this provisional title with one that reflects the outcome.
    titleText = AddPageTitle(this, sizer, _("Export completed successfully"));
    auto* resultBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Result:"));
    wxWindow* box = resultBox->GetStaticBox();
    resultText = new wxStaticText(box, ID_EW_RESULT, wxString());
    resultBox->Add(resultText, 1, wxEXPAND | wxALL, FromDIP(4));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Both buttons stay hidden while the export runs; RunExport shows them according to the
    // result.
    openFileButton = new wxButton(box, ID_EW_OPEN_FILE, _("Open file"));
    openFolderButton = new wxButton(box, ID_EW_OPEN_FOLDER, _("Open folder"));
    buttons->Add(openFileButton, 0, wxRIGHT, FromDIP(6));
    buttons->Add(openFolderButton, 0);
    resultBox->Add(buttons, 0, wxALL, FromDIP(4));
    sizer->Add(resultBox, 1, wxEXPAND | wxALL, FromDIP(5));

    Bind(wxEVT_WIZARD_PAGE_CHANGED, &WPFinish2::OnPageChanged, this);
    Bind(wxEVT_TIMER, &WPFinish2::OnExportTimer, this, ID_EW_TIMER);
    Bind(wxEVT_BUTTON, &WPFinish2::OnOpenFile, this, ID_EW_OPEN_FILE);
    Bind(wxEVT_BUTTON, &WPFinish2::OnBOpenFolderClick, this, ID_EW_OPEN_FOLDER);
}

void WPFinish2::EnableNavigation(bool enable) {
    // Next, Back and Cancel are the wizard's buttons; disabling them keeps the user from leaving
    // or closing while the job writes files.
    for (int id : {wxID_FORWARD, wxID_BACKWARD, wxID_CANCEL})
        if (wxWindow* button = wizard->FindWindow(id))
            button->Enable(enable);
}

void WPFinish2::OnPageChanged(wxWizardEvent& event) {
    if (event.GetPage() == this) {
        resultText->SetLabel(_("\tProcessing... Please wait...\n\n\n"));
        openFileButton->Hide();
        openFolderButton->Hide();
        EnableNavigation(false);
        // Layout now so the hidden buttons leave no gap while the placeholder is shown.
        Layout();
        // The export runs a moment later, once this text and the disabled buttons are on screen.
        exportTimer.StartOnce(100);
    }
    event.Skip();
}

void WPFinish2::OnExportTimer(wxTimerEvent&) {
    RunExport();
}

void WPFinish2::RunExport() {
    if (!wizard->tree)
        return;
    // The job reads clips through a TreeExportSource over the history tree; its settings come from
    // the wizard fields WPType stored.
    TreeExportSource source(*wizard->tree);
    ClipExportJob job(source);
    job.exportTexts = wizard->exportTexts;
    job.exportImages = wizard->exportImages;
    job.exportFileLists = wizard->exportFileLists;
    job.imageExtension = wizard->imageExtension;
    job.clock = wizard->clock;
    const wxString folder = wizard->pathPage->GetFolder();
    // Cleaned here rather than in WPPath, so the field keeps what the user typed.
    const wxString name = CleanedName(wizard->pathPage->GetExportName());
    // Example: folder out and name clips.txt give out/clips.txt on a slash-separated system; an
    // empty cleaned name, which CheckFields allows only for separate files, makes the folder
    // itself the target.
    exportPath = name.empty() ? folder : wxFileName(folder, name).GetFullPath();
    {
        // The busy cursor lasts only for this block and is gone before the labels change.
        wxBusyCursor busy;
        if (wizard->exportType == 1) {
            // A typed folder may not exist yet; made private, as every folder the program makes.
            if (!wxFileName::DirExists(folder)) {
                // wxLogNull keeps a failed Mkdir from showing a log message; wxPATH_MKDIR_FULL
                // also creates missing parent folders.
                wxLogNull quiet;
                wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
            }
            job.WriteSingleFile(exportPath);
        } else {
            job.singleFile = false;
            job.WriteSeparateFiles(exportPath);
        }
    }
    // The export counts as failed when the job recorded any error message, even if some clips were
    // exported.
    const bool failed = !job.firstError.empty();
    titleText->SetLabel(ExportResultTitle(job.exportedCount, failed));
    resultText->SetLabel(
        ExportResultText(job.exportedCount, job.GetSelectionCount(), exportPath, job.failedCount, job.firstError));
    // Wrap width scales with the main window: 350 pixels at scale 1, 525 at scale 1.5.
    resultText->Wrap(static_cast<int>(350 * GetMainFrameScale()));
    // Open file is offered only for a single file written without error that holds at least one
    // clip; Open folder is shown in every case.
    openFileButton->Show(wizard->exportType == 1 && job.exportedCount > 0 && !failed);
    openFolderButton->Show();
    EnableNavigation(true);
    Layout();
    // Fit and the wizard's Layout are needed because the result text may be many lines taller than
    // the placeholder.
    GetSizer()->Fit(this);
    wizard->Layout();
}

void WPFinish2::OnOpenFile(wxCommandEvent&) {
    // The desktop's handler (xdg-open), as for folders; the browser call would choose a program by type itself.
    qm::kit::OpenWithDesktop(exportPath);
}

void WPFinish2::OnBOpenFolderClick(wxCommandEvent&) {
    // For separate files exportPath is the folder the files went into, possibly a subfolder named
    // after the export; for a single file it is the file, so the folder field is used instead.
    qm::kit::OpenWithDesktop(wizard->exportType == 2 ? exportPath : wizard->pathPage->GetFolder());
}

// ---- The wizard ----

ExportWizard::ExportWizard(wxWindow* parent, CHTreeCtrl* tree, wxWindowID id, const wxPoint& pos) : tree(tree) {
    // Command events from the pages stop at the wizard and do not travel on to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    // Created without a resize border; the pages are built only after Create because they need the
    // created wizard as their parent.
    Create(parent, id, _("Save to file(s) wizard"), wxNullBitmap, pos, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    typePage = new WPType(this);
    pathPage = new WPPath(this);
    finishPage = new WPFinish2(this);
    // Each page is fitted to its own controls and added to the page area sizer, so the wizard
    // sizes itself to the largest of the three.
    for (wxWizardPageSimple* page : std::initializer_list<wxWizardPageSimple*>{typePage, pathPage, finishPage}) {
        page->GetSizer()->Fit(page);
        GetPageAreaSizer()->Add(page);
    }
    // Chain links each pair both ways: type, then path, then finish.
    typePage->Chain(pathPage).Chain(finishPage);
}

bool ExportWizard::Run() {
    // The first child that is a wizard page is typePage, created first in the constructor; with no
    // page the wizard is not run and false is returned.
    for (wxWindow* child : GetChildren())
        if (auto* page = wxDynamicCast(child, wxWizardPage))
            return RunWizard(page);
    return false;
}
