// Start-up decisions that need no display: the command line, portable mode, stored paths, usage counters,
// web-link queries and the Ctrl+wheel zoom steps. MyApp calls these; unit tests reach them directly.
#pragma once

#include <wx/string.h>

#include <ctime>
#include <string>
#include <vector>

class wxCmdLineParser;
class wxConfigBase;

namespace qm::app {

// The version text the program reports in its links and about page.
inline constexpr const char* kVersionText = "5.7.2";

// Puts the program's switches into the parser ("-" only as switch character).
void DescribeCommandLine(wxCmdLineParser& parser);

// The user's data folder of the program by the XDG rules: $XDG_DATA_HOME/<appName>, where a missing or relative
// $XDG_DATA_HOME counts as ~/.local/share. No trailing separator.
wxString UserDataFolder(const wxString& appName);

// An executable whose file name contains "-portable" or "-Portable" keeps its data beside itself.
bool IsPortableExecutableName(const wxString& executablePath);

// What the command line asks of this start.
struct CommandLineRequest {
    enum class Action { Run, ShowHelp, Error } action = Action::Run;
    bool portable = false;
    bool restarted = false;
    wxString message; // usage text for ShowHelp, error and usage for Error
};
CommandLineRequest ParseCommandLine(const std::vector<wxString>& args);

// The argument vector that starts this program again after a relaunch.
std::vector<std::string> BuildRestartArguments(const std::string& executablePath, bool portable);

// A path as it is kept in the configuration: relative to the program folder in portable mode when it lies inside
// that folder (compared with letter case, as the file system does), otherwise unchanged.
wxString ToStoredPath(const wxString& path, const wxString& programFolder, bool portable);

// "/Stat/Runs", "/Stat/FirstRun" and "/Stat/Days" after one more start at `now`.
struct UsageCounters {
    long runs = 0;
    long days = 1;
};
UsageCounters CountRun(wxConfigBase& config, std::time_t now);

// The query appended to the maker's web links; spaces become "_".
wxString BuildUsageQuery(const UsageCounters& counters, const wxString& languageStr);

// The part of a language name before its first "_" ("ru_RU" gives "ru").
wxString LanguagePrefix(const wxString& languageName);

struct WebLinks {
    wxString home, feedback, helpCenter, updates, macrosHelp;
};
WebLinks BuildWebLinks(const wxString& usageQuery, bool localisedSection);

// Collects Ctrl+wheel rotation into whole zoom steps of the interface font scale (0.75 ... 1.50 by 0.05).
class WheelZoom {
public:
    // Adds one wheel notch; returns the new scale, or `currentScale` when no step is complete or a limit holds.
    double AddRotation(int rotation, int wheelDelta, double currentScale);
    void Reset() { m_remainder = 0; }
    int GetRemainder() const { return m_remainder; }

private:
    int m_remainder = 0;
};

} // namespace qm::app
