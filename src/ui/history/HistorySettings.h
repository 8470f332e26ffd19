// The history tab's settings as the configuration holds them. A tab key ("/Tab/1" + "/InMemoryDB") overrides the
// "/Options/" key of the same name.
#pragma once

#include <wx/string.h>

class wxConfigBase;

namespace qm::history {

struct HistoryDatabaseOptions {
    bool inMemory = false;         // ":memory:" instead of a file
    bool lessMode = true;          // the stored clips-to-show mode is Less
    long clipsToShow = 100;        // newest clips the list shows (0 all)
    bool newestAtTop = false;      // orientation of the list
    long countStoredItems = 50000; // clips kept in the database; 0 empties the history when the tab ends
};

HistoryDatabaseOptions ReadHistoryDatabaseOptions(wxConfigBase& config, const wxString& tabPath);

// "/Options/NumberOfDuplicateCheck": how many recent clips a capture is compared with.
long ReadDuplicateCheckCount(wxConfigBase& config);

// "/Options/PlaySound" and "/Options/PlaySoundFile".
struct CaptureSoundOptions {
    bool play = false;
    wxString file = "sound1.wav";
};
CaptureSoundOptions ReadCaptureSoundOptions(wxConfigBase& config);

// The sound file as the program finds it: in the "sounds" folder beside it (`programFolder` ends with a separator).
wxString GetCaptureSoundPath(const wxString& programFolder, const wxString& fileName);

// Creates the folder of a history file with all its missing parents, private to the user. True when it exists.
bool MakeHistoryFolder(const wxString& databasePath);

} // namespace qm::history
