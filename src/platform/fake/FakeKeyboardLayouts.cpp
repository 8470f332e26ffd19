/*
 * Serves GetKeyboardLayouts from one process-wide list that starts as {"us"};
 * SetFakeKeyboardLayouts replaces it until the next call.
 */
#include "platform/fake/FakeKeyboardLayouts.h"

#include "platform/api/KeyboardLayouts.h"

namespace qm::platform {

namespace {
std::vector<std::string>& Layouts() {
    static std::vector<std::string> layouts{"us"};
    return layouts;
}
} // namespace

void SetFakeKeyboardLayouts(std::vector<std::string> layouts) {
    Layouts() = std::move(layouts);
}

std::vector<std::string> GetKeyboardLayouts() {
    return Layouts();
}

} // namespace qm::platform
