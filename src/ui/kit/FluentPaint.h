// Drawing shared by the custom-painted boxes and tabs: anti-aliased rounded shapes on any DC.
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <memory>

class wxDC;
class wxGraphicsContext;

// A graphics context over `dc` that draws at the coordinates given: GTK's contexts shift 1-pixel lines by half a
// pixel on their own, which would blur outlines already placed on pixel centres. Null when none can be made.
std::unique_ptr<wxGraphicsContext> MakeFluentGraphicsContext(wxDC& dc);

// A rounded rectangle filling `rect`, with a 1-pixel outline inside its edge when `outline` is valid.
void DrawFluentRoundedRect(wxDC& dc, const wxRect& rect, double radius, const wxColour& fill,
                           const wxColour& outline = wxNullColour);

// A line through `count` points, `width` pixels wide, with round ends and joins.
void DrawFluentPolyline(wxDC& dc, const wxPoint* points, int count, const wxColour& colour, int width);
