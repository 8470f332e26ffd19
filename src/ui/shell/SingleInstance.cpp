#include "ui/shell/SingleInstance.h"

#include "app/AppGlobals.h"
#include "app/MyApp.h"
#include "platform/api/Platform.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/MainWindowCalls.h"

#include <wx/dialog.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Counts the modal dialogs of this program, native message boxes included (they are no wxDialog in the list of
// top-level windows).
class ModalDialogCounter : public wxModalDialogHook {
public:
    int count = 0;

protected:
    int Enter(wxDialog*) override {
        ++count;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { --count; }
};

ModalDialogCounter& Counter() {
    // Never destroyed: the toolkit's list of hooks may go first at the end of the process.
    static ModalDialogCounter* counter = [] {
        auto* c = new ModalDialogCounter;
        c->Register();
        return c;
    }();
    return *counter;
}

std::set<int> OpenDescriptors() {
    std::set<int> fds;
    if (DIR* dir = opendir("/proc/self/fd")) {
        // Not the listing's own descriptor: its number is free again afterwards.
        const int own = dirfd(dir);
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != own)
                fds.insert(std::atoi(entry->d_name));
        }
        closedir(dir);
    }
    return fds;
}

bool IsSocketConnectedTo(int fd, const std::string& path) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
        return false;
    sockaddr_un peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sun_family != AF_UNIX)
        return false;
    return std::strncmp(peer.sun_path, path.c_str(), sizeof peer.sun_path) == 0;
}

// wx's client waits up to ten minutes for the running instance's answer (a stopped or hung process never gives
// one). After the time-out this ends the wait from another thread: it shuts down the sockets opened meanwhile to
// the service, so the client sees the connection lost and gives up.
class AnswerWatchdog {
public:
    AnswerWatchdog(const wxString& service, std::chrono::milliseconds timeout)
        : m_service(service.utf8_string()), m_before(OpenDescriptors()) {
        m_thread = std::thread([this, timeout] {
            std::unique_lock lock(m_mutex);
            if (m_cv.wait_for(lock, timeout, [this] { return m_done; }))
                return;
            for (int fd : OpenDescriptors()) {
                if (!m_before.count(fd) && IsSocketConnectedTo(fd, m_service))
                    shutdown(fd, SHUT_RDWR);
            }
        });
    }
    ~AnswerWatchdog() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }

private:
    std::string m_service;
    std::set<int> m_before;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::thread m_thread;
};

// The process named in a checker's lock file; 0 when the file names none.
long LockFileHolder(const wxString& path) {
    wxFFile file(path, "r");
    wxString text;
    long pid = 0;
    if (!file.IsOpened() || !file.ReadAll(&text) || !text.Trim().ToLong(&pid))
        return 0;
    return pid;
}

// wx takes any process that still exists for the running instance, also one that has ended and waits for its
// parent to reap it (a crashed instance started by a shell that has gone, say). Such a lock file is stale: it is
// removed and the checker made again, so that this start becomes the instance.
std::shared_ptr<wxSingleInstanceChecker> MakeInstanceChecker(const wxString& name, const wxString& folder) {
    auto checker = std::make_shared<wxSingleInstanceChecker>();
    if (!checker->Create(name, folder))
        return nullptr;
    if (!checker->IsAnotherRunning())
        return checker;
    const wxString lockFile = folder + name;
    const long holder = LockFileHolder(lockFile);
    qm::platform::Processes* processes = qm::platform::GetPlatform().GetProcesses();
    if (holder <= 0 || holder == getpid() || !processes || processes->IsRunning(static_cast<int>(holder)))
        return checker;
    checker.reset();
    wxRemoveFile(lockFile);
    checker = std::make_shared<wxSingleInstanceChecker>();
    return checker->Create(name, folder) ? checker : nullptr;
}

} // namespace

namespace qm::shell {

std::optional<wxString> GetRuntimeFolder() {
    wxString runtime;
    if (wxGetEnv("XDG_RUNTIME_DIR", &runtime) && wxIsAbsolutePath(runtime) && wxFileName::DirExists(runtime))
        return wxFileName::DirName(runtime).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    // The temporary folder is shared: the folder must be ours, and closed to everyone else.
    const wxString folder = wxFileName::GetTempDir() + wxFILE_SEP_PATH + wxString::Format("quillmere-%u", geteuid());
    const wxScopedCharBuffer path = folder.fn_str();
    if (mkdir(path, 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    struct stat st {};
    if (lstat(path, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return std::nullopt;
    if ((st.st_mode & 077) != 0 && chmod(path, 0700) != 0)
        return std::nullopt;
    return folder + wxFILE_SEP_PATH;
}

bool IsModalDialogShown() {
    if (Counter().count > 0)
        return true;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = wxDynamicCast(window, wxDialog);
        if (dialog && dialog->IsModal())
            return true;
    }
    return false;
}

} // namespace qm::shell

wxConnectionBase* stServer::OnAcceptConnection(const wxString& topic) {
    if (topic != wxTheApp->GetAppName())
        return nullptr;
    if (qm::shell::IsModalDialogShown())
        return nullptr;
    return new stConnection;
}

wxConnectionBase* stClient::OnMakeConnection() {
    return new stConnection;
}

bool stConnection::OnExecute(const wxString&, const void*, size_t, wxIPCFormat) {
    // From the event loop, not inside the socket's handling: showing the window lets events run.
    wxTheApp->CallAfter([] {
        if (pMainFrame && wxTheApp->GetTopWindow() == pMainFrame)
            GetMainWindowCalls().ToggleMainWindow();
    });
    return true;
}

bool MyApp::CheckForSingleInstance(const wxString& text) {
    Counter();
    const wxString name = wxString::Format("%s_%s", GetAppName(), wxGetUserId());
    const std::optional<wxString> folder = qm::shell::GetRuntimeFolder();
    if (!folder) {
        wxLogError("Failed to create an IPC service.");
        return true;
    }
    singleInstanceChecker = MakeInstanceChecker(name, *folder);
    if (!singleInstanceChecker)
        singleInstanceChecker = MakeInstanceChecker(GetAppName() + "-" + wxGetUserId(), *folder);
    const wxString service = *folder + name + "_server";

    if (singleInstanceChecker && singleInstanceChecker->IsAnotherRunning()) {
        bool connected = false;
        {
            wxLogNull noLog;
            stClient client;
            AnswerWatchdog watchdog(service, qm::shell::kInstanceAnswerTimeout);
            if (wxConnectionBase* connection = client.MakeConnection("localhost", service, GetAppName())) {
                const wxScopedCharBuffer payload = text.utf8_str();
                connected = connection->Execute(payload.data(), payload.length() + 1, wxIPC_UTF8TEXT);
                connection->Disconnect();
                delete connection;
            }
        }
        if (!connected)
            ShowMessageBox("Sorry, the existing instance may be too busy too respond.\nPlease close any open dialogs "
                           "and retry.",
                           "Message", wxOK | wxCENTRE);
        return false;
    }

    ipcServer = std::make_shared<stServer>();
    bool created = false;
    {
        wxLogNull noLog;
        created = ipcServer->Create(service);
    }
    if (!created) {
        wxLogError("Failed to create an IPC service.");
        ipcServer.reset();
    }
    return true;
}
