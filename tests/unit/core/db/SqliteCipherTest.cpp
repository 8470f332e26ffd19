/*
 * Tests that the wxSQLite3 wrapper runs on the multiple-ciphers SQLite, and that a keyed database
 * is encrypted on disk. Each file test writes a table t holding the single value 'secret' through
 * CipherDatabase. It then reopens the file with OpenAndRead, which reduces the outcome to an
 * SQLite result code. That code is the key's own error, the primary code of a failed query, or
 * SQLITE_OK only when 'secret' comes back. ReadHeader takes the first 16 bytes, where an
 * unencrypted SQLite file starts with its plain format string.
 */
#include "common/TempHome.h"
#include "core/db/CipherDatabase.h"
#include "core/db/SqliteCipher.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

namespace {

// The buffer is pre-filled with NULs, so a file shorter than 16 bytes leaves NULs in the rest
// rather than failing.
std::string ReadHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string header(16, '\0');
    in.read(header.data(), 16);
    return header;
}

// A null password means no key is applied at all, which is different from applying an empty one.
int OpenAndRead(const std::filesystem::path& file, const wxString* password) {
    qm::CipherDatabase db;
    db.Open(wxString::FromUTF8(file.string()));
    if (password) {
        int rc = db.ApplyKey(*password);
        if (rc != SQLITE_OK)
            return rc;
    }
    try {
        wxSQLite3ResultSet rs = db.ExecuteQuery("SELECT v FROM t");
        return rs.NextRow() && rs.GetAsString(0) == "secret" ? SQLITE_OK : SQLITE_ERROR;
    } catch (const wxSQLite3Exception& e) {
        // Masking with 0xFF keeps the primary result code and drops the extended bits, so the
        // tests can compare against SQLITE_NOTADB.
        return e.GetErrorCode() & 0xFF;
    }
}

} // namespace

TEST(SqliteCipher, WrapperRunsOnMultipleCiphers) {
    wxSQLite3Database db;
    db.Open(":memory:");
    EXPECT_TRUE(qm::CheckSqlite3mc(db));
    EXPECT_TRUE(qm::IsCipherAvailable());
}

TEST(SqliteCipher, KeyedDatabaseIsUnreadableWithoutTheRightKey) {
    auto file = qm::test::MakeTempDir("cipher") / "keyed.db";
    const wxString password = wxString::FromUTF8("pässwörd");
    {
        // The inner scope ends the writing connection before the file is inspected and reopened.
        qm::CipherDatabase db;
        db.Open(wxString::FromUTF8(file.string()));
        ASSERT_EQ(db.ApplyKey(password), SQLITE_OK);
        db.ExecuteUpdate("CREATE TABLE t(v TEXT)");
        db.ExecuteUpdate("INSERT INTO t VALUES('secret')");
    }
    // Only 15 characters are compared, because the 16th byte of a plain header is a NUL.
    EXPECT_NE(ReadHeader(file).substr(0, 15), "SQLite format 3");

    // Without a key, and with a wrong one, the encrypted pages do not parse, so the query fails
    // with the same not-a-database code.
    EXPECT_EQ(OpenAndRead(file, nullptr), SQLITE_NOTADB);
    const wxString wrong = "password";
    EXPECT_EQ(OpenAndRead(file, &wrong), SQLITE_NOTADB);
    EXPECT_EQ(OpenAndRead(file, &password), SQLITE_OK);
}

TEST(SqliteCipher, RekeyToEmptyDecrypts) {
    auto file = qm::test::MakeTempDir("cipher") / "rekey.db";
    const wxString password = "one";
    {
        qm::CipherDatabase db;
        db.Open(wxString::FromUTF8(file.string()));
        ASSERT_EQ(db.ApplyKey(password), SQLITE_OK);
        db.ExecuteUpdate("CREATE TABLE t(v TEXT)");
        db.ExecuteUpdate("INSERT INTO t VALUES('secret')");
        // Rekeying to an empty string removes the encryption. The header then reads as plain
        // SQLite and no key is needed to read the row.
        ASSERT_EQ(db.Rekey(wxString()), SQLITE_OK);
    }
    EXPECT_EQ(ReadHeader(file).substr(0, 15), "SQLite format 3");
    EXPECT_EQ(OpenAndRead(file, nullptr), SQLITE_OK);
}
