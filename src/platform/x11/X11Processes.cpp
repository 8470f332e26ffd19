#include "platform/x11/X11Processes.h"

#include <wx/arrstr.h>
#include <wx/dir.h>
#include <wx/textfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

#include <dirent.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::platform::x11 {

namespace {

std::string ProcPath(int pid, const char* entry) {
    return "/proc/" + std::to_string(pid) + "/" + entry;
}

// Calls `visit` with the id of every process of this user, as /proc lists them.
template <typename Visit> void ForEachOwnProcess(Visit visit) {
    DIR* proc = opendir("/proc");
    if (!proc)
        return;
    const uid_t uid = getuid();
    while (dirent* entry = readdir(proc)) {
        const char* name = entry->d_name;
        if (!*name || !std::all_of(name, name + strlen(name), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        struct stat st;
        if (stat((std::string("/proc/") + name).c_str(), &st) != 0 || st.st_uid != uid)
            continue;
        visit(atoi(name));
    }
    closedir(proc);
}

std::string BaseName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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

// One Unix socket as the kernel lists it: its bound address (accepted sockets share their listener's) and the
// inode of the socket it is connected to.
struct UnixSocket {
    std::string name;
    unsigned peer = 0;
};

// Every Unix socket of this network namespace by inode; empty when the kernel does not answer.
std::map<unsigned, UnixSocket> ListUnixSockets() {
    std::map<unsigned, UnixSocket> sockets;
    int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return sockets;
    struct {
        nlmsghdr header;
        unix_diag_req request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = AF_UNIX;
    ask.request.udiag_states = ~0u;
    ask.request.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_PEER;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (sendto(fd, &ask, sizeof ask, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0) {
        close(fd);
        return sockets;
    }
    // Large enough for the biggest message the kernel sends in a dump.
    std::vector<char> buffer(65536);
    for (bool done = false; !done;) {
        ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
        if (n <= 0)
            break;
        auto left = static_cast<unsigned>(n);
        for (auto* h = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
            if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) {
                done = true;
                break;
            }
            if (h->nlmsg_len < NLMSG_LENGTH(sizeof(unix_diag_msg)))
                continue;
            const auto* msg = static_cast<const unix_diag_msg*>(NLMSG_DATA(h));
            UnixSocket& entry = sockets[msg->udiag_ino];
            auto attrLength = static_cast<int>(h->nlmsg_len - NLMSG_LENGTH(sizeof *msg));
            for (auto* a = reinterpret_cast<rtattr*>(const_cast<unix_diag_msg*>(msg) + 1); RTA_OK(a, attrLength);
                 a = RTA_NEXT(a, attrLength)) {
                if (a->rta_type == UNIX_DIAG_NAME) {
                    // An abstract address starts with a NUL; the server listens on both kinds under one name.
                    entry.name.assign(static_cast<const char*>(RTA_DATA(a)), RTA_PAYLOAD(a));
                    if (!entry.name.empty() && entry.name.front() == '\0')
                        entry.name.erase(0, 1);
                } else if (a->rta_type == UNIX_DIAG_PEER && RTA_PAYLOAD(a) >= sizeof(std::uint32_t))
                    entry.peer = *static_cast<const std::uint32_t*>(RTA_DATA(a));
            }
        }
    }
    close(fd);
    return sockets;
}

// The inode of a socket link in /proc/PID/fd ("socket:[1234]"), 0 for anything else.
unsigned SocketInode(const std::string& link) {
    static const std::string kPrefix = "socket:[";
    if (link.compare(0, kPrefix.size(), kPrefix) != 0 || link.back() != ']')
        return 0;
    return static_cast<unsigned>(std::strtoul(link.c_str() + kPrefix.size(), nullptr, 10));
}

// Process group and session of a running process: two system calls, far cheaper than the kernel's /proc/PID/stat.
bool ReadGroupAndSession(int pid, ConnectedProcess& out) {
    const pid_t group = getpgid(pid);
    const pid_t session = group < 0 ? -1 : getsid(pid);
    if (group < 0 || session < 0)
        return false;
    out.processGroup = group;
    out.session = session;
    return true;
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

ProcessActivity ReadProcessActivity(int pid) {
    // Read at a few milliseconds' pace while a key injection waits: one read, no stream.
    ProcessActivity activity;
    const std::string path = ProcPath(pid, "status");
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return activity;
    char text[4096] = {};
    const size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[length] = '\0';
    // The name on the first line is escaped by the kernel: every line below is its own.
    auto field = [&](const char* name) -> const char* {
        const size_t size = std::strlen(name);
        for (const char* line = text; *line;) {
            if (std::strncmp(line, name, size) == 0)
                return line + size;
            const char* end = std::strchr(line, '\n');
            if (!end)
                break;
            line = end + 1;
        }
        return nullptr;
    };
    const char* state = field("State:");
    const char* voluntary = field("voluntary_ctxt_switches:");
    const char* involuntary = field("nonvoluntary_ctxt_switches:");
    if (!state || !voluntary || !involuntary)
        return activity;
    while (*state == ' ' || *state == '\t')
        ++state;
    activity.state = *state;
    activity.switches = std::strtoull(voluntary, nullptr, 10) + std::strtoull(involuntary, nullptr, 10);
    return activity;
}

int PeerProcessId(int socketFd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
        return 0;
    return peer.pid > 0 ? peer.pid : 0;
}

bool IsProcessRunning(int pid) {
    const char state = ReadProcessActivity(pid).state;
    return state != '\0' && state != 'Z' && state != 'X';
}

std::vector<ConnectedProcess> ListProcessesConnectedLike(int connectionFd,
                                                         const std::function<bool(const ConnectedProcess&)>& consider) {
    std::vector<ConnectedProcess> found;
    struct stat own;
    if (fstat(connectionFd, &own) != 0 || !S_ISSOCK(own.st_mode))
        return found;
    auto sockets = ListUnixSockets();
    auto ours = sockets.find(static_cast<unsigned>(own.st_ino));
    if (ours == sockets.end())
        return found;
    auto server = sockets.find(ours->second.peer);
    if (server == sockets.end() || server->second.name.empty())
        return found;
    // The server's end of every connection carries the address it listens on.
    const std::string address = server->second.name;
    std::set<unsigned> clientEnds;
    for (const auto& [inode, socket] : sockets) {
        auto peer = sockets.find(socket.peer);
        if (socket.peer && peer != sockets.end() && peer->second.name == address && socket.name != address)
            clientEnds.insert(inode);
    }
    ForEachOwnProcess([&](int pid) {
        // Reading every open file of every process is the costly part: the caller's choice comes first.
        ConnectedProcess process;
        process.pid = pid;
        if (!ReadGroupAndSession(pid, process) || (consider && !consider(process)))
            return;
        const std::string fdFolder = ProcPath(pid, "fd");
        DIR* fds = opendir(fdFolder.c_str());
        if (!fds)
            return;
        bool connected = false;
        while (dirent* fd = readdir(fds)) {
            if (fd->d_name[0] != '.' && clientEnds.count(SocketInode(ReadLink(fdFolder + "/" + fd->d_name)))) {
                connected = true;
                break;
            }
        }
        closedir(fds);
        if (connected)
            found.push_back(process);
    });
    return found;
}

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
    if (!IsProcessRunning(pid))
        return {};
    std::ifstream in(ProcPath(pid, "comm"));
    std::string comm;
    if (!in || !std::getline(in, comm))
        return {};
    return comm;
}

std::vector<RunningApplication> X11Processes::ListRunningApplications() {
    std::vector<RunningApplication> apps;
    std::set<std::string> seen;
    // The programs of this desktop session: daemons and other sessions of the same user have another display or none.
    const char* ourDisplay = getenv("DISPLAY");
    const std::string display = ourDisplay ? DisplayOf(ourDisplay) : std::string();
    ForEachOwnProcess([&](int pid) {
        std::string path = GetExecutablePath(pid);
        if (!IsProgramFile(path) || (!display.empty() && ProcessDisplay(pid) != display) || !seen.insert(path).second)
            return;
        RunningApplication app;
        app.exePath = path;
        app.exeName = BaseName(path);
        app.iconName = FindIconName(app.exeName);
        apps.push_back(std::move(app));
    });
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
