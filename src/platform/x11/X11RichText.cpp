// The formatting of a GtkTextView, read from its tags. wx gives every format its own tag ("WXFONT ...",
// "WXFORECOLOR ...", "WXALIGNMENT ..."); the tags present at a position are combined by priority, as GTK draws them.
#include "platform/api/RichText.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace qm::platform {
namespace {

// The tag wx's automatic link detection puts on web addresses: a way of showing them, not formatting.
constexpr const char* kAutoUrlTag = "wxUrl";

// Accepts the text view itself or a bin container whose child is one, since the control handed in
// may be either. Any other widget, or null, gives nullptr; ReadParagraphs then returns no
// paragraphs and ApplyFormats returns false.
GtkTextView* FindTextView(NativeWidget control) {
    auto* widget = static_cast<GtkWidget*>(control);
    if (!widget)
        return nullptr;
    if (GTK_IS_TEXT_VIEW(widget))
        return GTK_TEXT_VIEW(widget);
    if (GTK_IS_BIN(widget)) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
        if (child && GTK_IS_TEXT_VIEW(child))
            return GTK_TEXT_VIEW(child);
    }
    return nullptr;
}

RichTextRgb ToRgb(const GdkRGBA& rgba) {
    // Each channel is clamped to 0..1, scaled to 255 and rounded: 0.5 gives 127.5, rounded to 128,
    // and an out-of-range 1.2 becomes 255.
    auto channel = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return {channel(rgba.red), channel(rgba.green), channel(rgba.blue)};
}

// A span's formatting plus the paragraph alignment, which GTK keeps in the same tags. The span is
// used for a run of text, the alignment only for a paragraph's first character.
struct Format {
    RichTextSpan span; // text unused
    RichTextAlignment alignment = RichTextAlignment::Left;
};

// GTK_JUSTIFY_LEFT and any value not listed map to Left.
RichTextAlignment ToAlignment(GtkJustification justification) {
    switch (justification) {
    case GTK_JUSTIFY_CENTER:
        return RichTextAlignment::Centre;
    case GTK_JUSTIFY_RIGHT:
        return RichTextAlignment::Right;
    case GTK_JUSTIFY_FILL:
        return RichTextAlignment::Justify;
    default:
        return RichTextAlignment::Left;
    }
}

// Reads one of a tag's boolean "...-set" properties, which tell whether the tag gives that
// attribute at all. FormatAt only takes a value whose flag is set, so an unset one keeps the value
// from lower tags or the base.
bool IsSet(GtkTextTag* tag, const char* property) {
    gboolean set = FALSE;
    g_object_get(tag, property, &set, nullptr);
    return set;
}

// The format the view shows where no tag says otherwise.
Format BaseFormat(GtkTextView* view) {
    Format format;
    PangoContext* context = gtk_widget_get_pango_context(GTK_WIDGET(view));
    if (const PangoFontDescription* font = context ? pango_context_get_font_description(context) : nullptr) {
        if (const char* family = pango_font_description_get_family(font))
            format.span.face = family;
        // Pango sizes are in units of PANGO_SCALE, so 10240 / 1024 gives 10 points. An absolute
        // size is in device units and is scaled by 72/96, so 16 becomes 12 points.
        double size = pango_font_description_get_size(font) / static_cast<double>(PANGO_SCALE);
        if (pango_font_description_get_size_is_absolute(font))
            size = size * 72.0 / 96.0;
        format.span.points = size;
        // Bold means semibold or heavier, and any style but normal counts as italic. FormatAt uses
        // the same thresholds for tags.
        format.span.bold = pango_font_description_get_weight(font) >= PANGO_WEIGHT_SEMIBOLD;
        format.span.italic = pango_font_description_get_style(font) != PANGO_STYLE_NORMAL;
    }
    format.alignment = ToAlignment(gtk_text_view_get_justification(view));
    return format;
}

// Starts from the base and lets each tag overwrite only the attributes it sets. The list comes
// lowest priority first, so the highest-priority tag is applied last and wins.
Format FormatAt(const Format& base, const GtkTextIter* iter) {
    Format format = base;
    GSList* tags = gtk_text_iter_get_tags(iter); // lowest priority first
    for (GSList* item = tags; item; item = item->next) {
        auto* tag = GTK_TEXT_TAG(item->data);
        gchar* name = nullptr;
        // String and boxed properties come back as copies, so each one is freed after use. The
        // link tag is skipped so a web address reads as text in its surrounding format.
        g_object_get(tag, "name", &name, nullptr);
        const bool skip = name && std::strcmp(name, kAutoUrlTag) == 0;
        g_free(name);
        if (skip)
            continue;
        if (IsSet(tag, "family-set")) {
            gchar* family = nullptr;
            g_object_get(tag, "family", &family, nullptr);
            if (family)
                format.span.face = family;
            g_free(family);
        }
        if (IsSet(tag, "size-set")) {
            gdouble points = 0;
            g_object_get(tag, "size-points", &points, nullptr);
            // A size of zero or less is ignored, keeping the size from lower tags or the base.
            if (points > 0)
                format.span.points = points;
        }
        if (IsSet(tag, "weight-set")) {
            gint weight = PANGO_WEIGHT_NORMAL;
            g_object_get(tag, "weight", &weight, nullptr);
            format.span.bold = weight >= PANGO_WEIGHT_SEMIBOLD;
        }
        if (IsSet(tag, "style-set")) {
            PangoStyle style = PANGO_STYLE_NORMAL;
            g_object_get(tag, "style", &style, nullptr);
            format.span.italic = style != PANGO_STYLE_NORMAL;
        }
        if (IsSet(tag, "underline-set")) {
            PangoUnderline underline = PANGO_UNDERLINE_NONE;
            g_object_get(tag, "underline", &underline, nullptr);
            format.span.underline = underline != PANGO_UNDERLINE_NONE;
        }
        if (IsSet(tag, "strikethrough-set")) {
            gboolean strike = FALSE;
            g_object_get(tag, "strikethrough", &strike, nullptr);
            format.span.strike = strike;
        }
        if (IsSet(tag, "foreground-set")) {
            GdkRGBA* rgba = nullptr;
            g_object_get(tag, "foreground-rgba", &rgba, nullptr);
            if (rgba)
                format.span.colour = ToRgb(*rgba);
            gdk_rgba_free(rgba);
        }
        if (IsSet(tag, "background-set")) {
            GdkRGBA* rgba = nullptr;
            g_object_get(tag, "background-rgba", &rgba, nullptr);
            if (rgba)
                format.span.background = ToRgb(*rgba);
            gdk_rgba_free(rgba);
        }
        if (IsSet(tag, "justification-set")) {
            GtkJustification justification = GTK_JUSTIFY_LEFT;
            g_object_get(tag, "justification", &justification, nullptr);
            format.alignment = ToAlignment(justification);
        }
    }
    // Only the list is freed; the tags belong to the buffer's tag table.
    g_slist_free(tags);
    return format;
}

// Compares every field but text, so ReadParagraphs can join neighbouring runs of equal format into
// one span. Sizes are doubles compared exactly.
bool SameFormat(const RichTextSpan& a, const RichTextSpan& b) {
    return a.face == b.face && a.points == b.points && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && a.strike == b.strike && a.colour == b.colour && a.background == b.background;
}

class X11RichText : public RichText {
public:
    std::vector<RichTextParagraph> ReadParagraphs(NativeWidget control, long from, long to) override;
    bool ApplyFormats(NativeWidget control, const std::vector<Stretch>& stretches, bool fresh) override;
};

// Tags are named and made as wx names and makes its own, so that wx's later changes replace ours: it removes every
// tag whose name starts with "WXFONT" before it sets a font, and likewise for the colours, and it reuses a tag of
// the name it wants.
constexpr const char* kFontPrefix = "WXFONT";
constexpr const char* kForegroundPrefix = "WXFORECOLOR";
constexpr const char* kBackgroundPrefix = "WXBACKCOLOR";

// A null name, as an anonymous tag has, never matches.
bool HasPrefix(const char* name, const char* prefix) {
    return name && std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// The buffer's formatting tags by kind, gathered once for a batch.
struct FormatTags {
    // Filled before the first stretch when the call is not fresh. FindOrCreateTag extends it with
    // each tag it makes, so a later stretch also removes tags an earlier stretch added.
    std::vector<GtkTextTag*> fonts;
    std::vector<GtkTextTag*> foregrounds;
    std::vector<GtkTextTag*> backgrounds;
};

void CollectFormatTag(GtkTextTag* tag, gpointer data) {
    auto* tags = static_cast<FormatTags*>(data);
    gchar* name = nullptr;
    g_object_get(tag, "name", &name, nullptr);
    // WXFONTUNDERLINE and WXFONTSTRIKETHROUGH also start with WXFONT, so they are gathered as
    // fonts and removed with them. WXFORECOLOR differs from WXFONT at its fifth letter and does
    // not match.
    if (HasPrefix(name, kFontPrefix))
        tags->fonts.push_back(tag);
    else if (HasPrefix(name, kForegroundPrefix))
        tags->foregrounds.push_back(tag);
    else if (HasPrefix(name, kBackgroundPrefix))
        tags->backgrounds.push_back(tag);
    g_free(name);
}

// Returns the table's tag of that name unchanged when one exists, ignoring the property/value
// pairs; the names used here are built from those settings. Otherwise it makes the tag, sets the
// null-terminated pairs from the variadic list and adds it to the table.
GtkTextTag* FindOrCreateTag(GtkTextBuffer* buffer, const std::string& name, std::vector<GtkTextTag*>* known,
                            const char* property, ...) {
    GtkTextTagTable* table = gtk_text_buffer_get_tag_table(buffer);
    if (GtkTextTag* tag = gtk_text_tag_table_lookup(table, name.c_str()))
        return tag;
    GtkTextTag* tag = gtk_text_tag_new(name.c_str());
    va_list args;
    va_start(args, property);
    g_object_set_valist(G_OBJECT(tag), property, args);
    va_end(args);
    gtk_text_tag_table_add(table, tag);
    // The table holds its own reference once the tag is added, so dropping ours leaves the tag
    // alive while it stays in the table.
    g_object_unref(tag);
    if (known)
        known->push_back(tag);
    return tag;
}

// Example: WXFORECOLOR with red 255, green 0 and blue 128 gives "WXFORECOLOR 65535 0 32896".
std::string ColourTagName(const char* prefix, const RichTextRgb& rgb) {
    // wx names its colour tags by 16-bit channels.
    return std::string(prefix) + " " + std::to_string(rgb.red * 257) + " " + std::to_string(rgb.green * 257) + " " +
           std::to_string(rgb.blue * 257);
}

// The inverse of ToRgb up to rounding, fully opaque.
GdkRGBA ToRgba(const RichTextRgb& rgb) {
    return {rgb.red / 255.0, rgb.green / 255.0, rgb.blue / 255.0, 1.0};
}

void RemoveTags(GtkTextBuffer* buffer, const std::vector<GtkTextTag*>& tags, const GtkTextIter* start,
                const GtkTextIter* end) {
    for (GtkTextTag* tag : tags)
        gtk_text_buffer_remove_tag(buffer, tag, start, end);
}

// Stretches are applied in order. When not fresh, each removes the font-kind tags gathered so far,
// so where stretches overlap the later font replaces the earlier one. When fresh, nothing is
// gathered or removed, and any tags already in the buffer stay under the new ones.
bool X11RichText::ApplyFormats(NativeWidget control, const std::vector<Stretch>& stretches, bool fresh) {
    GtkTextView* view = FindTextView(control);
    if (!view)
        return false;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    FormatTags tags;
    if (!fresh)
        gtk_text_tag_table_foreach(gtk_text_buffer_get_tag_table(buffer), CollectFormatTag, &tags);
    const long count = gtk_text_buffer_get_char_count(buffer);

    for (const Stretch& stretch : stretches) {
        // Offsets are clamped into the buffer. With 10 characters, {-5, 3} becomes 0..3 and {8,
        // 20} becomes 8..10. {12, 15} collapses to 10..10 and is skipped.
        const long from = std::clamp(stretch.from, 0L, count);
        const long to = std::clamp(stretch.to, from, count);
        if (from == to)
            continue;
        GtkTextIter start;
        GtkTextIter end;
        gtk_text_buffer_get_iter_at_offset(buffer, &start, static_cast<gint>(from));
        gtk_text_buffer_get_iter_at_offset(buffer, &end, static_cast<gint>(to));
        const RichTextSpan& format = stretch.format;

        // Removing every gathered font-kind tag first, underline and strike included, lets a
        // stretch without those attributes clear them.
        if (!fresh)
            RemoveTags(buffer, tags.fonts, &start, &end);
        // Family and size go in only when given. Weight and style are always set, so every stretch
        // states bold and italic explicitly.
        PangoFontDescription* font = pango_font_description_new();
        if (!format.face.empty())
            pango_font_description_set_family(font, format.face.c_str());
        if (format.points > 0)
            pango_font_description_set_size(font, static_cast<gint>(std::lround(format.points * PANGO_SCALE)));
        pango_font_description_set_weight(font, format.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(font, format.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        gchar* description = pango_font_description_to_string(font);
        // The tag is named by the description's text, so stretches with the same font share one
        // tag.
        const std::string name = std::string(kFontPrefix) + " " + description;
        g_free(description);
        gtk_text_buffer_apply_tag(buffer, FindOrCreateTag(buffer, name, &tags.fonts, "font-desc", font, nullptr),
                                  &start, &end);
        pango_font_description_free(font);
        if (format.underline)
            gtk_text_buffer_apply_tag(buffer,
                                      FindOrCreateTag(buffer, "WXFONTUNDERLINE", &tags.fonts, "underline-set", TRUE,
                                                      "underline", PANGO_UNDERLINE_SINGLE, nullptr),
                                      &start, &end);
        if (format.strike)
            gtk_text_buffer_apply_tag(buffer,
                                      FindOrCreateTag(buffer, "WXFONTSTRIKETHROUGH", &tags.fonts, "strikethrough-set",
                                                      TRUE, "strikethrough", TRUE, nullptr),
                                      &start, &end);

        // Colours are changed only when the stretch gives one; otherwise the colour tags already
        // there stay.
        if (format.colour) {
            if (!fresh)
                RemoveTags(buffer, tags.foregrounds, &start, &end);
            const GdkRGBA rgba = ToRgba(*format.colour);
            gtk_text_buffer_apply_tag(buffer,
                                      FindOrCreateTag(buffer, ColourTagName(kForegroundPrefix, *format.colour),
                                                      &tags.foregrounds, "foreground-rgba", &rgba, nullptr),
                                      &start, &end);
        }
        if (format.background) {
            if (!fresh)
                RemoveTags(buffer, tags.backgrounds, &start, &end);
            const GdkRGBA rgba = ToRgba(*format.background);
            gtk_text_buffer_apply_tag(buffer,
                                      FindOrCreateTag(buffer, ColourTagName(kBackgroundPrefix, *format.background),
                                                      &tags.backgrounds, "background-rgba", &rgba, nullptr),
                                      &start, &end);
        }
    }
    return true;
}

// Splits the range into runs between tag toggles, gives each run one format, and cuts runs at line
// feeds into paragraphs. Once a text view is found, the result holds at least one paragraph.
std::vector<RichTextParagraph> X11RichText::ReadParagraphs(NativeWidget control, long from, long to) {
    std::vector<RichTextParagraph> paragraphs;
    GtkTextView* view = FindTextView(control);
    if (!view)
        return paragraphs;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    const long count = gtk_text_buffer_get_char_count(buffer);
    // A negative or too-large end means the buffer's end, and the start is clamped into 0..to.
    // With 20 characters, from 25 and to -1 give the empty range 20..20, read as one paragraph
    // without spans.
    if (to < 0 || to > count)
        to = count;
    from = std::clamp(from, 0L, to);

    const Format base = BaseFormat(view);
    auto formatAtOffset = [&](long offset) {
        GtkTextIter iter;
        gtk_text_buffer_get_iter_at_offset(buffer, &iter, static_cast<gint>(offset));
        return FormatAt(base, &iter);
    };
    // A paragraph's alignment is that of its first character, as the view lays it out.
    auto startParagraph = [&](long offset) {
        GtkTextIter iter;
        gtk_text_buffer_get_iter_at_offset(buffer, &iter, static_cast<gint>(offset));
        // Moving to line offset 0 reaches the line's first character even when the offset lies
        // mid-line.
        gtk_text_iter_set_line_offset(&iter, 0);
        RichTextParagraph paragraph;
        paragraph.alignment = FormatAt(base, &iter).alignment;
        paragraphs.push_back(std::move(paragraph));
    };
    // A run with the same format as the last span extends it. Otherwise the format is copied as a
    // new span and its text is emptied.
    auto append = [&](const RichTextSpan& format, const char* text, size_t length) {
        if (length == 0)
            return;
        auto& spans = paragraphs.back().spans;
        if (spans.empty() || !SameFormat(spans.back(), format)) {
            spans.push_back(format);
            spans.back().text.clear();
        }
        spans.back().text.append(text, length);
    };

    startParagraph(from);
    long pos = from;
    while (pos < to) {
        GtkTextIter start;
        GtkTextIter end;
        gtk_text_buffer_get_iter_at_offset(buffer, &start, static_cast<gint>(pos));
        end = start;
        // Tags stay the same up to the next toggle of any tag, so one FormatAt at the run's start
        // serves the whole run. Without a further toggle the run goes to `to`. Clamping to
        // pos+1..to makes each pass advance by at least one character and never pass `to`.
        long next = gtk_text_iter_forward_to_tag_toggle(&end, nullptr) ? gtk_text_iter_get_offset(&end) : to;
        next = std::clamp(next, pos + 1, to);
        gtk_text_buffer_get_iter_at_offset(buffer, &end, static_cast<gint>(next));

        const Format format = FormatAt(base, &start);
        // Includes hidden characters, so character counts in the slice match buffer offsets.
        gchar* slice = gtk_text_buffer_get_slice(buffer, &start, &end, TRUE);
        const char* text = slice;
        long offset = pos;
        // Line feeds end paragraphs; the format of a paragraph's end is that of its line feed.
        for (;;) {
            const char* lf = std::strchr(text, '\n');
            if (!lf) {
                append(format.span, text, std::strlen(text));
                break;
            }
            append(format.span, text, static_cast<size_t>(lf - text));
            // Offsets count characters, not bytes. For a slice of "ab", a line feed and "cd"
            // starting at 10, "ab" is appended, the next paragraph starts at 10 + 2 + 1 = 13, and
            // "cd" goes into it.
            offset += g_utf8_strlen(text, lf - text) + 1;
            paragraphs.back().mark = format.span;
            paragraphs.back().mark.text.clear();
            startParagraph(offset);
            text = lf + 1;
        }
        g_free(slice);
        pos = next;
    }
    // The last paragraph has no line feed in range to end it, so its mark comes from the character
    // at `to`.
    paragraphs.back().mark = formatAtOffset(to).span;
    paragraphs.back().mark.text.clear();
    return paragraphs;
}

} // namespace

// A single instance, made on first call.
RichText* GetRichText() {
    static X11RichText richText;
    return &richText;
}

} // namespace qm::platform
