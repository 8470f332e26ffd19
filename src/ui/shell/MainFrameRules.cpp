/*
 * Holds the main window's decisions and config rules as functions over plain values and a
 * passed-in wxConfigBase: window placement, tab groups and page order, database and backup paths,
 * the hotkey exclusion pattern, the show, quit and startup choices, a write-once options save, and
 * the about page. None takes a window, so each result depends only on its arguments and the
 * config.
 */
#include "ui/shell/MainFrameRules.h"

#include <wx/confbase.h>
#include <wx/filename.h>
#include <wx/translation.h>

namespace qm::shell {

// Centres the window horizontally on the mouse with the mouse two thirds down, then pulls it
// inside the work area with a 5 pixel margin; right and bottom are checked last, so they win for
// an oversized window. Example: mouse (1900, 100), window 400x300, area 1920x1040 at the origin: x
// = 1700 becomes 1515 and y = -100 becomes 5.
wxPoint PlaceAtMouse(const wxPoint& mouse, const wxSize& window, const wxRect& workArea) {
    const int w = window.GetWidth();
    const int h = window.GetHeight();
    int x = mouse.x - w / 2;
    int y = mouse.y - (2 * h) / 3;
    const int left = workArea.GetLeft();
    const int top = workArea.GetTop();
    const int right = workArea.GetLeft() + workArea.GetWidth();
    const int bottom = workArea.GetTop() + workArea.GetHeight();
    if (x < left)
        x = left + 5;
    if (x + w > right)
        x = right - w - 5;
    if (y < top)
        y = top + 5;
    if (y + h > bottom)
        y = bottom - h - 5;
    return {x, y};
}

// Distance is zero inside a rectangle, else the squared gap to its nearest edge, held in long
// long; ties keep the earlier index and an empty list returns 0. Example: point (25, 25) with
// 50x50 rects at (100, 0) and (0, 60) gives 5625 and 1225, so index 1 wins.
std::size_t NearestRectIndex(const std::vector<wxRect>& rects, const wxPoint& point) {
    std::size_t best = 0;
    long long bestDistance = -1;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const wxRect& r = rects[i];
        const long long dx = point.x < r.GetLeft()    ? r.GetLeft() - point.x
                             : point.x > r.GetRight() ? point.x - r.GetRight()
                                                      : 0;
        const long long dy = point.y < r.GetTop()      ? r.GetTop() - point.y
                             : point.y > r.GetBottom() ? point.y - r.GetBottom()
                                                       : 0;
        const long long distance = dx * dx + dy * dy;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

wxPoint CentreOfMonitorForWindow(const wxRect& monitor) {
    return {monitor.GetLeft() + monitor.GetWidth() / 2 - 200, monitor.GetTop() + monitor.GetHeight() / 2 - 100};
}

// ---- Tabs ----

namespace {
wxString TabPath(long number) {
    return wxString::Format("/Tab/%ld", number);
}
} // namespace

bool TabGroupExists(wxConfigBase& config, long number) {
    const wxString path = TabPath(number);
    return config.HasGroup(path) || config.HasEntry(path);
}

// Writes the default tabs, types 1 and 2, both active, only when /Tab/1 is absent, so existing tab
// settings are never overwritten.
void EnsureDefaultTabGroups(wxConfigBase& config) {
    if (TabGroupExists(config, 1))
        return;
    config.Write("/Tab/1/type", 1L);
    config.Write("/Tab/1/active", true);
    config.Write("/Tab/2/type", 2L);
    config.Write("/Tab/2/active", true);
}

// The scan stops at the first missing number, so /Tab/4 goes unseen if /Tab/3 is absent; a tab
// without an active key counts as active.
std::vector<wxString> ActiveTabPaths(wxConfigBase& config) {
    std::vector<wxString> paths;
    for (long n = 1; TabGroupExists(config, n); ++n)
        if (config.ReadBool(TabPath(n) + "/active", true))
            paths.push_back(TabPath(n));
    return paths;
}

// Example: tab 1 active, tab 2 inactive, tab 3 active, tabPath /Tab/3 gives 1. A path not found
// counts every active tab; the result is capped at pageCount.
std::size_t TabInsertionIndex(wxConfigBase& config, const wxString& tabPath, std::size_t pageCount) {
    std::size_t index = 0;
    for (long n = 1; TabGroupExists(config, n) && TabPath(n) != tabPath; ++n)
        if (config.ReadBool(TabPath(n) + "/active", true))
            ++index;
    return std::min(index, pageCount);
}

// ---- Paths ----

namespace {
// A relative value is joined by plain concatenation, so programFolder must end with a separator.
wxString FromProgramFolder(const wxString& value, const PathFolders& folders) {
    if (value.empty() || wxFileName(value).IsAbsolute())
        return value;
    return folders.programFolder + value;
}
} // namespace

// Lookup order: the tab's DBPath, then the global or portable key for the kind, then the default
// file name. Portable results are resolved against the program folder, so with nothing set kind 2
// gives programFolder + snippets.sdb; kinds other than 1 and 2 return _ERROR_.
wxString DatabasePathForTab(wxConfigBase& config, const wxString& tabPath, int kind, const PathFolders& folders) {
    const char* globalKey = nullptr;
    const char* portableKey = nullptr;
    const char* fileName = nullptr;
    if (kind == 1) {
        globalKey = "/Options/DBPath";
        portableKey = "/Options/PortableDBPath";
        fileName = "vorbel.db";
    } else if (kind == 2) {
        globalKey = "/Options/SnippetsPath";
        portableKey = "/Options/PortableSnippetsPath";
        fileName = "snippets.sdb";
    } else {
        return "_ERROR_";
    }
    if (!folders.portable)
        return config.Read(tabPath + "/DBPath", config.Read(globalKey, folders.dataFolder + fileName));
    return FromProgramFolder(config.Read(tabPath + "/DBPath", config.Read(portableKey, wxString(fileName))), folders);
}

wxString BackupPathForTab(wxConfigBase& config, const wxString& tabPath, const PathFolders& folders) {
    if (!folders.portable)
        return config.Read(tabPath + "/BackupPath",
                           config.Read("/Options/Backup/SnippetsBackupPath", folders.dataFolder + "Backup"));
    return FromProgramFolder(
        config.Read(tabPath + "/BackupPath", config.Read("/Options/Backup/PortableSnippetsBackupPath", "Backup")),
        folders);
}

// An existing folder counts as success whatever its permissions; a new one gets mode 0700 and any
// missing parents.
bool MakePrivateFolder(const wxString& path) {
    if (path.empty())
        return false;
    if (wxFileName::DirExists(path))
        return true;
    return wxFileName::Mkdir(path, 0700, wxPATH_MKDIR_FULL);
}

// ---- Applications the hotkeys leave alone ----

wxString BuildHotKeyAppsPattern(const wxString& filterValue) {
    // Example: C:\Tools\Foo.EXE*bar gives *Foo.EXE*bar*, then *foo.exe*bar*, then *foo*bar*. An
    // empty filter yields just *.
    wxString pattern = "*";
    for (const wxString& piece : wxSplit(filterValue, '*', '\0')) {
        if (piece.empty())
            continue;
        // Entries may be Windows paths as well as ours.
        const size_t slash = piece.find_last_of("/\\");
        pattern += (slash == wxString::npos ? piece : piece.Mid(slash + 1)) + "*";
    }
    pattern.MakeLower();
    pattern.Replace(".exe*", "*");
    return pattern;
}

wxString ApplicationNameForPattern(const wxString& executableName) {
    wxString name = executableName.Lower();
    if (name.EndsWith(".exe"))
        name.RemoveLast(4);
    return name;
}

// The stars on both sides make matches whole-name: in *foo*bar*, foo matches but oo does not.
bool IsApplicationInPattern(const wxString& pattern, const wxString& applicationName) {
    if (applicationName.empty())
        return false;
    return pattern.Contains("*" + applicationName + "*");
}

// ---- Showing and quitting ----

ToggleAction DecideToggle(bool shown, bool iconized, bool active, bool taskbarInFront, bool lastForegroundWasOurs) {
    // A visible window that is not active is brought forward, except when the tray click took the
    // focus from it.
    if (!shown || iconized)
        return ToggleAction::Show;
    if (active)
        return ToggleAction::Hide;
    // The user clicked the tray icon while the window was in front: the click took the focus, not the window.
    if (taskbarInFront && lastForegroundWasOurs)
        return ToggleAction::Hide;
    return ToggleAction::Show;
}

QuitAction DecideQuit(bool force, bool modalDialogShown, bool exitConfirmation) {
    if (force)
        return QuitAction::Quit;
    if (modalDialogShown)
        return QuitAction::Nothing;
    return exitConfirmation ? QuitAction::Ask : QuitAction::Quit;
}

bool StaysMinimizedAtStart(bool minimizeOnRun, bool restarted, bool firstRun) {
    return minimizeOnRun && !restarted && !firstRun;
}

// Example: after an upgrade with a non-zero counter, 600 copies and 401 pastes qualify.
bool OffersShareAtStart(double lastVersion, long showShareCount, std::uint32_t countCopy, std::uint32_t countPaste) {
    return lastVersion > 0 && lastVersion < kProgramVersion && showShareCount != 0 &&
           static_cast<std::uint32_t>(countCopy + countPaste) > 1000;
}

// ---- Saving ----

bool OptionsSaver::Save(wxConfigBase& config, const Values& values) {
    // Later calls return false and write nothing until the saved flag is reset.
    if (saved)
        return false;
    saved = true;
    config.Write("/Options/AlwaysOnTop", values.alwaysOnTop);
    config.Write("/Options/HideWindowAfter", values.hideWindowAfter);
    config.Write("/Options/CollapseTreeAfterPasting", values.collapseTreeAfterPasting);
    config.Write("/Options/UseShortcutsSN", values.useShortcutsSN);
    config.Write("/Options/UseShortcutsCH", values.useShortcutsCH);
    config.Write("/Stat/CountCopy", values.countCopy);
    config.Write("/Stat/CountPaste", values.countPaste);
    config.Write("/Options/CurrentTabNumber", values.currentTabNumber);
    config.Flush();
    return true;
}

// ---- Web pages ----

wxString WithSourceTag(const wxString& link, const wxString& tag) {
    // Example: page becomes page?s=tag, and page?a=1 becomes page?a=1&s=tag.
    return link + (link.Contains("?") ? "&" : "?") + "s=" + tag;
}

// ---- About ----

wxString BuildAboutPage(const wxString& page, const AboutValues& values,
                        const std::function<wxString(const wxString&)>& translate) {
    wxString text = page;
    // The phrases first: the links put in below must stay as they are.
    for (const char* phrase : {wxTRANSLATE("Take full control over your clipboard history"), wxTRANSLATE("Version"),
                               wxTRANSLATE("Release date"), wxTRANSLATE("Web Site"), wxTRANSLATE("Support"),
                               wxTRANSLATE("contact us"), wxTRANSLATE("useful tips"), wxTRANSLATE("Close window")})
        text.Replace(phrase, translate(phrase));
    // The page's button text is not itself a catalog phrase, so it takes the translation of Like!.
    text.Replace("become a fan", translate(wxTRANSLATE("Like!")));
    text.Replace("%Logo%", values.logoUrl);
    text.Replace("%Ver%", values.versionText);
    text.Replace("%Date%", values.releaseDate);
    text.Replace("%HomeLink%", values.homeLink);
    text.Replace("%ContactUsLink%", values.contactLink);
    text.Replace("%FacebookPage%", values.socialPage);
    // A year before 2005 leaves the placeholder empty; otherwise it becomes a space, a dash, a
    // space and the year.
    text.Replace("%Year%", values.currentYear < 2005 ? wxString() : wxString::Format(" - %d", values.currentYear));
    return text;
}

} // namespace qm::shell
