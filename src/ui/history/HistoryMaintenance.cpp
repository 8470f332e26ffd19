/*
 * Keeps the history database within its limit, compacts it later, and explains a failed open.
 * TrimHistoryDatabase deletes the oldest clips over the limit. VacuumScheduler delays compaction
 * through a timer made by EventSources and asks for the current provider only when the timer
 * fires. OpenErrorCollector is the active log target for its lifetime and gathers errors logged
 * during an open into text. ExplainOpenFailure turns that text, or its absence, into a message or
 * a password request.
 */
#include "ui/history/HistoryMaintenance.h"

#include "core/EventSources.h"
#include "core/history/MyDataProvider.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cstring>

namespace qm::history {

void TrimHistoryDatabase(MyDataProvider& provider, long countStoredItems) {
    if (countStoredItems == 0 || !provider.IsOpen())
        return;
    // Counting a large history reads all of it (seconds at start on a cold disk); the ids bound the count for free.
    const std::int64_t span = provider.GetClipIdSpan();
    // If the id span already fits the limit, no count is needed. For example, a limit of 1000 with
    // a span of 800 returns at once; a negative span falls through to the full count.
    if (span >= 0 && span <= countStoredItems)
        return;
    const long count = provider.GetCountClipInDatabase(nullptr);
    if (countStoredItems < count)
        provider.DeleteNOldRecord(static_cast<std::int32_t>(count - countStoredItems));
}

bool IsVacuumDue(int deletedSinceVacuum) {
    return deletedSinceVacuum > kVacuumThreshold;
}

VacuumScheduler::VacuumScheduler(EventSources& sources, std::function<MyDataProvider*()> currentProvider)
    : sources(sources), currentProvider(std::move(currentProvider)) {}

VacuumScheduler::~VacuumScheduler() = default;

void VacuumScheduler::Schedule() {
    // Replacing the member drops any pending timer, so repeated calls restart the delay.
    timer = sources.MakeTimer([this] { Run(); });
    timer->StartOnce(kVacuumDelayMs);
}

void VacuumScheduler::Cancel() {
    timer.reset();
}

bool VacuumScheduler::IsPending() const {
    return timer && timer->IsRunning();
}

void VacuumScheduler::Run() {
    // The provider is looked up when the timer fires, not at Schedule. The provider current at
    // that moment is therefore the one compacted.
    MyDataProvider* provider = currentProvider ? currentProvider() : nullptr;
    // A tab locked meanwhile has a closed provider.
    if (provider && provider->IsOpen() && IsVacuumDue(provider->deletedSinceVacuum))
        provider->VacuumDB();
}

namespace {

constexpr char kPlainHeader[16] = "SQLite format 3"; // with its terminating NUL: 16 bytes
constexpr wxFileOffset kSmallestPage = 512;

} // namespace

// Installs itself as the active log target and keeps the previous one for the destructor to
// restore. Nested collectors must therefore end in reverse order of creation.
OpenErrorCollector::OpenErrorCollector() : previous(wxLog::SetActiveTarget(this)) {}

OpenErrorCollector::~OpenErrorCollector() {
    wxLog::SetActiveTarget(previous);
}

// Errors and more severe levels (numerically lower) collect into text, one per line. Other records
// go to the previous target, or are dropped if there was none.
void OpenErrorCollector::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) {
    if (level <= wxLOG_Error) {
        if (!text.empty())
            text += "\n";
        text += msg;
    } else if (previous) {
        previous->LogRecord(level, msg, info);
    }
}

OpenFailure ExplainOpenFailure(const wxString& path, const wxString& reported) {
    OpenFailure failure;
    // Anything the provider logged is shown as it is and never leads to a password request.
    if (!reported.empty()) {
        failure.message = reported;
        return failure;
    }
    bool plainHeader = false;
    wxFileOffset size = 0;
    if (path != ":memory:" && wxFileName::FileExists(path)) {
        wxLogNull quiet;
        wxFFile file(path, "rb");
        if (file.IsOpened()) {
            size = file.Length();
            char header[16] = {};
            plainHeader = file.Read(header, sizeof header) == sizeof header &&
                          std::memcmp(header, kPlainHeader, sizeof header) == 0;
        }
    }
    // A file that could not be read keeps size 0 and so never counts as encrypted. For example,
    // 4096 bytes without the plain header may be encrypted, but 4000 bytes may not.
    failure.mayBeEncrypted = !plainHeader && size >= kSmallestPage && size % kSmallestPage == 0;
    if (!failure.mayBeEncrypted)
        failure.message =
            wxString::Format("Can't open database: %s.\nError (%d): %s", path, 26, "file is not a database");
    return failure;
}

} // namespace qm::history
