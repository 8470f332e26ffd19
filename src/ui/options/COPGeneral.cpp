/*
 * Builds the General options page from a column of checkboxes, a sound row and a language row,
 * then fills every control from the config and the live options. The constructor calls
 * CreateControls, which ends in LoadOptions, because LoadOptions sets controls that must already
 * exist. LoadOptions records the tray, autorun, sound and language values in `loaded`, and Save
 * passes them to SaveGeneralValues together with the current control values. Save then applies the
 * returned effects to the tray icon, the autostart entry, the history tab and the restart flag.
 * The language combo matches languageNames and languageIds index for index, and confirmedLanguage
 * holds the last language the user accepted.
 */
#include "ui/options/COPGeneral.h"

#include "app/AppGlobals.h"
#include "app/MyApp.h"
#include "core/LiveOptions.h"
#include "ui/history/CHFrame.h"
#include "ui/history/CaptureSound.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/shell/LocalizationHelper.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/UpdateChecker.h"
#include "utility/Utilities.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>

// clang-format off
wxIMPLEMENT_DYNAMIC_CLASS(COPGeneral, wxPanel);

// Only the play-sound checkbox, the play button and the language combo need handlers; the other
// controls are only read by Save.
wxBEGIN_EVENT_TABLE(COPGeneral, wxPanel)
    EVT_CHECKBOX(ID_GENERAL_PLAY_SOUND, COPGeneral::OnPlaySoundCheck)
    EVT_BUTTON(ID_GENERAL_PLAY, COPGeneral::OnPlaySoundClick)
    EVT_COMBOBOX(ID_GENERAL_LANGUAGE, COPGeneral::OnLanguageSelected)
wxEND_EVENT_TABLE()
    // clang-format on

    namespace {

    // This is plain concatenation with no separator added, so the result is a subfolder only when
    // ProgramFolder already ends with one; OnPlaySoundClick adds the separator before the file
    // name.
    wxString SoundsFolder() {
        return ProgramFolder + "sounds";
    }

} // namespace

// Makes no window, for the toolkit's dynamic creation, so every control pointer stays null.
COPGeneral::COPGeneral() = default;

COPGeneral::COPGeneral(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "panel") {
    CreateControls();
}

// Uses the app's autorun command when wxTheApp is a MyApp, and otherwise a one-element command
// holding the executable path. LoadOptions checks autorun with this same command and Save writes
// it, so the check and the written entry agree.
std::vector<wxString> COPGeneral::GetAutostartCommand() {
    if (auto* app = dynamic_cast<MyApp*>(wxTheApp))
        return app->GetAutorunCommand();
    return {wxStandardPaths::Get().GetExecutablePath()};
}

void COPGeneral::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    // Each checkbox gets a 15-pixel border on all sides, and the order of these calls is their
    // order on screen.
    auto check = [&](int id, const wxString& label) {
        auto* box = new wxCheckBox(this, id, label);
        sizer->Add(box, 0, wxEXPAND | wxALL, 15);
        return box;
    };
    pActiveMonitor = check(ID_GENERAL_ACTIVE_MONITOR,
                           _("&Open in the center of the active monitor (otherwise, remember the position)"));
    pTray = check(ID_GENERAL_TRAY, _("&Display icon in the system tray"));
    pMinimizeOnRun = check(ID_GENERAL_MINIMIZE_ON_RUN, _("&Minimize to the system tray on startup"));
    pMinimizeOnClose = check(ID_GENERAL_MINIMIZE_ON_CLOSE, _("Minimize to the system tray instead of &closing "));
    pAutorun = check(ID_GENERAL_AUTORUN, _("&Run on startup"));
    pUpdates = check(ID_GENERAL_UPDATES, _("Check for &updates every 30 days"));

    auto* soundRow = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(soundRow, 0, wxEXPAND | wxALL, 15);
    pPlaySound = new wxCheckBox(this, ID_GENERAL_PLAY_SOUND, _("Play sound:"));
    soundRow->Add(pPlaySound, 1, wxEXPAND, 0);
    pSoundFile = new wxComboBox(this, ID_GENERAL_SOUND_FILE, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                wxCB_READONLY | wxCB_DROPDOWN);
    soundRow->Add(pSoundFile, 0, wxALL, 5);
    wxBitmap play;
    const wxImage picture = LoadImageFromZip(ResourceArchiveUrl, "buttons/PlaySound.png", wxBITMAP_TYPE_PNG);
    // If the image is missing from the archive, a blank 16x16 bitmap keeps the play button in
    // place.
    if (picture.IsOk())
        play = wxBitmap(picture);
    else
        play = wxBitmap(16, 16);
    pPlay = new wxBitmapButton(this, ID_GENERAL_PLAY, play);
    pPlay->SetToolTip(_("Play"));
    soundRow->Add(pPlay, 0, wxALL, 5);

    auto* languageRow = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(languageRow, 0, wxEXPAND | wxALL, 15);
    languageRow->Add(new wxStaticText(this, wxID_STATIC, _("Interface language:")), 1,
                     wxEXPAND | wxRIGHT | wxTOP | wxBOTTOM, 8);
    // The width follows the main window's scale: at a scale of 1.25, 160 becomes 200 pixels.
    pLanguage = new wxComboBox(this, ID_GENERAL_LANGUAGE, wxString(), wxDefaultPosition,
                               wxSize(static_cast<int>(160 * GetMainFrameScale()), -1), 0, nullptr,
                               wxCB_READONLY | wxCB_DROPDOWN);
    languageRow->Add(pLanguage, 0, wxALL, 5);

    LoadOptions();
}

void COPGeneral::LoadOptions() {
    const qm::LiveOptions& live = qm::GetLiveOptions();
    // With false, Get creates no config when none exists, so every read below falls back to its
    // default when config is null.
    wxConfigBase* config = wxConfigBase::Get(false);
    pActiveMonitor->SetValue(live.ShowAtActiveMonitor);
    loaded.tray = config ? config->ReadBool("/Options/ShowIconInSystray", true) : true;
    pTray->SetValue(loaded.tray);
    pMinimizeOnRun->SetValue(config ? config->ReadBool("/Options/MinimizeOnRun", true) : true);
    pMinimizeOnClose->SetValue(live.MinimizeOnClose);
    loaded.autorun = IsAutorunSet(GetAutostartCommand());
    pAutorun->SetValue(loaded.autorun);
    pUpdates->SetValue(IsCheckForUpdatesEnabled(true));
    loaded.playSound = config ? config->ReadBool("/Options/PlaySound", false) : false;
    pPlaySound->SetValue(loaded.playSound);
    // The file choice and the play button are usable only while sound is on, the same rule
    // OnPlaySoundCheck keeps.
    pSoundFile->Enable(loaded.playSound);
    pPlay->Enable(loaded.playSound);

    for (const wxString& name : qm::options::ListSoundFiles(SoundsFolder()))
        pSoundFile->Append(name);
    loaded.soundFile = config ? config->Read("/Options/PlaySoundFile", "sound1.wav") : wxString("sound1.wav");
    // The comparison ignores case, so a stored "Sound1.WAV" selects "sound1.wav". If no listed
    // file matches, nothing is selected.
    for (unsigned i = 0; i < pSoundFile->GetCount(); ++i)
        if (pSoundFile->GetString(i).IsSameAs(loaded.soundFile, false)) {
            pSoundFile->SetSelection(static_cast<int>(i));
            break;
        }

    // Fills both arrays in parallel, so combo index i, languageNames[i] and languageIds[i] all
    // describe one language; OnLanguageSelected and Save depend on this.
    CLocalizationHelper::ListAvailableLanguages(CLocalizationHelper::GetDefaultLanguagesFolder(), languageNames,
                                                languageIds);
    if (!languageNames.empty())
        pLanguage->Append(languageNames);
    const int stored = CLocalizationHelper::FindStoredLanguage();
    // A negative result means no stored language, and English counts as the initial language then.
    loaded.initialLanguage = stored >= 0 ? stored : wxLANGUAGE_ENGLISH;
    confirmedLanguage = loaded.initialLanguage;
    // A stored language that has no folder here selects nothing: English selected in its place would be written by
    // OK and relaunch the program in a language the user never picked.
    const int index = languageIds.Index(loaded.initialLanguage);
    if (index != wxNOT_FOUND)
        pLanguage->SetSelection(index);
}

void COPGeneral::OnPlaySoundCheck(wxCommandEvent&) {
    const bool on = pPlaySound->GetValue();
    pSoundFile->Enable(on);
    pPlay->Enable(on);
}

void COPGeneral::OnPlaySoundClick(wxCommandEvent&) {
    const wxString path = SoundsFolder() + wxFileName::GetPathSeparator() + pSoundFile->GetValue();
    if (auto sound = CaptureSound::Load(path))
        sound->Play();
}

void COPGeneral::OnLanguageSelected(wxCommandEvent&) {
    const int picked = pLanguage->GetSelection();
    // This rejects -1 (no selection) and any index past the ids before either array is indexed.
    if (picked < 0 || picked >= static_cast<int>(languageIds.size()))
        return;
    const int answer =
        ShowMessageBox(wxString::Format(_("Switch the interface language to %s?"), languageNames[picked]),
                       wxTheApp->GetAppDisplayName(), wxYES_NO, this);
    if (answer == wxYES) {
        confirmedLanguage = languageIds[picked];
        return;
    }
    // On No, the previously confirmed language is selected again. If that language is not listed,
    // Index returns wxNOT_FOUND and the selection is cleared.
    pLanguage->SetSelection(languageIds.Index(confirmedLanguage));
}

void COPGeneral::Save() {
    wxConfigBase* config = wxConfigBase::Get(false);
    // Without a config nothing is written and no effect is applied.
    if (!config)
        return;
    qm::options::GeneralValues values;
    values.showAtActiveMonitor = pActiveMonitor->GetValue();
    values.tray = pTray->GetValue();
    values.minimizeOnRun = pMinimizeOnRun->GetValue();
    values.minimizeOnClose = pMinimizeOnClose->GetValue();
    values.autorun = pAutorun->GetValue();
    values.checkForUpdates = pUpdates->GetValue();
    values.playSound = pPlaySound->GetValue();
    values.soundFile = pSoundFile->GetValue();
    const int selected = pLanguage->GetSelection();
    // With no valid selection, values.language and languagePrefix keep their defaults.
    if (selected >= 0 && selected < static_cast<int>(languageIds.size())) {
        values.language = languageIds[selected];
        values.languagePrefix =
            CLocalizationHelper::GetLanguagePrefix(wxLocale::GetLanguageCanonicalName(values.language));
    }
    const qm::options::GeneralEffects effects =
        qm::options::SaveGeneralValues(values, loaded, *config, qm::GetLiveOptions());
    // The desktop's notifications need no tray icon here, so only the icon itself changes.
    if (effects.tray && pMainFrame)
        pMainFrame->CreateTrayIcon(*effects.tray, false);
    // Autorun is written with the same command LoadOptions checked it with.
    if (effects.autorun)
        SetAutorun(*effects.autorun, wxTheApp->GetAppName(), GetAutostartCommand());
    if (effects.reloadSound && pMainFrame && pMainFrame->pHistoryTab)
        pMainFrame->pHistoryTab->LoadSoundOptions();
    if (effects.restartRequested && pMainFrame)
        pMainFrame->RestartRequested = true;
}
