// The rules of the update check that need neither a window nor the network: when a check is due, the bookkeeping
// under "/updates/", the answer format of the update endpoint and the addresses the check asks.
#pragma once

#include <wx/string.h>

#include <ctime>

class wxConfigBase;

namespace qm::shell {

// The running version as the update endpoint compares it, and as the user reads it.
inline constexpr double kCurrentVersionNumber = 5.72;

// "/updates/CCheckForUpdates": the automatic check is switched on.
bool IsCheckForUpdatesEnabled(wxConfigBase& config, bool enabledDefault);

// Whether the automatic check is due at `now`: switched on, and at least the period (days) since the last recorded
// check. With no check recorded yet the check is recorded now and is not due.
bool IsUpdateCheckDue(wxConfigBase& config, std::time_t now, bool enabledDefault, long periodDefault);

// A check happened at `now`: "/updates/LastUpdate", one more "/updates/UpdateNumber", the error count back to 0.
void RecordCheck(wxConfigBase& config, std::time_t now);
void SetErrorCount(wxConfigBase& config, long count);

// A failed check: one more error; the third in a row counts as a check, so the next waits a whole period.
void CountFailedCheck(wxConfigBase& config, std::time_t now);

// The endpoint's answer: a separator character, then fields each ended by it (the last one may lack it): the version
// number with a point, the version label, the release date and notes.
struct UpdateAnswer {
    enum class Kind {
        NoInformation, // at most one character: nothing newer is known
        Invalid,       // the first field is not a number
        Version,
    } kind = Kind::NoInformation;
    double version = 0;
    wxString label, releaseDate, notes;
};
UpdateAnswer ParseUpdateAnswer(const wxString& content);

// `url` with the parameter "s=<tag>" joined by "?" or "&" as the address needs (before any fragment).
wxString AppendUpdateTag(const wxString& url, const wxString& tag);

// The statuses whose "location" the check follows.
bool IsFollowedRedirect(long status);

} // namespace qm::shell
