// The snippets below a folder, read from the provider's database.
#pragma once

#include <cstdint>
#include <vector>

class SNDataProvider;

namespace qm::snippets {

// The ids of every item below `snippetId` (its children, their children, ...); empty for a snippet, a closed
// database or on a database error. A damaged file whose parents form a loop does not make it run forever.
std::vector<std::int32_t> CollectDescendantIds(SNDataProvider& provider, std::int32_t snippetId);

} // namespace qm::snippets
