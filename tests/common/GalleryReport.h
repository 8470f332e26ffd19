// What the gallery of test builds reports on its standard output: a line "<kind> <name> <x> <y> <width> <height>"
// for each control ("control") and popup ("popup") it shows, in screen pixels.
#pragma once

#include <map>
#include <sstream>
#include <string>

namespace qm::test {

struct GalleryRect {
    int x = 0, y = 0, w = 0, h = 0;
    int cx() const { return x + w / 2; }
    int cy() const { return y + h / 2; }
};

// The places of the report's lines of this kind, by name (a later line for a name wins).
inline std::map<std::string, GalleryRect> ParseGalleryRects(const std::string& output,
                                                            const std::string& kind = "control") {
    std::map<std::string, GalleryRect> rects;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string k, name;
        GalleryRect r;
        if (in >> k >> name >> r.x >> r.y >> r.w >> r.h && k == kind)
            rects[name] = r;
    }
    return rects;
}

} // namespace qm::test
