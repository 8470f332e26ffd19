#include "platform/fake/FakeUiToolkit.h"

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

void FakeUiToolkit::SetToolbarPadding(NativeWidget, int horizontal, int vertical) {
    calls.push_back("toolbar-padding " + std::to_string(horizontal) + " " + std::to_string(vertical));
}

} // namespace qm::platform
