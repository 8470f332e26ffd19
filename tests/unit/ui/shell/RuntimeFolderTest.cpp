/*
 * Checks how GetRuntimeFolder picks the folder for runtime files. It uses the session folder named
 * by XDG_RUNTIME_DIR when that names an existing absolute folder. Otherwise it uses a per-user
 * folder under TMPDIR, created with mode 0700 or closed back to it, and refused when that name is
 * a link, a file or owned by another id. ScopedEnv swaps one variable for a scope, and Mode reads
 * permission bits without following links.
 */
#include "ui/shell/SingleInstance.h"

#include "common/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qm::test;

namespace {

// Sets (or with null unsets) an environment variable for the scope.
class ScopedEnv {
public:
    // The earlier value is saved before anything changes so the destructor can restore it. m_name
    // keeps the caller's pointer, so the name must outlive the object.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Masks with 07777 to keep only the permission bits, including setuid, setgid and sticky. lstat
// reports a symbolic link itself, not its target.
unsigned Mode(const fs::path& p) {
    struct stat st {};
    lstat(p.c_str(), &st);
    return st.st_mode & 07777;
}

} // namespace

TEST(RuntimeFolder, TheSessionsRuntimeFolderFirst) {
    const fs::path runtime = MakeTempDir("runtime");
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.c_str());
    EXPECT_EQ(qm::shell::GetRuntimeFolder(), wxString::FromUTF8(runtime.string() + "/"));
}

TEST(RuntimeFolder, ElseAPrivateFolderOfOursInTheTemporaryFolder) {
    const fs::path temp = MakeTempDir("tmp");
    const fs::path ours = temp / ("quillmere-" + std::to_string(geteuid()));
    ScopedEnv tmpdir("TMPDIR", temp.c_str());
    // Unset, relative and missing runtime folders all fall back to the temporary folder. The
    // folder is removed first so each pass checks that it is created.
    for (const char* runtime : {static_cast<const char*>(nullptr), "relative/run", "/no/such/folder"}) {
        SCOPED_TRACE(runtime ? runtime : "unset");
        ScopedEnv env("XDG_RUNTIME_DIR", runtime);
        fs::remove_all(ours);
        EXPECT_EQ(qm::shell::GetRuntimeFolder(), wxString::FromUTF8(ours.string() + "/"));
        EXPECT_EQ(Mode(ours), 0700u);
    }

    ScopedEnv env("XDG_RUNTIME_DIR", nullptr);
    // Ours but open to others: closed again.
    fs::permissions(ours, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all,
                    fs::perm_options::replace);
    EXPECT_EQ(qm::shell::GetRuntimeFolder(), wxString::FromUTF8(ours.string() + "/"));
    EXPECT_EQ(Mode(ours), 0700u);

    // Someone else's things at that name are never used.
    fs::remove_all(ours);
    const fs::path elsewhere = MakeTempDir("elsewhere");
    fs::create_directory_symlink(elsewhere, ours);
    EXPECT_FALSE(qm::shell::GetRuntimeFolder());
    fs::remove(ours);
    std::ofstream(ours) << "a file";
    EXPECT_FALSE(qm::shell::GetRuntimeFolder());
    fs::remove(ours);
    // Only root can hand the folder to other ids, so this case runs only as root.
    if (geteuid() == 0) {
        fs::create_directory(ours);
        ASSERT_EQ(chown(ours.c_str(), 65534, 65534), 0);
        fs::permissions(ours, fs::perms::owner_all, fs::perm_options::replace);
        EXPECT_FALSE(qm::shell::GetRuntimeFolder());
    }
}
