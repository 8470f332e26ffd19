#include "core/db/PrivateFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

bool IsFileName(const wxString& path) {
    return !path.empty() && path != ":memory:" && !path.StartsWith("file:");
}

// What mkstemp puts in place of "XXXXXX".
constexpr size_t RandomPartLength = 6;

std::string TemporaryPrefix(const std::filesystem::path& target) {
    // g++ 12 sees an overlapping copy of more than half the address space in the inlined string concatenation, a
    // false positive of that version: those two warnings are off for this line only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
    return "." + target.filename().string() + ".";
#pragma GCC diagnostic pop
}

bool IsTemporaryName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + RandomPartLength || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// The name still leads to the file open at `fd`.
bool NameIsOpenFile(const std::string& path, int fd) {
    struct stat named {};
    struct stat open {};
    return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}
} // namespace

bool PreparePrivateFile(const wxString& path) {
    if (!IsFileName(path))
        return true;
    const std::filesystem::path file(std::string(path.utf8_str()));
    if (!MakePrivateFolders(file.parent_path()))
        return false;
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        return ::close(fd) == 0;
    return errno == EEXIST;
}

LockedTemporaryFile::LockedTemporaryFile(const std::filesystem::path& target) {
    const std::string pattern = (target.parent_path() / (TemporaryPrefix(target) + "XXXXXX")).string();
    // A cleaner may take a new file for stale in the moment before it is locked and remove it: then the name no
    // longer leads to the locked file, and another one is made.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = ::mkostemp(name.data(), O_CLOEXEC); // 0600
        if (fd < 0) {
            m_error = errno;
            return;
        }
        int locked;
        do
            locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        // Where the file system has no such locks, cleaners cannot lock either and so remove nothing: the write
        // goes on without.
        if (locked != 0 || NameIsOpenFile(name.data(), fd)) {
            m_fd = fd;
            m_path = name.data();
            return;
        }
        ::close(fd);
    }
    m_error = EEXIST;
}

LockedTemporaryFile::~LockedTemporaryFile() {
    // Removed while still locked, so no cleaner ever sees it unlocked under its name.
    if (!m_path.empty())
        ::unlink(m_path.c_str());
    if (m_fd >= 0)
        ::close(m_fd);
}

void LockedTemporaryFile::Release() {
    m_path.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::filesystem::path ResolveWriteTarget(const wxString& target) {
    std::filesystem::path path(std::string(target.utf8_str()));
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
        if (!error)
            return resolved;
    }
    return path;
}

void RemoveStaleTemporaryFiles(const wxString& file) {
    if (!IsFileName(file))
        return;
    const std::filesystem::path target = ResolveWriteTarget(file);
    const std::string prefix = TemporaryPrefix(target);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (!IsTemporaryName(name, prefix))
            continue;
        const std::string path = entry.path().string();
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {};
        // Only our own regular files, and only when no writer holds them.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && NameIsOpenFile(path, fd))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

} // namespace qm
