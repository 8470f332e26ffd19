/*
 * Plays the sound that goes with a capture. Load accepts a file only when its header has the RIFF
 * and WAVE marks and one of the listed players is found on the search path. Play then starts that
 * player through the shell without waiting for the sound.
 */
#include "ui/history/CaptureSound.h"

#include <wx/ffile.h>
#include <wx/log.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// PipeWire's, PulseAudio's and ALSA's players, in that order.
const std::vector<std::string> kPlayers = {"pw-play", "paplay", "aplay"};

} // namespace

bool IsWaveFile(const wxString& path) {
    wxLogNull quiet;
    // wxLogNull keeps a failed open from logging an error.
    wxFFile file(path, "rb");
    char header[16] = {};
    if (!file.IsOpened() || file.Read(header, sizeof header) != sizeof header)
        return false;
    // Reads 16 bytes: RIFF at offset 0 and the WAVE format tag at offset 8. A shorter file fails.
    return std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVEfmt ", 8) == 0;
}

// Each name is tried across every folder before the next name, so the first listed player wins
// over folder order. Empty fields, as in "/a::/b", are skipped, and an empty string means none was
// found.
std::string FindProgram(const std::vector<std::string>& names, const std::string& searchPath) {
    for (const std::string& name : names) {
        size_t start = 0;
        while (start <= searchPath.size()) {
            size_t end = searchPath.find(':', start);
            if (end == std::string::npos)
                end = searchPath.size();
            const std::string folder = searchPath.substr(start, end - start);
            if (!folder.empty()) {
                const std::string candidate = folder + "/" + name;
                if (::access(candidate.c_str(), X_OK) == 0)
                    return candidate;
            }
            start = end + 1;
        }
    }
    return {};
}

std::unique_ptr<CaptureSound> CaptureSound::Load(const wxString& path, const std::string& searchPath) {
    if (!IsWaveFile(path))
        return nullptr;
    std::string folders = searchPath;
    // An empty search path falls back to PATH, or to "/usr/bin:/bin" when PATH is unset.
    if (folders.empty()) {
        const char* env = std::getenv("PATH");
        folders = env ? env : "/usr/bin:/bin";
    }
    std::string player = FindProgram(kPlayers, folders);
    if (player.empty())
        return nullptr;
    return std::unique_ptr<CaptureSound>(new CaptureSound(path, std::move(player)));
}

bool CaptureSound::Play() const {
    // The shell puts the player in the background and ends at once, so nothing is left to reap and the capture
    // does not wait for the sound. The paths are arguments, never part of the command text.
    const std::string file(path.utf8_str());
    const char* argv[] = {"/bin/sh",      "-c",         "\"$0\" \"$1\" >/dev/null 2>&1 </dev/null &",
                          player.c_str(), file.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int status = 0;
    // waitpid is retried when interrupted by a signal. True means only that the shell started the
    // player in the background and exited 0, not that the sound was played.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
