// Screenshots for review: what the X server shows (window manager included), as a user sees it.
#pragma once

#include <string>

namespace qm::test {

// Saves the whole screen as <build folder>/screens/<name>.png; false when it could not be taken.
bool SaveScreenshot(const std::string& name);

} // namespace qm::test
