// Files the program reads, made as it writes them, for tests to start from.
#pragma once

#include <wx/wxsqlite3.h>

#include <filesystem>

namespace qm::test {

// A plain snippets file in place of `file`: table "common" with three text snippets, "First", "Second" and "Third".
inline void WritePlainSnippetsFile(const std::filesystem::path& file) {
    std::filesystem::remove(file);
    wxSQLite3Database db;
    db.Open(wxString::FromUTF8(file.string()));
    db.ExecuteUpdate("CREATE TABLE common(id INTEGER PRIMARY KEY AUTOINCREMENT,pid INTEGER not null default 0,"
                     "pos INTEGER not null default 1000,type INTEGER not null default 2,name TEXT not null "
                     "default '',data TEXT not null default '',description TEXT not null default '');");
    db.ExecuteUpdate("INSERT INTO common (pid, pos, type, name, data) VALUES (0, 1, 2, 'First', 'one'), "
                     "(0, 2, 2, 'Second', 'two'), (0, 3, 2, 'Third', 'three')");
    db.Close();
}

} // namespace qm::test
