// Snippet macros: "{{NAME argument}}" in the text of a snippet, replaced by their values each time its content is
// produced. Seven macros, names matched without regard to case: Remark, ClipText, EnvVar, Random, ExTime, Date,
// Time. The expander edits a TextBuffer in place, so a rich-text snippet keeps its formatting.
#pragma once

#include "core/rtf/TextBuffer.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>
#include <optional>

class MyDataProvider;

namespace qm {

// What the macros read from the rest of the program. Every member has a working default; tests and the
// application replace them.
struct MacroContext {
    MacroContext();

    // The clipboard's Unicode text ({{CLIPTEXT}}); by default the reader installed with SetMacroClipboardReader,
    // else GetClipboardText.
    std::function<wxString()> ClipboardText;
    // The text of the history clip at an offset from the newest (0 is the newest) and of the clip with an id;
    // empty when there is no such clip. By default the readers installed with SetMacroHistoryReaders.
    std::function<wxString(int offset)> HistoryTextAtOffset;
    std::function<wxString(int id)> HistoryTextById;
    // An environment variable of the process; nothing when it is not set.
    std::function<std::optional<wxString>(const wxString& name)> EnvironmentVariable;
    // A pseudo-random integer from 0 to 32767 (other values are folded into that range).
    std::function<int()> Random;
    // The local time at which an expansion starts; cut to whole seconds.
    std::function<wxDateTime()> Now;
    // The locale name of the date macros; by default the live option LocateForExTime.
    std::function<wxString()> LocaleName;
};

// Installs another clipboard reader for the default context (none: GetClipboardText).
void SetMacroClipboardReader(std::function<wxString()> reader);
// Installs the history readers of the default context (the application wires the history tab's provider here).
void SetMacroHistoryReaders(std::function<wxString(int offset)> atOffset, std::function<wxString(int id)> byId);

// Installs history readers over the history provider that the function gives at the time of each read (none when
// there is no history tab): the text of a clip is its CF_UNICODETEXT up to the NUL, empty without that format.
void SetMacroHistoryProvider(std::function<MyDataProvider*()> provider);

// Finds the first macro of the name: start is the index of its "{{", end the index after its closing "}}" and
// argument the text between the separator after the name and that "}}". Each known macro opening inside the
// argument moves the end to the next "}}". False when there is no such macro or no balancing "}}".
bool FindMacro(const wxString& text, const wxString& name, long& start, long& end, wxString& argument);

// The number of openings of the seven known macros ("{{" and a name followed by white space, "}}" or the end).
size_t CountNestedMacros(const wxString& text);

// The value of a ClipText macro: the clipboard text without "{{CLIPTEXT}}"/"{{cliptext}}", the n-th newest
// history clip ("n"), or the history clip with an id ("= id").
wxString GetClipTextValue(const wxString& argument, const MacroContext& context);

// The value of a Random macro: 1..99, 1..max ("max") or min..max ("min, max"); "ERROR_RANDOM_PARAMETERS" when
// max is below min.
wxString GetRandomValue(const wxString& argument, const MacroContext& context);

// Expands every macro of the buffer's text in place: three passes of the seven kinds in the order above.
void ExpandSnippetMacros(TextBuffer& buffer, const MacroContext& context = MacroContext());

} // namespace qm
