/*
 * Fetches a short text answer over HTTP with libcurl and compares the version it names with the
 * running one. UpdateChecker::Run starts one check at a time: a worker thread runs FetchUrl, which
 * follows redirects itself, then queues ShowOutcome on the GUI thread, where EvaluateContent
 * parses the answer and a message box shows the result. The running check lives in g_running;
 * CancelRunning, also called as the toolkit shuts down, aborts the transfer and joins the worker.
 * A checker that failed counts the failure in the configuration when destroyed, unless it was
 * aborted.
 */
#include "ui/shell/UpdateChecker.h"

#include "app/AppGlobals.h"
#include "app/StartupRules.h"
#include "ui/kit/DesktopOpen.h"
#include "ui/kit/MessageBoxes.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/event.h>
#include <wx/intl.h>
#include <wx/module.h>
#include <wx/utils.h>

#include <curl/curl.h>

#include <ctime>
#include <memory>
#include <thread>

struct UpdateChecker::Response {
    bool completed = false; // the transfer ended without an error (any status)
    long status = 0;
    std::string body;
    std::string redirect; // the location of a redirect, resolved against the request's address
};

namespace {

// An answer is a line of text; anything larger is not one, and is not kept in memory.
constexpr size_t kMaxAnswerBytes = 1 << 20;
// FetchUrl follows at most this many redirects: the sixth raises redirectCount to 6 and fails the
// check.
constexpr int kMaxRedirects = 5;

// libcurl's global set-up runs once per process, from whichever of Run and FetchUrl comes first.
std::once_flag g_curlInit;

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const size_t bytes = size * count;
    // For example, with 1,048,000 bytes kept a 1,000-byte chunk gives 1,049,000 > 1,048,576, so
    // the chunk is refused.
    if (body->size() + bytes > kMaxAnswerBytes)
        return 0; // ends the transfer with an error
    body->append(data, bytes);
    return bytes;
}

struct CurlSlist {
    curl_slist* list = nullptr;
    ~CurlSlist() { curl_slist_free_all(list); }
};

wxString DisplayName() {
    return wxTheApp ? wxTheApp->GetAppDisplayName() : wxString("Quillmere");
}

} // namespace

UpdateChecker::UpdateChecker(std::chrono::milliseconds timeout)
    : m_timeout(timeout), m_userAgent((DisplayName() + " Check New Version").utf8_string()) {}

UpdateChecker::~UpdateChecker() {
    // Only a failure that was not an abort is counted; Get(false) creates no configuration when
    // none exists.
    if (!failed || m_abort)
        return;
    if (wxConfigBase* config = wxConfigBase::Get(false))
        qm::shell::CountFailedCheck(*config, std::time(nullptr));
}

void UpdateChecker::Abort() {
    std::lock_guard lock(m_mutex);
    m_abort = true;
    // The lock pairs with Perform's clearing of m_multi, so the wakeup never reaches a handle
    // being cleaned up; it interrupts curl_multi_poll so the loop sees m_abort at once.
    if (m_multi)
        curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

UpdateChecker::Response UpdateChecker::Perform(const std::string& url) {
    Response response;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), curl_multi_cleanup);
    if (!easy || !multi)
        return response;
    CurlSlist headers;
    headers.list = curl_slist_append(headers.list, "Accept: text/*");
    headers.list = curl_slist_append(headers.list, "Content-type: text/html; charset=utf-8");
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(e, CURLOPT_USERAGENT, m_userAgent.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl follows no redirect: FetchUrl takes each location itself, so every hop is counted
    // and made with the same options.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeout.count()));
    // The timeout must not rely on signals, as the transfer runs on a worker thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &response.body);
    if (curl_multi_add_handle(multi.get(), e) != CURLM_OK)
        return response;
    {
        std::lock_guard lock(m_mutex);
        m_multi = multi.get();
    }
    // The result starts as an abort so that leaving the loop by abort or error, with no
    // CURLMSG_DONE seen, counts as a failure.
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    bool done = false;
    int running = 1;
    while (!m_abort && !done) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            break;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
            if (message->msg == CURLMSG_DONE) {
                result = message->data.result;
                done = true;
            }
        }
        // Waits up to a second for activity or for Abort's wakeup; a transfer that stopped running
        // without a done message ends the loop.
        if (!done && running)
            curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
        else if (!done)
            break;
    }
    {
        std::lock_guard lock(m_mutex);
        m_multi = nullptr;
    }
    curl_multi_remove_handle(multi.get(), e);
    if (!done || result != CURLE_OK)
        return response;
    // Completed means only that the transfer ended without an error; FetchUrl judges the status,
    // redirects included.
    response.completed = true;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &response.status);
    char* location = nullptr;
    if (curl_easy_getinfo(e, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
        response.redirect = location;
    return response;
}

bool UpdateChecker::FetchUrl(const wxString& url) {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::string address = url.utf8_string();
    for (;;) {
        Response response = Perform(address);
        if (!response.completed)
            break;
        if (qm::shell::IsFollowedRedirect(response.status)) {
            if (response.redirect.empty() || ++redirectCount > kMaxRedirects)
                break;
            address = response.redirect;
            continue;
        }
        // Anything but the answer itself (an error page, no content, a redirect without a place) is a failure.
        if (response.status != 200)
            break;
        content = wxString::FromUTF8(response.body);
        if (content.empty() && !response.body.empty())
            break; // not UTF-8
        return true;
    }
    failed = true;
    return false;
}

int UpdateChecker::EvaluateContent(double currentVersion) {
    if (failed)
        return -1;
    wxString trimmed = content;
    trimmed.Trim(true).Trim(false);
    // The first character of the trimmed answer is kept as separator.
    if (!trimmed.empty())
        separator = trimmed[0];
    const qm::shell::UpdateAnswer answer = qm::shell::ParseUpdateAnswer(content);
    // An answer without information gives 0 and is not recorded as a check.
    if (answer.kind == qm::shell::UpdateAnswer::Kind::NoInformation)
        return 0;
    if (answer.kind == qm::shell::UpdateAnswer::Kind::Invalid) {
        failed = true;
        return -1;
    }
    if (wxConfigBase* config = wxConfigBase::Get(false))
        qm::shell::RecordCheck(*config, std::time(nullptr));
    newVersion = answer.version;
    // For example, running 2.5 with an answer of 2.6 gives 1 and fills the message fields; an
    // answer of 2.5 gives 0.
    if (newVersion <= currentVersion)
        return 0;
    updateAvailable = true;
    newVersionLabel = answer.label;
    releaseDate = answer.releaseDate;
    notes = answer.notes;
    return 1;
}

int UpdateChecker::CheckVersion(const wxString& url, double currentVersion) {
    if (!FetchUrl(url))
        return -1;
    return EvaluateContent(currentVersion);
}

wxString UpdateChecker::FormatMessage(const wxString& currentVersionText) const {
    if (failed)
        return wxString::Format("Unable to retrieve update information for %s", DisplayName());
    if (updateAvailable)
        return wxString::Format("A new version of %s is available.\n\n   Current version:  %s\n   New version:  %s\n"
                                "   Release date:  %s\n\n%s",
                                DisplayName(), currentVersionText, newVersionLabel, releaseDate, notes);
    return wxString::Format("You are using the latest version of %s", DisplayName());
}

// ---- One check at a time, off the GUI thread ----

namespace {

// A wxEvtHandler so that the worker can queue ShowOutcome onto the GUI thread through CallAfter.
struct RunningCheck : wxEvtHandler {
    std::unique_ptr<UpdateChecker> checker;
    std::thread worker;
    wxString currentVersionText;
    wxString downloadUrl;
    bool silent = false;
};

std::unique_ptr<RunningCheck> g_running;
// The outcome is being shown: the check still counts as running.
bool g_showingOutcome = false;

void ShowOutcome() {
    // Taking g_running out ends the run here, while g_showingOutcome keeps IsRunning true during
    // the message box, which runs the event loop, so no second check starts meanwhile.
    std::unique_ptr<RunningCheck> run = std::move(g_running);
    if (!run)
        return;
    // The worker queued this call as its last step, so the join waits at most for its return.
    if (run->worker.joinable())
        run->worker.join();
    UpdateChecker& checker = *run->checker;
    g_showingOutcome = true;
    const int result = checker.EvaluateContent(qm::shell::kCurrentVersionNumber);
    const wxString message = checker.FormatMessage(run->currentVersionText);
    // A newer version is offered even to a silent check; the latest-version and error messages go
    // only to a check that is not silent.
    if (result == 1) {
        if (ShowMessageBox(message + _("\n\nDo you want to open the website to download the update?"), DisplayName(),
                           wxYES_NO | wxICON_INFORMATION) == wxYES)
            qm::kit::OpenWithDesktop(run->downloadUrl);
    } else if (result == 0 && !run->silent) {
        ShowMessageBox(message, DisplayName() + _(" Check for updates"), wxOK | wxICON_INFORMATION);
    } else if (result == -1 && !run->silent) {
        ShowMessageBox(message, DisplayName() + ": " + _("Error"), wxOK | wxICON_ERROR);
    }
    g_showingOutcome = false;
    // The checker goes here, on the GUI thread, and counts a failure.
}

// The program may quit while a request runs: it ends with the toolkit, before the process does.
class UpdateCheckModule : public wxModule {
public:
    bool OnInit() override { return true; }
    void OnExit() override { UpdateChecker::CancelRunning(); }

private:
    wxDECLARE_DYNAMIC_CLASS(UpdateCheckModule);
};
wxIMPLEMENT_DYNAMIC_CLASS(UpdateCheckModule, wxModule);

} // namespace

bool UpdateChecker::Run(const wxString& updateUrl, const wxString& currentVersionText, const wxString& downloadUrl,
                        bool silent, std::chrono::milliseconds timeout) {
    if (IsRunning())
        return false;
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    g_running = std::make_unique<RunningCheck>();
    RunningCheck* run = g_running.get();
    run->checker = std::make_unique<UpdateChecker>(timeout);
    run->currentVersionText = currentVersionText;
    run->downloadUrl = downloadUrl;
    run->silent = silent;
    // The worker gets raw pointers into the run, which stays alive until ShowOutcome or
    // CancelRunning joins the thread; the address goes in as a UTF-8 std::string.
    run->worker = std::thread([run, checker = run->checker.get(), url = updateUrl.utf8_string()] {
        checker->FetchUrl(wxString::FromUTF8(url));
        run->CallAfter(&ShowOutcome);
    });
    return true;
}

bool UpdateChecker::IsRunning() {
    return g_running || g_showingOutcome;
}

void UpdateChecker::CancelRunning() {
    if (!g_running)
        return;
    // Abort sets m_abort, so the checker's destructor counts no failure when the reset below
    // destroys it.
    g_running->checker->Abort();
    if (g_running->worker.joinable())
        g_running->worker.join();
    g_running.reset();
}

bool IsUpdateCheckDue(bool enabledDefault, long periodDefault) {
    wxConfigBase* config = wxConfigBase::Get(false);
    return config && qm::shell::IsUpdateCheckDue(*config, std::time(nullptr), enabledDefault, periodDefault);
}

bool IsCheckForUpdatesEnabled(bool enabledDefault) {
    wxConfigBase* config = wxConfigBase::Get(false);
    return config ? qm::shell::IsCheckForUpdatesEnabled(*config, enabledDefault) : enabledDefault;
}

void RecordCheck() {
    if (wxConfigBase* config = wxConfigBase::Get(false))
        qm::shell::RecordCheck(*config, std::time(nullptr));
}

void SetErrorCount(long count) {
    if (wxConfigBase* config = wxConfigBase::Get(false))
        qm::shell::SetErrorCount(*config, count);
}

bool CheckForUpdates(bool silent) {
    // The same tag goes on the page that is fetched and on the download page that the outcome may
    // open.
    const wxString tag = silent ? "auto" : "manual";
    return UpdateChecker::Run(qm::shell::AppendUpdateTag(UpdatesPageLink, tag), qm::app::kVersionText,
                              qm::shell::AppendUpdateTag(HomePageLink, tag), silent);
}
