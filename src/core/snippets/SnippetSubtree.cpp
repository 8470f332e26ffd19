/*
 * Collects the ids of every snippet below a given one by querying the provider's database one
 * parent at a time, breadth first. The list of parents to visit grows as children are found, so it
 * serves as the queue.
 */
#include "core/snippets/SnippetSubtree.h"

#include "core/snippets/SNDataProvider.h"

#include <wx/log.h>

#include <set>

namespace qm::snippets {

std::vector<std::int32_t> CollectDescendantIds(SNDataProvider& provider, std::int32_t snippetId) {
    std::vector<std::int32_t> ids;
    wxSQLite3Database* db = provider.GetDatabase();
    if (!db || !db->IsOpen())
        return ids;
    std::set<std::int32_t> seen{snippetId};
    try {
        // Breadth first, each item read once.
        std::vector<std::int32_t> parents{snippetId};
        for (size_t i = 0; i < parents.size(); ++i) {
            wxSQLite3ResultSet rows =
                db->ExecuteQuery(wxString::Format("SELECT id FROM common WHERE pid = %i", parents[i]));
            while (rows.NextRow()) {
                const std::int32_t id = rows.GetInt(0);
                // The root is already in `seen`, so a row pointing back to it, or any id met
                // twice, is neither returned nor queried again.
                if (seen.insert(id).second) {
                    ids.push_back(id);
                    parents.push_back(id);
                }
            }
        }
    } catch (const wxSQLite3Exception& e) {
        wxLogDebug("CollectDescendantIds (%d): %s", e.GetErrorCode() & 0xFF, e.GetMessage());
        // A failure part way through returns empty rather than a partial subtree.
        ids.clear();
    }
    return ids;
}

} // namespace qm::snippets
