// The application object: start-up, configuration, end of session, relaunch and crash report.
#pragma once

#include "app/AppGlobals.h"
#include "app/StartupRules.h"

#include <wx/app.h>
#include <wx/modalhook.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class wxCmdLineParser;
class wxSingleInstanceChecker;
class wxTimer;
class stServer;
class CLocalizationHelper;

class MyApp : public wxApp {
public:
    MyApp();
    ~MyApp() override;

    bool Initialize(int& argc, wxChar** argv) override;
    bool OnInit() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    virtual void OnQueryEndSession(wxCloseEvent& event);
    virtual void OnEndSession(wxCloseEvent& event);
    int FilterEvent(wxEvent& event) override;

    // False when another instance of this user runs: it was asked to show or hide its main window with `text`, or
    // the user was told it is busy. Otherwise this instance serves later starts.
    bool CheckForSingleInstance(const wxString& text);

    // Starts a new instance with "--restart" (and "--portable"); the caller then ends this one. When the new
    // instance cannot be started, nothing is released and false is returned, so this one keeps running.
    bool Restart();

    // The form in which a file path is kept in the configuration (relative to the program folder in portable
    // mode).
    wxString ToStoredPath(const wxString& path) const;

    // The command the session starts the program with: the executable, plus "--portable" in portable mode.
    std::vector<wxString> GetAutorunCommand() const;

    bool isPortable = false;
    bool isRestarted = false;
    std::shared_ptr<wxSingleInstanceChecker> singleInstanceChecker;
    std::shared_ptr<stServer> ipcServer;
    std::shared_ptr<CLocalizationHelper> localization;
    qm::app::WheelZoom wheelZoom;

private:
    void InitFolders();
    void InitConfig();
    void InitWebLinks();
    // The end of the session (SIGTERM, SIGHUP, SIGINT, or the toolkit's session events): the first call saves and
    // closes, later ones do nothing.
    void EndSession();
    // Ends the innermost modal dialog's loop as if cancelled (wxID_ABORT).
    void EndInnermostDialog();
    void CloseWhenBackInMainLoop();
    void OfferPendingCrashReport();
    // After a crash brought the program back: offers the report, then asks whether to go on; false to end.
    bool OfferRestartAfterCrash();
    static void OnTerminateSignal(int signal);

    // The modal dialogs being shown, innermost last.
    struct ModalDialogStack : wxModalDialogHook {
        int Enter(wxDialog* dialog) override;
        void Exit(wxDialog* dialog) override;
        std::vector<wxDialog*> shown;
    };

    ModalDialogStack m_modalDialogs;
    bool m_sessionEnded = false;
    wxString m_keptConfigCopy; // where a damaged configuration file was kept at this start
    std::unique_ptr<wxTimer> m_endSessionTimer;

    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(MyApp);

