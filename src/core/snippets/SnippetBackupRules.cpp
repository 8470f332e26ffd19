/*
 * Pure rules for snippet database backups: the backup file name, the "/LastBackup" stamp stored
 * after a backup, and whether a periodic backup is due.
 */
#include "core/snippets/SnippetBackupRules.h"

#include <wx/filename.h>

namespace qm::snippets {

wxString MakeBackupFilePath(const wxString& backupFolder, const wxString& databasePath, const wxDateTime& localTime) {
    wxString name;
    wxString extension;
    wxFileName::SplitPath(databasePath, nullptr, &name, &extension);
    wxString folder = backupFolder;
    // A separator is added only to a non-empty folder; with an empty folder the result is just the
    // file name.
    if (!folder.empty() && !folder.EndsWith("/"))
        folder += "/";
    return folder + name + " backup " + localTime.Format("%Y-%m-%d %H-%M-%S") + "." + extension;
}

std::int64_t LastBackupStampAfter(std::int64_t now) {
    return now - kLastBackupOffsetSeconds;
}

bool IsPeriodicBackupDue(long periodDays, std::int64_t lastBackup, std::int64_t now) {
    if (periodDays <= 0)
        return false;
    if (lastBackup > now)
        return true;
    // 64-bit arithmetic throughout; a distance or period too large to count is far enough in the past.
    std::int64_t elapsed = 0;
    // For a period of 1 day, a backup at T is stamped T−30000. The daily check at T+86400 then
    // sees 116400 ≥ 86400.
    if (__builtin_sub_overflow(now, lastBackup, &elapsed))
        return true;
    std::int64_t period = 0;
    if (__builtin_mul_overflow(static_cast<std::int64_t>(periodDays), std::int64_t{86400}, &period))
        return false;
    return elapsed >= period;
}

} // namespace qm::snippets
