/*
 * Implements the preview's text shaping, sizing and placement as plain functions whose widths come
 * from measure callbacks. LayoutPreview drives the rest. It wraps the body, limits the thumbnail
 * to what the text leaves of the popup height, and widens the popup to its widest content within
 * the minimum and maximum widths. It then fits the title and details to that width and walks y
 * down through title, separator, picture, body and details.
 */
#include "ui/kit/PreviewLayout.h"

#include "utility/Utilities.h"

#include <wx/tokenzr.h>

#include <algorithm>

namespace {
const wxString kEllipsis = "...";
}

PreviewMetrics PreviewMetrics::Scaled(const std::function<int(int)>& fromDip) {
    PreviewMetrics m;
    // All eleven distance fields of the struct are listed here; a field missing from this list
    // would stay in DIPs.
    for (int* value : {&m.inset, &m.titleGap, &m.afterTitle, &m.beforeDetails, &m.imageGap, &m.detailsGap,
                       &m.largeLineExtra, &m.smallLineExtra, &m.minWidth, &m.maxWidth, &m.maxImageHeight})
        *value = fromDip(*value);
    return m;
}

wxString MakePreviewTitle(const wxString& appname, const wxString& apptitle) {
    if (appname.empty())
        return apptitle;
    if (!apptitle.empty() && apptitle != appname)
        return appname + ": " + apptitle;
    return appname;
}

PreviewTexts MakePreviewTexts(const ClipPreviewData& data) {
    PreviewTexts texts;
    texts.title = MakePreviewTitle(data.appname, data.apptitle);
    // The description is dropped only when there is a picture and showTextWithImage is off.
    texts.body = !data.hasImage || data.showTextWithImage ? data.description : wxString();
    texts.url = data.url;
    texts.labels = data.labels;
    texts.date = FormatDateForList(data.created);
    return texts;
}

wxString FitTextToWidth(const TextMeasure& measure, const wxString& text, int maxWidth) {
    if (measure(text) <= maxWidth)
        return text;
    if (measure(kEllipsis) > maxWidth)
        return kEllipsis;
    size_t lo = 0;
    size_t hi = text.length();
    while (lo < hi) {
        // Binary search for the longest prefix that fits with the ellipsis, relying on width
        // growing with length; mid rounds up so that lo = mid always moves. Example with 10 px per
        // character, "abcdef" and maxWidth 55: mid 3 gives 60, too wide, so hi is 2; mid 1 gives
        // 40, so lo is 1; mid 2 gives 50, so lo is 2; the result is "ab...".
        const size_t mid = (lo + hi + 1) / 2;
        if (measure(text.Left(mid) + kEllipsis) > maxWidth)
            hi = mid - 1;
        else
            lo = mid;
    }
    return text.Left(lo) + kEllipsis;
}

std::vector<wxString> WrapPreviewText(const TextMeasure& measure, const wxString& text, int maxWidth, size_t maxLines) {
    std::vector<wxString> lines;
    if (text.empty() || maxWidth <= 0 || maxLines == 0)
        return lines;

    // Every line feed ends a paragraph (a backslash before it is an ordinary character); a text ending with a line
    // feed has a last, empty paragraph.
    std::vector<wxString> paragraphs;
    size_t start = 0;
    for (;;) {
        const size_t lf = text.find('\n', start);
        if (lf == wxString::npos) {
            paragraphs.push_back(text.Mid(start));
            break;
        }
        paragraphs.push_back(text.Mid(start, lf - start));
        start = lf + 1;
    }

    bool limited = false;
    auto full = [&] { return lines.size() >= maxLines; };
    for (wxString paragraph : paragraphs) {
        if (full()) {
            limited = true;
            break;
        }
        if (paragraph.EndsWith("\r"))
            paragraph.RemoveLast();
        paragraph.Replace("\t", "    ");

        // An empty paragraph still takes a line of its own, so blank lines stay in the body.
        if (paragraph.empty() || measure(paragraph) <= maxWidth) {
            lines.push_back(paragraph);
            continue;
        }

        wxString current;
        // With wxTOKEN_RET_DELIMS each token keeps the space that ended it, so joined tokens
        // rebuild the paragraph's spacing.
        wxStringTokenizer tokens(paragraph, " \t", wxTOKEN_RET_DELIMS);
        while (tokens.HasMoreTokens() && !limited) {
            wxString token = tokens.GetNextToken();
            if (measure(current + token) <= maxWidth) {
                current += token;
            } else if (!current.empty()) {
                // A word after others moves whole to the next line, even when it is too wide for it.
                lines.push_back(current);
                if (full()) {
                    limited = true;
                    break;
                }
                if (token.StartsWith(" "))
                    token.Remove(0, 1);
                current = token;
            } else {
                // A lone token too wide for an empty line is broken between characters. A single
                // character wider than the line still gets a line of its own, and the last piece
                // stays in current so that later tokens can join it.
                wxString part;
                for (wxUniChar c : token) {
                    if (measure(part + c) > maxWidth) {
                        if (!part.empty()) {
                            lines.push_back(part);
                            if (full()) {
                                limited = true;
                                break;
                            }
                        }
                        part = c;
                    } else {
                        part += c;
                    }
                }
                current = part;
            }
        }
        if (limited)
            break;
        if (!current.empty())
            lines.push_back(current);
    }

    // The ellipsis is appended and the line refit: if the result is too wide, FitTextToWidth trims
    // characters and ends it with "..." again.
    if (limited && !lines.empty())
        lines.back() = FitTextToWidth(measure, lines.back() + kEllipsis, maxWidth);
    return lines;
}

wxSize PreviewThumbnailSize(const wxSize& source, int maxHeight, int maxWidth) {
    const int w = source.x;
    const int h = source.y;
    if (w <= 0 || h <= 0 || w > kPreviewMaxSourceImageSide || h > kPreviewMaxSourceImageSide || maxHeight <= 0 ||
        maxWidth <= 0)
        return {0, 0};
    // The scale is the smallest of the two fit ratios and 1, and the sides are rounded and kept at
    // least 1. Example: 1600×1200 within 680 wide and 800 high gives min(0.425, 0.5, 1) = 0.425,
    // so 680×510.
    const double scale = std::min({static_cast<double>(maxHeight) / h, static_cast<double>(maxWidth) / w, 1.0});
    return {std::max(1, static_cast<int>(w * scale + 0.5)), std::max(1, static_cast<int>(h * scale + 0.5))};
}

PreviewLayout LayoutPreview(const PreviewTexts& texts, const wxSize& sourceImage, const PreviewMetrics& m,
                            const PreviewFonts& fonts, int maxPopupHeight) {
    PreviewLayout layout;
    layout.smallLineHeight = fonts.smallCharHeight + m.smallLineExtra;
    layout.titleHeight = texts.title.empty() ? 0 : fonts.smallCharHeight;
    layout.largeLineHeight = fonts.largeCharHeight + m.largeLineExtra;

    const int wrapWidth = m.maxWidth - 2 * m.inset;
    layout.bodyLines = WrapPreviewText(fonts.large, texts.body, wrapWidth, kPreviewMaxBodyLines);
    const int bodyCount = static_cast<int>(layout.bodyLines.size());

    const wxString* detailTexts[] = {&texts.url, &texts.labels, &texts.date};
    int detailCount = 0;
    for (const wxString* text : detailTexts)
        detailCount += text->empty() ? 0 : 1;

    // textHeight is everything but the picture, so imageLimit becomes what the popup height leaves
    // for it. When the text alone fills the popup height, the limit drops to 0 and no thumbnail is
    // shown.
    int textHeight = bodyCount * layout.largeLineHeight + 2 * m.inset;
    if (!texts.title.empty())
        textHeight += m.afterTitle + m.titleGap + layout.titleHeight;
    if (detailCount > 0)
        textHeight += detailCount * layout.smallLineHeight + m.detailsGap + m.beforeDetails;

    int imageLimit = m.maxImageHeight;
    if (maxPopupHeight > 0)
        imageLimit = std::min(imageLimit, std::max(0, maxPopupHeight - (bodyCount > 0 ? m.imageGap : 0) - textHeight));
    layout.thumbnail = PreviewThumbnailSize(sourceImage, imageLimit, wrapWidth);
    const bool hasThumbnail = layout.thumbnail.x > 0;

    // The width starts at the minimum inner width and grows to the thumbnail, the unfitted small
    // texts and the body lines; the clamp below caps it, and the title and details are then fitted
    // to the capped width.
    int contentWidth = m.minWidth - 2 * m.inset;
    if (hasThumbnail)
        contentWidth = std::max(contentWidth, layout.thumbnail.x);
    for (const wxString* text : {&texts.title, &texts.url, &texts.labels, &texts.date})
        if (!text->empty())
            contentWidth = std::max(contentWidth, fonts.small(*text));
    for (const wxString& line : layout.bodyLines)
        if (!line.empty())
            contentWidth = std::max(contentWidth, fonts.large(line));

    layout.width = std::max(m.minWidth, std::min(m.maxWidth, contentWidth + 2 * m.inset));
    const int innerWidth = layout.width - 2 * m.inset;

    if (!texts.title.empty())
        layout.fittedTitle = FitTextToWidth(fonts.small, texts.title, innerWidth);
    for (const wxString* text : detailTexts) {
        if (text->empty())
            continue;
        wxString fitted = FitTextToWidth(fonts.small, *text, innerWidth);
        const int width = fonts.small(fitted);
        layout.details.push_back({std::move(fitted), width});
    }

    layout.hasTitle = !layout.fittedTitle.empty();
    layout.hasDetails = !layout.details.empty();
    // Each y is the top of its part. Example with the defaults, a title of character height 15 and
    // no picture: titleY is 10, titleSeparatorY is 30, and firstBodyY is 40.
    int y = m.inset;
    layout.titleY = y;
    if (layout.hasTitle) {
        y += m.titleGap + layout.titleHeight;
        layout.titleSeparatorY = y;
        y += m.afterTitle;
    }
    layout.imageY = y;
    if (hasThumbnail) {
        y += layout.thumbnail.y;
        if (bodyCount > 0)
            y += m.imageGap;
    }
    layout.firstBodyY = y;
    y += bodyCount * layout.largeLineHeight;
    if (layout.hasDetails) {
        layout.detailsSeparatorY = y + m.beforeDetails;
        y = layout.detailsSeparatorY + m.detailsGap;
        layout.firstDetailY = y;
        y += static_cast<int>(layout.details.size()) * layout.smallLineHeight;
    }
    layout.height = y + m.inset;
    return layout;
}

int PreviewMaxPopupHeight(const wxRect& workArea, int margin) {
    // Never below 1, even for a work area shorter than the two margins.
    return std::max(1, workArea.height - 2 * margin);
}

wxPoint PlacePreview(int x, int y, int altX, const wxSize& size, const wxRect& workArea, int margin) {
    // The right and bottom edges of the work area lie just outside it, as the desktop reports them.
    const int left = workArea.x;
    const int top = workArea.y;
    const int right = workArea.x + workArea.width;
    const int bottom = workArea.y + workArea.height;
    // Example: a work area at x 0 and 1920 wide, margin 8, and a popup 400 wide wished at x 1700.
    // Since 2100 > 1912, altX 1650 puts it at 1250, and altX 0 puts it at 1512.
    if (x + size.x > right - margin) {
        if (altX == 0) {
            x = right - size.x - margin;
        } else {
            x = altX - size.x;
            if (x < left + margin)
                x = right - size.x - margin;
        }
    }
    // The left and top clamps come last, so a popup larger than the work area keeps its left and
    // top edges inside.
    x = std::max(x, left + margin);
    if (y + size.y > bottom - margin)
        y = bottom - size.y - margin;
    y = std::max(y, top + margin);
    return {x, y};
}
