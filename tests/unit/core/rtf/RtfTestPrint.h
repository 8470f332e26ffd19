// Readable failure messages for rich-text documents.
#pragma once

#include "core/rtf/RtfDocument.h"

#include <ostream>

namespace qm {

// Found by argument-dependent lookup in `qm`, so gtest prints documents this way in failed
// comparisons, such as `ASSERT_EQ` on two documents.
inline void PrintTo(const RtfDocument& doc, std::ostream* os) {
    *os << "fonts:";
    for (const auto& f : doc.fonts) {
        *os << " [" << f.face.utf8_str() << "|" << f.family.utf8_str() << "|" << f.charset << "|" << f.codePage << "]";
    }
    *os << " deff " << doc.defaultFont << " colours:";
    for (const auto& c : doc.colours) {
        *os << " " << (c.automatic ? "auto" : "") << int(c.red) << "," << int(c.green) << "," << int(c.blue);
    }
    for (const auto& p : doc.paragraphs) {
        *os << "\n  para align " << static_cast<int>(p.alignment) << " mark f" << p.markFormat.font << " s"
            << p.markFormat.size << ":";
        // Each run is printed as its font, size, style flags, colours and UTF-8 text, so two
        // documents that differ only in formatting show the difference.
        for (const auto& r : p.runs) {
            const auto& f = r.format;
            *os << " {f" << f.font << " s" << f.size << (f.bold ? " b" : "") << (f.italic ? " i" : "")
                << (f.underline ? " u" : "") << (f.strike ? " x" : "") << " c" << f.colour << " bg" << f.background
                << " '" << r.text.utf8_str() << "'}";
        }
    }
}

} // namespace qm
