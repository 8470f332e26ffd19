#include "core/db/Savepoint.h"

namespace qm {

namespace {
const char* const Name = "qm_unit";
}

Savepoint::Savepoint(wxSQLite3Database& db) : m_db(db) {
    m_db.ExecuteUpdate(wxString("SAVEPOINT ") + Name);
}

Savepoint::~Savepoint() {
    if (!m_open)
        return;
    try {
        m_db.ExecuteUpdate(wxString("ROLLBACK TO ") + Name);
        m_db.ExecuteUpdate(wxString("RELEASE ") + Name);
    } catch (const wxSQLite3Exception&) {
        // Some errors (disk full, I/O) already ended the transaction; nothing is left to undo then.
    }
}

void Savepoint::Release() {
    m_db.ExecuteUpdate(wxString("RELEASE ") + Name);
    m_open = false;
}

} // namespace qm
