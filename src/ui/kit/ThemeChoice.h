// How "/Options/Theme" becomes the toolkit's theme: kept apart from the palette so a table of desktop answers can
// test it without a display.
#pragma once

#include "platform/api/UiToolkit.h"

#include <string>

// The portal is asked for at most this long; a silent one must not hold up the start.
inline constexpr int kPortalTimeoutMs = 500;

// 2 dark; 1 light (a "Name-dark" theme becomes "Name" when that is installed); 0 the desktop's preference from the
// portal, else GNOME's setting, else the toolkit's theme is left as it is. Other values count as 0.
void ApplyThemeChoice(qm::platform::UiToolkit& toolkit, int theme);

// True for the toolkit's high-contrast themes ("HighContrast", "HighContrastInverse").
bool IsHighContrastThemeName(const std::string& name);
