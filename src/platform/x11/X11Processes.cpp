#include "platform/x11/X11Processes.h"

#include <wx/arrstr.h>
#include <wx/dir.h>
#include <wx/textfile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::platform::x11 {

namespace {

std::string ProcPath(int pid, const char* entry) {
    return "/proc/" + std::to_string(pid) + "/" + entry;
}

std::string BaseName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// State letter from /proc/PID/stat ('\0' when the process is gone). The command name stands in parentheses and
// may itself contain ") ", so the state follows the last ')'.
char ProcessState(int pid) {
    std::ifstream in(ProcPath(pid, "stat"));
    std::string line;
    if (!in || !std::getline(in, line))
        return '\0';
    auto close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return '\0';
    return line[close + 2];
}

std::string ReadLink(const std::string& path) {
    std::string buffer(4096, '\0');
    ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size())
        return {};
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

// Folders that hold desktop entries, the user's first.
std::vector<std::string> ApplicationFolders() {
    std::vector<std::string> folders;
    const char* dataHome = getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome)
        folders.push_back(std::string(dataHome) + "/applications");
    else if (const char* home = getenv("HOME"); home && *home)
        folders.push_back(std::string(home) + "/.local/share/applications");
    const char* dataDirs = getenv("XDG_DATA_DIRS");
    std::string dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        auto colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty())
            folders.push_back(dir + "/applications");
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return folders;
}

// The program an Exec line starts: its first word, past an "env VAR=value" prefix, without quotes.
std::string ExecProgram(const wxString& exec) {
    wxArrayString words = wxSplit(exec, ' ', '\0');
    std::size_t i = 0;
    if (i < words.size() && words[i] == "env") {
        ++i;
        while (i < words.size() && (words[i].Contains("=") || words[i].empty()))
            ++i;
    }
    while (i < words.size() && words[i].empty())
        ++i;
    if (i >= words.size())
        return {};
    wxString program = words[i];
    program.Replace("\"", "");
    program.Replace("'", "");
    return BaseName(std::string(program.utf8_str()));
}

// A program file on disk: not a pseudo path such as "/memfd:name" or "/dev/shm/..." that left no file.
bool IsProgramFile(const std::string& path) {
    struct stat st;
    return !path.empty() && path[0] == '/' && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The display part of a DISPLAY value (":0" of ":0.0"), which every program of a desktop session shares.
std::string DisplayOf(std::string value) {
    const auto colon = value.rfind(':');
    const auto dot = value.find('.', colon == std::string::npos ? 0 : colon);
    if (dot != std::string::npos)
        value.resize(dot);
    return value;
}

// The DISPLAY of a process's environment; empty when it has none or it cannot be read.
std::string ProcessDisplay(int pid) {
    std::ifstream in(ProcPath(pid, "environ"), std::ios::binary);
    for (std::string entry; std::getline(in, entry, '\0');)
        if (entry.rfind("DISPLAY=", 0) == 0)
            return DisplayOf(entry.substr(8));
    return {};
}

} // namespace

std::string X11Processes::GetExecutablePath(int pid) {
    if (pid <= 0)
        return {};
    std::string path = ReadLink(ProcPath(pid, "exe"));
    // An executable replaced on disk (an upgrade) is still the program that runs.
    static const std::string kDeleted = " (deleted)";
    if (path.size() > kDeleted.size() && path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
        path.resize(path.size() - kDeleted.size());
    return path;
}

std::string X11Processes::GetExecutableName(int pid) {
    if (pid <= 0)
        return {};
    std::string path = GetExecutablePath(pid);
    if (!path.empty())
        return BaseName(path);
    // Another user's process hides its executable but not its command name. An ended process that was not yet
    // reaped still shows one too: it is gone for us.
    char state = ProcessState(pid);
    if (state == '\0' || state == 'Z' || state == 'X')
        return {};
    std::ifstream in(ProcPath(pid, "comm"));
    std::string comm;
    if (!in || !std::getline(in, comm))
        return {};
    return comm;
}

std::vector<RunningApplication> X11Processes::ListRunningApplications() {
    std::vector<RunningApplication> apps;
    DIR* proc = opendir("/proc");
    if (!proc)
        return apps;
    std::set<std::string> seen;
    const uid_t uid = getuid();
    // The programs of this desktop session: daemons and other sessions of the same user have another display or none.
    const char* ourDisplay = getenv("DISPLAY");
    const std::string display = ourDisplay ? DisplayOf(ourDisplay) : std::string();
    while (dirent* entry = readdir(proc)) {
        const char* name = entry->d_name;
        if (!*name || !std::all_of(name, name + strlen(name), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        struct stat st;
        if (stat((std::string("/proc/") + name).c_str(), &st) != 0 || st.st_uid != uid)
            continue;
        int pid = atoi(name);
        std::string path = GetExecutablePath(pid);
        if (!IsProgramFile(path) || (!display.empty() && ProcessDisplay(pid) != display) || !seen.insert(path).second)
            continue;
        RunningApplication app;
        app.exePath = path;
        app.exeName = BaseName(path);
        app.iconName = FindIconName(app.exeName);
        apps.push_back(std::move(app));
    }
    closedir(proc);
    std::sort(apps.begin(), apps.end(), [](const RunningApplication& a, const RunningApplication& b) {
        return a.exeName != b.exeName ? a.exeName < b.exeName : a.exePath < b.exePath;
    });
    return apps;
}

std::string X11Processes::FindIconName(const std::string& exeName) {
    if (!m_iconsLoaded) {
        m_iconsLoaded = true;
        for (const std::string& folder : ApplicationFolders()) {
            wxString dirName = wxString::FromUTF8(folder);
            if (!wxDir::Exists(dirName))
                continue;
            wxArrayString files;
            wxDir::GetAllFiles(dirName, &files, "*.desktop", wxDIR_FILES);
            for (const wxString& file : files) {
                wxTextFile text;
                if (!text.Open(file, wxConvUTF8))
                    continue;
                bool inMainGroup = false;
                wxString exec, icon;
                for (std::size_t i = 0; i < text.GetLineCount(); ++i) {
                    wxString line = text[i];
                    line.Trim(false).Trim(true);
                    if (line.StartsWith("[")) {
                        inMainGroup = line == "[Desktop Entry]";
                        continue;
                    }
                    if (!inMainGroup)
                        continue;
                    if (line.StartsWith("Exec="))
                        exec = line.Mid(5);
                    else if (line.StartsWith("Icon="))
                        icon = line.Mid(5);
                }
                std::string program = ExecProgram(exec);
                // The first entry found wins: the user's own entries come first.
                if (!program.empty() && !icon.empty() && !m_icons.count(program))
                    m_icons[program] = std::string(icon.utf8_str());
            }
        }
    }
    auto it = m_icons.find(exeName);
    return it == m_icons.end() ? std::string() : it->second;
}

} // namespace qm::platform::x11
