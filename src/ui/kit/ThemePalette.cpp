/*
 * Holds one process-wide palette, filled from fixed light and dark RGB pairs, and the helpers that
 * read it. GetThemePalette returns it by reference. SetThemePalette replaces it whole, and
 * ReloadThemePalette does the same from the toolkit's dark or light appearance. DeriveHoverColour
 * reads it to shade controls. ApplyThemeSetting hands the theme option to the platform's toolkit
 * when there is one, and the font helpers scale the default GUI font by the configured interface
 * scale.
 */
#include "ui/kit/ThemePalette.h"

#include "platform/api/Platform.h"
#include "ui/kit/ThemeChoice.h"

#include <wx/config.h>
#include <wx/settings.h>

namespace {

// A function-local static, built light on first use, so the palette exists before
// ReloadThemePalette runs and every reader shares one object.
ThemePalette& CurrentPalette() {
    static ThemePalette palette = FillThemePalette(false);
    return palette;
}

} // namespace

ThemePalette FillThemePalette(bool dark) {
    ThemePalette p;
    p.isDark = dark;
    // Takes the light red, green and blue first, then the dark ones.
    auto pick = [dark](unsigned char lr, unsigned char lg, unsigned char lb, unsigned char dr, unsigned char dg,
                       unsigned char db) { return dark ? wxColour(dr, dg, db) : wxColour(lr, lg, lb); };
    p.windowBackground = pick(243, 243, 243, 32, 32, 32);
    p.surfaceBackground = pick(251, 251, 251, 39, 39, 39);
    p.sectionBackground = pick(243, 243, 243, 44, 44, 44);
    p.controlBackground = pick(255, 255, 255, 31, 31, 31);
    p.borderColour = pick(224, 224, 224, 58, 58, 58);
    p.underlineColour = pick(176, 176, 176, 96, 96, 96);
    p.textColour = pick(27, 27, 27, 255, 255, 255);
    p.secondaryTextColour = pick(90, 90, 90, 200, 200, 200);
    p.accentColour = pick(0, 95, 184, 96, 205, 255);
    p.selectionBackground = pick(230, 230, 230, 58, 58, 58);
    p.hoverBackground = pick(239, 239, 239, 49, 49, 49);
    p.pressedBackground = pick(229, 229, 229, 58, 58, 58);
    p.disabledTextColour = pick(160, 160, 160, 119, 119, 119);
    p.filesClipColour = pick(122, 75, 0, 242, 207, 126);
    p.imageClipColour = pick(106, 31, 138, 227, 178, 240);
    p.richTextClipColour = pick(74, 47, 154, 201, 184, 255);
    p.starColour = pick(168, 100, 0, 255, 209, 102);
    return p;
}

const ThemePalette& GetThemePalette() {
    return CurrentPalette();
}

void SetThemePalette(const ThemePalette& palette) {
    CurrentPalette() = palette;
}

void ReloadThemePalette() {
    SetThemePalette(FillThemePalette(wxSystemSettings::GetAppearance().IsDark()));
}

wxColour ThemePalette::DeriveHoverColour(const wxColour& colour, bool pressed) {
    const ThemePalette& palette = GetThemePalette();
    // The control background maps to the palette's own hover and pressed colours, not to a mixed
    // one.
    if (colour == palette.controlBackground && colour.Alpha() == palette.controlBackground.Alpha())
        return pressed ? palette.pressedBackground : palette.hoverBackground;
    // Luminance (0.299 R + 0.587 G + 0.114 B) / 255 below one half, in whole numbers so the middle is exact.
    const int weighted = 299 * colour.Red() + 587 * colour.Green() + 114 * colour.Blue();
    // Example: grey (128,128,128) weighs 128000, which is not below 127500, so it mixes towards
    // black; when hovered, each channel becomes 128 × 92 / 100 = 117.
    const int target = weighted < 127500 ? 255 : 0;
    const int weight = pressed ? 14 : 8;
    auto mix = [&](int channel) {
        return static_cast<unsigned char>((channel * (100 - weight) + target * weight) / 100);
    };
    return wxColour(mix(colour.Red()), mix(colour.Green()), mix(colour.Blue()), 255);
}

void ApplyThemeSetting(int theme) {
    if (auto* toolkit = qm::platform::GetPlatform().GetUiToolkit())
        ApplyThemeChoice(*toolkit, theme);
}

void SetTitleBarColours(wxWindow*) {}

double GetInterfaceFontScale() {
    double scale = 1.0;
    if (auto* config = wxConfigBase::Get(false))
        scale = config->ReadDouble("/Options/InterfaceFontScale", 1.0);
    // A scale outside the range, such as 2.0, counts as 1.0.
    return (scale >= 0.75 && scale <= 1.5) ? scale : 1.0;
}

wxFont ScaleFontByInterfaceScale(wxFont font) {
    if (!font.IsOk())
        font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (!font.IsOk())
        font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (!font.IsOk())
        return font;
    // A 9-point font at scale 1.25 becomes 11.25 points.
    font.SetFractionalPointSize(font.GetFractionalPointSize() * GetInterfaceFontScale());
    return font;
}

wxFont GetInterfaceFont() {
    return ScaleFontByInterfaceScale(wxNullFont);
}
