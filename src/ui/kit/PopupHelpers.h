// What our popups (tooltips, the clip preview) share: shown on top without taking the focus, letting the pointer
// through, rounded corners, and the work area of the monitor they appear on.
#pragma once

#include <wx/gdicmn.h>

#include <vector>

class wxNonOwnedWindow;
class wxWindow;

// Index of the rectangle nearest to `point` (0 distance inside it; ties go to the first); -1 when there is none.
int FindNearestRect(const std::vector<wxRect>& rects, const wxPoint& point);

// The work area (the monitor less panels and docks) of the monitor at `point`, or of the nearest one when the point
// is on none; empty when no monitor is known.
wxRect GetWorkAreaNearest(const wxPoint& point);

// Shows `popup` without activating it or taking the focus, then raises it above the other windows. False when it
// was shown already. A popup that overrides Show calls the two halves around its base class's Show instead.
bool ShowPopupWithoutActivating(wxWindow* popup);
void PrepareShowWithoutActivating(wxWindow* popup);
void RaisePopup(wxWindow* popup);

// Clicks and hovering pass through `popup` to whatever lies below it (an empty input shape). Holds across
// hiding and showing the popup again.
void MakePopupTransparentToMouse(wxWindow* popup);

// Rows of a rounded rectangle of `size` with corner `radius`, top to bottom, as rectangles whose union is the shape.
std::vector<wxRect> RoundedRectRows(const wxSize& size, int radius);

// Gives a window created with wxFRAME_SHAPED the shape of a rounded rectangle of `size`.
void SetRoundedShape(wxNonOwnedWindow* window, const wxSize& size, int radius);
