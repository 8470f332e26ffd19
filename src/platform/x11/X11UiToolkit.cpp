#include "platform/x11/X11UiToolkit.h"

namespace qm::platform::x11 {

std::optional<ColorScheme> X11UiToolkit::ReadPortalColorScheme(int) { return std::nullopt; }
std::optional<ColorScheme> X11UiToolkit::ReadDesktopColorScheme() { return std::nullopt; }
std::string X11UiToolkit::GetThemeName() { return {}; }
bool X11UiToolkit::IsThemeInstalled(const std::string&) { return false; }
void X11UiToolkit::SetThemeName(const std::string&) {}
void X11UiToolkit::SetPreferDarkTheme(bool) {}
void X11UiToolkit::SetToolbarPadding(NativeWidget, int, int) {}

} // namespace qm::platform::x11
