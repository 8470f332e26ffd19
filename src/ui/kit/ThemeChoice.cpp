/*
 * Turns the theme option into toolkit calls: 2 asks for dark, 1 for light, and any other value
 * follows the portal's colour scheme, then the desktop's, and leaves the theme alone when neither
 * gives one.
 */
#include "ui/kit/ThemeChoice.h"

using qm::platform::ColorScheme;
using qm::platform::UiToolkit;

namespace {

void ApplyLight(UiToolkit& toolkit) {
    // Cleared first, so the preference is light even when no twin theme is found.
    toolkit.SetPreferDarkTheme(false);
    // A theme that is dark by itself ("Name-dark") ignores the preference: take its light twin where it exists.
    const std::string name = toolkit.GetThemeName();
    static const std::string suffix = "-dark";
    if (name.size() <= suffix.size())
        return;
    // Compared in lower case, so "Foo-DARK" also counts and becomes "Foo" when that is installed;
    // a name no longer than "-dark" is kept.
    std::string tail = name.substr(name.size() - suffix.size());
    for (char& c : tail)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (tail != suffix)
        return;
    const std::string twin = name.substr(0, name.size() - suffix.size());
    if (toolkit.IsThemeInstalled(twin))
        toolkit.SetThemeName(twin);
}

} // namespace

void ApplyThemeChoice(UiToolkit& toolkit, int theme) {
    if (theme == 2) {
        toolkit.SetPreferDarkTheme(true);
        return;
    }
    if (theme == 1) {
        ApplyLight(toolkit);
        return;
    }
    std::optional<ColorScheme> scheme = toolkit.ReadPortalColorScheme(kPortalTimeoutMs);
    // A portal that answers "no preference" is treated like one that does not answer.
    if (!scheme || *scheme == ColorScheme::NoPreference)
        scheme = toolkit.ReadDesktopColorScheme();
    if (!scheme || *scheme == ColorScheme::NoPreference)
        return; // the toolkit's own theme stands
    if (*scheme == ColorScheme::Dark)
        toolkit.SetPreferDarkTheme(true);
    else
        ApplyLight(toolkit);
}

bool IsHighContrastThemeName(const std::string& name) {
    return name.rfind("HighContrast", 0) == 0;
}
