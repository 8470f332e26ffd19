/*
 * Holds the pure rules for one owner-drawn tree row: its height, layout, colours, text cut, image
 * indexes and page moves. Each function maps plain values to plain values, and no state is shared
 * between them. RowMetrics::FromDip converts the design sizes once per window, and LayoutRow uses
 * the result. ChooseRowColours takes its hover and pressed rule as a callback, and CutTextToWidth
 * takes its text measurement as one, so neither needs a window.
 */
#include "ui/history/TreeRowRules.h"

#include "ui/kit/ThemePalette.h"

#include <algorithm>

namespace qm::tree {

int RowBaseHeight(int charHeight, int dip16, int dip4) {
    return std::max(dip16, charHeight + dip4);
}

int RowHeightForFactor(int base, int factor) {
    // Widening to long long keeps base × factor from overflowing. For example, base 20 with factor
    // 15 gives 30; factor 5 gives 10, which is raised back to 20. The result is capped at 2^20.
    const long long height = static_cast<long long>(base) * factor / 10;
    return height < base ? base : static_cast<int>(std::min<long long>(height, 1 << 20));
}

RowMetrics RowMetrics::FromDip(const std::function<int(int)>& fromDip) {
    RowMetrics m;
    m.icon = fromDip(16);
    // The hairline stays at least one pixel even if the conversion rounds 1 DIP down to 0.
    m.one = std::max(1, fromDip(1));
    m.gap2 = fromDip(2);
    m.gap3 = fromDip(3);
    m.gap6 = fromDip(6);
    m.gap8 = fromDip(8);
    m.radius = fromDip(4);
    m.pillWidth = fromDip(3);
    m.pillInset = fromDip(8);
    m.minNumberBox = fromDip(16);
    return m;
}

RowLayout LayoutRow(const RowLayoutInput& in, const RowMetrics& m) {
    RowLayout out;
    int baseOffset = m.gap8;
    // A leaf in a tree with buttons moves left by one indent instead of right by 8 DIP.
    if (in.hasButtons && !in.isFolder && !in.hasChildren)
        baseOffset = -in.indent;
    const int leftLimit = m.gap8 + m.gap3 + m.gap2;
    out.iconX = in.textRectX - m.gap3 - m.icon + baseOffset;
    // The icon is never placed left of the 13 DIP margin, measured in scrolled content
    // coordinates.
    out.iconX = std::max(out.iconX, leftLimit - in.scrollX);
    if (in.parentGlyphRight >= 0)
        out.iconX = std::max(out.iconX, in.parentGlyphRight + m.one + m.gap8);
    out.textX = out.iconX + m.icon + m.gap3 + m.gap2;
    out.clipLeft = leftLimit;

    int right = in.clientWidth - m.gap6;
    // A box or star keeps its 6-DIP gap clear of the text's start, so the icon never vanishes while one of them
    // is still shown.
    const int minLeft = std::max(out.textX + m.gap6, m.gap6 + m.icon);

    // The shortcut box sits at the right end; the star goes left of it when both fit, else the star keeps the
    // right end and the box is dropped, so a narrowing row loses the box before the star.
    bool boxFits = in.showNumber && right - in.numberBoxWidth >= minLeft;
    if (in.starAllowed) {
        // At 1:1, with client 300 and box 20: movedX = 300 − 6 − 20 − 6 − 16 = 252, and plainX =
        // 278.
        const int movedX = in.clientWidth - m.gap6 - in.numberBoxWidth - m.gap6 - m.icon;
        const int plainX = in.clientWidth - m.gap6 - m.icon;
        if (boxFits && movedX >= minLeft) {
            out.star = true;
            out.starX = movedX;
        } else if (plainX >= minLeft) {
            out.star = true;
            out.starX = plainX;
            boxFits = false;
        } else {
            boxFits = false;
        }
    }
    if (boxFits) {
        out.numberBox = true;
        out.numberBoxX = right - in.numberBoxWidth;
        right -= in.numberBoxWidth + m.gap6;
    }
    if (out.star)
        right = out.starX - m.gap6;

    // The icon is drawn only when it lies wholly between 0 and the right edge. The text needs just
    // one pixel of room.
    out.icon = out.iconX >= 0 && right >= out.iconX + m.icon;
    out.text = out.textX < right;
    out.rightEdge = right;
    return out;
}

RowColours ChooseRowColours(const RowColourInput& in, const ThemePalette& palette,
                            const std::function<wxColour(const wxColour&, bool)>& derive) {
    RowColours out;
    // High contrast ignores both the tree's colours and the item's own colours.
    out.background = in.highContrast ? in.systemWindow : in.background;
    out.text = in.highContrast ? in.systemWindowText : in.foreground;
    out.row = out.background;
    // This is computed before any override: an item with its own distinct background gets no hover
    // tint, so its colour stays visible.
    const bool ownBackground = in.itemBackground.IsOk() && in.itemBackground != out.background;
    if (!in.highContrast) {
        if (in.itemBackground.IsOk())
            out.row = in.itemBackground;
        if (in.itemText.IsOk())
            out.text = in.itemText;
    }
    if (in.selected || in.dropHighlighted) {
        const bool strong = in.treeHasFocus || in.dropHighlighted;
        if (in.highContrast) {
            out.row = in.systemHighlight;
            out.text = in.systemHighlightText;
        } else {
            // The palette's own backgrounds use the palette's selection and hover fills; any other
            // background gets a fill from derive.
            if (out.background == palette.controlBackground || out.background == palette.surfaceBackground)
                out.row = strong ? palette.selectionBackground : palette.hoverBackground;
            else
                out.row = derive(out.background, strong);
            // Selected text goes back to the tree's foreground even when the item has its own text
            // colour.
            out.text = in.foreground;
        }
    } else if (in.hovered && !ownBackground && !in.highContrast) {
        out.row = derive(out.background, false);
    }
    // Applied last, so the accent also overrides the text colour of a selected row.
    if (in.pastedAccent && !in.highContrast)
        out.text = palette.accentColour;
    return out;
}

bool PastedStyleIsBold(long style) {
    // Values other than 0 to 3 are neither bold nor accent.
    return style == 1 || style == 3;
}
bool PastedStyleIsAccent(long style) {
    return style == 2 || style == 3;
}

wxString CutTextToWidth(const wxString& text, int maxWidth, const std::function<int(const wxString&)>& measure) {
    wxString line;
    line.reserve(text.length());
    for (wxUniChar c : text)
        line += (c == '\r' || c == '\n' || c == '\t') ? wxUniChar(' ') : c;
    // Text that fits is returned whole, with its line breaks and tabs already turned into spaces.
    if (measure(line) <= maxWidth)
        return line;
    const wxString ellipsis = wxString::FromUTF8("\xE2\x80\xA6");
    if (measure(ellipsis) > maxWidth)
        return wxString();
    // Longest prefix that still fits with the ellipsis.
    size_t lo = 0, hi = line.length();
    // The upper midpoint makes lo = mid always progress (lo 4, hi 5 gives mid 5). The search
    // relies on a longer prefix never measuring narrower, and it may end at lo 0, leaving only the
    // ellipsis.
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (measure(line.Left(mid) + ellipsis) > maxWidth)
            hi = mid - 1;
        else
            lo = mid;
    }
    return line.Left(lo) + ellipsis;
}

int OrdinaryImage(int type, bool starred) {
    // Folder, clip and any other out-of-range type become Other. Starred images follow the six
    // plain ones, so a starred image type 5 gives 11.
    if (type < kTypeOther || type > kTypeImage)
        type = kTypeOther;
    return type + (starred ? 6 : 0);
}

wxString NumberTextForImage(int image, const wxString& shortcuts) {
    // For example, image 14 with shortcuts "123" gives k = 2, which is "3". Indexes below 12 or
    // past the string give "".
    const int k = image - kNumberImageBase;
    if (k < 0 || static_cast<size_t>(k) >= shortcuts.length())
        return wxString();
    return wxString(shortcuts[static_cast<size_t>(k)]);
}

int PageMoveSteps(int focusRow, int firstFull, int lastFull, bool down) {
    // With firstFull 10 and lastFull 19, moving down from focus 12 gives 7 (to row 19), and from
    // 19 or 25 gives one page, 9. Moving up from 15 gives −5; from 10 or 5 it gives −9.
    lastFull = std::max(lastFull, firstFull);
    const int page = std::max(1, lastFull - firstFull);
    if (down)
        return focusRow < lastFull ? lastFull - focusRow : page;
    return focusRow > firstFull ? firstFull - focusRow : -page;
}

} // namespace qm::tree
