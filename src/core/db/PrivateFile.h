// Database files hold the user's clipboard history: only the user may read them.
#pragma once

#include <wx/string.h>

#include <filesystem>
#include <string>

namespace qm {

// Before SQLite creates `path`: makes its missing folders (0700) and the empty file itself (0600), so neither
// the file nor its journals (which copy the file's mode) are ever readable by others. An existing file is left
// as it is. In-memory and URI names are skipped. False when a folder or the file could not be made.
bool PreparePrivateFile(const wxString& path);

// A private (0600) temporary file ".<name>.XXXXXX" beside `target`, for writing a new version of the target that
// is then renamed over it. It holds an advisory lock (flock) for as long as it exists under its name: that is how
// RemoveStaleTemporaryFiles tells the temporary of a running write from one a dead process left behind. Removed on
// destruction unless Release was called.
class LockedTemporaryFile {
public:
    explicit LockedTemporaryFile(const std::filesystem::path& target);
    ~LockedTemporaryFile();
    LockedTemporaryFile(const LockedTemporaryFile&) = delete;
    LockedTemporaryFile& operator=(const LockedTemporaryFile&) = delete;

    // False when no file could be made; GetError then tells why (an errno value).
    bool IsOk() const { return m_fd >= 0; }
    int GetError() const { return m_error; }
    const std::string& Path() const { return m_path; }
    // After the file was renamed over the target: it is no longer ours to remove.
    void Release();

private:
    std::string m_path;
    int m_fd = -1;
    int m_error = 0;
};

// The file a write to `target` replaces: the target itself, or the file a symbolic link at the target names.
std::filesystem::path ResolveWriteTarget(const wxString& target);

// Removes the temporaries of `file` (beside it, or beside the file a symbolic link at `file` names) that no
// running write holds: what a process killed while writing left behind. In-memory and URI names are skipped;
// what cannot be removed is left.
void RemoveStaleTemporaryFiles(const wxString& file);

} // namespace qm
