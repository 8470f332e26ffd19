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
    void SetMenuImagesShown(bool shown) override;
    void SetToolbarStyle(NativeWidget toolbar, std::uint32_t background, int horizontalPadding,
                         int verticalPadding) override;
    // Popups and toolbars (X11UiToolkitPopups.cpp).
    void SetNoActivate(NativeWidget window) override;
    void RaiseWindow(NativeWidget window) override;
    void SetEmptyInputShape(NativeWidget window) override;
    void PrepareFirstLayout(NativeWidget window) override;
    void DisableNativeToolTips(NativeWidget widget) override;
    std::vector<ScreenRect> GetToolbarItemRects(NativeWidget toolbar) override;
    void SetToolbarItemAccessibleNames(NativeWidget toolbar, const std::vector<std::string>& names) override;
    // Through the widget's ATK object (X11Accessibility.cpp).
    void SetAccessibleName(NativeWidget widget, const std::string& name) override;
    std::string GetAccessibleName(NativeWidget widget) override;
    // A box of the item's own label and a dimmed hint label (X11MenuKeyHints.cpp).
    void SetMenuItemKeyHint(NativeWidget menuItem, const std::string& hint) override;
    std::string GetMenuItemKeyHint(NativeWidget menuItem) override;
    // A CSS provider on the entry (X11EntryLook.cpp).
    void MakeEntryFrameless(NativeWidget entry) override;
    // Through the keysym table and GDK's keymap (X11ToolkitKeys.cpp).
    int GetVirtualKey(std::uint32_t rawKeyCode, std::uint32_t rawKeyFlags) override;
};

} // namespace qm::platform::x11
