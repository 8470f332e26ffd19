/*
 * Chooses the left edge by trying the right side, then the left side, then the roomier side, and
 * clamps both axes into the work area.
 */
#include "ui/kit/WindowPlacement.h"

#include <algorithm>

wxPoint PlaceBesideWindow(const wxRect& anchor, const wxSize& size, const wxRect& workArea, int gap) {
    const int rightX = anchor.GetRight() + 1 + gap;
    const int leftX = anchor.x - gap - size.x;
    const int roomRight = workArea.GetRight() + 1 - (anchor.GetRight() + 1);
    const int roomLeft = anchor.x - workArea.x;
    int x = 0;
    // Example: anchor at x 100, 200 wide, gap 8, window 300 wide, work area from 0 to 1000: rightX
    // is 308, and 308 + 300 = 608 fits, so the window goes right.
    if (rightX + size.x <= workArea.GetRight() + 1)
        x = rightX;
    else if (leftX >= workArea.x)
        x = leftX;
    else
        x = roomRight >= roomLeft ? rightX : leftX;
    // Inside the work area; a window wider than it keeps its left edge on screen.
    x = std::max(std::min(x, workArea.GetRight() + 1 - size.x), workArea.x);
    int y = std::min(anchor.y, workArea.GetBottom() + 1 - size.y);
    y = std::max(y, workArea.y);
    return wxPoint(x, y);
}
