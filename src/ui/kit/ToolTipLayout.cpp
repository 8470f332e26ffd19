/*
 * Lays out a tooltip in three steps. The text is wrapped to the wrap width and cut to as many
 * lines as the work area's height holds. The box is then sized from the widest line and placed
 * below or above the pointer. Every width comes from the given measure.
 */
#include "ui/kit/ToolTipLayout.h"

#include <algorithm>

namespace {
const wxUniChar kEllipsis(0x2026);
}

WrappedText WrapToolTipText(const wxString& text, int wrapWidth, const TextMeasure& measure) {
    WrappedText result;
    auto addLine = [&](const wxString& line) {
        result.maxWidth = std::max(result.maxWidth, measure(line));
        result.lines.push_back(line);
    };
    wxString line;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        if (c == '\n') {
            addLine(line);
            line.clear();
            continue;
        }
        line += c;
        // A one-character line is never cut, so a glyph wider than the wrap width still moves on.
        if (line.length() > 1 && measure(line) > wrapWidth) {
            const size_t space = line.rfind(' ');
            // A space at position 0 would give an empty line, so such a line is cut by character
            // instead.
            if (space != wxString::npos && space > 0) {
                addLine(line.Left(space));
                line = line.Mid(space + 1);
            } else {
                const size_t cut = line.length() - 1;
                addLine(line.Left(cut));
                line = line.Mid(cut);
            }
        }
    }
    addLine(line);
    return result;
}

bool TruncateToolTipLines(std::vector<wxString>& lines, int maxLines, int wrapWidth, const TextMeasure& measure) {
    if (maxLines < 1)
        maxLines = 1;
    if (lines.size() <= static_cast<size_t>(maxLines))
        return false;
    lines.resize(maxLines);
    wxString& last = lines.back();
    // Drops characters from the end until the text plus the ellipsis fits; an empty line ends as
    // the ellipsis alone.
    while (!last.empty() && measure(last + kEllipsis) > wrapWidth)
        last.RemoveLast();
    last += kEllipsis;
    return true;
}

ToolTipLayout LayoutToolTip(const wxString& text, const wxPoint& pointer, const wxRect& workArea,
                            const ToolTipMetrics& m, const TextMeasure& measure) {
    const int availW = workArea.width - 2 * m.margin;
    const int availH = workArea.height - 2 * m.margin;
    // Example: a work area 1920 wide with margin 4 gives availW 1912; min(1912, 420) is 420, and
    // minus 2 × 10 padding the wrap width is 400.
    const int wrapW = std::max(1, std::min(availW, m.maxWidth) - 2 * m.hPadding);
    const int lineHeight = std::max(1, m.lineHeight);

    WrappedText wrapped = WrapToolTipText(text, wrapW, measure);
    const int maxLines = std::max(1, (availH - 2 * m.vPadding) / lineHeight);
    if (TruncateToolTipLines(wrapped.lines, maxLines, wrapW, measure))
        wrapped.maxWidth = wrapW;

    ToolTipLayout layout;
    layout.lines = std::move(wrapped.lines);
    const int width = std::min(availW, 2 * m.hPadding + wrapped.maxWidth);
    const int height = std::min(availH, static_cast<int>(layout.lines.size()) * lineHeight + 2 * m.vPadding);

    int x = pointer.x;
    int y = pointer.y + m.belowPointer;
    // If the box would reach into the bottom margin, it goes above the pointer instead, with its
    // bottom abovePointer pixels above it.
    if (y + height > workArea.GetBottom() + 1 - m.margin)
        y = pointer.y - m.abovePointer - height;
    x = std::min(x, workArea.GetRight() + 1 - width - m.margin);
    y = std::min(y, workArea.GetBottom() + 1 - height - m.margin);
    y = std::max(y, workArea.y + m.margin);
    x = std::max(x, workArea.x + m.margin);
    layout.rect = wxRect(x, y, width, height);
    return layout;
}
