/*
 * Keeps text as paragraphs of formatted runs and addresses it by flat positions, in which each
 * break between paragraphs counts as one character, the '\n' that GetText writes. Locate turns a
 * flat position into a paragraph and offset, and SplitAt turns that offset into a run boundary.
 * Replace builds on both to delete a range and insert text, with line breaks in the text becoming
 * new paragraphs. NormaliseParagraph then drops empty runs and merges neighbours. The constructor
 * and Normalise keep at least one paragraph, which every position method relies on.
 */
#include "core/rtf/RtfDocument.h"

#include <algorithm>

namespace qm {

namespace {

// Splits a value at CR LF, CR and LF.
std::vector<wxString> SplitLines(const wxString& text) {
    // Starts with one empty line, so an empty value gives one line and "a\n" gives two: "a" and
    // "".
    std::vector<wxString> lines(1);
    for (size_t i = 0; i < text.length(); ++i) {
        wxUniChar c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF is one break, so "a\r\nb" gives two lines, not three.
            if (c == '\r' && i + 1 < text.length() && text[i + 1] == '\n') {
                ++i;
            }
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

} // namespace

// One empty paragraph, so that Locate, GetFormatAt and Replace always have a paragraph to index;
// its length is 0.
RtfDocument::RtfDocument() : paragraphs(1) {}

RtfDocument RtfDocument::FromPlainText(const wxString& text) {
    RtfDocument doc;
    doc.Replace(0, 0, text);
    return doc;
}

long RtfDocument::ParagraphLength(const RtfParagraph& p) {
    long length = 0;
    for (const auto& run : p.runs) {
        length += static_cast<long>(run.text.length());
    }
    return length;
}

wxString RtfDocument::GetText() const {
    wxString text;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) {
            text += '\n';
        }
        for (const auto& run : paragraphs[i].runs) {
            text += run.text;
        }
    }
    return text;
}

long RtfDocument::GetLength() const {
    // Counts one per break, so positions match indices into GetText: paragraphs "ab" and "c" give
    // 1 + 2 + 1 = 4.
    long length = static_cast<long>(paragraphs.size()) - 1;
    for (const auto& p : paragraphs) {
        length += ParagraphLength(p);
    }
    return length;
}

RtfDocument::Position RtfDocument::Locate(long pos) const {
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        long length = ParagraphLength(paragraphs[i]);
        // A position equal to the length is the paragraph's end, before its break. With "ab" and
        // "c", 2 gives {0, 2} and 3 gives {1, 0}.
        if (pos <= length) {
            return {i, std::max(pos, 0L)};
        }
        pos -= length + 1;
    }
    // Positions beyond the text clamp to the end of the last paragraph.
    return {paragraphs.size() - 1, ParagraphLength(paragraphs.back())};
}

RtfCharFormat RtfDocument::GetFormatAt(long pos) const {
    Position at = Locate(pos);
    const RtfParagraph& p = paragraphs[at.paragraph];
    long offset = at.offset;
    for (const auto& run : p.runs) {
        long length = static_cast<long>(run.text.length());
        if (offset < length) {
            return run.format;
        }
        offset -= length;
    }
    // The end of a paragraph has no run character, so the paragraph mark's format answers.
    return p.markFormat;
}

// Returns the index of the first run that starts at offset, cutting a run in two when the offset
// falls inside it. An offset at or past the end gives runs.size().
size_t RtfDocument::SplitAt(RtfParagraph& p, long offset) {
    for (size_t i = 0; i < p.runs.size(); ++i) {
        long length = static_cast<long>(p.runs[i].text.length());
        if (offset == 0) {
            return i;
        }
        if (offset < length) {
            RtfRun tail{p.runs[i].format, p.runs[i].text.Mid(offset)};
            p.runs[i].text.Truncate(offset);
            p.runs.insert(p.runs.begin() + static_cast<long>(i) + 1, std::move(tail));
            return i + 1;
        }
        offset -= length;
    }
    return p.runs.size();
}

void RtfDocument::Replace(long from, long to, const wxString& value) {
    const long length = GetLength();
    from = std::clamp(from, 0L, length);
    to = std::clamp(to, from, length);

    RtfCharFormat format;
    // A deletion takes the format of its first deleted character. An insertion takes the format of
    // the character before it, or of the one at from at a paragraph start.
    if (from < to) {
        format = GetFormatAt(from);
    } else {
        Position at = Locate(from);
        format = GetFormatAt(at.offset > 0 ? from - 1 : from);
    }

    Position a = Locate(from);
    if (from < to) {
        Position b = Locate(to);
        RtfParagraph& first = paragraphs[a.paragraph];
        if (a.paragraph == b.paragraph) {
            // Split at the start first: a split at the end then lies behind it and shifts nothing before it.
            size_t ia = SplitAt(first, a.offset);
            size_t ib = SplitAt(first, b.offset);
            first.runs.erase(first.runs.begin() + static_cast<long>(ia), first.runs.begin() + static_cast<long>(ib));
        } else {
            // The deleted paragraph marks go; the merged paragraph keeps the last one, as a rich-text control does.
            RtfParagraph& last = paragraphs[b.paragraph];
            size_t ib = SplitAt(last, b.offset);
            // Only the runs of first before a and those of last from b on survive the merge.
            size_t ia = SplitAt(first, a.offset);
            first.runs.resize(ia);
            first.runs.insert(first.runs.end(), std::make_move_iterator(last.runs.begin() + static_cast<long>(ib)),
                              std::make_move_iterator(last.runs.end()));
            first.alignment = last.alignment;
            first.markFormat = last.markFormat;
            paragraphs.erase(paragraphs.begin() + static_cast<long>(a.paragraph) + 1,
                             paragraphs.begin() + static_cast<long>(b.paragraph) + 1);
        }
    }

    std::vector<wxString> lines = SplitLines(value);
    RtfParagraph& target = paragraphs[a.paragraph];
    size_t index = SplitAt(target, a.offset);
    if (lines.size() == 1) {
        if (!lines[0].empty()) {
            target.runs.insert(target.runs.begin() + static_cast<long>(index), RtfRun{format, lines[0]});
        }
    } else {
        // The runs after the insertion point move behind the last inserted line. The target takes
        // the inserted format as its mark, and its old mark goes with the tail, so the original
        // break still follows the original text.
        std::vector<RtfRun> tail(std::make_move_iterator(target.runs.begin() + static_cast<long>(index)),
                                 std::make_move_iterator(target.runs.end()));
        target.runs.resize(index);
        target.runs.push_back(RtfRun{format, lines[0]});
        RtfCharFormat lastMark = target.markFormat;
        target.markFormat = format;
        std::vector<RtfParagraph> added;
        for (size_t i = 1; i < lines.size(); ++i) {
            RtfParagraph p;
            p.alignment = target.alignment;
            p.runs.push_back(RtfRun{format, lines[i]});
            p.markFormat = format;
            added.push_back(std::move(p));
        }
        added.back().runs.insert(added.back().runs.end(), std::make_move_iterator(tail.begin()),
                                 std::make_move_iterator(tail.end()));
        added.back().markFormat = lastMark;
        NormaliseParagraph(target);
        for (auto& p : added) {
            NormaliseParagraph(p);
        }
        paragraphs.insert(paragraphs.begin() + static_cast<long>(a.paragraph) + 1,
                          std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
        // Every touched paragraph is normalised in this branch already.
        return;
    }
    NormaliseParagraph(paragraphs[a.paragraph]);
}

// Equal formats are found with RtfCharFormat's ==, so runs "a" and "b" of one format become "ab".
void RtfDocument::NormaliseParagraph(RtfParagraph& p) {
    std::vector<RtfRun> runs;
    runs.reserve(p.runs.size());
    for (auto& run : p.runs) {
        if (run.text.empty()) {
            continue;
        }
        if (!runs.empty() && runs.back().format == run.format) {
            runs.back().text += run.text;
        } else {
            runs.push_back(std::move(run));
        }
    }
    p.runs = std::move(runs);
}

void RtfDocument::Normalise() {
    // Restores the one-paragraph minimum for a document emptied from outside.
    if (paragraphs.empty()) {
        paragraphs.emplace_back();
    }
    for (auto& p : paragraphs) {
        NormaliseParagraph(p);
    }
}

} // namespace qm
