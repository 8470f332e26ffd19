/*
 * Computes the geometry of the fluent text box and drop-down from a client size and a DIP-to-pixel
 * function, returning plain structs for the painting code. The drop-down face reuses the underline
 * rule, with focus or an open list as its active state.
 */
#include "ui/kit/FluentBoxLayout.h"

#include <algorithm>

FluentUnderline LayoutFluentUnderline(const wxSize& client, bool active, bool enabled, const DipToPixels& dip) {
    FluentUnderline line;
    line.accent = active && enabled;
    line.width = line.accent ? dip(2) : dip(1);
    // The line lies on the bottom pixel row, 4 DIP in from each side. At 1:1 on a 200×32 box it
    // runs from (4, 31) to (196, 31).
    const int y = client.y - dip(1);
    line.from = wxPoint(dip(4), y);
    line.to = wxPoint(client.x - dip(4), y);
    return line;
}

FluentTextLayout LayoutFluentTextCtrl(const wxSize& client, int editorBestHeight, bool leftIcon, bool rightIcon,
                                      const DipToPixels& dip) {
    FluentTextLayout layout;
    const int cw = client.x;
    const int ch = client.y;
    const int b = dip(28);
    layout.leftInset = leftIcon ? dip(36) : dip(10);
    layout.rightInset = rightIcon ? dip(36) : dip(10);
    // The editor's height is clamped to the box minus 8 DIP and never goes negative. With a box 32
    // high and a best height of 20, the editor is 20 high at y 6.
    const int eh = std::min(editorBestHeight, std::max(0, ch - dip(8)));
    // The editor's width is floored at 0 when the insets exceed the box.
    layout.editor = wxRect(layout.leftInset, (ch - eh) / 2, std::max(0, cw - layout.rightInset - layout.leftInset), eh);
    const int by = (ch - b) / 2;
    layout.leftButton = wxRect(dip(4), by, b, b);
    // In a box narrower than 32 DIP, the right button's x is held at 0.
    layout.rightButton = wxRect(std::max(0, cw - b - dip(4)), by, b, b);
    return layout;
}

wxSize FluentTextCtrlBestClientSize(int editorBestHeight, const DipToPixels& dip) {
    return wxSize(dip(100), std::max(editorBestHeight + dip(12), dip(32)));
}

wxSize FluentComboBestSize(int charHeight, const DipToPixels& dip) {
    return wxSize(dip(160), std::max(dip(12) + charHeight, dip(32)));
}

FluentComboFace LayoutFluentComboFace(const wxSize& client, bool enabled, bool hover, bool focused, bool open,
                                      const DipToPixels& dip) {
    FluentComboFace face;
    face.hoverFill = hover && enabled && !open;
    face.underline = LayoutFluentUnderline(client, focused || open, enabled, dip);
    const int pad = dip(10);
    const int aw = dip(36);
    // The arrow area is the last 36 DIP. Text width is 0 once the box is narrower than 46 DIP.
    const int ax = client.x - aw;
    face.textX = pad;
    face.textWidth = std::max(0, ax - pad);
    face.arrowArea = wxRect(ax, 0, aw, client.y);
    return face;
}

int FluentComboPopupMinWidth(int widestItem, const DipToPixels& dip) {
    return dip(20) + widestItem;
}
