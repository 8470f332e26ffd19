/*
 * Moves formatted text between RTF strings and a wxTextCtrl. LoadRTF parses the RTF, or falls back
 * to plain text, and sets the text. It then walks paragraphs and runs with a running character
 * position to build format stretches. SetCharFormats applies these through the platform's native
 * rich-text interface when it accepts them, and through wxTextAttr styles otherwise; alignments
 * follow. SaveRTF reads paragraphs through ReadRichParagraphs, from the native reader or split
 * from the plain text. DocumentBuilder then gathers them, assigning font and colour table indexes
 * as runs arrive, and WriteRtf produces the string.
 */
#include "ui/kit/RtfTextControl.h"

#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfWriter.h"

#include <wx/font.h>

#include <cmath>
#include <map>

using qm::platform::RichTextAlignment;
using qm::platform::RichTextParagraph;
using qm::platform::RichTextRgb;

namespace qm {

wxTextAttr ToTextAttr(const CharFormat& format) {
    // A size that is zero or negative falls back to 10 points.
    wxFont font(wxFontInfo(format.points > 0 ? format.points : 10.0)
                    .FaceName(format.face)
                    .Bold(format.bold)
                    .Italic(format.italic)
                    .Underlined(format.underline)
                    .Strikethrough(format.strike));
    wxTextAttr attr;
    attr.SetFont(font);
    if (format.colour)
        attr.SetTextColour(wxColour(format.colour->red, format.colour->green, format.colour->blue));
    if (format.background)
        attr.SetBackgroundColour(wxColour(format.background->red, format.background->green, format.background->blue));
    return attr;
}

namespace {

// Taken from the control's font alone, so underline, strike and colours keep CharFormat's
// defaults. Semibold or heavier counts as bold, and any style other than normal counts as italic.
CharFormat ControlFormat(wxTextCtrl* control) {
    CharFormat format;
    const wxFont font = control->GetFont();
    format.face = font.GetFaceName().utf8_string();
    format.points = font.GetFractionalPointSize();
    format.bold = font.GetWeight() >= wxFONTWEIGHT_SEMIBOLD;
    format.italic = font.GetStyle() != wxFONTSTYLE_NORMAL;
    return format;
}

// Left and any value not listed map to left alignment.
wxTextAttrAlignment ToTextAlignment(RtfAlignment alignment) {
    switch (alignment) {
    case RtfAlignment::Centre:
        return wxTEXT_ALIGNMENT_CENTRE;
    case RtfAlignment::Right:
        return wxTEXT_ALIGNMENT_RIGHT;
    case RtfAlignment::Justify:
        return wxTEXT_ALIGNMENT_JUSTIFIED;
    default:
        return wxTEXT_ALIGNMENT_LEFT;
    }
}

RtfAlignment ToRtfAlignment(RichTextAlignment alignment) {
    switch (alignment) {
    case RichTextAlignment::Centre:
        return RtfAlignment::Centre;
    case RichTextAlignment::Right:
        return RtfAlignment::Right;
    case RichTextAlignment::Justify:
        return RtfAlignment::Justify;
    default:
        return RtfAlignment::Left;
    }
}

// The document's format of a run as the control's format: face from the font table (the document's default font
// when the run names none, the control's face when the table is empty), colours only where the table has one.
CharFormat FromRtf(const RtfDocument& doc, const RtfCharFormat& run, const CharFormat& fallback) {
    // Starts from the fallback, so the face stays the control's when no usable table face is
    // found.
    CharFormat format = fallback;
    int font = run.font;
    // A run font outside the table falls back to the document default. If that is outside too, the
    // fallback face stays.
    if (font < 0 || static_cast<size_t>(font) >= doc.fonts.size())
        font = doc.defaultFont;
    if (font >= 0 && static_cast<size_t>(font) < doc.fonts.size() && !doc.fonts[font].face.empty())
        format.face = doc.fonts[font].face.utf8_string();
    // RTF sizes are in half points; for example, 22 becomes 11.0 points.
    format.points = run.size / 2.0;
    format.bold = run.bold;
    format.italic = run.italic;
    format.underline = run.underline;
    format.strike = run.strike;
    auto colour = [&doc](int index) -> std::optional<RichTextRgb> {
        // Index 0, indexes past the table and automatic entries all mean no colour, leaving the
        // control's colour in place.
        if (index <= 0 || static_cast<size_t>(index) >= doc.colours.size() || doc.colours[index].automatic)
            return std::nullopt;
        const RtfColour& c = doc.colours[index];
        return RichTextRgb{c.red, c.green, c.blue};
    };
    format.colour = colour(run.colour);
    format.background = colour(run.background);
    return format;
}

// Builds the document's font and colour tables while the runs are added.
class DocumentBuilder {
public:
    DocumentBuilder() {
        // Because this entry comes first, real colours get indexes from 1 upward, and Format uses
        // 0 for no colour.
        m_doc.colours.push_back(RtfColour{}); // the automatic entry: the default colour, no highlight
        // Only added paragraphs appear; Finish puts one empty paragraph back when none were added.
        m_doc.paragraphs.clear();
    }

    RtfCharFormat Format(const CharFormat& format) {
        RtfCharFormat rtf;
        rtf.font = Font(format.face);
        // Points are doubled into half points and rounded, never below 1; for example, 10.5
        // becomes 21 and 0 becomes 1.
        rtf.size = std::max(1, static_cast<int>(std::lround(format.points * 2)));
        rtf.bold = format.bold;
        rtf.italic = format.italic;
        rtf.underline = format.underline;
        rtf.strike = format.strike;
        rtf.colour = format.colour ? Colour(*format.colour) : 0;
        rtf.background = format.background ? Colour(*format.background) : 0;
        return rtf;
    }

    void AddParagraph(const RichTextParagraph& paragraph) {
        RtfParagraph p;
        p.alignment = ToRtfAlignment(paragraph.alignment);
        for (const CharFormat& span : paragraph.spans)
            p.runs.push_back({Format(span), wxString::FromUTF8(span.text)});
        // The mark format belongs to the paragraph's end, which can carry a format even with no
        // runs.
        p.markFormat = Format(paragraph.mark);
        m_doc.paragraphs.push_back(std::move(p));
    }

    RtfDocument Finish() {
        if (m_doc.paragraphs.empty())
            m_doc.paragraphs.emplace_back();
        m_doc.Normalise();
        return std::move(m_doc);
    }

private:
    int Font(const std::string& face) {
        // The first use of a face appends it and maps it to its table position; later uses of that
        // face reuse the index.
        auto [it, added] = m_fonts.emplace(face, static_cast<int>(m_doc.fonts.size()));
        if (added) {
            RtfFont font;
            font.face = wxString::FromUTF8(face);
            m_doc.fonts.push_back(font);
        }
        return it->second;
    }

    int Colour(const RichTextRgb& rgb) {
        // Packs the colour into 24 bits, e.g. (255, 128, 0) → 0xFF8000, so equal colours share one
        // table entry.
        const long key = (rgb.red << 16) | (rgb.green << 8) | rgb.blue;
        auto [it, added] = m_colours.emplace(key, static_cast<int>(m_doc.colours.size()));
        if (added) {
            RtfColour colour;
            colour.automatic = false;
            colour.red = rgb.red;
            colour.green = rgb.green;
            colour.blue = rgb.blue;
            m_doc.colours.push_back(colour);
        }
        return it->second;
    }

    RtfDocument m_doc;
    std::map<std::string, int> m_fonts;
    std::map<long, int> m_colours;
};

} // namespace

void SetCharFormats(wxTextCtrl* control, const std::vector<FormatStretch>& stretches, bool fresh) {
    platform::RichText* native = platform::GetRichText();
    // Native formatting is tried first. If there is no native interface or ApplyFormats returns
    // false, each stretch gets a wxTextAttr.
    if (native && native->ApplyFormats(control->GetHandle(), stretches, fresh))
        return;
    for (const FormatStretch& stretch : stretches)
        control->SetStyle(stretch.from, stretch.to, ToTextAttr(stretch.format));
}

std::vector<RichTextParagraph> ReadRichParagraphs(wxTextCtrl* control, long from, long to) {
    if (platform::RichText* reader = platform::GetRichText()) {
        auto paragraphs = reader->ReadParagraphs(control->GetHandle(), from, to);
        // An empty answer from the native reader also falls back to the plain-text path.
        if (!paragraphs.empty())
            return paragraphs;
    }
    // No native reader: the text as it is, in the control's font.
    const CharFormat base = ControlFormat(control);
    // A negative end reads to the last position.
    const wxString text = control->GetRange(from, to < 0 ? control->GetLastPosition() : to);
    std::vector<RichTextParagraph> paragraphs;
    // Each line-feed-separated line becomes a paragraph; empty lines give paragraphs with only a
    // mark format.
    for (const wxString& line : wxSplit(text, '\n', '\0')) {
        RichTextParagraph paragraph;
        paragraph.mark = base;
        if (!line.empty()) {
            paragraph.spans.push_back(base);
            paragraph.spans.back().text = line.utf8_string();
        }
        paragraphs.push_back(std::move(paragraph));
    }
    // An empty range yields no lines, so one empty paragraph in the control's format stands for
    // it.
    if (paragraphs.empty()) {
        paragraphs.emplace_back();
        paragraphs.back().mark = base;
    }
    return paragraphs;
}

CharFormat GetCharFormatAt(wxTextCtrl* control, long position) {
    // Reads the single character [position, position + 1). A paragraph with no spans gives its
    // mark format instead.
    const auto paragraphs = ReadRichParagraphs(control, position, position + 1);
    if (!paragraphs.empty()) {
        const RichTextParagraph& p = paragraphs.front();
        CharFormat format = p.spans.empty() ? p.mark : p.spans.front();
        format.text.clear();
        return format;
    }
    return ControlFormat(control);
}

RichTextAlignment GetParagraphAlignment(wxTextCtrl* control, long position) {
    // The empty range [position, position) is enough to name the paragraph that holds the
    // position.
    const auto paragraphs = ReadRichParagraphs(control, position, position);
    return paragraphs.empty() ? RichTextAlignment::Left : paragraphs.front().alignment;
}

} // namespace qm

void LoadRTF(wxTextCtrl* control, const wxString& rtf) {
    if (!control)
        return;
    qm::RtfDocument doc;
    if (!qm::ReadRtf(rtf, doc))
        doc = qm::RtfDocument::FromPlainText(rtf);

    // Not frozen: a frozen GTK text control hands its view an empty stand-in buffer, and the fonts are set on the
    // view's. The typing style would otherwise be put on the whole new text.
    control->SetDefaultStyle(wxTextAttr());
    // ChangeValue replaces the text without sending a text-changed event.
    control->ChangeValue(doc.GetText());

    // Runs whose font gives no face keep the control's face and take the rest of their format from
    // the run.
    const qm::CharFormat fallback = qm::ControlFormat(control);
    std::vector<qm::FormatStretch> stretches;
    struct Aligned {
        long from, to;
        qm::RtfAlignment alignment;
    };
    std::vector<Aligned> alignments;
    // Counts characters of the text just set; for example, paragraphs "ab" and "c" give stretches
    // [0,2) and [3,4).
    long pos = 0;
    for (const qm::RtfParagraph& paragraph : doc.paragraphs) {
        const long start = pos;
        for (const qm::RtfRun& run : paragraph.runs) {
            const long end = pos + static_cast<long>(run.text.length());
            stretches.push_back({pos, end, qm::FromRtf(doc, run.format, fallback)});
            pos = end;
        }
        // Left is the control's default, so only other alignments are applied.
        if (paragraph.alignment != qm::RtfAlignment::Left)
            alignments.push_back({start, pos, paragraph.alignment});
        ++pos; // the paragraph's line feed
    }
    // Marked fresh because the text was just replaced and carries no formatting yet.
    qm::SetCharFormats(control, stretches, true);
    for (const Aligned& a : alignments) {
        wxTextAttr attr;
        attr.SetAlignment(qm::ToTextAlignment(a.alignment));
        control->SetStyle(a.from, a.to, attr);
    }
    // The caret goes back to the start of the new text.
    control->SetInsertionPoint(0);
}

wxString SaveRTF(wxTextCtrl* control, bool selectionOnly) {
    if (!control)
        return {};
    long from = 0;
    // The whole control reads from 0 to the end (-1). With selectionOnly, GetSelection narrows the
    // range.
    long to = -1;
    if (selectionOnly)
        control->GetSelection(&from, &to);
    qm::DocumentBuilder builder;
    // An empty selection adds nothing, so Finish yields a document with one empty paragraph.
    if (!selectionOnly || from != to)
        for (const auto& paragraph : qm::ReadRichParagraphs(control, from, to))
            builder.AddParagraph(paragraph);
    // WriteRtf's output is read as UTF-8 into the returned wxString.
    return wxString::FromUTF8(qm::WriteRtf(builder.Finish()));
}
