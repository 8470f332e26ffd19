#include "app/MyApp.h"

#include "app/ConfigFile.h"
#include "app/CrashReport.h"
#include "app/CrashReportPreview.h"
#include "app/Relaunch.h"
#include "ui/kit/DesktopOpen.h"
#include "ui/kit/ThemePalette.h"
#include "ui/kit/FluentToolTip.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/Gallery.h"
#include "ui/shell/HotkeyList.h"
#include "ui/shell/LocalizationHelper.h"
#include "ui/options/COptionsDlg.h"
#include "ui/shell/ShellServices.h"
#include "ui/shell/UpdateChecker.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/MainFrameHotkeys.h"
#include "ui/snippets/SNFrame.h"
#include "ui/snippets/SnippetsServices.h"
#include "ui/wizards/CleanupExportServices.h"
#include "ui/wizards/MyWizard.h"
#include "core/LiveOptions.h"
#include "core/db/UnicodeSqlFunctions.h"
#include "utility/Utilities.h"

#include <wx/cmdline.h>
#include <wx/evtloop.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/snglinst.h>
#include <wx/stdpaths.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/wx.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

wxBEGIN_EVENT_TABLE(MyApp, wxApp) EVT_QUERY_END_SESSION(MyApp::OnQueryEndSession) EVT_END_SESSION(MyApp::OnEndSession)
    wxEND_EVENT_TABLE()


MyApp::MyApp() = default;

MyApp::~MyApp() {
    localization.reset();
    ipcServer.reset();
    singleInstanceChecker.reset();
}

bool MyApp::Initialize(int& argc, wxChar** argv) {
    // Help and command-line errors end the start here, before the toolkit asks for a display.
    std::vector<wxString> args;
    for (int i = 0; i < argc; ++i)
        args.emplace_back(argv[i]);
    const auto request = qm::app::ParseCommandLine(args);
    if (request.action == qm::app::CommandLineRequest::Action::ShowHelp) {
        std::fputs(request.message.utf8_str(), stdout);
        std::fflush(stdout);
        std::exit(EXIT_SUCCESS);
    }
    if (request.action == qm::app::CommandLineRequest::Action::Error) {
        std::fputs(request.message.utf8_str(), stderr);
        std::fflush(stderr);
        std::exit(EXIT_FAILURE);
    }
    // GTK probes the OpenGL visuals when it opens the display, which loads the GL driver (over 40 MB resident
    // with Mesa) though nothing here draws with GL. Only for GTK's start: programs we launch get the user's
    // environment.
    const bool keepGl = std::getenv("GDK_GL") != nullptr;
    if (!keepGl)
        setenv("GDK_GL", "disable", 0);
    const bool initialized = wxApp::Initialize(argc, argv);
    if (!keepGl)
        unsetenv("GDK_GL");
    return initialized;
}

void MyApp::OnInitCmdLine(wxCmdLineParser& parser) {
    qm::app::DescribeCommandLine(parser);
}

bool MyApp::OnCmdLineParsed(wxCmdLineParser& parser) {
    isPortable = parser.Found("p") || qm::app::IsPortableExecutableName(argv[0]) ||
                 qm::app::IsPortableExecutableName(wxStandardPaths::Get().GetExecutablePath());
    isRestarted = parser.Found("restart");
    if (isRestarted) {
        // Gives the instance that started this one time to end.
        wxMilliSleep(0);
        wxMilliSleep(300);
        wxMilliSleep(0);
    }
    return true;
}

bool MyApp::OnInit() {
    // wxGTK sends no session events: the desktop ends us with SIGTERM (SIGHUP with the terminal, SIGINT on Ctrl+C).
    // Handled from the event loop, so one that arrives during start-up takes effect once the loop runs.
    SetSignalHandler(SIGTERM, &MyApp::OnTerminateSignal);
    SetSignalHandler(SIGHUP, &MyApp::OnTerminateSignal);
    SetSignalHandler(SIGINT, &MyApp::OnTerminateSignal);
    if (!wxApp::OnInit())
        return false;
    delete wxLog::SetActiveTarget(MakeMessageBoxLog());
    m_modalDialogs.Register();
    pMainFrame = nullptr;
    SetAppName("Quillmere");
    SetVendorName("Pelmaric");
    if (!CheckForSingleInstance(wxString()))
        return false;

    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);
    wxImage::AddHandler(new wxXPMHandler);
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    RegisterUnicodeSqlFunctions();

    InitFolders();
    InitWebLinks();

    qm::app::CrashReportSettings crash;
    crash.startedAfterCrash = wxGetEnv(qm::app::kCrashRelaunchVariable, nullptr);
    // Programs this instance starts are not relaunches after a crash.
    wxUnsetEnv(qm::app::kCrashRelaunchVariable);
    crash.reportFolder = (DataFolder + "CrashReport").utf8_string();
    crash.configPath = (DataFolder + "quillmere.cfg").utf8_string();
    crash.restartArgv =
        qm::app::BuildRestartArguments(wxStandardPaths::Get().GetExecutablePath().utf8_string(), isPortable);
    qm::app::InstallCrashHandler(crash);
#ifdef QM_TEST_HOOKS
    // Test builds only: a crash on request, so the recovery paths can be tested end to end. A relaunched instance
    // ignores it, except "crash-always", which shows that crashes at start do not loop (it comes before the
    // relaunched instance's questions).
    wxString hook;
    wxGetEnv("QM_TEST_HOOK", &hook);
    if (hook == "crash-always" || (hook == "crash" && !isRestarted))
        CallAfter([] { std::raise(SIGSEGV); });
#endif
    // Brought back after a crash: the report, then whether the user wants the program back at all.
    if (crash.startedAfterCrash && !OfferRestartAfterCrash())
        return false;

    // Before the main window: a first start's setup wizard would open over the box. (Ended by the end of the
    // session, the start goes on: the main window comes and goes at once, and its settings are saved as usual.)
    if (!m_keptConfigCopy.empty())
        ShowMessageBox(wxString::Format(_("The configuration file %s could not be read. It was kept as %s; "
                                          "Quillmere starts with the settings of its last backup or with the "
                                          "default settings."),
                                        DataFolder + "quillmere.cfg", m_keptConfigCopy),
                       GetAppDisplayName(), wxOK | wxICON_WARNING);

    RegisterShellServices();
    RegisterHotkeyServices();
    RegisterSnippetsServices();
    RegisterOptionsServices();
    RegisterMyWizardServices();
    RegisterCleanupAndExportServices();
    StartMainFrame();
    if (!pMainFrame)
        return false;
    SetTopWindow(pMainFrame);
    CallAfter([this] { OfferPendingCrashReport(); });

#ifdef QM_TEST_HOOKS
    // Test builds only: a relaunch, the gallery or an update check on request.
    if (!hook.empty()) {
        if (hook == "restart" && !isRestarted)
            CallAfter([this] {
                if (Restart())
                    EndSession();
            });
        else if (hook == "gallery")
            CallAfter([] { OpenGallery(); });
        else if (hook == "update-check")
            CallAfter([] { CheckForUpdates(false); });
    }
#endif
    return true;
}

void MyApp::InitFolders() {
    wxStandardPaths& paths = wxStandardPaths::Get();
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    paths.UseAppInfo(wxStandardPaths::AppInfo_AppName);
    // wx 3.2 keeps its user data folder at ~/.<name> even with the XDG layout: the data folder follows XDG here.

    ProgramFolder = wxFileName(paths.GetExecutablePath()).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    DataFolder = isPortable ? ProgramFolder : qm::app::UserDataFolder(GetAppName()) + wxFILE_SEP_PATH;
    ResourceArchiveUrl = wxFileSystem::FileNameToURL(wxFileName(ProgramFolder + "resource.bin"));
    if (!isPortable && !wxFileName::DirExists(DataFolder))
        wxFileName::Mkdir(DataFolder, 0700, wxPATH_MKDIR_FULL);
    InitConfig();
    // May ask for the language on the first start.
    localization = std::make_shared<CLocalizationHelper>();
    // The theme must reach the toolkit before the first window is created; the palette then follows it.
    wxConfigBase* config = wxConfigBase::Get(false);
    ApplyThemeSetting(config ? config->ReadLong("/Options/Theme", 0) : 0);
    ReloadThemePalette();
}

void MyApp::InitConfig() {
    wxConfigBase::Set(qm::app::OpenConfigFile(DataFolder + "quillmere.cfg", &m_keptConfigCopy).release());
}

void MyApp::InitWebLinks() {
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    const auto counters = qm::app::CountRun(*config, std::time(nullptr));
    const wxString query =
        qm::app::BuildUsageQuery(counters, config->Read("/Options/Localization/LanguageStr", wxString()));
    const auto links = qm::app::BuildWebLinks(query, HasCyrillicKeyboardLayout());
    HomePageLink = links.home;
    FeedbackPageLink = links.feedback;
    HelpCenterLink = links.helpCenter;
    UpdatesPageLink = links.updates;
    MacrosHelpLink = links.macrosHelp;
#ifdef QM_TEST_HOOKS
    // Test builds only: the update check asks a local server.
    wxString testUpdates;
    if (wxGetEnv("QM_TEST_UPDATES_URL", &testUpdates))
        UpdatesPageLink = testUpdates;
#endif
    config->Flush();
}

int MyApp::FilterEvent(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MOUSEWHEEL) {
        auto& wheel = static_cast<wxMouseEvent&>(event);
        // dynamic_cast, not wxDynamicCast: that one static_casts to the target class first (a compile-time check),
        // which is undefined behaviour when the object is of another class.
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        const bool zoom = window && wheel.ControlDown() && !wheel.AltDown() && !wheel.ShiftDown() &&
                          wheel.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL && pMainFrame &&
                          wxGetTopLevelParent(window) == pMainFrame && wheel.GetWheelDelta() > 0;
        if (!zoom) {
            wheelZoom.Reset();
            return Event_Skip;
        }
        const double scale = GetInterfaceFontScale();
        const double newScale = wheelZoom.AddRotation(wheel.GetWheelRotation(), wheel.GetWheelDelta(), scale);
        if (newScale != scale) {
            wxConfigBase* config = wxConfigBase::Get(false);
            if (config)
                config->Write("/Options/InterfaceFontScale", newScale);
            // The main window reapplies the interface font to itself and its controls.
            pMainFrame->ApplyFont();
            if (config)
                config->Flush();
        }
        return Event_Processed;
    }
    if (type == wxEVT_CREATE) {
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (window && window->IsTopLevel() && wxConfigBase::Get(false))
            window->SetFont(GetInterfaceFont());
    }
    return Event_Skip;
}

int MyApp::OnExit() {
    // A main window destroyed just before the loop ended (the end of the session) is still waiting to be deleted:
    // its tabs write their state into the configuration on the way, so they go before it.
    DeletePendingObjects();
    // The tooltips' timer and event filter go while the toolkit is still there.
    ToolTipManager::ShutdownIfCreated();
    delete wxConfigBase::Set(nullptr);
    wxApp::OnExit();
    return 0;
}

void MyApp::OnQueryEndSession(wxCloseEvent&) {
    EndSession();
}

void MyApp::OnEndSession(wxCloseEvent&) {}

void MyApp::EndSession() {
    if (m_sessionEnded)
        return;
    m_sessionEnded = true;
    // Snippets live in memory until their save timer fires: write them before anything else can go wrong.
    SaveAllSnippetsDatabases();
    if (auto* config = wxConfigBase::Get(false))
        config->Flush();
    // From now on no box waits for the user: the code that asks gets the cancelled answer at once (no restart, no
    // deletion), so nothing shown on the way out can hold the end.
    SetMessageBoxHandler(
        [](const wxString&, const wxString&, long style, wxWindow*) { return CancelledAnswer(style); });
    CloseWhenBackInMainLoop();
}

void MyApp::EndInnermostDialog() {
    // Only the innermost loop can be left from here: EndModal on a dialog with another one above it hides it but
    // leaves its loop running. The next look ends the one below.
    if (m_modalDialogs.shown.empty())
        return;
    wxDialog* dialog = m_modalDialogs.shown.back();
    if (dialog->IsModal())
        dialog->EndModal(wxID_ABORT);
}

int MyApp::ModalDialogStack::Enter(wxDialog* dialog) {
    shown.push_back(dialog);
    return wxID_NONE;
}

void MyApp::ModalDialogStack::Exit(wxDialog* dialog) {
    const auto at = std::find(shown.rbegin(), shown.rend(), dialog);
    if (at != shown.rend())
        shown.erase(std::next(at).base());
}

void MyApp::CloseWhenBackInMainLoop() {
    if (wxEventLoopBase::GetActive() != GetMainLoop()) {
        // Windows must not go while a modal dialog's loop runs above them: end those loops first, one at a time, and
        // any that the code they return to opens. Look again shortly, without spinning.
        EndInnermostDialog();
        if (!m_endSessionTimer) {
            m_endSessionTimer = std::make_unique<wxTimer>();
            m_endSessionTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CloseWhenBackInMainLoop(); });
        }
        m_endSessionTimer->StartOnce(100);
        return;
    }
    // The main window goes as by its exit command: hidden, its options saved, destroyed.
    if (pMainFrame)
        pMainFrame->ExitWithoutQuestion();
    if (auto* config = wxConfigBase::Get(false))
        config->Flush();
    ExitMainLoop();
}

void MyApp::OnTerminateSignal(int) {
    static_cast<MyApp*>(wxApp::GetInstance())->EndSession();
}

bool MyApp::Restart() {
    // The new instance registers the same hotkeys, and a grab stays with the program that holds it.
    CHotkeList hotkeys;
    hotkeys.Load();
    hotkeys.UnregisterAll(pMainFrame);
    const auto argv =
        qm::app::BuildRestartArguments(wxStandardPaths::Get().GetExecutablePath().utf8_string(), isPortable);
    if (!qm::app::StartDetached(argv)) {
        hotkeys.RegisterAll(pMainFrame);
        ShowMessageBox(_("Quillmere could not be started again. It keeps running."), GetAppDisplayName(),
                       wxOK | wxICON_ERROR, pMainFrame);
        return false;
    }
    // The new instance waits before it checks for another one: release what it must take over.
    ipcServer.reset();
    singleInstanceChecker.reset();
    return true;
}

wxString MyApp::ToStoredPath(const wxString& path) const {
    return qm::app::ToStoredPath(path, ProgramFolder, isPortable);
}

std::vector<wxString> MyApp::GetAutorunCommand() const {
    std::vector<wxString> command{wxStandardPaths::Get().GetExecutablePath()};
    if (isPortable)
        command.push_back("--portable");
    return command;
}

bool MyApp::OfferRestartAfterCrash() {
    OfferPendingCrashReport();
    if (m_sessionEnded)
        return false;
    const bool yes = ShowMessageBox(_("Restart program?"), GetAppDisplayName(), wxYES_NO | wxICON_QUESTION) == wxYES;
    return yes && !m_sessionEnded;
}

void MyApp::OfferPendingCrashReport() {
    const wxString folder = DataFolder + "CrashReport";
    const auto archive = qm::app::TakePendingCrashReport(folder.utf8_string());
    if (!archive)
        return;
    const wxString path = wxString::FromUTF8(*archive);
    // Before the main window exists (a relaunch after a crash) the report stands on its own.
    CrashReportPreview preview(pMainFrame, path);
    const int answer = preview.ShowModal();
    if (answer == wxID_CANCEL)
        wxRemoveFile(path);
    // Anything but the user's OK (the session ending, say) keeps the report and asks nothing more.
    if (answer != wxID_OK || m_sessionEnded)
        return;
    qm::kit::OpenWithDesktop(wxFileSystem::FileNameToURL(wxFileName::DirName(folder)));
    ShowMessageBox(_("Please, send us this archive file with crash report. Thanks in advance."), GetAppDisplayName(),
                   wxOK | wxCENTRE, pMainFrame);
}
