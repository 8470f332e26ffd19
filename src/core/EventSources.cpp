#include "core/EventSources.h"

#include <wx/event.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>
#include <wx/log.h>
#include <wx/timer.h>

namespace qm {

namespace {

class ToolkitTimer : public OneShotTimer, private wxTimer {
public:
    explicit ToolkitTimer(std::function<void()> onFire) : m_onFire(std::move(onFire)) {}
    ~ToolkitTimer() override { wxTimer::Stop(); }

    void StartOnce(int milliseconds) override { wxTimer::Start(milliseconds, wxTIMER_ONE_SHOT); }
    void Stop() override { wxTimer::Stop(); }
    bool IsRunning() const override { return wxTimer::IsRunning(); }

private:
    void Notify() override { m_onFire(); }

    std::function<void()> m_onFire;
};

class ToolkitFolderWatch : public FolderWatch, public wxEvtHandler {
public:
    explicit ToolkitFolderWatch(std::function<void(const FolderChange&)> onChange) : m_onChange(std::move(onChange)) {
        m_watcher.SetOwner(this);
        Bind(wxEVT_FSWATCHER, &ToolkitFolderWatch::OnEvent, this);
    }

    bool Add(const wxString& folder) { return m_watcher.Add(wxFileName::DirName(folder), wxFSW_EVENT_ALL); }

private:
    void OnEvent(wxFileSystemWatcherEvent& event) {
        FolderChange change;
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

    std::function<void(const FolderChange&)> m_onChange;
    wxFileSystemWatcher m_watcher;
};

class ToolkitEventSources : public EventSources {
public:
    std::unique_ptr<OneShotTimer> MakeTimer(std::function<void()> onFire) override {
        return std::make_unique<ToolkitTimer>(std::move(onFire));
    }

    std::unique_ptr<FolderWatch> WatchFolder(const wxString& folder,
                                             std::function<void(const FolderChange&)> onChange) override {
        // The watcher hooks itself into the running loop; without one it cannot work.
        if (!wxEventLoopBase::GetActive())
            return nullptr;
        auto watch = std::make_unique<ToolkitFolderWatch>(std::move(onChange));
        if (!watch->Add(folder))
            return nullptr;
        return watch;
    }
};

} // namespace

EventSources& GetToolkitEventSources() {
    static ToolkitEventSources sources;
    return sources;
}

} // namespace qm
