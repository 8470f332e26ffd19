// What the running program's history holds, read with SQLite beside it.
#pragma once

#include "common/ProgramUnderTest.h"

#include <wx/wxsqlite3.h>

#include <string>
#include <vector>

namespace qm::test {

// The texts (descriptions) of the history, oldest first; empty while it cannot be read.
inline std::vector<std::string> HistoryTexts() {
    std::vector<std::string> texts;
    try {
        wxSQLite3Database db;
        db.Open(wxString::FromUTF8((ProgramDataFolder() / "vorbel.db").string()), wxEmptyString,
                WXSQLITE_OPEN_READONLY);
        db.SetBusyTimeout(2000);
        wxSQLite3ResultSet r = db.ExecuteQuery("SELECT description FROM log ORDER BY id");
        while (r.NextRow())
            texts.push_back(r.GetAsString(0).utf8_string());
    } catch (const wxSQLite3Exception&) {
        texts.clear();
    }
    return texts;
}

} // namespace qm::test
