/*
 * Each theme read or change appends one line to calls. Reads return the answer the test preset,
 * and changes that have a field also store their value there.
 */
#include "platform/fake/FakeUiToolkit.h"

#include <cstdio>

namespace qm::platform {

std::optional<ColorScheme> FakeUiToolkit::ReadPortalColorScheme(int timeoutMs) {
    calls.push_back("portal " + std::to_string(timeoutMs));
    return portalScheme;
}

std::optional<ColorScheme> FakeUiToolkit::ReadDesktopColorScheme() {
    calls.push_back("desktop");
    return desktopScheme;
}

void FakeUiToolkit::SetThemeName(const std::string& name) {
    calls.push_back("theme " + name);
    themeName = name;
}

void FakeUiToolkit::SetPreferDarkTheme(bool dark) {
    calls.push_back(std::string("prefer-dark ") + (dark ? "1" : "0"));
    preferDark = dark;
}

void FakeUiToolkit::SetMenuImagesShown(bool shown) {
    // Only recorded: no state keeps whether menu images are shown.
    calls.push_back(std::string("menu-images ") + (shown ? "1" : "0"));
}

void FakeUiToolkit::SetToolbarStyle(NativeWidget, std::uint32_t background, int horizontalPadding,
                                    int verticalPadding) {
    char colour[8];
    // Only the low 24 bits are printed, as six upper-case hex digits: 0xFFFBFBFB gives "FBFBFB".
    // The 8-byte buffer holds six digits and the terminator.
    std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(background & 0xFFFFFF));
    calls.push_back("toolbar " + std::string(colour) + " " + std::to_string(horizontalPadding) + " " +
                    std::to_string(verticalPadding));
}

} // namespace qm::platform
