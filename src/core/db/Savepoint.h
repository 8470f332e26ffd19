// One all-or-nothing unit of work on a connection. A savepoint rather than BEGIN, so it also works inside a
// transaction the caller already holds.
#pragma once

#include <wx/wxsqlite3.h>

namespace qm {

class Savepoint {
public:
    // Starts the savepoint; throws wxSQLite3Exception.
    explicit Savepoint(wxSQLite3Database& db);
    // Rolls everything back unless Release was called.
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    // Keeps the work (commits it when no outer transaction is open); throws wxSQLite3Exception.
    void Release();

private:
    wxSQLite3Database& m_db;
    bool m_open = true;
};

} // namespace qm
