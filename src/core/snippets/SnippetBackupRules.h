// When a snippets tab backs its database up and what the backup file is called. Times are seconds since
// 1970-01-01 (UTC) as 64-bit numbers, given by the caller's clock.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>

namespace qm::snippets {

// What "/LastBackup" holds after a backup made at `now`: 30,000 s earlier, so that a daily check finds a day
// passed again at the next one.
inline constexpr std::int64_t kLastBackupOffsetSeconds = 30000;
// The first check after the first load, then every day.
inline constexpr int kFirstBackupCheckMs = 60000;
inline constexpr int kBackupCheckIntervalMs = 86400000;
// Defaults of "/Options/Backup/Period" (days) and "/Options/Backup/StoreXBackups".
inline constexpr long kDefaultBackupPeriodDays = 3;
inline constexpr long kDefaultStoreXBackups = 100;

// "<folder>/<name> backup <%Y-%m-%d %H-%M-%S of local time>.<extension>" for the database file `databasePath`;
// the "." is written also when the file has no extension.
wxString MakeBackupFilePath(const wxString& backupFolder, const wxString& databasePath, const wxDateTime& localTime);

// The value "/LastBackup" gets after a successful backup at `now`.
std::int64_t LastBackupStampAfter(std::int64_t now);

// The periodic check: with a period of at least one day, a backup is due when the last one lies in the future
// (clock set back, copied configuration) or at least `periodDays` days back.
bool IsPeriodicBackupDue(long periodDays, std::int64_t lastBackup, std::int64_t now);

} // namespace qm::snippets
