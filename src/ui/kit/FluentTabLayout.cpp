/*
 * Turns the DIP measurements of the flat tabs into the pixel rectangles the tab art paints. Every
 * size goes through the caller's DIP conversion, so any scale can be tested without a window.
 */
#include "ui/kit/FluentTabLayout.h"

#include <algorithm>

int FluentTabWidth(int captionWidth, int clientWidth, const DipToPixels& dip) {
    // At 100 % in a 200-pixel strip, avail is max(64, min(240, 120)) = 120, so a 150-pixel caption
    // gets 120 and a 50-pixel one gets 82.
    const int avail = std::max(dip(64), std::min(dip(240), clientWidth - dip(80)));
    return std::min(avail, dip(32) + captionWidth);
}

int FluentTabStripHeight(int charHeight, const DipToPixels& dip) {
    return std::max(dip(24) + charHeight, dip(44));
}

int FluentIndicatorWidth(int shapeWidth) {
    // 40 % rounded to the nearest pixel; with whole widths the product never ends in a half.
    return std::max(1, (std::max(0, shapeWidth) * 4 + 5) / 10);
}

FluentTabShape LayoutFluentTab(const wxRect& pageRect, const DipToPixels& dip) {
    FluentTabShape tab;
    tab.shape = wxRect(pageRect).Deflate(dip(3), dip(6));
    tab.caption = FluentTabCaptionRect(pageRect, dip);
    tab.visible = tab.shape.width >= 1 && tab.shape.height >= 1;
    if (!tab.visible)
        return tab;
    const int iw = FluentIndicatorWidth(tab.shape.width);
    const int ih = dip(2);
    // For a shape at y 6 with height 32 and a 2-pixel bar, y is 6 + 32 - 1 - 2 = 35, so the bar
    // fills rows 35 and 36, just above row 37, the shape's last row.
    tab.indicator = wxRect(tab.shape.x + (tab.shape.width - iw) / 2, tab.shape.y + tab.shape.height - 1 - ih, iw, ih);
    return tab;
}

wxRect FluentTabCaptionRect(const wxRect& pageRect, const DipToPixels& dip) {
    return wxRect(pageRect).Deflate(dip(3) + dip(12), dip(6));
}

wxRect FluentWindowListButtonRect(const wxRect& inRect, bool atLeft, bool hidden, const DipToPixels& dip) {
    if (hidden)
        return wxRect();
    const int s = dip(28);
    const int x = atLeft ? inRect.x : inRect.x + inRect.width - s;
    return wxRect(x, inRect.y + (inRect.height - s) / 2, s, s);
}

FluentChevron FluentWindowListChevron(const wxRect& buttonRect, const DipToPixels& dip) {
    const int cx = buttonRect.x + buttonRect.width / 2;
    const int cy = buttonRect.y + buttonRect.height / 2;
    return {wxPoint(cx - dip(5), cy - dip(2)), wxPoint(cx, cy + dip(2)), wxPoint(cx + dip(5), cy - dip(2))};
}
