// How the clip preview popup lays out its title, body, thumbnail and details, and where it goes on the screen:
// plain functions over width measures, so the rules are tested without a display.
#pragma once

#include "core/history/ClipPreviewData.h"
#include "ui/kit/ToolTipLayout.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <vector>

// The popup's distances in pixels (the defaults are the design's DIP values).
struct PreviewMetrics {
    int inset = 10;           // inner margin on all four sides
    int titleGap = 5;         // title text to the title separator
    int afterTitle = 10;      // title separator to the picture or first body line
    int beforeDetails = 10;   // end of the body to the details separator
    int imageGap = 10;        // picture to the first body line, when there is a body
    int detailsGap = 7;       // details separator to the first detail line
    int largeLineExtra = 3;   // added to the body font's character height
    int smallLineExtra = 2;   // added to the small font's character height
    int minWidth = 260;       // narrowest popup
    int maxWidth = 680;       // widest popup; the body wraps at this less two insets
    int maxImageHeight = 800; // tallest thumbnail

    // The design's values converted by the window's DIP conversion.
    static PreviewMetrics Scaled(const std::function<int(int)>& fromDip);
};

// The texts to show, already formed (the title from application and window title, the date in list form).
struct PreviewTexts {
    wxString title;
    wxString body;
    wxString url;
    wxString labels;
    wxString date;
};

// The two fonts: the small one for the title and the details, the large one for the body.
struct PreviewFonts {
    TextMeasure small;
    int smallCharHeight = 0;
    TextMeasure large;
    int largeCharHeight = 0;
};

struct PreviewDetailLine {
    wxString text;
    int width = 0;
    bool operator==(const PreviewDetailLine&) const = default;
};

struct PreviewLayout {
    wxString fittedTitle;
    std::vector<wxString> bodyLines;
    std::vector<PreviewDetailLine> details; // URL, labels, date; empty ones left out
    wxSize thumbnail{0, 0};                 // (0, 0) when no picture is shown
    int largeLineHeight = 0;
    int titleHeight = 0;
    int smallLineHeight = 0;
    int width = 0;
    int height = 0;
    bool hasTitle = false;
    bool hasDetails = false;
    int titleY = 0;
    int titleSeparatorY = 0;
    int imageY = 0;
    int firstBodyY = 0;
    int detailsSeparatorY = 0;
    int firstDetailY = 0;
};

// The body keeps at most this many lines.
inline constexpr std::size_t kPreviewMaxBodyLines = 20;
// Pictures larger than this in either direction are not shown.
inline constexpr int kPreviewMaxSourceImageSide = 8000;

// "app", "app: title" or "title"; a title equal to the application name is not repeated.
wxString MakePreviewTitle(const wxString& appname, const wxString& apptitle);

// What a record shows: its title, the text unless a picture stands for it, the details with the date in list form.
PreviewTexts MakePreviewTexts(const ClipPreviewData& data);

// The text, or its longest prefix with "..." that fits; "..." alone when not even that fits.
wxString FitTextToWidth(const TextMeasure& measure, const wxString& text, int maxWidth);

// Splits at every line feed, drops one CR per line, shows a TAB as four spaces and wraps at spaces; a word too wide
// for a line of its own is broken between characters. At most maxLines lines; when text was left over the last
// line ends in "...".
std::vector<wxString> WrapPreviewText(const TextMeasure& measure, const wxString& text, int maxWidth,
                                      std::size_t maxLines);

// The size to show a picture of `source` pixels at: never enlarged, at most maxWidth wide and maxHeight high, in
// proportion; (0, 0) for no picture, a side over 8000 pixels or no room.
wxSize PreviewThumbnailSize(const wxSize& source, int maxHeight, int maxWidth);

// Lines, size and positions of the popup. `sourceImage` is the picture's size ((0, 0) when there is none);
// `maxPopupHeight` 0 means no limit.
PreviewLayout LayoutPreview(const PreviewTexts& texts, const wxSize& sourceImage, const PreviewMetrics& metrics,
                            const PreviewFonts& fonts, int maxPopupHeight);

// The tallest popup the work area takes with `margin` above and below it.
int PreviewMaxPopupHeight(const wxRect& workArea, int margin);

// Where a popup of `size` wished at (x, y) goes: `margin` inside the work area; one that does not fit right of x
// goes with its right edge at altX (when not 0) or against the work area's right side.
wxPoint PlacePreview(int x, int y, int altX, const wxSize& size, const wxRect& workArea, int margin);
