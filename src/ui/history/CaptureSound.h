// The sound played when a clip is captured. The toolkit's sound class claims success even without a sound device,
// so the file is handed to the desktop's own player, started in the background: a missing player or a silent
// device never delays a capture.
#pragma once

#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

class CaptureSound {
public:
    // The sound of a readable WAVE file, played by the first player found on `searchPath` (the PATH when empty);
    // null when the file is no WAVE file or no player is there: the tab then stays silent.
    static std::unique_ptr<CaptureSound> Load(const wxString& path, const std::string& searchPath = {});

    // Starts the player and returns at once; false when it could not be started.
    bool Play() const;

    const std::string& GetPlayer() const { return player; }
    const wxString& GetPath() const { return path; }

private:
    CaptureSound(wxString path, std::string player) : path(std::move(path)), player(std::move(player)) {}

    wxString path;
    std::string player;
};

// True when the file starts as a RIFF WAVE file with a format chunk.
bool IsWaveFile(const wxString& path);

// The full path of the first of `names` that is an executable file in one of the folders of `searchPath`
// (colon-separated); empty when none is.
std::string FindProgram(const std::vector<std::string>& names, const std::string& searchPath);
