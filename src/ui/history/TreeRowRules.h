// The rules the owner-drawn trees apply to one row: height, horizontal layout, colours, the text cut, image
// indexes and page moves. Plain functions over plain values, so unit tests reach them without a display.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

#include <functional>

struct ThemePalette;

namespace qm::tree {

// Drawing types a tree reports per item: the clip content types 0 to 5, then folders and clip snippets.
enum DrawType : int { kTypeOther = 0, kTypeText, kTypeRtf, kTypeHtml, kTypeFiles, kTypeImage, kTypeFolder, kTypeClip };

// ---- Row height ----

// The height the font asks for: max(16 DIP, character height + 4 DIP).
int RowBaseHeight(int charHeight, int dip16, int dip4);
// base × factor / 10 (factor in tenths), never below base.
int RowHeightForFactor(int base, int factor);

// ---- Horizontal layout ----

// The painter's design sizes converted to pixels for one window.
struct RowMetrics {
    int icon = 16; // icon square
    int one = 1;   // max(1, 1 DIP): hairlines and small gaps
    int gap2 = 2;
    int gap3 = 3;
    int gap6 = 6;
    int gap8 = 8;
    int radius = 4;    // row corners
    int pillWidth = 3; // focus pill
    int pillInset = 8; // the pill is this much shorter than the row shape
    int minNumberBox = 16;

    // Converts every size with the window's FromDIP.
    static RowMetrics FromDip(const std::function<int(int)>& fromDip);
};

struct RowLayoutInput {
    int clientWidth = 0;
    int textRectX = 0;       // left of the toolkit's text rectangle of the item
    int scrollX = 0;         // horizontal scroll position, pixels
    bool hasButtons = false; // a tree with expand buttons
    bool isFolder = false;   // drawing type 6
    bool hasChildren = false;
    int indent = 0;            // the tree's indent, pixels
    int parentGlyphRight = -1; // right edge of the parent's expand glyph; -1 when the parent is the root
    bool showNumber = false;   // shortcut characters are on for the tree
    int numberBoxWidth = 0;
    bool starAllowed = false; // stars are shown in lists and the item is starred or can be
};

struct RowLayout {
    int iconX = 0;
    int textX = 0;
    int clipLeft = 0;       // icon and text are cut on the left here
    bool numberBox = false; // the shortcut box is drawn
    int numberBoxX = 0;     // its left; its width is the input's numberBoxWidth
    bool star = false;      // the star area is not empty
    int starX = 0;          // left of the icon-sized star square
    bool icon = false;      // the type icon is drawn
    bool text = false;      // the text is drawn
    int rightEdge = 0;      // the text ends here
};

// Where icon, text, shortcut box and star go. As the row narrows the box goes first, then the star, then the icon
// and the text.
RowLayout LayoutRow(const RowLayoutInput& in, const RowMetrics& m);

// ---- Colours ----

struct RowColourInput {
    wxColour background;     // the tree's background
    wxColour foreground;     // the tree's text colour
    wxColour itemBackground; // the item's own, invalid when it has none
    wxColour itemText;       // the item's own, invalid when it has none
    bool selected = false;
    bool dropHighlighted = false;
    bool treeHasFocus = false;
    bool hovered = false;
    bool pastedAccent = false; // pasted and the highlight style colours the text
    bool highContrast = false;
    // The desktop's colours, used in high contrast.
    wxColour systemWindow;
    wxColour systemWindowText;
    wxColour systemHighlight;
    wxColour systemHighlightText;
};

struct RowColours {
    wxColour background; // behind the row shape
    wxColour row;        // the rounded row shape
    wxColour text;
};

// `derive` gives the hover (pressed = false) or pressed fill of a colour (the palette's rule).
RowColours ChooseRowColours(const RowColourInput& in, const ThemePalette& palette,
                            const std::function<wxColour(const wxColour&, bool)>& derive);

// The highlight style ("/Options/PastedItemsHighlightStyle"): 1 bold, 2 accent colour, 3 both, 0 none.
bool PastedStyleIsBold(long style);
bool PastedStyleIsAccent(long style);

// ---- Text ----

// The text as one line (line breaks and tabs become spaces), cut at the end with "…" so that `measure` of the
// result fits `maxWidth`; "" when not even the ellipsis fits. Characters are never split.
wxString CutTextToWidth(const wxString& text, int maxWidth, const std::function<int(const wxString&)>& measure);

// ---- Item images of the history tree ----

inline constexpr int kNumberImageBase = 12;

// type + 6 × starred for an item without a shortcut character; types outside 0 to 5 count as 0.
int OrdinaryImage(int type, bool starred);
// The shortcut character an image index stands for: the k-th of `shortcuts` for index 12 + k, else "".
wxString NumberTextForImage(int image, const wxString& shortcuts);

// ---- Keys ----

// Rows (display order, positive = down) that PageDown or PageUp moves the focus by: first to the last (first) row
// shown completely, from there one page of rows on. Rows are counted in the view: `firstFull` and `lastFull` are the
// rows shown completely; a focus outside them moves to the edge row of the page. The caller stops at the list's ends.
int PageMoveSteps(int focusRow, int firstFull, int lastFull, bool down);

} // namespace qm::tree
