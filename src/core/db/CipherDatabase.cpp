#include "core/db/CipherDatabase.h"

#include "core/db/SqliteCipher.h"

#include <sqlite3.h>

namespace qm {

namespace {
// Without a pinned cipher, a future default of the library could make existing files look like a wrong key.
int PinCipher(sqlite3* db) {
    int index = sqlite3mc_cipher_index("chacha20");
    if (index <= 0)
        return SQLITE_ERROR;
    return sqlite3mc_config(db, "cipher", index) == index ? SQLITE_OK : SQLITE_ERROR;
}
} // namespace

sqlite3* CipherDatabase::GetHandle() {
    return IsOpen() ? static_cast<sqlite3*>(GetDatabaseHandle()) : nullptr;
}

int CipherDatabase::PinCipher() {
    sqlite3* db = GetHandle();
    if (!db || !IsCipherAvailable())
        return SQLITE_MISUSE;
    return qm::PinCipher(db);
}

int CipherDatabase::ApplyKey(const wxString& password) {
    sqlite3* db = GetHandle();
    if (!db || !IsCipherAvailable())
        return SQLITE_MISUSE;
    if (int rc = qm::PinCipher(db); rc != SQLITE_OK)
        return rc;
    const wxScopedCharBuffer key = password.utf8_str();
    if (int rc = sqlite3_key_v2(db, "main", key.data(), static_cast<int>(key.length())); rc != SQLITE_OK)
        return rc;
    // The key is only checked when the first page is read.
    int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && key.length() > 0)
        m_keyed = true;
    return rc;
}

int CipherDatabase::Rekey(const wxString& password) {
    sqlite3* db = GetHandle();
    if (!db || !IsCipherAvailable())
        return SQLITE_MISUSE;
    if (int rc = qm::PinCipher(db); rc != SQLITE_OK)
        return rc;
    const wxScopedCharBuffer key = password.utf8_str();
    return sqlite3_rekey_v2(db, "main", key.data(), static_cast<int>(key.length()));
}

} // namespace qm
