// What the running program's history holds, read with SQLite beside it.
#pragma once

#include "common/ProgramUnderTest.h"

#include <wx/wxsqlite3.h>

#include <string>
#include <vector>

namespace qm::test {

// One row of the history: its text (description) and the application it came from.
struct HistoryRow {
    std::string text;
    std::string app;
};

// The history's rows, oldest first; empty while they cannot be read.
inline std::vector<HistoryRow> HistoryRows() {
    std::vector<HistoryRow> rows;
    try {
        wxSQLite3Database db;
        db.Open(wxString::FromUTF8((ProgramDataFolder() / "vorbel.db").string()), wxEmptyString,
                WXSQLITE_OPEN_READONLY);
        db.SetBusyTimeout(2000);
        wxSQLite3ResultSet r = db.ExecuteQuery("SELECT description, appname FROM log ORDER BY id");
        while (r.NextRow())
            rows.push_back({r.GetAsString(0).utf8_string(), r.GetAsString(1).utf8_string()});
    } catch (const wxSQLite3Exception&) {
        rows.clear();
    }
    return rows;
}

// The texts (descriptions) of the history, oldest first; empty while it cannot be read.
inline std::vector<std::string> HistoryTexts() {
    std::vector<std::string> texts;
    for (const HistoryRow& row : HistoryRows())
        texts.push_back(row.text);
    return texts;
}

} // namespace qm::test
