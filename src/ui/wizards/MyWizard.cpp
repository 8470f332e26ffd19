/*
 * Builds and runs the modeless first-run setup wizard: seven chained pages covering the theme, the
 * main and paste-menu hotkeys, a usage explanation, two practice pages and a closing page.
 * MyWizard owns a shared hotkey list loaded at construction; the hotkey pages take their initial
 * combinations from it, and their edit buttons change entries through the hotkey entry dialog,
 * then redraw from the list. Settings pages write the configuration when left, and a theme change
 * relaunches the program. Cancel and Finish destroy the wizard through CallAfter, OpenSetupWizard
 * also ties it to the main window's destruction, and the destructor flushes and backs up the
 * configuration.
 */
#include "ui/wizards/MyWizard.h"

#include "app/AppGlobals.h"
#include "core/LiveOptions.h"
#include "core/clip/MyClipboardBase.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/PopupHelpers.h"
#include "ui/kit/ThemePalette.h"
#include "ui/kit/WindowPlacement.h"
#include "ui/shell/HKEntryDlg.h"
#include "ui/shell/HotkeyList.h"
#include "ui/shell/MainFrame.h"
#include "ui/snippets/SnippetWaits.h"
#include "ui/wizards/MyWizardRules.h"
#include "utility/Utilities.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/hyperlink.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

// Dynamic class information lets wxDynamicCast recognise the wizard and each page type, as
// WizardOf and the page-changed handler do.
wxIMPLEMENT_DYNAMIC_CLASS(MyWizard, wxWizard);
wxIMPLEMENT_DYNAMIC_CLASS(WPWelcome, wxWizardPageSimple);
wxIMPLEMENT_DYNAMIC_CLASS(WPHotKey1, wxWizardPageSimple);
wxIMPLEMENT_DYNAMIC_CLASS(WPHowItWorks, wxWizardPageSimple);
wxIMPLEMENT_DYNAMIC_CLASS(WPPractice1, wxWizardPageSimple);
wxIMPLEMENT_DYNAMIC_CLASS(WPHotKey2, wxWizardPageSimple);
wxIMPLEMENT_DYNAMIC_CLASS(WPPractice2, wxWizardPageSimple);
wxIMPLEMENT_DYNAMIC_CLASS(WPFinish, wxWizardPageSimple);

namespace {

// Delay before the hotkey pages move the focus to Next.
constexpr int kFocusDelayMs = 80;
// Height in pixels of both practice text fields.
constexpr int kPracticeFieldHeight = 120;
// Width in DIP that AddHotkeyRow gives each hotkey control.
constexpr int kHotkeyFieldWidth = 220;

// Wrap width in pixels for titles and body text, scaled like the main window: 430 at scale 1, 645
// at scale 1.5.
int WrapWidth() {
    return static_cast<int>(430 * GetMainFrameScale());
}

// Centred bold title at 1.2 times the page font, so a 10-point font gives 12 points; wrapping can
// be turned off for short titles.
wxStaticText* AddTitle(wxWindow* page, wxSizer* sizer, const wxString& text, bool wrap = true) {
    auto* title =
        new wxStaticText(page, wxID_STATIC, text, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    wxFont font = page->GetFont();
    font.SetFractionalPointSize(font.GetFractionalPointSize() * 1.2);
    font.MakeBold();
    title->SetFont(font);
    if (wrap)
        title->Wrap(WrapWidth());
    sizer->Add(title, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    return title;
}

// Body text with optional bold, wrapping and sizer flags; the defaults give wrapped text with a
// 5-pixel border on every side.
wxStaticText* AddText(wxWindow* page, wxSizer* sizer, const wxString& text, bool bold = false, bool wrap = true,
                      int flags = wxALL, int border = 5) {
    auto* label = new wxStaticText(page, wxID_STATIC, text);
    if (bold) {
        wxFont font = page->GetFont();
        font.MakeBold();
        label->SetFont(font);
    }
    if (wrap)
        label->Wrap(WrapWidth());
    sizer->Add(label, 0, flags, border);
    return label;
}

// Returns null when the page's parent is not a MyWizard.
MyWizard* WizardOf(wxWindow* page) {
    return wxDynamicCast(page->GetParent(), MyWizard);
}

// Prefers the platform's edit art; when the art provider has none, falls back to a 16-pixel Fluent
// icon tinted in the theme's text colour.
wxBitmapBundle EditBitmap() {
    wxBitmapBundle art = wxArtProvider::GetBitmapBundle(wxART_EDIT, wxART_OTHER);
    if (art.IsOk())
        return art;
    return FluentIcons::Get(FLUENT_EDIT_16_REGULAR, GetThemePalette().textColour, wxSize(16, 16));
}

// The hotkey entry dialog for `entry`; the control shows what the list then holds.
void EditHotkey(wxWindow* page, int entry, CMyHotKeyCtrl* control) {
    MyWizard* wizard = WizardOf(page);
    // Does nothing without a wizard or its hotkey list.
    if (!wizard || !wizard->hotkeyList)
        return;
    // The dialog edits this entry of the wizard's own list and is modal over the wizard; any
    // result but OK leaves the control unchanged.
    CHKEntryDlg dialog(wizard, wizard->hotkeyList.get(), entry, wxString(), wxTheApp->GetAppDisplayName());
    if (dialog.ShowModal() == wxID_OK) {
        const auto [modifiers, key] = wizard->hotkeyList->Get(entry);
        control->modifiers = modifiers;
        control->vk = key;
        control->ShowCombination();
    }
}

// A row: stretch, the hotkey control, its edit button, stretch.
void AddHotkeyRow(wxSizer* sizer, wxWindow* control, wxWindow* button) {
    // Wide enough for the longest usual combination ("Ctrl + Shift + Alt + Page Down").
    control->SetMinSize(wxSize(control->FromDIP(kHotkeyFieldWidth), -1));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    row->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->AddStretchSpacer();
    sizer->Add(row, 0, wxEXPAND);
}

// From the hotkey pages' timer: a user quick with Next may be on another page by then, whose focus stays theirs.
void FocusNextButton(wxWizardPage* page) {
    auto* wizard = wxDynamicCast(page->GetParent(), wxWizard);
    if (!wizard || wizard->GetCurrentPage() != page)
        return;
    if (wxWindow* next = wizard->FindWindow(wxID_FORWARD))
        next->SetFocus();
}

} // namespace

// ---- MyWizard ----

MyWizard::MyWizard() : hotkeyList(std::make_shared<CHotkeList>()) {}

// Unlike the default constructor, this one loads the saved hotkeys, which the pages read while
// CreatePages builds them.
MyWizard::MyWizard(wxWindow* parent, wxWindowID id, const wxPoint& pos) : hotkeyList(std::make_shared<CHotkeList>()) {
    hotkeyList->Load();
    // wxDIALOG_NO_PARENT keeps the wizard from taking the application's top window as its parent;
    // OpenSetupWizard ties its lifetime to the main window instead.
    Create(parent, id, _("Configuration Wizard for Quillmere"), wxBitmapBundle(), pos,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxDIALOG_NO_PARENT);
    CreatePages();
    // The toolkit enables Back by the page a modal run started with; shown modelessly, Back on the first page would
    // end the wizard for good.
    Bind(wxEVT_WIZARD_PAGE_CHANGED, [this](wxWizardEvent& event) {
        if (wxWindow* back = FindWindow(wxID_BACKWARD))
            back->Enable(HasPrevPage(event.GetPage()));
        // The practice pages ask for the main window's clips: the main window may have been placed since (the window
        // manager places it on a first start), or moved under the wizard.
        const bool practice =
            wxDynamicCast(event.GetPage(), WPPractice1) || wxDynamicCast(event.GetPage(), WPPractice2);
        // Moved only when the wizard actually overlaps the main window on screen.
        if (practice && pMainFrame && GetScreenRect().Intersects(pMainFrame->GetScreenRect()))
            PlaceBesideMainWindow();
        event.Skip();
    });
    // Placed again once shown: the window manager may map it where it likes.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown())
            return;
        // Placed once now and again after the pending events, once the window manager has mapped
        // the window.
        PlaceBesideMainWindow();
        CallAfter([this] { PlaceBesideMainWindow(); });
    });
}

void MyWizard::PlaceBesideMainWindow() {
    // The window manager keeps a dialog without a parent above every window of the program: over the main window it
    // would hide the clips and the selection that the practice pages ask for.
    MainFrame* main = pMainFrame;
    // Nothing to do without the main window or while the wizard is being deleted.
    if (!main || IsBeingDeleted())
        return;
    const wxRect anchor = main->GetScreenRect();
    // Work area of the display under the main window's centre: a window at 100,100 sized 800 by
    // 600 is probed at 500,400.
    const wxRect work = GetWorkAreaNearest(anchor.GetPosition() + wxPoint(anchor.width / 2, anchor.height / 2));
    // An empty work area leaves the wizard where it is; otherwise it moves beside the main window
    // with an 8 DIP gap.
    if (!work.IsEmpty())
        Move(PlaceBesideWindow(anchor, GetSize(), work, FromDIP(8)));
}

MyWizard::~MyWizard() {
    // Get(false) creates no configuration object, so nothing is flushed or backed up when none
    // exists.
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        config->Flush();
        CopyToBakFile(DataFolder + "quillmere.cfg", true);
    }
    // Two wizards can be open at once ("Run Tutorial" twice): only the one the window remembers is forgotten.
    if (pMainFrame && pMainFrame->pSetupWizard == this)
        pMainFrame->pSetupWizard = nullptr;
}

wxWizardPage* MyWizard::GetFirstPage() const {
    // The welcome page set by CreatePages; OpenSetupWizard shows it first.
    return firstPage;
}

void MyWizard::CreatePages() {
    // Each page is created with the wizard as parent, so the hotkey pages can reach the wizard's
    // hotkey list through WizardOf while building their controls.
    firstPage = new WPWelcome(this);
    wxWizardPageSimple* pages[] = {
        firstPage,           new WPHotKey1(this),   new WPHowItWorks(this), new WPPractice1(this),
        new WPHotKey2(this), new WPPractice2(this), new WPFinish(this)};
    // Writing i + 1 < size links each neighbouring pair: 6 links for the 7 pages.
    for (size_t i = 0; i + 1 < std::size(pages); ++i)
        wxWizardPageSimple::Chain(pages[i], pages[i + 1]);
    // Adding every page to the page area sizer makes the wizard big enough for the largest one.
    for (wxWizardPageSimple* page : pages)
        GetPageAreaSizer()->Add(page);
}

void MyWizard::OnWizardCancel(wxWizardEvent& event) {
    const int answer = ShowMessageBox(_("Are you sure you want to close this wizard?"), wxTheApp->GetAppName(),
                                      wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this);
    // Any answer but Yes vetoes the cancel and keeps the wizard open.
    if (answer != wxYES) {
        event.Veto();
        return;
    }
    event.Skip();
    // A modeless wizard only hides itself when it ends; it goes for good once the toolkit is done with it.
    CallAfter([this] { Destroy(); });
}

void MyWizard::OnWizardFinished(wxWizardEvent& event) {
    event.Skip();
    // Destroyed through the same deferred call as Cancel, after the toolkit has handled the
    // finished event.
    CallAfter([this] { Destroy(); });
}

void MyWizard::OnInitDialog(wxInitDialogEvent& event) {
    // The window icon comes from logo.png in the resource archive; if it cannot be loaded the
    // default icon stays.
    const wxImage logo = LoadImageFromZip(ResourceArchiveUrl, "logo.png", wxBITMAP_TYPE_PNG);
    if (logo.IsOk()) {
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(logo));
        SetIcon(icon);
    }
    event.Skip();
}

// ---- WPWelcome ----

WPWelcome::WPWelcome(wxWizard* parent) : wxWizardPageSimple(parent) {
    CreateControls();
}

void WPWelcome::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    AddTitle(this, sizer, _("Welcome to the Quillmere setup wizard!\nLet's set up Quillmere and learn how to use it."));
    AddText(this, sizer, _("This wizard will help you set up Quillmere and learn how to use its main features."));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_STATIC, _("Theme") + ":"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Theme 0 is used when no configuration exists; the value is kept so OnPageChanging can tell
    // whether the choice changed.
    initialTheme = wxConfigBase::Get() ? wxConfigBase::Get()->ReadLong("/Options/Theme", 0) : 0;
    const wxString choices[] = {_("System"), _("Light"), _("Dark")};
    themeCombo = new wxChoice(this, COMBO_ID_THEME, wxDefaultPosition,
                              wxSize(static_cast<int>(160 * GetMainFrameScale()), -1), 3, choices);
    // ThemeComboSelection maps the stored theme to a combo index; ThemeFromSelection in
    // OnPageChanging maps it back.
    themeCombo->SetSelection(qm::wizards::ThemeComboSelection(initialTheme));
    row->Add(themeCombo, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    sizer->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 15);

    AddText(this, sizer, _("After making your changes, click Next. Quillmere will restart."), false, false,
            wxALL | wxALIGN_CENTER_HORIZONTAL);
    sizer->Add(5, 20);
    AddText(this, sizer, _("Click Next to continue"), false, false, wxALL | wxALIGN_CENTER_HORIZONTAL);
    sizer->Fit(this);
}

void WPWelcome::OnPageChanging(wxWizardEvent& event) {
    // Skipped first so the page change goes ahead whatever happens below.
    event.Skip();
    const long chosen = qm::wizards::ThemeFromSelection(themeCombo->GetSelection());
    // ThemeNeedsWriting decides from the direction and the initial and chosen themes; when it says
    // no, nothing is written and no relaunch happens.
    if (!qm::wizards::ThemeNeedsWriting(event.GetDirection(), initialTheme, chosen))
        return;
    wxConfigBase* config = wxConfigBase::Get();
    if (!config)
        return;
    config->Write("/Options/Theme", chosen);
    config->Write("/Stat/Wizard", 0L);
    // Flushed so the theme is on disk before the relaunch below starts a new instance.
    config->Flush();
    // Once the page change is over: the new instance is started first, and this one goes only if it started.
    wxTheApp->CallAfter([] {
        if (pMainFrame)
            pMainFrame->Relaunch();
    });
}

// ---- WPHotKey1 ----

WPHotKey1::WPHotKey1(wxWizard* parent) : wxWizardPageSimple(parent) {
    CreateControls();
}

void WPHotKey1::CreateControls() {
    // The page's parent is set by the base constructor, so WizardOf already finds the wizard here.
    MyWizard* wizard = WizardOf(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    AddTitle(this, sizer, _("Choose the main hotkey"));
    AddText(this, sizer, _("To retrieve data you copied earlier, press the main hotkey to open the Quillmere window."));
    AddTitle(this, sizer, _("Which hotkey would you like to use?"));
    // Entry 1 of the hotkey list fills the main hotkey control and entry 10 the paste menu
    // control; the edit handlers below use the same numbers.
    auto [mainModifiers, mainKey] = wizard->hotkeyList->Get(1);
    mainHotkey = new CMyHotKeyCtrl(this, 10009, mainModifiers, mainKey, true);
    AddHotkeyRow(sizer, mainHotkey, new wxButton(this, BUTTON_ID_EDIT_MAIN_HOTKEY, _("&Edit")));
    AddText(this, sizer, _("Paste menu"), true, true, wxALL | wxALIGN_CENTER_HORIZONTAL);
    auto [menuModifiers, menuKey] = wizard->hotkeyList->Get(10);
    pasteMenuHotkey = new CMyHotKeyCtrl(this, 10010, menuModifiers, menuKey, true);
    AddHotkeyRow(sizer, pasteMenuHotkey, new wxButton(this, BUTTON_ID_EDIT_PASTE_MENU_HOTKEY, _("&Edit")));
    AddText(this, sizer, _("See Options -> Hotkeys for more hotkey combinations"), true, true,
            wxALL | wxALIGN_CENTER_HORIZONTAL);
    sizer->Add(5, 16);
    AddText(this, sizer, _("Click Next if you want to use Ctrl+D."));
    sizer->Fit(this);
}

void WPHotKey1::OnPageChanged(wxWizardEvent& event) {
    // The owner is set on each showing so the timer's event reaches this page's EVT_TIMER entry;
    // StartOnce restarts a timer still running.
    focusTimer.SetOwner(this, TIMER_ID_FOCUS_NEXT);
    focusTimer.StartOnce(kFocusDelayMs);
    event.Skip();
}

void WPHotKey1::OnFocusNextTimer(wxTimerEvent&) {
    FocusNextButton(this);
}

void WPHotKey1::OnEditMainHotkeyClick(wxCommandEvent&) {
    EditHotkey(this, 1, mainHotkey);
}

void WPHotKey1::OnEditPasteMenuHotkeyClick(wxCommandEvent&) {
    EditHotkey(this, 10, pasteMenuHotkey);
}

// ---- WPHowItWorks ----

WPHowItWorks::WPHowItWorks(wxWizard* parent) : wxWizardPageSimple(parent) {
    CreateControls();
}

void WPHowItWorks::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    AddTitle(this, sizer, _("How It Works"), false);
    AddText(this, sizer, _("Retrieve a clip from the clipboard history in three simple steps:"));
    const auto indented = [&](const wxString& text) { AddText(this, sizer, text, false, true, wxLEFT | wxRIGHT, 40); };
    AddText(this, sizer, _("1. Press the main hotkey (Ctrl+D by default)."), true);
    indented(_("The Quillmere window will appear on the screen."));
    AddText(this, sizer, _("2. Select the clip you need."), true);
    indented(_("Use the arrow keys or the mouse."));
    AddText(this, sizer, _("3. Copy or paste the clip."), true);
    indented(_("Enter or double-click - paste the clip into the target window"));
    AddText(this, sizer, _("or"), false, true, wxALL | wxALIGN_CENTER_HORIZONTAL);
    indented(_("Ctrl+C - copy the clip to the clipboard"));
    sizer->Fit(this);
}

// ---- WPPractice1 ----

WPPractice1::WPPractice1(wxWizard* parent) : wxWizardPageSimple(parent) {
    // Owner set before any click so the sample timer's events reach OnSampleTimer through the
    // event table.
    sampleTimer.SetOwner(this, TIMER_ID_SAMPLE_CLIPS);
    CreateControls();
}

void WPPractice1::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    AddTitle(this, sizer, _("Practice page"));
    AddText(this, sizer, _("You're ready to paste a clip from the clipboard history. Try it now to see how it works."));
    AddText(this, sizer, _("1. Click this button to copy a few sample clips to the clipboard."));
    copyButton = new wxButton(this, BUTTON_ID_COPY_SAMPLES, _("Copy sample clips to the clipboard"));
    sizer->Add(copyButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    AddText(this, sizer,
            _("2. Place the cursor in the text field below and press your chosen hotkey (Ctrl+D by default). Select "
              "a clip and press Enter."));
    practiceText = new wxTextCtrl(this, TEXT_ID_PRACTICE, wxString(), wxDefaultPosition,
                                  wxSize(-1, kPracticeFieldHeight), wxTE_MULTILINE | wxTE_RICH2);
    sizer->Add(practiceText, 0, wxEXPAND | wxALL, 5);
    understoodCheck = new wxCheckBox(this, CHECKBOX_ID_UNDERSTOOD, _("I understand how to work with the program"));
    wxFont bold = GetFont();
    bold.MakeBold();
    understoodCheck->SetFont(bold);
    sizer->Add(understoodCheck, 0, wxALL, 5);
    sizer->Fit(this);
}

// Next is the wizard's button, shared by every page.
void WPPractice1::EnableNext(bool enable) {
    if (wxWindow* wizard = GetParent())
        if (wxWindow* next = wizard->FindWindow(wxID_FORWARD))
            next->Enable(enable);
}

void WPPractice1::OnPageChanged(wxWizardEvent& event) {
    // On showing, Next follows the check box, so the box must be ticked before going forward.
    EnableNext(understoodCheck->GetValue());
    event.Skip();
}

void WPPractice1::OnPageChanging(wxWizardEvent& event) {
    // Re-enabled when leaving in either direction; otherwise the page shown next would inherit the
    // disabled button.
    EnableNext(true);
    event.Skip();
}

void WPPractice1::OnUnderstoodClick(wxCommandEvent& event) {
    EnableNext(understoodCheck->GetValue());
    event.Skip();
}

void WPPractice1::OnCopySamplesClick(wxCommandEvent&) {
    // Log messages are suppressed for this handler only; the fallback path runs wholly inside it.
    wxLogNull quiet;
    // The button stays disabled until FinishSamples; a click while the timer runs does nothing
    // else.
    copyButton->Disable();
    if (sampleTimer.IsRunning())
        return;
    sampleCounter = 0;
    // StartOnce returning true hands the work to OnSampleTimer, which copies the samples tick by
    // tick.
    if (sampleTimer.StartOnce(qm::wizards::kFirstSampleDelayMs))
        return;
    // No timer: the samples go one after the other here, the program's events still served between them.
    for (const wxString& text : qm::wizards::SampleClipTexts()) {
        SetClipboardText(text);
        qm::snippets::PauseKeepingEvents(qm::wizards::kFallbackPauseMs);
        if (pMainFrame)
            pMainFrame->LastClipboardTick = 0;
    }
    FinishSamples();
}

void WPPractice1::OnSampleTimer(wxTimerEvent&) {
    // sampleCounter counts ticks from 0; SampleTimerStep turns the count into the sample to copy
    // and whether to start repeating or stop.
    const qm::wizards::SampleTick step = qm::wizards::SampleTimerStep(sampleCounter++);
    const std::vector<wxString> samples = qm::wizards::SampleClipTexts();
    // Stopped before copying the last sample, so no further tick can arrive while FinishSamples
    // shows its modal message box.
    if (step.last)
        sampleTimer.Stop();
    SetClipboardText(samples[step.sample]);
    // When the step asks for it, the one-shot timer becomes a repeating one at kSampleIntervalMs.
    if (step.startRepeating)
        sampleTimer.Start(qm::wizards::kSampleIntervalMs);
    if (step.last)
        FinishSamples();
}

void WPPractice1::FinishSamples() {
    copyButton->Enable();
    // The message is modal over the wizard; focus then goes to the practice field, ready for the
    // hotkey.
    ShowMessageBox(_("Sample clips were copied to the clipboard."), "Message", wxOK | wxCENTRE, GetParent());
    practiceText->SetFocus();
}

// ---- WPHotKey2 ----

WPHotKey2::WPHotKey2(wxWizard* parent) : wxWizardPageSimple(parent) {
    CreateControls();
}

void WPHotKey2::CreateControls() {
    MyWizard* wizard = WizardOf(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    AddTitle(this, sizer, _("Choose hotkeys for Quick Copy"));
    AddText(this, sizer,
            _("You can quickly copy saved clips back to the clipboard without opening the Quillmere window. Use "
              "these two hotkeys:"));
    AddText(this, sizer, _("Change these hotkeys if you prefer different combinations."));
    sizer->Add(5, 5);
    AddText(this, sizer, _("Quickly copy the previous clip to the clipboard:"), true);
    auto [previousModifiers, previousKey] = wizard->hotkeyList->Get(2);
    previousHotkey = new CMyHotKeyCtrl(this, 10011, previousModifiers, previousKey, false);
    // Both quick copy controls are disabled: they only display combinations, which change through
    // the bitmap edit buttons.
    previousHotkey->Disable();
    AddHotkeyRow(sizer, previousHotkey, new wxBitmapButton(this, BUTTON_ID_EDIT_PREVIOUS_CLIP_HOTKEY, EditBitmap()));
    AddText(this, sizer, _("Quickly copy the next clip to the clipboard"), true);
    auto [nextModifiers, nextKey] = wizard->hotkeyList->Get(3);
    nextHotkey = new CMyHotKeyCtrl(this, 10010, nextModifiers, nextKey, false);
    nextHotkey->Disable();
    AddHotkeyRow(sizer, nextHotkey, new wxBitmapButton(this, BUTTON_ID_EDIT_NEXT_CLIP_HOTKEY, EditBitmap()));
    autoPasteCheck =
        new wxCheckBox(this, 10011, _("Automatically paste the clip after Quick Copy (when you release the keys)"));
    sizer->Add(autoPasteCheck, 0, wxEXPAND | wxALL, 5);
    AddText(this, sizer, _("Click Next if you want to use these hotkeys."));
    sizer->Fit(this);
}

void WPHotKey2::OnPageChanged(wxWizardEvent& event) {
    // Read from the live options on each showing, so the box reflects changes made since the page
    // was built.
    autoPasteCheck->SetValue(qm::GetLiveOptions().AutomaticalyPasteClipAtQuickCopy);
    focusTimer.SetOwner(this, TIMER_ID_FOCUS_NEXT);
    focusTimer.StartOnce(kFocusDelayMs);
    event.Skip();
}

void WPHotKey2::OnPageChanging(wxWizardEvent& event) {
    // Skipped first so the page change goes ahead whatever happens below.
    event.Skip();
    qm::LiveOptions& live = qm::GetLiveOptions();
    const bool checked = autoPasteCheck->GetValue();
    // AutoPasteNeedsWriting decides from the direction and whether the box differs from the live
    // value; the live option changes at once, and the destructor's Flush writes the configuration
    // out.
    if (!qm::wizards::AutoPasteNeedsWriting(event.GetDirection(), checked, live.AutomaticalyPasteClipAtQuickCopy))
        return;
    live.AutomaticalyPasteClipAtQuickCopy = checked;
    if (wxConfigBase* config = wxConfigBase::Get())
        config->Write("/Options/AutomaticalyPasteClipAtQuickCopy", checked);
}

void WPHotKey2::OnFocusNextTimer(wxTimerEvent&) {
    FocusNextButton(this);
}

void WPHotKey2::OnEditPreviousClipHotkeyClick(wxCommandEvent&) {
    // Entries 2 and 3 of the hotkey list back the previous and next clip controls.
    EditHotkey(this, 2, previousHotkey);
}

void WPHotKey2::OnEditNextClipHotkeyClick(wxCommandEvent&) {
    EditHotkey(this, 3, nextHotkey);
}

// ---- WPPractice2 ----

WPPractice2::WPPractice2(wxWizard* parent) : wxWizardPageSimple(parent) {
    CreateControls();
}

void WPPractice2::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    AddTitle(this, sizer, _("Practice page #2"));
    AddText(this, sizer, _("Try copying a clip to the clipboard without opening the Quillmere window."), true);
    AddText(this, sizer,
            _("1. Use the previous or next clip hotkey to copy a clip from the history to the clipboard."));
    AddText(this, sizer,
            _("2. Place the cursor in the text field below and paste the copied data as usual (Ctrl+V or "
              "Shift+Insert)."));
    // Proportion 1 lets this field take extra height when the resizable wizard grows, while the
    // first practice page's field keeps its fixed height.
    sizer->Add(new wxTextCtrl(this, 10014, wxString(), wxDefaultPosition, wxSize(-1, kPracticeFieldHeight),
                              wxTE_MULTILINE | wxTE_RICH2),
               1, wxEXPAND | wxALL, 5);
    sizer->Fit(this);
}

// ---- WPFinish ----

WPFinish::WPFinish(wxWizard* parent) : wxWizardPageSimple(parent) {
    CreateControls();
}

void WPFinish::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    AddTitle(this, sizer, _("Good Luck!"), false);
    AddText(this, sizer,
            _("You're ready to use Quillmere. We hope it helps you work faster and makes everyday tasks easier."));
    sizer->Add(5, 20);
    wxFont bold = GetFont();
    bold.MakeBold();
    auto* faq = new wxHyperlinkCtrl(this, 10018, _("Quillmere FAQ - answers to your questions"), kWizardFaqLink);
    // Both links share the same bold copy of the page font.
    faq->SetFont(bold);
    sizer->Add(faq, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    AddText(this, sizer,
            _("You may be interested in our other utilities that make everyday work with a computer easier:"));
    sizer->Add(5, 5);
    auto* scrivlet = new wxHyperlinkCtrl(this, 10015, _("Scrivlet"), kWizardScrivletLink);
    scrivlet->SetFont(bold);
    sizer->Add(scrivlet, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // Indented 30 pixels from the left under its link.
    AddText(this, sizer, _("Scrivlet is a scratchpad for your notes."), false, true, wxLEFT, 30);
    sizer->Fit(this);
}

// ---- Opening ----

MyWizard* OpenSetupWizard() {
    // Created without a parent and shown modelessly; it destroys itself on Cancel or Finish, so
    // the returned pointer can outlive the window it points to.
    auto* wizard = new MyWizard(nullptr, ID_SETUP_WIZARD, wxDefaultPosition);
    if (MainFrame* frame = pMainFrame) {
        // "Run Tutorial" twice leaves a wizard the window no longer remembers: it goes with the window all the same,
        // or the program would outlive its main window.
        wxWeakRef<MyWizard> ref(wizard);
        // The weak reference turns null once the wizard is destroyed, so a later main window
        // destruction leaves it alone; the event-object check ignores destroy events that reach
        // the frame from its child windows.
        frame->Bind(wxEVT_DESTROY, [frame, ref](wxWindowDestroyEvent& event) {
            if (event.GetEventObject() == frame && ref)
                ref->Destroy();
            event.Skip();
        });
    }
    // The welcome page is shown before Show, so the wizard appears on it; true marks the move as
    // forward.
    wizard->ShowPage(wizard->GetFirstPage(), true);
    wizard->Show();
    return wizard;
}

// clang-format off
wxBEGIN_EVENT_TABLE(MyWizard, wxWizard)
    EVT_WIZARD_CANCEL(ID_SETUP_WIZARD, MyWizard::OnWizardCancel)
    EVT_WIZARD_FINISHED(ID_SETUP_WIZARD, MyWizard::OnWizardFinished)
    EVT_INIT_DIALOG(MyWizard::OnInitDialog)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(WPWelcome, wxWizardPageSimple)
    EVT_WIZARD_PAGE_CHANGING(wxID_ANY, WPWelcome::OnPageChanging)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(WPHotKey1, wxWizardPageSimple)
    EVT_WIZARD_PAGE_CHANGED(wxID_ANY, WPHotKey1::OnPageChanged)
    EVT_BUTTON(BUTTON_ID_EDIT_MAIN_HOTKEY, WPHotKey1::OnEditMainHotkeyClick)
    EVT_BUTTON(BUTTON_ID_EDIT_PASTE_MENU_HOTKEY, WPHotKey1::OnEditPasteMenuHotkeyClick)
    EVT_TIMER(TIMER_ID_FOCUS_NEXT, WPHotKey1::OnFocusNextTimer)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(WPHowItWorks, wxWizardPageSimple)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(WPPractice1, wxWizardPageSimple)
    EVT_WIZARD_PAGE_CHANGED(wxID_ANY, WPPractice1::OnPageChanged)
    EVT_WIZARD_PAGE_CHANGING(wxID_ANY, WPPractice1::OnPageChanging)
    EVT_BUTTON(BUTTON_ID_COPY_SAMPLES, WPPractice1::OnCopySamplesClick)
    EVT_CHECKBOX(CHECKBOX_ID_UNDERSTOOD, WPPractice1::OnUnderstoodClick)
    EVT_TIMER(TIMER_ID_SAMPLE_CLIPS, WPPractice1::OnSampleTimer)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(WPHotKey2, wxWizardPageSimple)
    EVT_WIZARD_PAGE_CHANGED(wxID_ANY, WPHotKey2::OnPageChanged)
    EVT_WIZARD_PAGE_CHANGING(wxID_ANY, WPHotKey2::OnPageChanging)
    EVT_BUTTON(BUTTON_ID_EDIT_PREVIOUS_CLIP_HOTKEY, WPHotKey2::OnEditPreviousClipHotkeyClick)
    EVT_BUTTON(BUTTON_ID_EDIT_NEXT_CLIP_HOTKEY, WPHotKey2::OnEditNextClipHotkeyClick)
    EVT_TIMER(TIMER_ID_FOCUS_NEXT, WPHotKey2::OnFocusNextTimer)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(WPPractice2, wxWizardPageSimple)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(WPFinish, wxWizardPageSimple)
wxEND_EVENT_TABLE()
    // clang-format on
