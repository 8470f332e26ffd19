/*
 * Adapts the toolkit's timers and file-system watcher to the OneShotTimer and FolderWatch
 * interfaces, so code that needs timing or folder changes does not touch wxWidgets directly.
 * ToolkitEventSources creates both kinds on request, and GetToolkitEventSources hands out its
 * single function-local instance. Each adapter turns toolkit notifications into a call of the
 * std::function it was given.
 */
#include "core/EventSources.h"

#include <wx/event.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>
#include <wx/log.h>
#include <wx/timer.h>

namespace qm {

namespace {

// wxTimer is inherited privately, so callers reach it only through the OneShotTimer methods.
class ToolkitTimer : public OneShotTimer, private wxTimer {
public:
    explicit ToolkitTimer(std::function<void()> onFire) : m_onFire(std::move(onFire)) {}
    // Stopping first keeps a pending tick from calling the callback after this object and its
    // callback are gone.
    ~ToolkitTimer() override { wxTimer::Stop(); }

    void StartOnce(int milliseconds) override { wxTimer::Start(milliseconds, wxTIMER_ONE_SHOT); }
    void Stop() override { wxTimer::Stop(); }
    bool IsRunning() const override { return wxTimer::IsRunning(); }

private:
    // The toolkit calls Notify when the timer fires; the callback runs on the event loop's thread.
    void Notify() override { m_onFire(); }

    std::function<void()> m_onFire;
};

// The toolkit's watcher hooks itself into the running event loop when it is made. A program opens its databases
// before its loop runs, so without an active loop the watcher is made once the loop has started.
class ToolkitFolderWatch : public FolderWatch, public wxEvtHandler {
public:
    ToolkitFolderWatch(const wxString& folder, std::function<void(const FolderChange&)> onChange)
        : m_folder(folder), m_onChange(std::move(onChange)) {
        Bind(wxEVT_FSWATCHER, &ToolkitFolderWatch::OnEvent, this);
        if (wxEventLoopBase::GetActive())
            Start();
        else
            CallAfter(&ToolkitFolderWatch::Start); // dropped with this handler if it goes first
    }

private:
    void Start() {
        // The guard makes a second call, such as a deferred one after an immediate start, do
        // nothing, and it does nothing when still no loop runs.
        if (m_watcher || !wxEventLoopBase::GetActive())
            return;
        m_watcher = std::make_unique<wxFileSystemWatcher>();
        // Owning the watcher's events here routes them to OnEvent through the Bind in the
        // constructor.
        m_watcher->SetOwner(this);
        m_watcher->Add(wxFileName::DirName(m_folder), wxFSW_EVENT_ALL);
    }

    void OnEvent(wxFileSystemWatcherEvent& event) {
        FolderChange change;
        // Toolkit change types without a matching kind, such as access or warnings, all become
        // Other.
        switch (event.GetChangeType()) {
        case wxFSW_EVENT_CREATE:
            change.kind = FolderChange::Create;
            break;
        case wxFSW_EVENT_DELETE:
            change.kind = FolderChange::Delete;
            break;
        case wxFSW_EVENT_RENAME:
            change.kind = FolderChange::Rename;
            break;
        case wxFSW_EVENT_MODIFY:
            change.kind = FolderChange::Modify;
            break;
        default:
            change.kind = FolderChange::Other;
            break;
        }
        change.path = event.GetPath().GetFullPath();
        change.newPath = event.GetNewPath().GetFullPath();
        m_onChange(change);
    }

    wxString m_folder;
    std::function<void(const FolderChange&)> m_onChange;
    std::unique_ptr<wxFileSystemWatcher> m_watcher;
};

class ToolkitEventSources : public EventSources {
public:
    std::unique_ptr<OneShotTimer> MakeTimer(std::function<void()> onFire) override {
        return std::make_unique<ToolkitTimer>(std::move(onFire));
    }

    std::unique_ptr<FolderWatch> WatchFolder(const wxString& folder,
                                             std::function<void(const FolderChange&)> onChange) override {
        return std::make_unique<ToolkitFolderWatch>(folder, std::move(onChange));
    }
};

} // namespace

// Created on first call and shared by every caller for the rest of the program.
EventSources& GetToolkitEventSources() {
    static ToolkitEventSources sources;
    return sources;
}

} // namespace qm
