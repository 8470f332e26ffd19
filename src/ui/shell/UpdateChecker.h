// The update check: asks the update endpoint for the newest version and offers to open the download page. The
// request runs off the GUI thread, so the event loop keeps serving the clipboard meanwhile.
#pragma once

#include "ui/shell/UpdateRules.h"

#include <wx/string.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>

class UpdateChecker {
public:
    // `timeout` bounds each request (connection and answer).
    explicit UpdateChecker(std::chrono::milliseconds timeout = std::chrono::seconds(15));
    // A failed check is counted here (on the GUI thread): the third failure in a row records a check.
    ~UpdateChecker();
    UpdateChecker(const UpdateChecker&) = delete;
    UpdateChecker& operator=(const UpdateChecker&) = delete;

    // Reads the answer at `url` into `content`: http and https only, up to five redirects (301, 302, 303, 307,
    // 308, a relative location resolved against the current address), status 200 only. Blocks; touches neither
    // windows nor the configuration, so it may run on any thread. False (and `failed`) on any failure.
    bool FetchUrl(const wxString& url);

    // FetchUrl, then EvaluateContent: 1 a newer version, 0 none, -1 failure.
    int CheckVersion(const wxString& url, double currentVersion);
    // Reads `content` on the GUI thread; a readable answer records the check.
    int EvaluateContent(double currentVersion);

    // The message for the user (not translated): failure, the new version, or the latest version in use.
    wxString FormatMessage(const wxString& currentVersionText) const;

    // Starts a check of `updateUrl` off the GUI thread and, when the answer is there, tells the user as the outcome
    // asks (silent: only of a newer version); Yes opens `downloadUrl`. False when a check already runs: it is
    // ignored.
    static bool Run(const wxString& updateUrl, const wxString& currentVersionText, const wxString& downloadUrl,
                    bool silent, std::chrono::milliseconds timeout = std::chrono::seconds(15));
    // A check has started and its outcome has not been shown to the end yet.
    static bool IsRunning();
    // Ends a running request at once and forgets the check, uncounted (the program quits).
    static void CancelRunning();

    // Asks in a moment's notice to stop a FetchUrl running on another thread.
    void Abort();

    bool updateAvailable = false;
    double newVersion = 0;
    wxString content;
    wxString newVersionLabel, releaseDate, notes;
    wxUniChar separator;
    bool failed = false;
    int redirectCount = 0;

private:
    struct Response;
    // One request without following redirects.
    Response Perform(const std::string& url);

    std::chrono::milliseconds m_timeout;
    std::string m_userAgent;
    std::atomic<bool> m_abort{false};
    // The transfer Abort wakes up; guarded, since it ends on the fetching thread.
    std::mutex m_mutex;
    void* m_multi = nullptr;
};

// The rules of UpdateRules.h on the program's configuration.
bool IsUpdateCheckDue(bool enabledDefault, long periodDefault);
bool IsCheckForUpdatesEnabled(bool enabledDefault);
void RecordCheck();
void SetErrorCount(long count);

// The check for updates of the program's main window: `UpdatesPageLink`, with the download page `HomePageLink`,
// each tagged as a manual or automatic check.
bool CheckForUpdates(bool silent);
