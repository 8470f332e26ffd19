// One-shot timers and folder watchers as the snippets provider uses them. The program gets the toolkit's
// (wxTimer, wxFileSystemWatcher; both need a running event loop); tests give a clock they move by hand.
#pragma once

#include <wx/string.h>

#include <functional>
#include <memory>

namespace qm {

class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;

    // (Re)starts the timer: it fires once, `milliseconds` from now, unless stopped or restarted before.
    virtual void StartOnce(int milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
};

// One change the watcher saw in a watched folder.
struct FolderChange {
    enum Kind { Create, Delete, Rename, Modify, Other };
    Kind kind = Other;
    wxString path;    // the file that changed (for a rename: its old name)
    wxString newPath; // for a rename: the new name
};

// Watching lasts as long as this object.
class FolderWatch {
public:
    virtual ~FolderWatch() = default;
};

class EventSources {
public:
    virtual ~EventSources() = default;

    // A stopped timer that calls `onFire` from the event loop. Destroying the timer cancels it.
    virtual std::unique_ptr<OneShotTimer> MakeTimer(std::function<void()> onFire) = 0;

    // Watches the files of `folder` (not its subfolders); `onChange` is called from the event loop. Watching
    // starts with the event loop when none runs yet.
    virtual std::unique_ptr<FolderWatch> WatchFolder(const wxString& folder,
                                                     std::function<void(const FolderChange&)> onChange) = 0;
};

// The toolkit's timers and file-system watcher.
EventSources& GetToolkitEventSources();

} // namespace qm
