// Sizes and shapes of the flat tabs and the tab-list button, as plain functions of a DIP conversion so the rules
// are tested without a display.
#pragma once

#include <wx/gdicmn.h>

#include <functional>

// Converts a size in DIP to pixels for the window being drawn (its FromDIP).
using DipToPixels = std::function<int(int)>;

// Width of a tab whose caption measures `captionWidth` (the wider of the normal and the bold font) in a strip of
// client width `clientWidth`: 32 DIP of padding around the caption, at most 240 DIP and at most the width less
// 80 DIP, but never below 64 DIP.
int FluentTabWidth(int captionWidth, int clientWidth, const DipToPixels& dip);

// Height of the tab strip for a font of `charHeight`: 24 DIP more than the font, at least 44 DIP.
int FluentTabStripHeight(int charHeight, const DipToPixels& dip);

// Width of the accent bar under the active tab: 40 % of the tab shape, rounded, at least 1 pixel.
int FluentIndicatorWidth(int shapeWidth);

struct FluentTabShape {
    bool visible = false; // false when the tab is too small to draw anything
    wxRect shape;         // the rounded tab
    wxRect indicator;     // the accent bar (drawn for the active tab only)
    wxRect caption;       // the text area (may be empty)
};

// The parts of a tab drawn into `pageRect`: the shape 3 DIP in from the sides and 6 DIP from top and bottom, the
// 2 DIP accent bar centred 1 pixel above the shape's bottom, and the caption area 15 DIP in from the sides.
FluentTabShape LayoutFluentTab(const wxRect& pageRect, const DipToPixels& dip);

// The caption area alone (what the tab tooltip compares the caption with).
wxRect FluentTabCaptionRect(const wxRect& pageRect, const DipToPixels& dip);

// The tab-list button: a 28 DIP square centred vertically in `inRect`, at its left end or its right end; empty when
// the button is hidden.
wxRect FluentWindowListButtonRect(const wxRect& inRect, bool atLeft, bool hidden, const DipToPixels& dip);

// The three points of the tab-list button's chevron around the centre of `buttonRect`.
struct FluentChevron {
    wxPoint left, bottom, right;
};
FluentChevron FluentWindowListChevron(const wxRect& buttonRect, const DipToPixels& dip);
