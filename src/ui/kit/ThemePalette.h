// The process-wide light or dark colour set every custom-drawn control reads, and the interface font.
#pragma once

#include <wx/colour.h>
#include <wx/font.h>

class wxWindow;

struct ThemePalette {
    bool isDark = false;
    wxColour windowBackground;
    wxColour surfaceBackground;
    wxColour sectionBackground;
    wxColour controlBackground;
    wxColour borderColour;
    wxColour underlineColour;
    wxColour textColour;
    wxColour secondaryTextColour;
    wxColour accentColour;
    wxColour selectionBackground;
    wxColour hoverBackground;
    wxColour pressedBackground;
    wxColour disabledTextColour;
    wxColour filesClipColour;
    wxColour imageClipColour;
    wxColour richTextClipColour;
    wxColour starColour;

    // The fill of a hovered or pressed control whose normal fill is `colour`: the palette's own hover and
    // pressed colours for the control background, else `colour` moved 8 % (14 % pressed) towards white or black.
    // Compares with the current palette's control background.
    static wxColour DeriveHoverColour(const wxColour& colour, bool pressed);
};

// The current palette; light until ReloadThemePalette first runs. Read it anew at each paint.
const ThemePalette& GetThemePalette();
ThemePalette FillThemePalette(bool dark);
// Makes the palette follow the toolkit's current appearance (dark or light).
void ReloadThemePalette();
// Replaces the current palette as a whole (start-up and tests).
void SetThemePalette(const ThemePalette& palette);

// Applies "/Options/Theme" (0 system, 1 light, 2 dark) to the toolkit; call before the first window is created,
// then ReloadThemePalette.
void ApplyThemeSetting(int theme);

// Rounded corners and palette colours for a window's frame where the window manager takes them; GTK's theme
// draws the frame itself, so this has nothing to do there.
void SetTitleBarColours(wxWindow* window);

// "/Options/InterfaceFontScale" when it lies in [0.75, 1.5], else 1.0 (also without a configuration).
double GetInterfaceFontScale();
// The default GUI font scaled by the interface font scale (read anew at each call).
wxFont GetInterfaceFont();
// `font` (the default GUI font when it is not valid) scaled by the interface font scale.
wxFont ScaleFontByInterfaceScale(wxFont font);
