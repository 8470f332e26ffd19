// The crash report: a zip archive with the crash context and the configuration file, written from the
// fatal-signal handler with async-signal-safe calls only, and offered to the user at the next start.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qm::app {

struct CrashReportSettings {
    std::string reportFolder;             // "CrashReport" of the data folder, without a trailing separator
    std::string configPath;               // the configuration file to include
    std::vector<std::string> restartArgv; // started after the report is written; empty: no relaunch
    bool startedAfterCrash = false;       // this instance is itself a relaunch after a crash
};

// Set in the environment of an instance relaunched after a crash.
inline constexpr const char* kCrashRelaunchVariable = "QUILLMERE_CRASH_RELAUNCH";

// Whether a crash brings the program back: always, except for an instance that was itself brought back and
// crashed again within its first minute, so a program that crashes at every start does not loop.
bool ShouldRelaunchAfterCrash(bool startedAfterCrash, long long secondsRunning);

// Installs the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and SIGSYS. Everything the handler needs is
// prepared here, so it allocates nothing.
void InstallCrashHandler(const CrashReportSettings& settings);

// Writes a report for `signal` as the handler does (without relaunching); the archive's path, or empty.
// For tests and for the handler's own use.
std::string WriteCrashReportNow(int signal);

// The archive the last run left for the user to see; the note that it is pending is removed, so each report is
// offered once.
std::optional<std::string> TakePendingCrashReport(const std::string& reportFolder);

// Member names of the archive with their sizes, and the text of its crash context ("context.txt").
struct CrashReportContents {
    std::vector<std::pair<std::string, unsigned long>> members;
    std::string context;
};
std::optional<CrashReportContents> ReadCrashReport(const std::string& archivePath);

} // namespace qm::app
