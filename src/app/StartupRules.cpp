/*
 * Holds the start-up rules that need no window, so MyApp and unit tests share one copy of each.
 * Parsing builds its own wxCmdLineParser over copied arguments and returns what the command line
 * asks for, including any help or error text. The remaining functions are small pure transforms,
 * apart from CountRun, which also writes its counters back into the configuration it is given.
 * WheelZoom is the only piece with state: a rotation remainder that carries between calls until
 * Reset.
 */
#include "app/StartupRules.h"

#include <wx/cmdline.h>
#include <wx/confbase.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>

namespace qm::app {

void DescribeCommandLine(wxCmdLineParser& parser) {
    // The table ends with the wxCMD_LINE_NONE entry; with "-" as the only switch character, a
    // leading "/" is read as a parameter, not a switch.
    static const wxCmdLineEntryDesc entries[] = {
        {wxCMD_LINE_SWITCH, "h", "help", "Show this message", wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
        {wxCMD_LINE_SWITCH, "p", "portable",
         "Portable mode: Use data are located in current folder (vorbel.db, quillmere.cfg etc)", wxCMD_LINE_VAL_NONE,
         0},
        {wxCMD_LINE_SWITCH, nullptr, "restart", "Restart Quillmere, for internal using", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
    };
    parser.SetDesc(entries);
    parser.SetSwitchChars("-");
}

wxString UserDataFolder(const wxString& appName) {
    wxString base;
    // An unset, empty or relative XDG_DATA_HOME all fall back to the home folder's default.
    if (!wxGetEnv("XDG_DATA_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxFileName::GetHomeDir() + "/.local/share";
    // Trailing slashes go so the join below has exactly one separator: "/data//" gives
    // "/data/<appName>"; a lone "/" is kept.
    while (base.length() > 1 && base.EndsWith("/"))
        base.RemoveLast();
    return base + "/" + appName;
}

bool IsPortableExecutableName(const wxString& executablePath) {
    // Only the file name counts, so a folder called "x-portable" holding the executable does not
    // make it portable; other letter cases than the two below are not matched.
    wxString name = wxFileName(executablePath).GetFullName();
    return name.Contains("-portable") || name.Contains("-Portable");
}

CommandLineRequest ParseCommandLine(const std::vector<wxString>& args) {
    // The strings are all stored before any pointer is taken, so the pointers into them stay valid
    // while the parser uses them.
    std::vector<std::wstring> storage;
    std::vector<wxChar*> argv;
    for (const auto& a : args)
        storage.push_back(a.ToStdWstring());
    for (auto& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    wxCmdLineParser parser;
    DescribeCommandLine(parser);
    parser.SetCmdLine(static_cast<int>(args.size()), argv.data());
    CommandLineRequest request;
    // Usage and errors go into the request, so the caller decides where they are printed.
    wxString errors;
    {
        class Capture : public wxMessageOutput {
        public:
            explicit Capture(wxString& text) : m_text(text) {}
            void Output(const wxString& str) override { m_text += str; }

        private:
            wxString& m_text;
        } capture(errors);
        // Parser messages are captured only while Parse runs and the previous output is restored
        // before either early return.
        wxMessageOutput* previous = wxMessageOutput::Set(&capture);
        int rc = parser.Parse(false);
        wxMessageOutput::Set(previous);
        // Parse returns -1 when help was asked for and a positive value on a bad switch; the usage
        // text is added in both cases.
        if (rc == -1) {
            request.action = CommandLineRequest::Action::ShowHelp;
            request.message = parser.GetUsageString();
            return request;
        }
        if (rc != 0) {
            request.action = CommandLineRequest::Action::Error;
            request.message = errors + "\n" + parser.GetUsageString();
            return request;
        }
    }
    // args[0] is the executable as it was started, so a "-portable" name turns on portable mode
    // without the switch.
    request.portable = parser.Found("p") || (!args.empty() && IsPortableExecutableName(args[0]));
    request.restarted = parser.Found("restart");
    return request;
}

std::vector<std::string> BuildRestartArguments(const std::string& executablePath, bool portable) {
    std::vector<std::string> argv{executablePath, "--restart"};
    if (portable)
        argv.push_back("--portable");
    return argv;
}

wxString ToStoredPath(const wxString& path, const wxString& programFolder, bool portable) {
    // MyApp passes the folder with its trailing separator, so "/opt/q/data/x.db" under "/opt/q/"
    // is stored as "data/x.db", with no leading separator.
    if (portable && !programFolder.empty() && path.StartsWith(programFolder))
        return path.Mid(programFolder.length());
    return path;
}

UsageCounters CountRun(wxConfigBase& config, std::time_t now) {
    UsageCounters counters;
    counters.runs = config.ReadLong("/Stat/Runs", 0) + 1;
    config.Write("/Stat/Runs", counters.runs);
    long firstRun = config.ReadLong("/Stat/FirstRun", 0);
    // A missing or zero "/Stat/FirstRun" counts as the first run and stamps `now`.
    if (firstRun == 0) {
        config.Write("/Stat/FirstRun", static_cast<long>(now));
        counters.days = 1;
    } else {
        // Days start at 1 and count whole days since the first run: 90000 seconds gives 1500
        // minutes, so 1500/1440+1 = 2.
        long minutes = static_cast<long>((now - firstRun) / 60);
        counters.days = minutes / 1440 + 1;
    }
    config.Write("/Stat/Days", counters.days);
    return counters;
}

wxString LanguagePrefix(const wxString& languageName) {
    // A name without "_" comes back whole.
    return languageName.BeforeFirst('_');
}

wxString BuildUsageQuery(const UsageCounters& counters, const wxString& languageStr) {
    wxString query = wxString::Format("utm_nooverride=1&ver=%s&days=%ld&runs=%ld&lng=%s", kVersionText, counters.days,
                                      counters.runs, LanguagePrefix(languageStr));
    query.Replace(" ", "_");
    return query;
}

WebLinks BuildWebLinks(const wxString& usageQuery, bool localisedSection) {
    // One place for the maker's addresses; the localised section serves the Cyrillic-layout users.
    const wxString site = "https://quillmere.example.org/";
    const wxString section = localisedSection ? site + "ru/" : site;
    WebLinks links;
    links.home = section + "?" + usageQuery;
    links.feedback = section + "feedback/?" + usageQuery;
    links.helpCenter = section + "help/?" + usageQuery;
    // The updates link always uses the site root, whatever the section; the macros help link
    // carries no usage counters.
    links.updates = site + "updates/?" + usageQuery;
    links.macrosHelp = section + "help/macros/?utm_nooverride=1";
    return links;
}

double WheelZoom::AddRotation(int rotation, int wheelDelta, double currentScale) {
    if (wheelDelta <= 0)
        return currentScale;
    // Partial notches add up in the remainder: two rotations of 60 with a delta of 120 give no
    // step, then one. Integer division truncates toward zero, so -60 also leaves no step and stays
    // as a remainder of -60.
    m_remainder += rotation;
    int steps = m_remainder / wheelDelta;
    m_remainder %= wheelDelta;
    if (steps == 0)
        return currentScale;
    // The scale is turned back into twentieths, rounding so that 1.05 does not become 20.99 and
    // then truncate to 20. Then 1.0 with one step gives 21, or 1.05; the clamp keeps it within 15
    // to 30, which is 0.75 to 1.50.
    int n = static_cast<int>(currentScale * 20 + 0.5) + steps;
    n = std::clamp(n, 15, 30);
    return n / 20.0;
}

} // namespace qm::app
