// What the windows need of the GUI toolkit underneath wx (GTK on the real backend): theme choice, and native
// touches on widgets wx has no call for.
#pragma once

#include <optional>
#include <string>

namespace qm::platform {

// A native widget: the toolkit window's GetHandle() (a GtkWidget* on the real backend).
using NativeWidget = void*;

// The desktop's colour preference as the XDG portal and GNOME report it.
enum class ColorScheme { NoPreference, Dark, Light };

class UiToolkit {
public:
    virtual ~UiToolkit() = default;

    // The XDG portal's "org.freedesktop.appearance" "color-scheme"; nullopt when no portal answers in time.
    virtual std::optional<ColorScheme> ReadPortalColorScheme(int timeoutMs) = 0;
    // GNOME's "org.gnome.desktop.interface" "color-scheme"; nullopt when the setting does not exist.
    virtual std::optional<ColorScheme> ReadDesktopColorScheme() = 0;

    // The toolkit theme in use ("Adwaita", "Adwaita-dark", ...), and whether a theme of that name is installed.
    virtual std::string GetThemeName() = 0;
    virtual bool IsThemeInstalled(const std::string& name) = 0;
    virtual void SetThemeName(const std::string& name) = 0;
    // The theme's own dark variant for this program (gtk-application-prefer-dark-theme).
    virtual void SetPreferDarkTheme(bool dark) = 0;

    // Padding inside each tool of a toolbar, in pixels per whole side pair (half on each side).
    virtual void SetToolbarPadding(NativeWidget toolbar, int horizontal, int vertical) = 0;
};

} // namespace qm::platform
