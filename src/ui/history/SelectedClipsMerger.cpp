/*
 * Reads the selected history items, in list order or reversed, and joins into one string the text
 * of those whose content type the flags accept, with a separator between them. The list-based
 * constructor copies the selection and takes the list's provider once, so selection changes made
 * later do not reach Merge. The other constructor takes both directly. The flags and the separator
 * are set before Merge, which fetches each item's clip from the provider in turn.
 */
#include "ui/history/SelectedClipsMerger.h"

#include "core/clip/MCContentData.h"
#include "core/history/MyDataProvider.h"
#include "ui/history/CHTreeCtrl.h"
#include "ui/history/ClipDragData.h"

// Rich text and HTML count as texts; every type not named here is always refused.
bool IsAcceptedClipType(std::int32_t type, bool isTexts, bool isImages, bool isFiles) {
    switch (type) {
    case ClipTypeText:
    case ClipTypeRichText:
    case ClipTypeHtml:
        return isTexts;
    case ClipTypeFiles:
        return isFiles;
    case ClipTypeImage:
        return isImages;
    default:
        return false;
    }
}

std::vector<ClipItemRef> GetSelectedClipItems(const CHTreeCtrl& list) {
    std::vector<ClipItemRef> items;
    for (const wxTreeItemId& item : list.GetSelectedItemsInOrder())
        items.push_back({list.GetMyItemId(item), list.GetMyItemType(item)});
    return items;
}

SelectedClipsMerger::SelectedClipsMerger(const CHTreeCtrl* list) : provider(list ? list->provider : nullptr) {
    if (list)
        items = GetSelectedClipItems(*list);
}

SelectedClipsMerger::SelectedClipsMerger(std::vector<ClipItemRef> items, MyDataProvider* provider)
    : items(std::move(items)), provider(provider) {}

wxString SelectedClipsMerger::Merge() {
    wxString result;
    if (!provider)
        return result;
    const size_t count = items.size();
    for (size_t i = 0; i < count; ++i) {
        // With isReverse, i = 0 reads the last item: for three items the order is 2, 1, 0.
        const ClipItemRef& item = items[isReverse ? count - 1 - i : i];
        if (!IsAcceptedClipType(item.type, isTexts, isImages, isFiles))
            continue;
        // A file list is joined by its description rather than by loaded clip content.
        if (item.type == ClipTypeFiles) {
            wxString description = provider->GetDescriptionById(item.id);
            description.Replace("\n", "\r\n");
            result += description + separator;
            continue;
        }
        const auto clip = provider->GetClipboardContentDataBase(item.id, false);
        // A clip the provider cannot load is skipped and adds no separator.
        if (!clip)
            continue;
        if (const auto text = qm::GetClipUnicodeText(*clip))
            result += *text + separator;
    }
    // Only the one trailing separator goes: with separator CR LF, "a\r\nb\r\n" becomes "a\r\nb".
    if (!separator.empty() && !result.empty())
        result.RemoveLast(separator.length());
    return result;
}
