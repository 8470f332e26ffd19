#include "core/db/PrivateFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {
bool MakePrivateFolders(const std::filesystem::path& folder) {
    if (folder.empty())
        return true;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (!MakePrivateFolders(folder.parent_path()))
        return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}
} // namespace

bool PreparePrivateFile(const wxString& path) {
    if (path.empty() || path == ":memory:" || path.StartsWith("file:"))
        return true;
    const std::filesystem::path file(std::string(path.utf8_str()));
    if (!MakePrivateFolders(file.parent_path()))
        return false;
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        return ::close(fd) == 0;
    return errno == EEXIST;
}

} // namespace qm
