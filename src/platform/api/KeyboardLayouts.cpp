/*
 * Recognises Cyrillic layouts by their base code and splits a comma-separated layout list.
 */
#include "platform/api/KeyboardLayouts.h"

namespace qm::platform {

bool IsCyrillicLayout(const std::string& layoutCode) {
    // A variant ("ua(winkeys)") keeps the language of its layout.
    std::string code = layoutCode.substr(0, layoutCode.find('('));
    return code == "ru" || code == "ua" || code == "by" || code == "uz";
}

std::vector<std::string> SplitLayoutList(const std::string& layouts) {
    std::vector<std::string> result;
    std::string current;
    // The appended comma flushes the last code. Spaces and empty items are dropped: " us , ,ru"
    // gives us and ru.
    for (char c : layouts + ",") {
        if (c == ',') {
            if (!current.empty())
                result.push_back(current);
            current.clear();
        } else if (c != ' ') {
            current += c;
        }
    }
    return result;
}

} // namespace qm::platform
