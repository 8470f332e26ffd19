// The main window's decisions as plain functions, so tests reach them without a display: where the window opens,
// which page a tab takes, where a tab's files live, which applications the hotkeys leave alone, what showing from
// the tray and quitting do, and the About page's text.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

class wxConfigBase;

namespace qm::shell {

// The version this program writes to "/updates/version", and its text form.
inline constexpr double kProgramVersion = 5.72;

// ---- Placement ----

// Where the window goes when it opens at the mouse: centred on the pointer horizontally, the pointer at two thirds
// of its height, then kept 5 pixels inside the work area (left and top win over right and bottom).
wxPoint PlaceAtMouse(const wxPoint& mouse, const wxSize& window, const wxRect& workArea);

// The index of the rectangle that holds the point, else of the one nearest to it (0 for an empty list).
std::size_t NearestRectIndex(const std::vector<wxRect>& rects, const wxPoint& point);

// The caret point for a window opened centred on a monitor: the monitor's centre minus (200, 100).
wxPoint CentreOfMonitorForWindow(const wxRect& monitor);

// ---- Tabs ----

// True when "/Tab/<number>" exists as a group or an entry.
bool TabGroupExists(wxConfigBase& config, long number);
// Writes the history and snippets groups when there is no "/Tab/1" yet.
void EnsureDefaultTabGroups(wxConfigBase& config);
// The active "/Tab/%i" paths in order; the first missing number ends the list.
std::vector<wxString> ActiveTabPaths(wxConfigBase& config);
// The page index a tab takes: the number of active groups before it in the configuration, at most `pageCount`
// (a group of a kind that gets no page counts in the configuration but has no page to stand behind).
std::size_t TabInsertionIndex(wxConfigBase& config, const wxString& tabPath, std::size_t pageCount);

// ---- Paths ----

struct PathFolders {
    wxString dataFolder;    // ends with the path separator
    wxString programFolder; // ends with the path separator
    bool portable = false;
};

// A kind 1 (history) or 2 (snippets) tab's database file; "_ERROR_" for any other kind. In portable mode every
// relative value is taken from the program folder (the stored form of files below it is relative).
wxString DatabasePathForTab(wxConfigBase& config, const wxString& tabPath, int kind, const PathFolders& folders);
// A tab's backup folder (not created here).
wxString BackupPathForTab(wxConfigBase& config, const wxString& tabPath, const PathFolders& folders);
// Creates a folder with its missing parents, private to the user (0700); true when it exists afterwards.
bool MakePrivateFolder(const wxString& path);

// ---- Applications the hotkeys leave alone ----

// "*" followed by the lower-cased file name of every entry of "/Options/HotKeyAppsFilter" (split at "*", paths cut to
// their file name) and "*", with every ".exe*" made "*".
wxString BuildHotKeyAppsPattern(const wxString& filterValue);
// The application name of an executable file name: lower case, without ".exe".
wxString ApplicationNameForPattern(const wxString& executableName);
// True when "*" + name + "*" occurs in the pattern (an empty name never does).
bool IsApplicationInPattern(const wxString& pattern, const wxString& applicationName);

// ---- Showing and quitting ----

enum class ToggleAction { Show, Hide };
// What the tray click or a second start does with the window.
ToggleAction DecideToggle(bool shown, bool iconized, bool active, bool taskbarInFront, bool lastForegroundWasOurs);

enum class QuitAction { Nothing, Ask, Quit };
// What "Exit" does: a modal dialog blocks an unforced quit; the confirmation asks first.
QuitAction DecideQuit(bool force, bool modalDialogShown, bool exitConfirmation);

// The window stays hidden at start when "/Options/MinimizeOnRun" says so, unless this is a relaunch or the first run.
bool StaysMinimizedAtStart(bool minimizeOnRun, bool restarted, bool firstRun);

// The share dialog at start: after an upgrade from a version below 5.72, unless switched off, after more than
// 1000 copies and pastes together.
bool OffersShareAtStart(double lastVersion, long showShareCount, std::uint32_t countCopy, std::uint32_t countPaste);

// ---- Saving the window's own values once per run ----

// Writes the values the window changes without writing them at once; only the first Save after construction or
// Reset writes anything.
class OptionsSaver {
public:
    struct Values {
        bool alwaysOnTop = false;
        bool hideWindowAfter = true;
        bool collapseTreeAfterPasting = true;
        bool useShortcutsSN = true;
        bool useShortcutsCH = true;
        long countCopy = 0;
        long countPaste = 0;
        long currentTabNumber = 0;
    };
    // True when it wrote (and flushed).
    bool Save(wxConfigBase& config, const Values& values);
    bool HasSaved() const { return saved; }
    // A relaunch that did not start: the window lives on, so its end saves again.
    void Reset() { saved = false; }

private:
    bool saved = false;
};

// ---- Web pages ----

// The product's page on a social network (the maker's choice; no source tag).
inline constexpr const char* kSocialPageLink = "https://quillmere.example.org/community/";
// Source tags: which command opened a page.
inline constexpr const char* kMenuSourceTag = "menu";
inline constexpr const char* kAboutSourceTag = "about";
inline constexpr const char* kManualUpdateSourceTag = "update_manual";
inline constexpr const char* kAutomaticUpdateSourceTag = "update_auto";
// The link with its source tag as the query parameter "s".
wxString WithSourceTag(const wxString& link, const wxString& tag);

// ---- About ----

// The release this build is, as the About page shows it ("%B %d, %Y").
inline constexpr int kReleaseYear = 2026, kReleaseMonth = 12, kReleaseDay = 13;

struct AboutValues {
    wxString logoUrl;
    wxString versionText;
    wxString releaseDate;
    wxString homeLink;
    wxString contactLink;
    wxString socialPage;
    int currentYear = 0;
};
// The About page from its template: every placeholder and the English phrases through `translate`; "%Year%"
// becomes " - <year>", or nothing before 2005.
wxString BuildAboutPage(const wxString& page, const AboutValues& values,
                        const std::function<wxString(const wxString&)>& translate);

} // namespace qm::shell
