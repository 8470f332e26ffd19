// Lists of clip ids inside SQL: integers formatted into the text, never user input.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

namespace qm {

// " 5, 7);" for the ids 5 and 7: the rest of a statement that ends in "id IN (".
inline wxString ClipIdListSql(const std::vector<std::int32_t>& ids) {
    wxString sql;
    for (std::int32_t id : ids)
        sql += wxString::Format(" %i,", static_cast<int>(id));
    if (!sql.empty())
        sql.RemoveLast();
    return sql + ");";
}

} // namespace qm
