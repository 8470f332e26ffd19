/*
 * Gives the test process a private HOME made by mkdtemp under the system temporary folder, with
 * the XDG folders below it, and exports them so the program and its children use them.
 * SetUpTemporaryHome must run first: until then g_home is empty, and MakeTempDir builds a relative
 * path. RemoveTemporaryHome deletes the tree and clears g_home.
 */
#include "common/TempHome.h"

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace qm::test {

namespace {
std::filesystem::path g_home;
std::atomic<int> g_counter{0};
} // namespace

void SetUpTemporaryHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, hence a writable copy.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary HOME");
    g_home = pattern;
    const std::pair<const char*, const char*> vars[] = {
        {"HOME", ""},
        {"XDG_CONFIG_HOME", ".config"},
        {"XDG_DATA_HOME", ".local/share"},
        {"XDG_CACHE_HOME", ".cache"},
        {"XDG_STATE_HOME", ".local/state"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto& [name, sub] : vars) {
        auto dir = g_home / sub;
        std::filesystem::create_directories(dir);
        // Each folder, including HOME, is made owner-only (0700).
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        setenv(name, dir.c_str(), 1);
    }
}

void RemoveTemporaryHome() {
    if (g_home.empty())
        return;
    std::error_code ec;
    // The error_code form keeps a failed removal at exit from throwing.
    std::filesystem::remove_all(g_home, ec);
    g_home.clear();
}

const std::filesystem::path& GetTemporaryHome() { return g_home; }

std::filesystem::path MakeTempDir(const std::string& hint) {
    // The counter keeps names unique: hint "dir" gives tmp/dir-1, then tmp/dir-2.
    auto dir = g_home / "tmp" / (hint + "-" + std::to_string(++g_counter));
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace qm::test
