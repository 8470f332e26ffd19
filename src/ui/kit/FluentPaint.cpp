/*
 * Draws anti-aliased rounded rectangles and polylines through a graphics context made over any DC,
 * and falls back to the DC's own drawing when no context can be created. Both go through
 * MakeFluentGraphicsContext, so the coordinates land exactly where they are given.
 */
#include "ui/kit/FluentPaint.h"

#include <wx/dc.h>
#include <wx/graphics.h>

std::unique_ptr<wxGraphicsContext> MakeFluentGraphicsContext(wxDC& dc) {
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
    if (gc)
        gc->DisableOffset();
    return gc;
}

void DrawFluentRoundedRect(wxDC& dc, const wxRect& rect, double radius, const wxColour& fill, const wxColour& outline) {
    const bool framed = outline.IsOk();
    if (auto gc = MakeFluentGraphicsContext(dc)) {
        gc->SetPen(framed ? wxPen(outline, 1) : *wxTRANSPARENT_PEN);
        gc->SetBrush(wxBrush(fill));
        // A framed rectangle is moved in by half a pixel and made one pixel smaller, so the
        // 1-pixel pen runs on pixel centres inside rect: a rect 100 pixels wide is stroked from x
        // + 0.5 to x + 99.5.
        if (framed)
            gc->DrawRoundedRectangle(rect.x + 0.5, rect.y + 0.5, rect.width - 1, rect.height - 1, radius);
        else
            gc->DrawRoundedRectangle(rect.x, rect.y, rect.width, rect.height, radius);
        return;
    }
    dc.SetPen(framed ? wxPen(outline, 1) : *wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(fill));
    dc.DrawRoundedRectangle(rect, radius);
}

void DrawFluentPolyline(wxDC& dc, const wxPoint* points, int count, const wxColour& colour, int width) {
    // Fewer than two points make no line, so nothing is drawn.
    if (count < 2)
        return;
    if (auto gc = MakeFluentGraphicsContext(dc)) {
        wxGraphicsPath path = gc->CreatePath();
        path.MoveToPoint(points[0].x, points[0].y);
        for (int i = 1; i < count; ++i)
            path.AddLineToPoint(points[i].x, points[i].y);
        gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(colour).Width(width).Cap(wxCAP_ROUND).Join(wxJOIN_ROUND)));
        gc->StrokePath(path);
        return;
    }
    dc.SetPen(wxPen(colour, width));
    dc.DrawLines(count, points);
}
