// Keeping the history within its size limit, compacting it after many deletions, and telling a history that may
// be encrypted from one that is damaged when it does not open.
#pragma once

#include <wx/log.h>
#include <wx/string.h>

#include <functional>
#include <memory>

class MyDataProvider;

namespace qm {
class EventSources;
class OneShotTimer;
} // namespace qm

namespace qm::history {

// A vacuum rewrites the whole file: only after more than this many deletions, and at most once per delay.
inline constexpr int kVacuumThreshold = 500;
inline constexpr int kVacuumDelayMs = 180000;

// Deletes the oldest clips over `countStoredItems` (0 keeps every clip). A failed count leaves the history as it is.
void TrimHistoryDatabase(MyDataProvider& provider, long countStoredItems);

bool IsVacuumDue(int deletedSinceVacuum);

// The one-shot vacuum after a load: when it fires it compacts the database of the provider current then, if that
// is open and still counts more than kVacuumThreshold deletions.
class VacuumScheduler {
public:
    VacuumScheduler(EventSources& sources, std::function<MyDataProvider*()> currentProvider);
    ~VacuumScheduler();
    VacuumScheduler(const VacuumScheduler&) = delete;
    VacuumScheduler& operator=(const VacuumScheduler&) = delete;

    // Starts the delay anew (a pending vacuum is replaced).
    void Schedule();
    void Cancel();
    bool IsPending() const;

private:
    void Run();

    EventSources& sources;
    std::function<MyDataProvider*()> currentProvider;
    std::unique_ptr<OneShotTimer> timer;
};

// Why a history file did not open, and what the tab shows for it.
struct OpenFailure {
    bool mayBeEncrypted = false; // ask for the password
    wxString message;            // otherwise: shown where the list would be
};

// Keeps what a provider reports while it opens a database, so the tab can show it in place of its list instead of
// a log window; records below the error level pass on.
class OpenErrorCollector : public wxLog {
public:
    OpenErrorCollector();
    ~OpenErrorCollector() override;

    wxString text;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    wxLog* previous;
};

// `reported` is what the provider logged while opening; it logs every failure except a wrong or missing key. Only
// such a silent failure on a file that could be an encrypted database (no plain "SQLite format 3" header, a whole
// number of pages) asks for a password: a damaged plain file, a text file or any other file never does.
OpenFailure ExplainOpenFailure(const wxString& path, const wxString& reported);

} // namespace qm::history
