// "General": where the main window opens, the tray icon, minimising, starting with the session, the update check,
// the capture sound (with a play button) and the interface language. OK writes what changed (and a few keys every
// time), switches the tray icon and the autostart entry at once, and asks for a relaunch for a new language.
#pragma once

#include "ui/options/OptionsRules.h"

#include <wx/dynarray.h>
#include <wx/panel.h>

#include <vector>

class wxBitmapButton;
class wxCheckBox;
class wxComboBox;
class wxCommandEvent;

enum {
    ID_GENERAL_ACTIVE_MONITOR = 10003,
    ID_GENERAL_TRAY = 10004,
    ID_GENERAL_MINIMIZE_ON_RUN = 10005,
    ID_GENERAL_MINIMIZE_ON_CLOSE = 10006,
    ID_GENERAL_AUTORUN = 10007,
    ID_GENERAL_UPDATES = 10008,
    ID_GENERAL_PLAY_SOUND = 10009,
    ID_GENERAL_SOUND_FILE = 10010,
    ID_GENERAL_PLAY = 10011,
    ID_GENERAL_LANGUAGE = 10012,
};

class COPGeneral : public wxPanel {
public:
    COPGeneral();
    COPGeneral(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    void Save();

    // The command the session starts the program with.
    static std::vector<wxString> GetAutostartCommand();

    qm::options::GeneralLoaded loaded;
    wxArrayString languageNames;
    wxArrayInt languageIds;
    int confirmedLanguage = -1;

    wxCheckBox* pActiveMonitor = nullptr;
    wxCheckBox* pTray = nullptr;
    wxCheckBox* pMinimizeOnRun = nullptr;
    wxCheckBox* pMinimizeOnClose = nullptr;
    wxCheckBox* pAutorun = nullptr;
    wxCheckBox* pUpdates = nullptr;
    wxCheckBox* pPlaySound = nullptr;
    wxComboBox* pSoundFile = nullptr;
    wxBitmapButton* pPlay = nullptr;
    wxComboBox* pLanguage = nullptr;

private:
    void CreateControls();
    void LoadOptions();
    void OnPlaySoundCheck(wxCommandEvent& event);
    void OnPlaySoundClick(wxCommandEvent& event);
    void OnLanguageSelected(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(COPGeneral);
    wxDECLARE_EVENT_TABLE();
};
