/*
 * Runs ApplyThemeChoice against a FakeUiToolkit that records each call it gets, then checks that
 * call list and the final theme name. Setting 2 forces dark, 1 forces light, and any other value
 * follows the system: the portal is asked first, and the desktop only when the portal has no
 * answer or no preference. Light also swaps a theme ending in -dark, in any letter case, to its
 * installed twin without the suffix.
 */
#include "ui/kit/ThemeChoice.h"
#include "platform/fake/FakeUiToolkit.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

using qm::platform::ColorScheme;
using qm::platform::FakeUiToolkit;

namespace {

// Each row holds the setting, what the portal and desktop report (an empty optional means no
// answer), the current and installed themes, and the calls and theme expected afterwards.
struct Case {
    const char* what;
    int setting;
    std::optional<ColorScheme> portal;
    std::optional<ColorScheme> desktop;
    std::string theme;
    std::set<std::string> installed;
    std::vector<std::string> expectedCalls;
    std::string expectedTheme;
};

// These are the installed themes for most rows; the set has no Arc, so Arc-Dark has no twin there.
const std::set<std::string> kStock{"Adwaita", "HighContrast"};
constexpr auto kDark = ColorScheme::Dark;
constexpr auto kLight = ColorScheme::Light;
constexpr auto kNone = ColorScheme::NoPreference;

} // namespace

TEST(ThemeChoice, SettingPortalDesktopAndThemeTable) {
    const Case cases[] = {
        {"dark asks nobody", 2, kLight, kLight, "Adwaita", kStock, {"prefer-dark 1"}, "Adwaita"},
        {"light", 1, kDark, kDark, "Adwaita", kStock, {"prefer-dark 0"}, "Adwaita"},
        {"light switches a dark theme to its twin",
         1,
         {},
         {},
         "Adwaita-dark",
         kStock,
         {"prefer-dark 0", "theme Adwaita"},
         "Adwaita"},
        {"light keeps a dark theme without a twin", 1, {}, {}, "Arc-Dark", kStock, {"prefer-dark 0"}, "Arc-Dark"},
        {"light twin found whatever the suffix's case",
         1,
         {},
         {},
         "Arc-Dark",
         {"Arc"},
         {"prefer-dark 0", "theme Arc"},
         "Arc"},
        {"a theme named only the suffix", 1, {}, {}, "-dark", {""}, {"prefer-dark 0"}, "-dark"},
        {"system: the portal says dark",
         0,
         kDark,
         kLight,
         "Adwaita",
         kStock,
         {"portal 500", "prefer-dark 1"},
         "Adwaita"},
        {"system: the portal says light",
         0,
         kLight,
         kDark,
         "Adwaita-dark",
         kStock,
         {"portal 500", "prefer-dark 0", "theme Adwaita"},
         "Adwaita"},
        {"system: no portal, GNOME says dark",
         0,
         {},
         kDark,
         "Adwaita",
         kStock,
         {"portal 500", "desktop", "prefer-dark 1"},
         "Adwaita"},
        {"system: portal without preference, GNOME says light",
         0,
         kNone,
         kLight,
         "Adwaita",
         kStock,
         {"portal 500", "desktop", "prefer-dark 0"},
         "Adwaita"},
        {"system: nobody answers", 0, {}, {}, "Adwaita-dark", kStock, {"portal 500", "desktop"}, "Adwaita-dark"},
        {"system: nobody has a preference", 0, kNone, kNone, "Adwaita", kStock, {"portal 500", "desktop"}, "Adwaita"},
        {"an unknown setting follows the system",
         7,
         kDark,
         {},
         "Adwaita",
         kStock,
         {"portal 500", "prefer-dark 1"},
         "Adwaita"},
    };
    // Each row gets a fresh fake, so its call list starts empty and no theme change leaks into the
    // next row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeUiToolkit toolkit;
        toolkit.portalScheme = c.portal;
        toolkit.desktopScheme = c.desktop;
        toolkit.themeName = c.theme;
        toolkit.installedThemes = c.installed;
        ApplyThemeChoice(toolkit, c.setting);
        // The calls are compared as an ordered list: the portal query comes before the desktop
        // query, and both come before prefer-dark. A missing prefer-dark call means nobody had a
        // preference.
        EXPECT_EQ(toolkit.calls, c.expectedCalls);
        EXPECT_EQ(toolkit.themeName, c.expectedTheme);
    }
}

TEST(ThemeChoice, HighContrastThemes) {
    EXPECT_TRUE(IsHighContrastThemeName("HighContrast"));
    EXPECT_TRUE(IsHighContrastThemeName("HighContrastInverse"));
    EXPECT_FALSE(IsHighContrastThemeName("Adwaita"));
    EXPECT_FALSE(IsHighContrastThemeName(""));
}
