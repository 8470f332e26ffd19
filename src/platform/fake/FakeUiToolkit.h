// A toolkit that answers what the test set and records every change asked of it.
#pragma once

#include "platform/api/UiToolkit.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qm::platform {

class FakeUiToolkit : public UiToolkit {
public:
    // Records "portal" with the timeout and returns portalScheme.
    std::optional<ColorScheme> ReadPortalColorScheme(int timeoutMs) override;
    std::optional<ColorScheme> ReadDesktopColorScheme() override;
    std::string GetThemeName() override { return themeName; }
    // Only names in installedThemes count; SetThemeName does not add to that set.
    bool IsThemeInstalled(const std::string& name) override { return installedThemes.count(name) > 0; }
    // Stores any name, installed or not, and records the call.
    void SetThemeName(const std::string& name) override;
    void SetPreferDarkTheme(bool dark) override;
    void SetMenuImagesShown(bool shown) override;
    void SetToolbarStyle(NativeWidget toolbar, std::uint32_t background, int horizontalPadding,
                         int verticalPadding) override;
    // These five calls are only recorded; the widget is not kept.
    void SetNoActivate(NativeWidget) override { calls.push_back("no-activate"); }
    void RaiseWindow(NativeWidget) override { calls.push_back("raise"); }
    void SetEmptyInputShape(NativeWidget) override { calls.push_back("empty-input-shape"); }
    void PrepareFirstLayout(NativeWidget) override { calls.push_back("first-layout"); }
    void DisableNativeToolTips(NativeWidget) override { calls.push_back("no-native-tooltips"); }
    // Every toolbar gets the same preset rectangles.
    std::vector<ScreenRect> GetToolbarItemRects(NativeWidget) override { return toolbarItemRects; }
    void SetToolbarItemAccessibleNames(NativeWidget toolbar, const std::vector<std::string>& names) override {
        toolbarItemNames[toolbar] = names;
    }
    void SetAccessibleName(NativeWidget widget, const std::string& name) override {
        // An empty name removes the entry, so GetAccessibleName answers "" just as for a widget
        // that was never named.
        if (name.empty())
            accessibleNames.erase(widget);
        else
            accessibleNames[widget] = name;
    }
    std::string GetAccessibleName(NativeWidget widget) override {
        auto it = accessibleNames.find(widget);
        return it == accessibleNames.end() ? std::string() : it->second;
    }
    void SetMenuItemKeyHint(NativeWidget menuItem, const std::string& hint) override {
        // An empty hint removes the entry, in the same way as for accessible names.
        if (hint.empty())
            menuKeyHints.erase(menuItem);
        else
            menuKeyHints[menuItem] = hint;
    }
    std::string GetMenuItemKeyHint(NativeWidget menuItem) override {
        auto it = menuKeyHints.find(menuItem);
        return it == menuKeyHints.end() ? std::string() : it->second;
    }
    void MakeEntryFrameless(NativeWidget entry) override { framelessEntries.insert(entry); }
    // The second argument is ignored; a raw code with no mapping gives 0.
    int GetVirtualKey(std::uint32_t rawKeyCode, std::uint32_t) override {
        auto it = virtualKeys.find(rawKeyCode);
        return it == virtualKeys.end() ? 0 : it->second;
    }

    // Answers.
    std::optional<ColorScheme> portalScheme;
    // While unset, the reads answer nullopt.
    std::optional<ColorScheme> desktopScheme;
    std::vector<ScreenRect> toolbarItemRects;
    // Starts as a theme that installedThemes contains.
    std::string themeName = "Adwaita";
    std::set<std::string> installedThemes{"Adwaita", "HighContrast"};
    // Raw key code -> virtual key.
    std::map<std::uint32_t, int> virtualKeys;

    // What was asked, one line per call: "portal 500", "desktop", "theme Name", "prefer-dark 1",
    // "menu-images 1", "toolbar FBFBFB 12 16".
    std::vector<std::string> calls;
    // Stays nullopt until SetPreferDarkTheme is called, so a test can tell "never asked" from
    // "asked for light".
    std::optional<bool> preferDark;
    std::map<NativeWidget, std::string> accessibleNames;
    // The last names set for each toolbar.
    std::map<NativeWidget, std::vector<std::string>> toolbarItemNames;
    std::set<NativeWidget> framelessEntries;
    std::map<NativeWidget, std::string> menuKeyHints;
};

} // namespace qm::platform
