/*
 * Rules behind the history tab's commands: the text a clip types in, a copy mode's capture flags,
 * one step of quick copy, file names and save wildcards, a browser target built from a clip, and
 * moving selected rows. The provider, the list rows and the swap are all passed in, so the rules
 * hold no state of their own. MoveSelectedRows runs its swaps in one transaction and rolls it back
 * at the first failed swap or failed commit.
 */
#include "ui/history/HistoryCommandRules.h"

#include "core/clip/MCContentData.h"
#include "core/export/ClipExportFormat.h"
#include "core/history/MyDataProvider.h"
#include "utility/Utilities.h"

#include <wx/arrstr.h>
#include <wx/log.h>
#include <wx/uri.h>
#include <wx/wxsqlite3.h>

#include <vector>

namespace qm::history {

// Empty text, or text longer than kTypeInLimit, types nothing.
std::optional<wxString> TypeInText(const wxString& description, int type) {
    if (description.empty() || description.length() > kTypeInLimit)
        return std::nullopt;
    if (type == ClipTypeFiles) {
        // A file list drops everything up to its first triple newline, e.g. "Files\n\n\na.txt"
        // gives "a.txt"; without one the whole text is typed.
        const size_t heading = description.find("\n\n\n");
        if (heading != wxString::npos)
            return description.Mid(heading + 3);
    }
    return description;
}

CopyCaptureRule CopyCaptureRuleFor(long mode) {
    CopyCaptureRule rule;
    // Any mode other than 0 or 2 leaves both flags false.
    if (mode == 2)
        rule.disarmListener = true;
    else if (mode == 0)
        rule.skipDuplicateCheck = true;
    return rule;
}

QuickCopyStep StepQuickCopy(MyDataProvider& provider, std::int32_t id, std::uint32_t position, bool newer) {
    QuickCopyStep step;
    // One step towards the newer or the older end, e.g. older from position 5 gives 6.
    step.position = newer ? position - 1 : position + 1;
    step.clip = provider.GetClipboardContentDataForQuickPaste(id, newer);
    if (!step.clip) {
        // No clip in that direction: newer retries from id - 1 and restarts at position 1, older
        // retries from id + 1 and keeps the old position (5 + 1 - 1 = 5).
        if (newer) {
            step.clip = provider.GetClipboardContentDataForQuickPaste(id - 1, true);
            step.position = 1;
        } else {
            step.clip = provider.GetClipboardContentDataForQuickPaste(id + 1, false);
            step.position -= 1;
        }
    }
    return step;
}

wxString MakeClipFileName(std::int32_t id, const wxString& itemText) {
    // The export's own naming, so that a name holds on any file system (time colons too).
    return qm::exporting::PerClipFileName(id, itemText, wxString());
}

wxString ClipFileWildcard(int type) {
    if (type == ClipTypeImage)
        return "PNG file(*.png)|*.png|Windows bitmap file(*.bmp)|*.bmp|JPEG file(*.jpg)|*.jpg|XPM file(*.xpm)|*.xpm";
    return "Text Documents (*.txt)|*.txt|All Files (*.*)|*.*";
}

bool IsBrowserUrl(const wxString& url) {
    const wxURI uri(url);
    if (!uri.HasScheme())
        return false;
    const wxString scheme = uri.GetScheme().Lower();
    return scheme == "http" || scheme == "https" || scheme == "ftp";
}

// Letters, digits and "-_.~" stay; every other UTF-8 byte becomes %XX, e.g. "é" (C3 A9) gives
// "%C3%A9" and a space gives "%20".
wxString PercentEncode(const wxString& text) {
    static const char kHex[] = "0123456789ABCDEF";
    const wxScopedCharBuffer utf8 = text.utf8_str();
    wxString out;
    for (size_t i = 0; i < utf8.length(); ++i) {
        const auto c = static_cast<unsigned char>(utf8.data()[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

wxString MakeBrowserTarget(const wxString& description, const wxString& searchString) {
    wxString text = description;
    text.Trim(true).Trim(false);
    text.Replace("\r\n", " ");
    text.Replace("\t", " ");
    // The first word that parses as an http, https or ftp URL wins; otherwise the whole cleaned
    // text fills the first "{SelectedText}".
    for (const wxString& word : wxSplit(text, ' ', '\\')) {
        if (word.empty())
            continue;
        const wxURI uri(word);
        if (IsBrowserUrl(word))
            return uri.BuildURI();
    }
    wxString target = searchString;
    target.Replace("{SelectedText}", PercentEncode(text), false);
    return target;
}

MoveResult MoveSelectedRows(MoveRows& rows, bool up, MyDataProvider& provider,
                            const std::function<bool(std::int32_t, std::int32_t)>& swap) {
    const int count = rows.Count();
    std::vector<int> selected;
    for (int row = 0; row < count; ++row)
        if (rows.IsSelected(row))
            selected.push_back(row);
    if (selected.empty())
        return MoveResult::Nothing;
    // A block already at the top or bottom edge stays put.
    if ((up && selected.front() == 0) || (!up && selected.back() == count - 1))
        return MoveResult::Nothing;

    rows.UnselectAll();
    try {
        provider.BeginTransaction();
    } catch (const wxSQLite3Exception& e) {
        // The mask keeps SQLite's primary result code.
        wxLogError("Can't move clips.\n Error (%d): %s", e.GetErrorCode() & 0xFF, e.GetMessage());
        return MoveResult::Failed;
    }
    // Rollback errors are ignored, and rows already swapped on screen stay swapped.
    const auto fail = [&provider] {
        try {
            provider.RollbackTransaction();
        } catch (const wxSQLite3Exception&) {
            // Nothing is left to undo.
        }
        return MoveResult::Failed;
    };
    const int n = static_cast<int>(selected.size());
    for (int k = 0; k < n; ++k) {
        // Up walks the selection top-down, down bottom-up, so each row moves into a place its
        // neighbour has just left, e.g. rows 2 and 3 up: 2↔1, then 3↔2.
        const int row = up ? selected[k] : selected[n - 1 - k];
        const int neighbour = up ? row - 1 : row + 1;
        if (!swap(rows.GetId(row), rows.GetId(neighbour)))
            return fail();
        rows.SwapShown(row, neighbour);
        rows.Select(neighbour);
    }
    try {
        provider.CommitTransaction();
    } catch (const wxSQLite3Exception& e) {
        wxLogError("Can't move clips.\n Error (%d): %s", e.GetErrorCode() & 0xFF, e.GetMessage());
        return fail();
    }
    return MoveResult::Moved;
}

} // namespace qm::history
