// The password check reads a database file without ever changing or creating it.
#include "core/db/DatabasePasswordCheck.h"
#include "common/TempHome.h"
#include "core/db/CipherDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace qm;

namespace {

// Reads the whole file in binary mode; a path that cannot be opened yields an empty string.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the database, applies the key only when one is given, and writes one table. The path is
// returned so the case table below can be built from it.
fs::path MakeDatabase(const fs::path& file, const wxString& key) {
    CipherDatabase db;
    db.Open(wxString::FromUTF8(file.string()), wxEmptyString, WXSQLITE_OPEN_READWRITE | WXSQLITE_OPEN_CREATE);
    // An empty key leaves the file unkeyed, which is what makes the "plain" database.
    if (!key.empty()) {
        EXPECT_EQ(db.ApplyKey(key), 0);
    }
    // Creating a table gives the file content, so the byte comparison in the loop below runs for
    // it.
    db.ExecuteUpdate("CREATE TABLE common(id INTEGER PRIMARY KEY)");
    return file;
}

} // namespace

// Each case pairs a path and a password with the expected answer. The keyed cases show the match
// is exact: a trailing space, or the same letters in upper case, is a wrong password.
TEST(DatabasePasswordCheck, AnswersForEveryPasswordAndLeavesTheFileAlone) {
    const fs::path folder = test::MakeTempDir("password");
    const fs::path plain = MakeDatabase(folder / "plain.db", wxString());
    const fs::path keyed = MakeDatabase(folder / "keyed.db", wxString::FromUTF8("pä ss"));
    struct Case {
        fs::path file;
        wxString password;
        PasswordCheck expected;
    } cases[] = {
        {plain, wxString(), PasswordCheck::Opens},
        {plain, "x", PasswordCheck::WrongPassword},
        {keyed, wxString::FromUTF8("pä ss"), PasswordCheck::Opens},
        {keyed, wxString::FromUTF8("pä ss "), PasswordCheck::WrongPassword},
        {keyed, wxString::FromUTF8("PÄ SS"), PasswordCheck::WrongPassword},
        {keyed, wxString(), PasswordCheck::WrongPassword},
        {folder / "missing.db", wxString(), PasswordCheck::NoFile},
        {folder, wxString(), PasswordCheck::NoFile},
    };
    for (const Case& c : cases) {
        // A directory or a missing path gives an empty snapshot, so the byte comparison below is
        // skipped for it.
        const std::string before = fs::is_regular_file(c.file) ? Bytes(c.file) : std::string();
        EXPECT_EQ(CheckDatabasePassword(wxString::FromUTF8(c.file.string()), c.password), c.expected)
            << c.file << " " << c.password;
        // Any file that existed must have identical bytes after the check, whatever its answer
        // was.
        if (!before.empty()) {
            EXPECT_EQ(Bytes(c.file), before);
        }
    }
    // Checking a missing path must not leave a new file behind.
    EXPECT_FALSE(fs::exists(folder / "missing.db")) << "nothing is created";
}
