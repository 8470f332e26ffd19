// Where the parts of the text box, search box and drop-down list go, and how their face looks in each state:
// plain functions of a DIP conversion, tested without a display.
#pragma once

#include "ui/kit/FluentTabLayout.h"

#include <wx/gdicmn.h>

// The underline under a text box or drop-down face: 1 DIP at rest, a 2 DIP accent line while active.
struct FluentUnderline {
    bool accent = false;
    int width = 1;
    wxPoint from, to;
};
// `active` is the focus (or an open list); a disabled control never shows the accent.
FluentUnderline LayoutFluentUnderline(const wxSize& client, bool active, bool enabled, const DipToPixels& dip);

struct FluentTextLayout {
    int leftInset = 0;
    int rightInset = 0;
    wxRect editor;
    wxRect leftButton;
    wxRect rightButton;
};

// The text box's editor and slot buttons for a client size: an end with an icon keeps 36 DIP free, otherwise
// 10 DIP; the editor is at most its best height and 8 DIP less than the box, centred; the 28 DIP buttons sit 4 DIP
// in from each end. Whether a button is shown does not move the editor.
FluentTextLayout LayoutFluentTextCtrl(const wxSize& client, int editorBestHeight, bool leftIcon, bool rightIcon,
                                      const DipToPixels& dip);

// 100 DIP wide, the editor's best height plus 12 DIP high, at least 32 DIP.
wxSize FluentTextCtrlBestClientSize(int editorBestHeight, const DipToPixels& dip);

// 160 DIP wide, the font's character height plus 12 DIP high, at least 32 DIP.
wxSize FluentComboBestSize(int charHeight, const DipToPixels& dip);

struct FluentComboFace {
    bool hoverFill = false; // fill with the hover colour instead of the background
    FluentUnderline underline;
    int textX = 0;     // where the value starts
    int textWidth = 0; // room for the value before the arrow area
    wxRect arrowArea;  // the chevron is centred in it
};

// The closed drop-down face: hover fill only when enabled and closed; the value 10 DIP in, ellipsized before the
// 36 DIP arrow area at the right.
FluentComboFace LayoutFluentComboFace(const wxSize& client, bool enabled, bool hover, bool focused, bool open,
                                      const DipToPixels& dip);

// Width of the open list: the widest item plus 20 DIP.
int FluentComboPopupMinWidth(int widestItem, const DipToPixels& dip);
