// One running copy per user: a later start asks the running one, over a Unix socket, to show or hide its main window
// and ends. MyApp::CheckForSingleInstance (defined with these classes) runs at start-up.
#pragma once

#include <wx/ipc.h>
#include <wx/string.h>

#include <chrono>
#include <optional>

// The running instance's end of the channel.
class stServer : public wxServer {
public:
    // Refuses another topic, and every connection while a window of ours is shown modally.
    wxConnectionBase* OnAcceptConnection(const wxString& topic) override;
};

class stClient : public wxClient {
public:
    wxConnectionBase* OnMakeConnection() override;
};

class stConnection : public wxConnection {
public:
    // A later start: toggles the main window. The data is not used.
    bool OnExecute(const wxString& topic, const void* data, size_t size, wxIPCFormat format) override;
};

namespace qm::shell {

// The folder of the checker's lock file and of the socket, with the separator at the end: $XDG_RUNTIME_DIR, else a
// folder of our own in the temporary folder (created 0700, used only when it is a folder of this user that no one
// else can enter). Nothing when neither can be had.
std::optional<wxString> GetRuntimeFolder();

// Whether a dialog of this program is shown modally now (message boxes included).
bool IsModalDialogShown();

// How long a later start waits for the running instance to answer before it tells the user it is busy.
inline constexpr std::chrono::milliseconds kInstanceAnswerTimeout{3000};

} // namespace qm::shell
