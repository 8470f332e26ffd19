// Keyboard layouts the fake desktop reports.
#pragma once

#include <string>
#include <vector>

namespace qm::platform {

void SetFakeKeyboardLayouts(std::vector<std::string> layouts);

} // namespace qm::platform
