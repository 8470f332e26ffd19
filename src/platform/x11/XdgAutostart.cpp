/*
 * Manages one autostart entry file in the user's XDG config folder. GetCommand reads the entry and
 * returns its Exec line split into arguments, or nothing if the entry is hidden or switched off;
 * IsEnabled is true exactly when that list is non-empty. Enable builds the entry text, creates the
 * folder and replaces the file in one step; Disable deletes it.
 */
#include "platform/x11/XdgAutostart.h"

#include "platform/api/DesktopEntry.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::platform::x11 {

namespace {

std::string ConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute value counts; otherwise $HOME/.config is used, and with HOME unset that is
    // "/.config".
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

// Creates the folder and its missing parents, private to the user.
bool MakeFolders(const std::string& path) {
    // Each prefix that ends before a slash is created in turn, e.g. "/a/b" gives "/a" then "/a/b";
    // starting at 1 skips the leading slash.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/')
            continue;
        std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST is also returned when a file holds the name, so the final check confirms a directory.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteFileAtomically(const std::string& path, const std::string& text) {
    // The temporary file sits in the same folder, so the rename replaces the entry whole; readers
    // see the old or the new text.
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin.
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
    }
    // fsync and close run even after a failed write, so the descriptor is always closed.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok)
        ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

XdgAutostart::XdgAutostart(std::string fileName) : m_fileName(std::move(fileName)) {}

std::string XdgAutostart::GetEntryPath() const {
    return ConfigHome() + "/autostart/" + m_fileName;
}

std::vector<std::string> XdgAutostart::GetCommand() {
    auto text = ReadFile(GetEntryPath());
    if (!text)
        return {};
    // An entry switched off by the desktop's settings does not start the program.
    auto hidden = FindDesktopEntryValue(*text, "Hidden");
    auto enabled = FindDesktopEntryValue(*text, "X-GNOME-Autostart-enabled");
    if ((hidden && *hidden == "true") || (enabled && *enabled == "false"))
        return {};
    auto exec = FindDesktopEntryValue(*text, "Exec");
    if (!exec)
        return {};
    auto argv = ParseDesktopExec(*exec);
    return argv ? *argv : std::vector<std::string>();
}

bool XdgAutostart::IsEnabled() {
    return !GetCommand().empty();
}

bool XdgAutostart::Enable(const std::string& appName, const std::vector<std::string>& argv) {
    auto text = BuildAutostartEntry(appName, argv);
    if (!text)
        return false;
    std::string folder = ConfigHome() + "/autostart";
    return MakeFolders(folder) && WriteFileAtomically(GetEntryPath(), *text);
}

bool XdgAutostart::Disable() {
    std::string path = GetEntryPath();
    // A missing entry already means disabled.
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace qm::platform::x11
