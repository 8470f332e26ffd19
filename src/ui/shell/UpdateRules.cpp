/*
 * Keeps the update-check bookkeeping under "/updates/" in a wxConfigBase and reads the update
 * endpoint's answer. IsUpdateCheckDue decides from the last recorded time and the period in days.
 * RecordCheck stores a finished check and resets the error count. CountFailedCheck counts failures
 * in a row and, from the third, records a check too. ParseUpdateAnswer splits the answer on its
 * leading separator. AppendUpdateTag and IsFollowedRedirect give the address to ask and the
 * statuses to follow.
 */
#include "ui/shell/UpdateRules.h"

#include <wx/config.h>

namespace qm::shell {

bool IsCheckForUpdatesEnabled(wxConfigBase& config, bool enabledDefault) {
    return config.ReadBool("/updates/CCheckForUpdates", enabledDefault);
}

bool IsUpdateCheckDue(wxConfigBase& config, std::time_t now, bool enabledDefault, long periodDefault) {
    if (!IsCheckForUpdatesEnabled(config, enabledDefault))
        return false;
    const long last = config.ReadLong("/updates/LastUpdate", 0);
    // With no time recorded, the clock starts now instead of checking at once, so the first
    // automatic check comes a whole period after the first run.
    if (last == 0) {
        RecordCheck(config, now);
        return false;
    }
    const long period = config.ReadLong("/updates/UpdatePeriodicity", periodDefault);
    // Both sides are in milliseconds as long long: with a 32-bit long, 25 days already exceed its
    // range (25 × 86,400,000 > 2,147,483,647). Example: a period of 7 needs 604,800,000 ms, so a
    // check recorded 6 days ago (518,400,000 ms) is not due. A recorded time later than now gives
    // a negative span, which is not due.
    const long long elapsedMs = (static_cast<long long>(now) - last) * 1000;
    return elapsedMs >= static_cast<long long>(period) * 24 * 60 * 60 * 1000;
}

void RecordCheck(wxConfigBase& config, std::time_t now) {
    config.Write("/updates/LastUpdate", static_cast<long>(now));
    config.Write("/updates/UpdateNumber", config.ReadLong("/updates/UpdateNumber", 0) + 1);
    config.Flush();
    // Every recorded check, including one forced by failures, starts the failure streak again from
    // 0.
    SetErrorCount(config, 0);
}

void SetErrorCount(wxConfigBase& config, long count) {
    config.Write("/updates/ErrorCount", count);
    config.Flush();
}

void CountFailedCheck(wxConfigBase& config, std::time_t now) {
    const long count = config.ReadLong("/updates/ErrorCount", 0) + 1;
    SetErrorCount(config, count);
    // Example: the third failure in a row makes the count 3. RecordCheck then sets
    // "/updates/LastUpdate" to now and puts the count back to 0.
    if (count > 2)
        RecordCheck(config, now);
}

UpdateAnswer ParseUpdateAnswer(const wxString& content) {
    UpdateAnswer answer;
    wxString text = content;
    // Surrounding whitespace is trimmed before the first character is taken as the separator.
    text.Trim(true).Trim(false);
    if (text.length() <= 1)
        return answer;
    const wxUniChar separator = text[0];
    wxString fields[4];
    // Example: "|5.8|Label|" gives the fields "5.8", "Label" and "" (start equals the length, so
    // end is the length too). It then stops with start past the end, leaving notes empty.
    size_t start = 1;
    for (wxString& field : fields) {
        if (start > text.length())
            break;
        size_t end = text.find(separator, start);
        if (end == wxString::npos)
            end = text.length();
        field = text.Mid(start, end - start);
        start = end + 1;
    }
    // The point is the decimal separator whatever the user's locale.
    if (!fields[0].ToCDouble(&answer.version)) {
        answer.kind = UpdateAnswer::Kind::Invalid;
        return answer;
    }
    answer.kind = UpdateAnswer::Kind::Version;
    answer.label = fields[1];
    answer.releaseDate = fields[2];
    answer.notes = fields[3];
    return answer;
}

wxString AppendUpdateTag(const wxString& url, const wxString& tag) {
    // Example: tag "m" turns "page?a=1#top" into "page?a=1&s=m#top", "page" into "page?s=m", and
    // "page?" into "page?s=m".
    const size_t hash = url.find('#');
    const wxString base = hash == wxString::npos ? url : url.Left(hash);
    const wxString fragment = hash == wxString::npos ? wxString() : url.Mid(hash);
    wxString joined = base;
    if (!base.Contains("?"))
        joined += "?";
    else if (!base.EndsWith("?") && !base.EndsWith("&"))
        joined += "&";
    return joined + "s=" + tag + fragment;
}

bool IsFollowedRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace qm::shell
