// Where a window goes so that the user sees both it and the window it works on.
#pragma once

#include <wx/gdicmn.h>

// The top-left corner for a window of `size` beside `anchor`, `gap` pixels apart: right of it when it fits inside
// the work area, else left of it, else on the side with more room, covering as little of the anchor as the work
// area allows. Its top is level with the anchor's; the whole window stays inside the work area where it can.
wxPoint PlaceBesideWindow(const wxRect& anchor, const wxSize& size, const wxRect& workArea, int gap);
