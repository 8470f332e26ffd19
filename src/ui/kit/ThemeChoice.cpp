#include "ui/kit/ThemeChoice.h"

void ApplyThemeChoice(qm::platform::UiToolkit&, int) {}

bool IsHighContrastThemeName(const std::string& name) { return name.find("HighContrast") != std::string::npos; }
