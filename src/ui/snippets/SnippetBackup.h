// Backups of a snippets tab's database: one on request (the "Back up" command, a reload, a restore) and the daily
// check of the backup timer. The backup copies the provider's memory database, unsaved changes included, with its
// password, into "<name> backup <date time>.<extension>" in the tab's backup folder.
#pragma once

#include "ui/snippets/SnippetDialogs.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>

class SNFrame;

// What the backups use of the rest of the program; tests replace members.
struct SnippetBackupEnvironment {
    SnippetBackupEnvironment();

    // The current time, seconds since 1970-01-01 UTC.
    std::function<std::int64_t()> Now;
    // The tab's backup folder, created; by default the main window's GetBackupPath.
    std::function<wxString(const wxString& tabPath)> BackupFolder;
    // Opens a folder with the desktop's default handler (xdg-open).
    std::function<void(const wxString& folder)> OpenFolder;
    // Keeps only the newest backups of the tab; run after every attempt. Nothing until restoring arrives.
    std::function<void(SNFrame& tab)> DeleteOldBackups;
};

SnippetBackupEnvironment& GetSnippetBackupEnvironment();

// One backup now. Nothing at all while the tab's database is not open. Interactive: the outcome is shown, and OK on
// the success message opens the backup folder.
SnippetBackupResult BackupSnippetsDatabase(SNFrame& tab, bool interactive);

// The backup timer fired: a backup when one is due by "/Period" and "/LastBackup", then the timer again in 24 hours.
void CheckPeriodicBackup(SNFrame& tab);

// How many backups of the tab the retention keeps: "/StoreXBackups" of the tab, by default
// "/Options/Backup/StoreXBackups" (100).
long GetStoreXBackups(const wxString& tabPath);
