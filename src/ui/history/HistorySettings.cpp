/*
 * Reads the history tab's options, the duplicate-check count and the capture sound settings from a
 * wxConfigBase. It also builds the sound file's path and creates the database file's folder.
 */
#include "ui/history/HistorySettings.h"

#include <wx/config.h>
#include <wx/filename.h>

namespace qm::history {

HistoryDatabaseOptions ReadHistoryDatabaseOptions(wxConfigBase& config, const wxString& tabPath) {
    HistoryDatabaseOptions options;
    // The tab's own key wins. Its default is the global key's value, which itself defaults to
    // false, so a tab without the key inherits the global setting.
    options.inMemory = config.ReadBool(tabPath + "/InMemoryDB", config.ReadBool("/Options/InMemoryDB", false));
    // Any stored mode other than 1 counts as More: a stored 2 or 0 both read the More count, which
    // defaults to 1000.
    options.lessMode = config.ReadLong("/Options/countClipsToShowMode", 1) == 1;
    options.clipsToShow = options.lessMode ? config.ReadLong("/Options/countLastClipsToShowLess", 100)
                                           : config.ReadLong("/Options/countLastClipsToShowMore", 1000);
    options.newestAtTop = config.ReadBool("/Options/NewestClipsAtTheTop", false);
    // Same fallback chain as the in-memory flag: the tab key, else the global key, else 50000.
    options.countStoredItems =
        config.ReadLong(tabPath + "/CountStoredItems", config.ReadLong("/Options/CountStoredItems", 50000));
    return options;
}

long ReadDuplicateCheckCount(wxConfigBase& config) {
    return config.ReadLong("/Options/NumberOfDuplicateCheck", 5);
}

CaptureSoundOptions ReadCaptureSoundOptions(wxConfigBase& config) {
    CaptureSoundOptions options;
    options.play = config.ReadBool("/Options/PlaySound", false);
    options.file = config.Read("/Options/PlaySoundFile", options.file);
    return options;
}

// The result is plain concatenation and no separator is added before "sounds". For example,
// "/opt/q/" and "a.wav" give "/opt/q/sounds/a.wav".
wxString GetCaptureSoundPath(const wxString& programFolder, const wxString& fileName) {
    return programFolder + "sounds" + wxFILE_SEP_PATH + fileName;
}

// A bare file name has an empty folder and counts as existing. Otherwise wxPATH_MKDIR_FULL creates
// the missing parents too, with mode 0700.
bool MakeHistoryFolder(const wxString& databasePath) {
    const wxString folder = wxFileName(databasePath).GetPath();
    if (folder.empty() || wxFileName::DirExists(folder))
        return true;
    return wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
}

} // namespace qm::history
