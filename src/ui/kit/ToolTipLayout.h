// How a tooltip's text is wrapped, cut and placed: plain functions over a width measure, so the rules are tested
// without a display.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <vector>

// Width in pixels of a text drawn in the tooltip's font.
using TextMeasure = std::function<int(const wxString&)>;

// The tooltip's distances in pixels (already converted from DIP for the window).
struct ToolTipMetrics {
    int margin = 4;        // to the edges of the work area
    int hPadding = 10;     // left and right inside the box
    int vPadding = 8;      // top and bottom inside the box
    int maxWidth = 420;    // widest box before wrapping
    int belowPointer = 20; // from the pointer down to the box
    int abovePointer = 8;  // from the box's bottom up to the pointer when shown above it
    int lineHeight = 16;   // the font's character height plus 2 DIP
};

struct WrappedText {
    std::vector<wxString> lines;
    int maxWidth = 0; // of the widest line
};

// Wraps at the last space once a line grows wider than `wrapWidth`; a line feed ends a line. A line without a usable
// space is cut before its last character, which starts the next line, so no character is lost.
WrappedText WrapToolTipText(const wxString& text, int wrapWidth, const TextMeasure& measure);

// Keeps the first `maxLines` lines when there are more; the last kept one is then shortened until it fits
// `wrapWidth` with an ellipsis (U+2026) appended. True when lines were dropped.
bool TruncateToolTipLines(std::vector<wxString>& lines, int maxLines, int wrapWidth, const TextMeasure& measure);

struct ToolTipLayout {
    std::vector<wxString> lines;
    wxRect rect; // the popup in screen pixels
};

// The lines, size and position of a tip for the pointer at `pointer` on a monitor with `workArea`: below the
// pointer, or above it where the bottom of the work area is too near, always `margin` inside the work area.
ToolTipLayout LayoutToolTip(const wxString& text, const wxPoint& pointer, const wxRect& workArea,
                            const ToolTipMetrics& metrics, const TextMeasure& measure);
