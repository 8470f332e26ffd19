// What the windows need of the GUI toolkit underneath wx (GTK on the real backend): theme choice, and native
// touches on widgets wx has no call for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::platform {

// A native widget: the toolkit window's GetHandle() (a GtkWidget* on the real backend).
using NativeWidget = void*;

// The desktop's colour preference as the XDG portal and GNOME report it.
enum class ColorScheme { NoPreference, Dark, Light };

// A rectangle in screen pixels as the toolkit counts them (logical pixels under desktop scaling).
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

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

    // Pictures on menu items: GTK hides them unless told otherwise.
    virtual void SetMenuImagesShown(bool shown) = 0;

    // A toolbar's background (0xRRGGBB; the theme's toolbar node paints over the widget's own colour) and the padding
    // inside each tool, in pixels for both sides together (half on each side).
    virtual void SetToolbarStyle(NativeWidget toolbar, std::uint32_t background, int horizontalPadding,
                                 int verticalPadding) = 0;

    // Popups (tooltips, previews): never take the focus when shown, stand above other windows, let clicks and
    // hovering through to what lies below.
    virtual void SetNoActivate(NativeWidget window) = 0;
    virtual void RaiseWindow(NativeWidget window) = 0;
    virtual void SetEmptyInputShape(NativeWidget window) = 0;
    // A top-level window about to be shown for the first time: its first layout is made at the size it is shown
    // with. (wxGTK otherwise makes the window at 2x1 pixels while it waits for the window manager's frame sizes, and
    // GTK lays menu bars and toolbars out at that size and prints warnings.) Nothing once the window exists on screen.
    virtual void PrepareFirstLayout(NativeWidget window) = 0;
    // Switches off the toolkit's own tooltips of a widget and of every widget inside it.
    virtual void DisableNativeToolTips(NativeWidget widget) = 0;
    // The screen rectangles of a toolbar's items (tools, separators, controls) in toolbar order; empty when the
    // widget is no toolbar or is not shown.
    virtual std::vector<ScreenRect> GetToolbarItemRects(NativeWidget toolbar) = 0;
    // The names screen readers announce for a toolbar's items, in toolbar order (UTF-8); an empty name leaves that
    // item as it is. Tools showing only a picture have none of their own once the toolkit's tips are off.
    virtual void SetToolbarItemAccessibleNames(NativeWidget toolbar, const std::vector<std::string>& names) = 0;

    // The name screen readers announce for a widget (UTF-8); an empty name clears it.
    virtual void SetAccessibleName(NativeWidget widget, const std::string& name) = 0;
    virtual std::string GetAccessibleName(NativeWidget widget) = 0;

    // Key text shown at a menu item's right, where the toolkit shows accelerators, for keys it cannot take as one
    // ("Enter \ Space \ Arrow Right"); nothing is bound to it. An empty hint takes it away (UTF-8).
    virtual void SetMenuItemKeyHint(NativeWidget menuItem, const std::string& hint) = 0;
    // The hint a menu item shows that way; empty when none.
    virtual std::string GetMenuItemKeyHint(NativeWidget menuItem) = 0;

    // A single-line text entry hosted inside a box we paint: it draws no frame, focus line or background image of the
    // theme's own (its background colour stays the one the window sets).
    virtual void MakeEntryFrameless(NativeWidget entry) = 0;

    // The Windows virtual key of a key event in one of our windows, from the toolkit's raw key code and raw flags
    // (GTK: the keysym and the hardware keycode); 0 when the key has none.
    virtual int GetVirtualKey(std::uint32_t rawKeyCode, std::uint32_t rawKeyFlags) = 0;
};

} // namespace qm::platform
