/*
 * Fills, queries and drags the history list, a tree whose root's children are clip items carrying
 * MyItemData. A fill adds the root, then one AppendClipItem per clip, newest first. A
 * newest-at-bottom list inserts each row at the front or, inside a FillBatch, queues it in pending
 * until the outermost batch ends. NewestFrom maps a count from the newest end to a child index in
 * either order, and the newest, shortcut and number-icon lookups go through it. Images below
 * kNumberImageBase show type and star; higher ones show a shortcut number, which the setters keep.
 */
#include "ui/history/CHTreeCtrl.h"

#include "core/LiveOptions.h"
#include "core/clip/MCContentData.h"
#include "core/history/MyDataProvider.h"
#include "ui/history/ClipDragData.h"
#include "utility/ClipBitmap.h"

#include <wx/dataobj.h>
#include <wx/dnd.h>

using namespace qm::tree;

wxIMPLEMENT_DYNAMIC_CLASS(CHTreeCtrl, MyTreeBase);

namespace {

// The texts of the selected text, rich-text and HTML clips, top to bottom, joined (what the paste commands'
// merger gives for a drag).
wxString JoinSelectedTexts(CHTreeCtrl& tree, const wxString& separator) {
    std::vector<wxString> texts;
    // Without a provider no clip can be read, so the result is empty. Items that are not merged
    // text types, or whose clip or text cannot be read, are skipped rather than joined as blanks.
    if (!tree.provider)
        return wxString();
    for (const auto& item : tree.GetSelectedItemsInOrder()) {
        if (!qm::IsMergedTextType(tree.GetMyItemType(item)))
            continue;
        const auto clip = tree.provider->GetClipboardContentDataBase(tree.GetMyItemId(item), false);
        if (!clip)
            continue;
        if (auto text = qm::GetClipUnicodeText(*clip))
            texts.push_back(*text);
    }
    return qm::JoinClipTexts(texts, separator);
}

} // namespace

// Batches nest: only the outermost one freezes the tree. Only its destructor flushes the queued
// rows and thaws, so rows queued by inner batches appear all at once when the outer one ends.
CHTreeCtrl::FillBatch::FillBatch(CHTreeCtrl& tree) : tree(tree) {
    if (tree.batchDepth++ == 0)
        tree.Freeze();
}

CHTreeCtrl::FillBatch::~FillBatch() {
    if (--tree.batchDepth == 0) {
        tree.FlushPending();
        tree.Thaw();
    }
}

CHTreeCtrl::CHTreeCtrl() {
    Init();
}

CHTreeCtrl::CHTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    // Init binds the handlers before Create. The scrollbar setting, image list and appearance come
    // after it, on the created window.
    Init();
    Create(parent, id, pos, size, style, wxDefaultValidator, "treeCtrl");
    // Rows cut their text with an ellipsis: the list never scrolls sideways.
    ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
    CreateImageList();
    InitAppearance();
}

void CHTreeCtrl::Init() {
    // The default joiner; a caller may replace it, and OnBeginDrag uses whichever is set.
    mergeSelectedTexts = &JoinSelectedTexts;
    Bind(wxEVT_KEY_DOWN, &CHTreeCtrl::OnListKeyDown, this);
    Bind(wxEVT_TREE_BEGIN_DRAG, &CHTreeCtrl::OnBeginDrag, this);
}

// ---- Filling ----

void CHTreeCtrl::AddRootClipItem(const wxString& text, int clipId) {
    // The root gets star 0, no URL and type 0. It is not a child of itself, so NewestFrom, the
    // numbering and FindItemByClipId never count it.
    AddRoot(text, -1, -1, new MyItemData(clipId, 0, wxString(), 0));
}

void CHTreeCtrl::AppendClipItem(const wxString& title, int clipId, int type, int starred, const wxString& url) {
    InsertAtOldestEnd(title, new MyItemData(clipId, starred, url, type));
}

// Rows arrive newest first. Appending keeps newest-at-top order, and inserting at 0 builds the
// reverse: C, then B before C, then A before both.
void CHTreeCtrl::InsertAtOldestEnd(const wxString& title, MyItemData* data) {
    const wxTreeItemId root = GetRootItem();
    // Without a root there is nothing to hang the row on, so it is not added.
    wxCHECK_RET(root.IsOk(), "AppendClipItem: the list has no root");
    const int image = OrdinaryImage(data->type, data->starred != 0);
    if (newestAtTop)
        AppendItem(root, title, image, image, data);
    else if (batchDepth > 0)
        pending.push_back({title, data});
    else
        InsertItem(root, 0, title, image, image, data);
}

// Pending C, B, A (newest first) are walked backwards: A goes to 0, B to 1, C to 2. They sit
// oldest first, ahead of rows already in the list.
void CHTreeCtrl::FlushPending() {
    const wxTreeItemId root = GetRootItem();
    // Rows arrived newest first and all go to the front: add them oldest first, each after the previous one.
    size_t position = 0;
    for (auto it = pending.rbegin(); it != pending.rend(); ++it, ++position) {
        const int image = OrdinaryImage(it->data->type, it->data->starred != 0);
        // The tree owns item data only once inserted, so a row that cannot be inserted has its
        // data deleted here.
        if (root.IsOk())
            InsertItem(root, position, it->title, image, image, it->data);
        else
            delete it->data;
    }
    pending.clear();
}

void CHTreeCtrl::DeleteAllItems() {
    // Queued rows are still owned by the control, so their data is deleted with the queue before
    // the base clears the items.
    for (auto& row : pending)
        delete row.data;
    pending.clear();
    ClearFocusedItem();
    MyTreeBase::DeleteAllItems();
}

// ---- Items ----

CHTreeCtrl::MyItemData* CHTreeCtrl::GetMyItemData(const wxTreeItemId& item) const {
    return item.IsOk() ? dynamic_cast<MyItemData*>(GetItemData(item)) : nullptr;
}

// With 5 children and newest at the bottom, k=0 gives index 4 and k=4 gives index 0. A negative k,
// or one of 5 or more, gives an invalid id.
wxTreeItemId CHTreeCtrl::NewestFrom(int k) const {
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk() || k < 0)
        return {};
    const size_t count = GetChildrenCount(root, false);
    if (static_cast<size_t>(k) >= count)
        return {};
    return GetChildAt(root, newestAtTop ? static_cast<size_t>(k) : count - 1 - static_cast<size_t>(k));
}

wxTreeItemId CHTreeCtrl::GetNewestItem() const {
    return NewestFrom(0);
}

wxTreeItemId CHTreeCtrl::GetOldestItem() const {
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return {};
    const size_t count = GetChildrenCount(root, false);
    if (count == 0)
        return {};
    return GetChildAt(root, newestAtTop ? count - 1 : 0);
}

bool CHTreeCtrl::SelectNewestItem() {
    const wxTreeItemId item = GetNewestItem();
    if (!item.IsOk())
        return false;
    SelectItemOnly(item, true);
    return true;
}

// Focusing and scrolling to the item after selecting it lets keyboard moves and the view start
// from it.
void CHTreeCtrl::SelectItemOnly(const wxTreeItemId& item, bool unselectOthers) {
    if (!item.IsOk())
        return;
    if (unselectOthers)
        UnselectAll();
    SelectItem(item);
    SetFocusedItem(item);
    EnsureVisible(item);
}

// A linear scan of the root's children that returns the first match. Children without MyItemData
// never match.
wxTreeItemId CHTreeCtrl::FindItemByClipId(std::int32_t clipId) const {
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return {};
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = GetFirstChild(root, cookie); item.IsOk(); item = GetNextChild(root, cookie)) {
        const MyItemData* pdata = GetMyItemData(item);
        if (pdata && pdata->id == clipId)
            return item;
    }
    return {};
}

// An invalid item quietly gives 0, while a valid item without data is reported and also gives 0.
// GetMyItemType reports both cases.
std::int32_t CHTreeCtrl::GetMyItemId(const wxTreeItemId& item) const {
    if (!item.IsOk())
        return 0;
    const MyItemData* pdata = GetMyItemData(item);
    wxCHECK_MSG(pdata, 0, "GetMyItemId: item data is NULL");
    return pdata->id;
}

std::int32_t CHTreeCtrl::GetMyItemType(const wxTreeItemId& item) const {
    wxCHECK_MSG(item.IsOk(), 0, "GetMyItemType: current item is not OK");
    const MyItemData* pdata = GetMyItemData(item);
    wxCHECK_MSG(pdata, 0, "GetMyItemType: item data is NULL");
    return pdata->type;
}

void CHTreeCtrl::SetMyItemType(const wxTreeItemId& item, std::int32_t type) {
    MyItemData* pdata = GetMyItemData(item);
    if (!pdata || pdata->type == type)
        return;
    pdata->type = type;
    // Only an ordinary icon is replaced; a number icon stays until the numbering is redone.
    if (GetItemImage(item) < kNumberImageBase)
        SetItemImage(item, OrdinaryImage(type, pdata->starred != 0));
    Refresh();
}

void CHTreeCtrl::SetStarredFlag(const wxTreeItemId& item, bool starred) {
    wxCHECK_RET(item.IsOk(), "SetStarredFlag: current item is not OK");
    MyItemData* pdata = GetMyItemData(item);
    if (!pdata)
        return;
    pdata->starred = starred ? 1 : 0;
    // An item showing a shortcut character keeps its number image; the painter reads the star from the data.
    if (GetItemImage(item) < kNumberImageBase)
        SetItemImage(item, OrdinaryImage(pdata->type, starred));
    Refresh();
}

// Texts, bold, colours, both icon kinds and item data are exchanged, so each item still owns one
// data object. State is only written when either item has one.
void CHTreeCtrl::SwapTreeItems(const wxTreeItemId& a, const wxTreeItemId& b) {
    if (!a.IsOk() || !b.IsOk() || a == b)
        return;
    const wxString textA = GetItemText(a), textB = GetItemText(b);
    SetItemText(a, textB);
    SetItemText(b, textA);
    const bool boldA = IsBold(a), boldB = IsBold(b);
    SetItemBold(a, boldB);
    SetItemBold(b, boldA);
    const wxColour backA = GetItemBackgroundColour(a), backB = GetItemBackgroundColour(b);
    wxTreeCtrl::SetItemBackgroundColour(a, backB);
    wxTreeCtrl::SetItemBackgroundColour(b, backA);
    const wxColour textColourA = GetItemTextColour(a), textColourB = GetItemTextColour(b);
    wxTreeCtrl::SetItemTextColour(a, textColourB);
    wxTreeCtrl::SetItemTextColour(b, textColourA);
    for (auto which : {wxTreeItemIcon_Normal, wxTreeItemIcon_Selected}) {
        const int imageA = GetItemImage(a, which), imageB = GetItemImage(b, which);
        SetItemImage(a, imageB, which);
        SetItemImage(b, imageA, which);
    }
    const int stateA = GetItemState(a), stateB = GetItemState(b);
    if (stateB != wxTREE_ITEMSTATE_NONE || stateA != wxTREE_ITEMSTATE_NONE) {
        SetItemState(a, stateB);
        SetItemState(b, stateA);
    }
    wxTreeItemData* dataA = GetItemData(a);
    wxTreeItemData* dataB = GetItemData(b);
    SetItemData(a, dataB);
    SetItemData(b, dataA);
    Refresh();
}

// Off shortcuts give an invalid id silently; a k past the list end is reported as well.
wxTreeItemId CHTreeCtrl::GetItemForShortcutX(int k) const {
    if (!qm::GetLiveOptions().UseShortcutsCH)
        return {};
    const wxTreeItemId item = NewestFrom(k);
    wxCHECK_MSG(item.IsOk(), wxTreeItemId(), "GetItemForShortcutX: item is not OK");
    return item;
}

void CHTreeCtrl::HighlightPastedItem(const wxTreeItemId& item) {
    // Style 0 turns the pasted highlight off, so nothing is marked.
    if (qm::GetLiveOptions().PastedItemsHighlightStyle == 0)
        return;
    const wxTreeItemId target = item.IsOk() ? item : GetFocusedItem();
    wxCHECK_RET(target.IsOk(), "Invalid Item");
    // The pasted flag lives in the item data and is read by GetItemDrawInfo when the row repaints.
    if (MyItemData* pdata = GetMyItemData(target)) {
        pdata->pasted = true;
        RefreshItemRow(target);
    }
}

std::vector<wxTreeItemId> CHTreeCtrl::GetSelectedItemsInOrder() const {
    wxArrayTreeItemIds selections;
    GetSelections(selections);
    return std::vector<wxTreeItemId>(selections.begin(), selections.end());
}

// ---- The base's questions ----

void CHTreeCtrl::ChangeNumberIcon() {
    const auto& options = qm::GetLiveOptions();
    if (!options.UseShortcutsCH)
        return;
    // Each shortcut character numbers one item from the newest end. With 3 characters, the newest
    // three get kNumberImageBase+0 to +2.
    const int count = static_cast<int>(options.ShortcutList.length());
    int i = 0;
    for (; i < count; ++i) {
        const wxTreeItemId item = NewestFrom(i);
        // A list shorter than the shortcut string stops here, so no item follows the numbered
        // ones.
        if (!item.IsOk())
            return;
        SetItemImage(item, kNumberImageBase + i);
    }
    // A new clip shifts the numbers by one item: only the one after the numbered ones gets its icon back.
    const wxTreeItemId after = NewestFrom(i);
    if (const MyItemData* pdata = GetMyItemData(after))
        SetItemImage(after, OrdinaryImage(pdata->type, pdata->starred != 0));
}

// Runs whether or not shortcuts are on. It gives the first items from the newest end their type
// and star icons back, and stops at the first missing item.
void CHTreeCtrl::ResetNumberIcon() {
    const int count = static_cast<int>(qm::GetLiveOptions().ShortcutList.length());
    for (int i = 0; i < count; ++i) {
        const wxTreeItemId item = NewestFrom(i);
        const MyItemData* pdata = GetMyItemData(item);
        if (!pdata)
            return;
        SetItemImage(item, OrdinaryImage(pdata->type, pdata->starred != 0));
    }
}

void CHTreeCtrl::CreateImageList() {
    BuildImageList({0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5}, static_cast<int>(qm::GetLiveOptions().ShortcutList.length()));
}

ItemDrawInfo CHTreeCtrl::GetItemDrawInfo(const wxTreeItemId& item) {
    const MyItemData* pdata = GetMyItemData(item);
    if (!pdata)
        return {};
    const auto& options = qm::GetLiveOptions();
    ItemDrawInfo info;
    // Types outside 0 to 5 draw as type 0. The root has no star slot, and the number text comes
    // from the image index.
    info.type = pdata->type >= 0 && pdata->type <= 5 ? pdata->type : 0;
    info.starred = pdata->starred != 0;
    info.starSlot = item != GetRootItem();
    info.pasted = pdata->pasted;
    info.showNumber = options.UseShortcutsCH;
    if (info.showNumber)
        info.numberText = NumberTextForImage(GetItemImage(item), options.ShortcutList);
    return info;
}

void CHTreeCtrl::ShowItemContextMenu(const wxTreeItemId& item) {
    if (showStarMenu)
        showStarMenu(item);
}

// ---- Events ----

void CHTreeCtrl::OnListKeyDown(wxKeyEvent& event) {
    const int modifiers = event.GetModifiers();
    // Plain Tab and Shift+Tab move focus to the next or previous control instead of reaching the
    // tree. Every other key is skipped on to the default handling.
    if (event.GetKeyCode() == WXK_TAB && (modifiers == wxMOD_NONE || modifiers == wxMOD_SHIFT)) {
        Navigate(modifiers == wxMOD_SHIFT ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    }
    event.Skip();
}

// One selected item drags its whole clip, read by the event item's id. Several drag their merged
// texts joined by a blank line. With no provider or joiner, the check stops the drag.
void CHTreeCtrl::OnBeginDrag(wxTreeEvent& event) {
    const std::vector<wxTreeItemId> selected = GetSelectedItemsInOrder();
    std::shared_ptr<MCContentDataBase> clip;
    if (selected.size() == 1) {
        if (provider)
            clip = provider->GetClipboardContentDataBase(GetMyItemId(event.GetItem()), false);
    } else if (selected.size() > 1 && mergeSelectedTexts) {
        clip = MakeTextContent(mergeSelectedTexts(*this, "\r\n\r\n"));
    }
    wxCHECK_RET(clip, "Clipboard Content Data is empty");

    wxDataObjectComposite composite;
    // Each target's bytes become one format of the composite, with bitmaps encoded as PNG through
    // EncodeDibAsPng.
    for (auto& target : qm::MakeDragTargets(*clip, &EncodeDibAsPng))
        composite.Add(NewDragTargetData(target.target, std::move(target.bytes)));
    // Runs before DoDragDrop, which returns only when the drag has ended.
    if (onDragStart)
        onDragStart();
    wxDropSource source(composite, this);
    source.DoDragDrop(wxDrag_CopyOnly);
}
