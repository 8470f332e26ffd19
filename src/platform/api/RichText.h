// The formatting of a rich text control, read and set through the toolkit itself: on GTK the wx control reports
// neither a paragraph's alignment nor whether a colour was set at all, asking it character by character is slow, and
// its styles carry font sizes in whole points only.
#pragma once

#include "platform/api/UiToolkit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::platform {

struct RichTextRgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const RichTextRgb&) const = default;
};

enum class RichTextAlignment { Left, Centre, Right, Justify };

// A stretch of text in one format.
struct RichTextSpan {
    std::string text; // UTF-8; never holds a line feed
    std::string face; // the control's own face where the text sets none
    double points = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::optional<RichTextRgb> colour;     // none: the control's text colour
    std::optional<RichTextRgb> background; // none: no highlight
    bool operator==(const RichTextSpan&) const = default;
};

struct RichTextParagraph {
    RichTextAlignment alignment = RichTextAlignment::Left;
    std::vector<RichTextSpan> spans; // empty for an empty paragraph
    RichTextSpan mark;               // the format of the paragraph's end (its text is empty)
};

class RichText {
public:
    virtual ~RichText() = default;

    // The paragraphs of the characters [from, to) of the rich text control `control` (the wx control's
    // GetHandle()); to = -1 reads to the end. Paragraphs are cut to the range; formatting splits spans only where it
    // changes. Empty when the widget is no rich text view.
    virtual std::vector<RichTextParagraph> ReadParagraphs(NativeWidget control, long from, long to) = 0;

    // Gives each stretch of characters the face, size (fractional points kept), weight, slant, underline and strike
    // of its format, replacing the font it had, and the colours its format has (colours it does not set stay).
    // `fresh`: the text carries no formatting yet, nothing needs removing. False when the widget is no rich text
    // view.
    struct Stretch {
        long from = 0;
        long to = 0;
        RichTextSpan format; // text not used
    };
    virtual bool ApplyFormats(NativeWidget control, const std::vector<Stretch>& stretches, bool fresh) = 0;
};

// The backend's reader (defined by each backend); null where there is none.
RichText* GetRichText();

} // namespace qm::platform
