// Rules of the history tab's commands that need no window: what type-in types, what a copy does to the next
// capture, a step of quick copy, the file name a clip is saved under, what "Open in browser" and "Open original
// URL" open, and moving clips in the list and the database together.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class MCContentData;
class MyDataProvider;

namespace qm::history {

// The text type-in types for a clip's description: nothing unless it has 1 to 5000 characters; of a list of files
// the names after the heading (what follows the first "\n\n\n").
std::optional<wxString> TypeInText(const wxString& description, int type);
inline constexpr size_t kTypeInLimit = 5000;

// What copying a clip does to the capture of that copy ("/Options/CatchDataCopiedFromQuillmere").
struct CopyCaptureRule {
    bool disarmListener = false;     // 2: the copy is not captured
    bool skipDuplicateCheck = false; // 0: it is stored even when it repeats a recent clip
};
CopyCaptureRule CopyCaptureRuleFor(long mode);

// One step of quick copy from the clip `id` at `position` (1 = newest): the next newer or older clip, staying on
// the newest (position 1) or the oldest (position kept) at the ends. No clip when none is left to stand on.
struct QuickCopyStep {
    std::shared_ptr<MCContentData> clip;
    std::uint32_t position = 0;
};
QuickCopyStep StepQuickCopy(MyDataProvider& provider, std::int32_t id, std::uint32_t position, bool newer);

// The name proposed for saving a clip: "<id>." and the item's text made a valid file name, cut to 20 characters.
wxString MakeClipFileName(std::int32_t id, const wxString& itemText);
// The save dialog's file types for a clip type.
wxString ClipFileWildcard(int type);

// The browser opens only these schemes ("http", "https", "ftp", in any case).
bool IsBrowserUrl(const wxString& url);
// Every byte of the text's UTF-8 form percent-encoded except letters, digits and "-", "_", ".", "~".
wxString PercentEncode(const wxString& text);
// What "Open in browser" opens for a clip's description: its first word that is an http, https or ftp address,
// otherwise the web search address (`searchString` with "{SelectedText}" replaced by the encoded text).
wxString MakeBrowserTarget(const wxString& description, const wxString& searchString);

// The list as a move sees it: rows in list order.
class MoveRows {
public:
    virtual ~MoveRows() = default;
    virtual int Count() const = 0;
    virtual bool IsSelected(int row) const = 0;
    virtual std::int32_t GetId(int row) const = 0;
    // Two neighbouring rows exchange what they show; each keeps its clip id.
    virtual void SwapShown(int a, int b) = 0;
    virtual void UnselectAll() = 0;
    virtual void Select(int row) = 0;
};

enum class MoveResult { Nothing, Moved, Failed };

// Moves the selected rows one place up or down, in the database (clips exchange everything but their ids) and in
// the list, in one transaction. At the first failed exchange the transaction is rolled back and Failed returned:
// the list must then be filled again. `swap` exchanges two clips (the provider's SwapClipsData).
MoveResult MoveSelectedRows(MoveRows& rows, bool up, MyDataProvider& provider,
                            const std::function<bool(std::int32_t, std::int32_t)>& swap);

} // namespace qm::history
