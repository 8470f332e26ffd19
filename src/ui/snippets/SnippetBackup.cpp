/*
 * Backs up a snippets tab's database through its provider into a file named by the backup rules
 * inside the tab's backup folder, records a stamp under the tab's config path, and reports the
 * outcome when asked to. The periodic check reads the period from the tab's config key (falling
 * back to the global option, then the default), backs up when the rules say one is due, and then
 * rearms the tab's timer. The time, the folder, the opening of a folder and the retention all go
 * through one shared environment object, so replacing its members changes them for every call.
 */
#include "ui/snippets/SnippetBackup.h"

#include "app/AppGlobals.h"
#include "core/EventSources.h"
#include "core/snippets/SNDataProvider.h"
#include "core/snippets/SnippetBackupRules.h"
#include "ui/kit/DesktopOpen.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/shell/MainFrame.h"
#include "ui/snippets/SNFrame.h"
#include "ui/wizards/RestoreBackupWizard.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <ctime>

namespace {

// Get(false) does not create a config when none is set, so this can be null and every caller
// checks it.
wxConfigBase* Config() {
    return wxConfigBase::Get(false);
}

} // namespace

SnippetBackupEnvironment::SnippetBackupEnvironment()
    : Now([] { return static_cast<std::int64_t>(std::time(nullptr)); }), BackupFolder([](const wxString& tabPath) {
          // Without a main window the folder is empty, which makes the backup below fail without
          // reaching the provider.
          return pMainFrame ? pMainFrame->GetBackupPath(tabPath) : wxString();
      }),
      OpenFolder([](const wxString& folder) { qm::kit::OpenWithDesktop(folder); }),
      DeleteOldBackups([](SNFrame& tab) { ::DeleteOldBackups(&tab); }) {}

SnippetBackupEnvironment& GetSnippetBackupEnvironment() {
    // Built on first use and shared, so members replaced on it stay in force for every later
    // backup.
    static SnippetBackupEnvironment environment;
    return environment;
}

SnippetBackupResult BackupSnippetsDatabase(SNFrame& tab, bool interactive) {
    SnippetBackupResult result;
    SNDataProvider* provider = tab.GetSnippetsProvider();
    // Returns with attempted still false, and the old-backup cleanup at the end does not run.
    if (!tab.IsDatabaseOpen() || !provider)
        return result;
    SnippetBackupEnvironment& environment = GetSnippetBackupEnvironment();
    const std::int64_t now = environment.Now();
    const wxString folder = environment.BackupFolder(tab.tabPath);
    result.attempted = true;
    // The path is built even when the folder is empty, so a failed result still names the file it
    // meant to write.
    result.path = qm::snippets::MakeBackupFilePath(folder, tab.GetDatabasePath(), wxDateTime(static_cast<time_t>(now)));
    result.ok = !folder.empty() && provider->BackupDatabase(result.path);
    if (result.ok) {
        if (wxConfigBase* config = Config()) {
            static_assert(sizeof(long) == 8, "time stamps are kept as 64-bit numbers");
            // The stamp stored is what LastBackupStampAfter makes of now, and the assert
            // guarantees a long can hold it. Flush writes it out at once.
            config->Write(tab.tabPath + "/LastBackup", static_cast<long>(qm::snippets::LastBackupStampAfter(now)));
            config->Flush();
        }
    }
    if (interactive) {
        const wxString caption = wxTheApp ? wxTheApp->GetAppDisplayName() : wxString("Quillmere");
        if (result.ok) {
            const wxString message = wxString::Format(
                "%s\n\n%s\n\n%s?", _("The database backup was completed successfully."), result.path, _("Open folder"));
            // Cancel is the default button; only OK opens the folder.
            if (ShowMessageBox(message, caption, wxOK | wxCANCEL | wxCANCEL_DEFAULT, &tab) == wxOK)
                environment.OpenFolder(folder);
        } else {
            // The provider's logged reason first, on its own: shown from inside the message's modal loop it would
            // stand over the message and end it with its own.
            wxLog::FlushActive();
            ShowMessageBox(_("Backup failed"), "Message", wxOK | wxCENTRE, &tab);
        }
    }
    // Retention runs after every attempted backup, whether it succeeded or not and whether it was
    // interactive or not.
    environment.DeleteOldBackups(tab);
    return result;
}

void CheckPeriodicBackup(SNFrame& tab) {
    wxConfigBase* config = Config();
    const long globalPeriod = config
                                  ? config->ReadLong("/Options/Backup/Period", qm::snippets::kDefaultBackupPeriodDays)
                                  : qm::snippets::kDefaultBackupPeriodDays;
    // The tab's own period overrides the global one. A period of 0 or less skips the backup, but
    // the timer is still rearmed below.
    const long period = config ? config->ReadLong(tab.tabPath + "/Period", globalPeriod) : globalPeriod;
    if (period > 0) {
        const std::int64_t now = GetSnippetBackupEnvironment().Now();
        // 0 when the tab was never backed up or there is no config.
        const std::int64_t last = config ? config->ReadLong(tab.tabPath + "/LastBackup", 0) : 0;
        if (qm::snippets::IsPeriodicBackupDue(period, last, now))
            BackupSnippetsDatabase(tab, false);
    }
    // StartOnce fires only one time, so each check arms the next one.
    if (tab.backupTimer)
        tab.backupTimer->StartOnce(qm::snippets::kBackupCheckIntervalMs);
}

long GetStoreXBackups(const wxString& tabPath) {
    wxConfigBase* config = Config();
    if (!config)
        return qm::snippets::kDefaultStoreXBackups;
    // The same chain as the period: the tab's key, then the global option, then the default.
    const long global = config->ReadLong("/Options/Backup/StoreXBackups", qm::snippets::kDefaultStoreXBackups);
    return config->ReadLong(tabPath + "/StoreXBackups", global);
}
