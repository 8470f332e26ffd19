/*
 * Builds the clipboard content of each snippet kind and pastes it. Text snippets expand macros in
 * a plain buffer; RTF snippets load into an RtfTextBuffer, expand macros there, and carry both the
 * text and the edited RTF. Clip snippets hand out their stored content unchanged. Macro expansion,
 * clipboard writing and the paste keystroke all go through the process-wide SnippetActions, and an
 * empty entry skips its step or makes it fail. Pasting puts the content on the clipboard before
 * the keystroke is sent.
 */
#include "core/snippets/SNDataBase.h"

#include "core/LiveOptions.h"
#include "core/clip/MCContentData.h"
#include "core/clip/MCContentDataBase.h"
#include "core/clip/MyClipboardBase.h"
#include "core/clip/StandardClipboardFormats.h"
#include "core/macros/SnippetMacros.h"
#include "core/rtf/RtfTextBuffer.h"
#include "core/rtf/TextBuffer.h"

#include <wx/log.h>

namespace {

// The text as a rich-edit control hands it out, with the CR LF line ends of the clipboard.
wxString WithClipboardLineEnds(wxString text) {
    // Normalising first keeps existing CR LF pairs from becoming CR CR LF. "a\r\nb\nc" becomes
    // "a\nb\nc", then "a\r\nb\r\nc". A lone CR is left as it is.
    text.Replace("\r\n", "\n");
    text.Replace("\n", "\r\n");
    return text;
}

void ExpandMacros(qm::TextBuffer& buffer) {
    if (const auto& expand = qm::GetSnippetActions().ExpandMacros)
        expand(buffer);
}

// Returns true as soon as the action has been called; the keystroke's own outcome is not checked
// here.
bool PasteWithDelays() {
    if (const auto& paste = qm::GetSnippetActions().PasteWithDelays) {
        paste();
        return true;
    }
    wxLogError("No paste keystroke available");
    return false;
}

// Opens the clipboard, puts the content on it and closes it; false when any step fails.
bool PutOnClipboard(const std::shared_ptr<MCContentDataBase>& content, bool addMarker) {
    MyClipboardBase clipboard;
    if (!clipboard.Open())
        return false;
    const bool put = content->PutToClipboard(clipboard, addMarker);
    // Close is called even when the put failed, so the clipboard is not left open; either failure
    // gives false.
    return clipboard.Close() && put;
}

} // namespace

// The base type has no content: its members log an error and fail, and the empty pointer makes
// PutContentToClipboard return false.
bool SNDataBase::Paste() {
    wxLogError("SNDataBase !!!");
    return false;
}

bool SNDataBase::CopyToCB() {
    wxLogError("SNDataBase !!!");
    return false;
}

std::shared_ptr<MCContentDataBase> SNDataBase::GetMCContentDataBase() {
    wxLogError("SNDataBase !!!");
    return {};
}

bool SNDataBase::PutContentToClipboard(bool addMarker) {
    std::shared_ptr<MCContentDataBase> content = GetMCContentDataBase();
    if (!content)
        return false;
    // A missing PutToClipboard action also gives false.
    const auto& put = qm::GetSnippetActions().PutToClipboard;
    return put && put(content, addMarker);
}

bool SNDataText::Paste() {
    // Sending the keystroke after a failed write would paste whatever the clipboard held before.
    return PutContentToClipboard(qm::GetLiveOptions().AddClipboardViewerIgnoreFormatWhenPasting) && PasteWithDelays();
}

bool SNDataText::CopyToCB() {
    return PutContentToClipboard(qm::GetLiveOptions().AddClipboardViewerIgnoreFormatWhenCopying);
}

std::shared_ptr<MCContentDataBase> SNDataText::GetMCContentDataBase() {
    qm::PlainTextBuffer buffer(data);
    ExpandMacros(buffer);
    return MakeTextContent(WithClipboardLineEnds(buffer.GetText()));
}

bool SNDataRTF::Paste() {
    // CopyToCB here uses the pasting option, so Paste puts the same content that CopyToCB does.
    return CopyToCB() && PasteWithDelays();
}

bool SNDataRTF::CopyToCB() {
    return PutContentToClipboard(qm::GetLiveOptions().AddClipboardViewerIgnoreFormatWhenPasting);
}

std::shared_ptr<MCContentDataBase> SNDataRTF::GetMCContentDataBase() {
    qm::RtfTextBuffer buffer;
    // The result is ignored: data that is not RTF becomes a plain-text document, which still has
    // text and RTF to put.
    buffer.LoadRtf(data);
    ExpandMacros(buffer);
    // Both formats come from the same buffer after expansion, so the text and the RTF show the
    // same expanded content.
    std::shared_ptr<MCContentDataBase> content = MakeTextContent(WithClipboardLineEnds(buffer.GetText()));
    // The buffer gives 7-bit RTF (characters beyond ASCII as \u escapes), which is what the format holds; no
    // terminating NUL.
    const std::string rtf = buffer.SaveRtf();
    auto format = std::make_shared<MCFormatData>();
    format->id = GetFormatIdByName("Rich Text Format");
    format->name = "Rich Text Format";
    format->data.AppendData(rtf.data(), rtf.size());
    content->AddFormat(format);
    return content;
}

// Clip content starts empty but non-null, so PutContentToClipboard goes ahead for a new clip.
SNDataClip::SNDataClip() : SNDataBase(SNT_CLIP), content(std::make_shared<MCContentDataBase>()) {}

bool SNDataClip::Paste() {
    return PutContentToClipboard(qm::GetLiveOptions().AddClipboardViewerIgnoreFormatWhenPasting) && PasteWithDelays();
}

bool SNDataClip::CopyToCB() {
    return PutContentToClipboard(qm::GetLiveOptions().AddClipboardViewerIgnoreFormatWhenCopying);
}

std::shared_ptr<MCContentDataBase> SNDataClip::GetMCContentDataBase() {
    return content;
}

std::shared_ptr<SNDataBase> CreateSnippetItem(std::int32_t type) {
    switch (type) {
    case SNT_FOLDER:
        return std::make_shared<SNDataFolder>();
    case SNT_RTF:
        return std::make_shared<SNDataRTF>();
    case SNT_TEXT:
        return std::make_shared<SNDataText>();
    case SNT_CLIP:
        return std::make_shared<SNDataClip>();
    // An unknown type gets a base object, whose paste and copy log an error and fail.
    default:
        return std::make_shared<SNDataBase>(type);
    }
}

namespace qm {

SnippetActions::SnippetActions()
    : ExpandMacros([](TextBuffer& buffer) { ExpandSnippetMacros(buffer); }), PutToClipboard(PutOnClipboard) {}

SnippetActions& GetSnippetActions() {
    // Created on first use, with one instance per process. Callers get a reference, so replacing
    // an entry changes what every later snippet call uses.
    static SnippetActions actions;
    return actions;
}

} // namespace qm
