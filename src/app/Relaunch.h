// Starting another instance of the program.
#pragma once

#include <string>
#include <vector>

namespace qm::app {

// Starts `argv[0]` with these arguments (no shell, so spaces and quotes in paths are safe) as a process of its
// own session that outlives this one. False when the program could not be started.
bool StartDetached(const std::vector<std::string>& argv);

} // namespace qm::app
