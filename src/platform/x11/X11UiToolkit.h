// The GTK side of the toolkit: theme settings, the desktop's colour preference, CSS for native widgets.
#pragma once

#include "platform/api/UiToolkit.h"

namespace qm::platform::x11 {

class X11UiToolkit : public UiToolkit {
public:
    std::optional<ColorScheme> ReadPortalColorScheme(int timeoutMs) override;
    std::optional<ColorScheme> ReadDesktopColorScheme() override;
    std::string GetThemeName() override;
    bool IsThemeInstalled(const std::string& name) override;
    void SetThemeName(const std::string& name) override;
    void SetPreferDarkTheme(bool dark) override;
    void SetToolbarPadding(NativeWidget toolbar, int horizontal, int vertical) override;
};

} // namespace qm::platform::x11
