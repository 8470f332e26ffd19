// A toolkit that answers what the test set and records every change asked of it.
#pragma once

#include "platform/api/UiToolkit.h"

#include <set>
#include <string>
#include <vector>

namespace qm::platform {

class FakeUiToolkit : public UiToolkit {
public:
    std::optional<ColorScheme> ReadPortalColorScheme(int timeoutMs) override;
    std::optional<ColorScheme> ReadDesktopColorScheme() override;
    std::string GetThemeName() override { return themeName; }
    bool IsThemeInstalled(const std::string& name) override { return installedThemes.count(name) > 0; }
    void SetThemeName(const std::string& name) override;
    void SetPreferDarkTheme(bool dark) override;
    void SetToolbarPadding(NativeWidget toolbar, int horizontal, int vertical) override;

    // Answers.
    std::optional<ColorScheme> portalScheme;
    std::optional<ColorScheme> desktopScheme;
    std::string themeName = "Adwaita";
    std::set<std::string> installedThemes{"Adwaita", "HighContrast"};

    // What was asked, one line per call: "portal 500", "desktop", "theme Name", "prefer-dark 1",
    // "toolbar-padding 12 16".
    std::vector<std::string> calls;
    std::optional<bool> preferDark;
};

} // namespace qm::platform
