// The keyboard layouts the user has installed.
#pragma once

#include <string>
#include <vector>

namespace qm::platform {

// Layout codes in the desktop's order ("us", "ru", ...); empty when they cannot be read. Defined by each backend.
std::vector<std::string> GetKeyboardLayouts();

// True for the layouts of Russian, Ukrainian, Belarusian and Uzbek.
bool IsCyrillicLayout(const std::string& layoutCode);

// Splits the comma-separated layout list of the keyboard settings ("us,ru" or "us(intl),ua").
std::vector<std::string> SplitLayoutList(const std::string& layouts);

} // namespace qm::platform
