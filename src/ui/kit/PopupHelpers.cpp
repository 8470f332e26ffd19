/*
 * Implements the popup helpers over the platform layer's UI toolkit; each toolkit call is skipped,
 * or falls back to wxWidgets, when GetUiToolkit yields null. Monitor lookup goes through
 * wxDisplay, with a nearest-rectangle search when the point lies on no monitor. The rounded shape
 * is built as one-pixel rows whose union becomes the window's region.
 */
#include "ui/kit/PopupHelpers.h"

#include "platform/api/Platform.h"

#include <wx/display.h>
#include <wx/nonownedwnd.h>
#include <wx/region.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

qm::platform::UiToolkit* Toolkit() {
    return qm::platform::GetPlatform().GetUiToolkit();
}

long long DistanceSquared(const wxRect& r, const wxPoint& p) {
    // The distance along x is zero when the point lies within the rectangle's columns, and
    // otherwise the gap to the nearer edge; GetRight is the last column inside. Example: r.x 10
    // and width 5 give right 14, so p.x 20 gives dx 6.
    const long long dx = p.x < r.x ? r.x - p.x : (p.x > r.GetRight() ? p.x - r.GetRight() : 0);
    const long long dy = p.y < r.y ? r.y - p.y : (p.y > r.GetBottom() ? p.y - r.GetBottom() : 0);
    return dx * dx + dy * dy;
}

} // namespace

int FindNearestRect(const std::vector<wxRect>& rects, const wxPoint& point) {
    int best = -1;
    long long bestDistance = std::numeric_limits<long long>::max();
    for (size_t i = 0; i < rects.size(); ++i) {
        // Empty rectangles are skipped, and the strict less-than keeps the first of several equal
        // distances.
        if (rects[i].IsEmpty())
            continue;
        const long long d = DistanceSquared(rects[i], point);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

wxRect GetWorkAreaNearest(const wxPoint& point) {
    int index = wxDisplay::GetFromPoint(point);
    if (index == wxNOT_FOUND) {
        std::vector<wxRect> monitors;
        for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
            monitors.push_back(wxDisplay(i).GetGeometry());
        index = FindNearestRect(monitors, point);
    }
    if (index == wxNOT_FOUND)
        return wxRect();
    return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

bool ShowPopupWithoutActivating(wxWindow* popup) {
    if (!popup || popup->IsShown())
        return false;
    PrepareShowWithoutActivating(popup);
    popup->Show(true);
    RaisePopup(popup);
    return true;
}

void PrepareShowWithoutActivating(wxWindow* popup) {
    if (auto* toolkit = Toolkit(); popup && toolkit)
        toolkit->SetNoActivate(popup->GetHandle());
}

void RaisePopup(wxWindow* popup) {
    if (!popup)
        return;
    if (auto* toolkit = Toolkit())
        toolkit->RaiseWindow(popup->GetHandle());
    else
        popup->Raise();
}

void MakePopupTransparentToMouse(wxWindow* popup) {
    if (auto* toolkit = Toolkit(); popup && toolkit)
        toolkit->SetEmptyInputShape(popup->GetHandle());
}

std::vector<wxRect> RoundedRectRows(const wxSize& size, int radius) {
    std::vector<wxRect> rows;
    if (size.x <= 0 || size.y <= 0)
        return rows;
    // The radius is clamped to 0 through half the smaller side, so the two corners along one side
    // never overlap.
    radius = std::max(0, std::min({radius, size.x / 2, size.y / 2}));
    for (int y = 0; y < size.y; ++y) {
        // Distance of the row's middle from the corner circle's centre row, counted from the nearer edge.
        const int fromEdge = std::min(y, size.y - 1 - y);
        int inset = 0;
        if (fromEdge < radius) {
            // The row's middle is measured against the circle. Example with radius 4: at row 0, dy
            // = 3.5 and sqrt(16 - 12.25) ≈ 1.94, so inset = lround(2.06) = 2; at row 3, dy = 0.5
            // and sqrt(15.75) ≈ 3.97, so inset is 0.
            const double dy = radius - (fromEdge + 0.5);
            inset = static_cast<int>(std::lround(radius - std::sqrt(double(radius) * radius - dy * dy)));
        }
        rows.emplace_back(inset, y, size.x - 2 * inset, 1);
    }
    return rows;
}

void SetRoundedShape(wxNonOwnedWindow* window, const wxSize& size, int radius) {
    if (!window)
        return;
    wxRegion region;
    for (const wxRect& row : RoundedRectRows(size, radius))
        region.Union(row);
    window->SetShape(region);
}
