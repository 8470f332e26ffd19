// RTF in and out of a rich wxTextCtrl. GTK's text view has no RTF of its own: our reader and writer carry the
// document, the control's styles carry the formatting.
#pragma once

#include "platform/api/RichText.h"

#include <wx/string.h>
#include <wx/textctrl.h>

#include <vector>

// Replaces the whole content of a rich text control (shown or hidden) with the RTF; a text that is not RTF is shown
// as it is.
void LoadRTF(wxTextCtrl* control, const wxString& rtf);
// The control's content, or only its selection (an empty document for an empty one), as RTF.
wxString SaveRTF(wxTextCtrl* control, bool selectionOnly);

namespace qm {
using CharFormat = platform::RichTextSpan; // its text is not used

// The style that gives a stretch of text this format: the whole font always (so neighbouring attributes are kept),
// the colours only where set.
wxTextAttr ToTextAttr(const CharFormat& format);

// Gives each stretch of characters its format: the whole font (fractional sizes kept where the toolkit allows), and
// the colours where the format has them (colours already there stay otherwise). `fresh`: the text has no formatting
// yet (just loaded).
using FormatStretch = platform::RichText::Stretch;
void SetCharFormats(wxTextCtrl* control, const std::vector<FormatStretch>& stretches, bool fresh = false);

// The paragraphs of [from, to) as the control holds them (to = -1: to the end). Without a native reader, the text
// in the control's font.
std::vector<platform::RichTextParagraph> ReadRichParagraphs(wxTextCtrl* control, long from, long to);

// The format of the character at `position` (the control's own format past the end).
CharFormat GetCharFormatAt(wxTextCtrl* control, long position);
// The alignment of the paragraph holding `position`.
platform::RichTextAlignment GetParagraphAlignment(wxTextCtrl* control, long position);
} // namespace qm
