/*
 * A tree control for snippet folders and items, each carrying its database id and type. The nested
 * Adapter lets the provider fill the tree and the snippet rules read it, converting between
 * wxTreeItemId and SnippetTreeItem. Shortcut numbers are item images: selection, expand and
 * collapse events replan them, and the numbered items and the first of them are tracked so the
 * type images can be restored. A drag offers a private token of process id and serial plus the
 * snippet's content for other programs; the drop target takes only the private format with the
 * token of this tree's running drag, and then MoveOrCopySnippet changes the database and tree and
 * renumbers.
 */
#include "ui/snippets/SNTreeCtrl.h"

#include "core/LiveOptions.h"
#include "core/clip/MCContentDataBase.h"
#include "core/snippets/SNDataBase.h"
#include "core/snippets/SNDataProvider.h"
#include "core/snippets/SnippetNumbering.h"
#include "platform/api/VirtualKeys.h"
#include "ui/snippets/SnippetWaits.h"
#include "ui/snippets/SnippetsTabHost.h"
#include "utility/ClipBitmap.h"

#include <wx/log.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>

// Lets wx create the tree through the default constructor followed by Create.
wxIMPLEMENT_DYNAMIC_CLASS(SNTreeCtrl, MyTreeBase);

using qm::snippets::SameItem;

namespace {

// Wraps the opaque id pointer of a wx item; Id turns it back, so both views name the same item.
SnippetTreeItem Of(const wxTreeItemId& item) {
    return {item.GetID()};
}

wxTreeItemId Id(SnippetTreeItem item) {
    return wxTreeItemId(item.id);
}

// Every drag of the process gets its own serial.
std::uint64_t NextDragSerial() {
    // Counts up from 1 per drag; with the process id it makes a token no other drag of this or
    // another instance shares.
    static std::uint64_t serial = 0;
    return ++serial;
}

} // namespace

// The tree as the provider fills it and as the rules read it.
class SNTreeCtrl::Adapter : public SnippetTreeSink, public qm::snippets::SnippetTreeView {
public:
    // The tree owns its adapter through a unique_ptr, so this reference lives exactly as long as
    // the adapter.
    explicit Adapter(SNTreeCtrl& tree) : tree(tree) {}

    // SnippetTreeSink.
    void FreezeParent() override {
        // Freezing the parent stops redraws of the whole panel while the provider refills the
        // tree; a parentless tree freezes itself.
        if (wxWindow* parent = tree.GetParent())
            parent->Freeze();
        else
            tree.Freeze();
    }
    void ThawParent() override {
        if (wxWindow* parent = tree.GetParent())
            parent->Thaw();
        else
            tree.Thaw();
    }
    void DeleteAllItems() override { tree.DeleteAllItems(); }
    SnippetTreeItem AddRoot(const wxString& text, const SnippetItemData& data) override {
        // The root has no image; the item data object goes to the tree, which deletes it with the
        // item.
        return Of(tree.AddRoot(text, -1, -1, new MyItemData(data.id, data.type)));
    }
    SnippetTreeItem AppendItem(SnippetTreeItem parent, const wxString& text, int image,
                               const SnippetItemData& data) override {
        // An invalid parent yields an empty item instead of a call into wx.
        if (!parent.IsOk())
            return {};
        // Calls the wxTreeCtrl version directly, skipping any override in the derived classes.
        return Of(tree.wxTreeCtrl::AppendItem(Id(parent), text, image, -1, new MyItemData(data.id, data.type)));
    }
    SnippetTreeItem InsertItem(SnippetTreeItem parent, SnippetTreeItem previous, const wxString& text, int image,
                               const SnippetItemData& data) override {
        if (!parent.IsOk())
            return {};
        return Of(
            tree.wxTreeCtrl::InsertItem(Id(parent), Id(previous), text, image, -1, new MyItemData(data.id, data.type)));
    }
    void Delete(SnippetTreeItem item) override {
        if (item.IsOk())
            tree.Delete(Id(item));
    }
    // Counts direct children only, since the recursive flag is false.
    bool HasChildren(SnippetTreeItem item) override {
        return item.IsOk() && tree.GetChildrenCount(Id(item), false) > 0;
    }
    void SelectFirstVisible() override {
        // The first child of the hidden root is the first visible row; an empty tree selects
        // nothing.
        const wxTreeItemId first = GetFirstChildOf(tree.GetRootItem());
        if (first.IsOk())
            tree.SelectItem(first);
    }
    std::vector<SnippetTreeItem> GetChildren(SnippetTreeItem item) override {
        std::vector<SnippetTreeItem> children;
        if (!item.IsOk())
            return children;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree.GetFirstChild(Id(item), cookie); child.IsOk();
             child = tree.GetNextChild(Id(item), cookie))
            children.push_back(Of(child));
        return children;
    }
    std::optional<SnippetItemData> GetMyItemData(SnippetTreeItem item) override { return GetData(item); }

    // SnippetTreeView.
    SnippetTreeItem GetRoot() override { return Of(tree.GetRootItem()); }
    SnippetTreeItem GetParent(SnippetTreeItem item) override {
        return item.IsOk() ? Of(tree.GetItemParent(Id(item))) : SnippetTreeItem{};
    }
    SnippetTreeItem GetFirstChild(SnippetTreeItem item) override { return Of(GetFirstChildOf(Id(item))); }
    SnippetTreeItem GetLastChild(SnippetTreeItem item) override { return Of(tree.GetLastChildOf(Id(item))); }
    SnippetTreeItem GetNextSibling(SnippetTreeItem item) override {
        return item.IsOk() ? Of(tree.GetNextSibling(Id(item))) : SnippetTreeItem{};
    }
    bool IsExpanded(SnippetTreeItem item) override {
        if (!item.IsOk())
            return false;
        // The hidden root always shows its children.
        return Id(item) == tree.GetRootItem() || tree.IsExpanded(Id(item));
    }
    // An item with no MyItemData (or an invalid one) gives nullopt, which the rules read as not a
    // snippet item.
    std::optional<SnippetItemData> GetData(SnippetTreeItem item) override {
        const MyItemData* data = tree.GetMyItemData(Id(item));
        if (!data)
            return std::nullopt;
        return SnippetItemData{data->id, data->type};
    }

private:
    // Gives an empty id for an invalid item rather than asking wx for its children.
    wxTreeItemId GetFirstChildOf(const wxTreeItemId& item) {
        if (!item.IsOk())
            return {};
        wxTreeItemIdValue cookie;
        return tree.GetFirstChild(item, cookie);
    }

    SNTreeCtrl& tree;
};

// Init runs before Create, so the adapter and event bindings exist before the window can send any
// event.
SNTreeCtrl::SNTreeCtrl() {
    Init();
}

SNTreeCtrl::SNTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    Init();
    Create(parent, id, pos, size, style);
}

SNTreeCtrl::~SNTreeCtrl() = default;

void SNTreeCtrl::Init() {
    adapter = std::make_unique<Adapter>(*this);
    // Each of these events reruns the shortcut numbering.
    for (auto type : {wxEVT_TREE_SEL_CHANGED, wxEVT_TREE_ITEM_EXPANDED, wxEVT_TREE_ITEM_COLLAPSED})
        Bind(type, &SNTreeCtrl::OnNumberingEvent, this);
    Bind(wxEVT_TREE_BEGIN_DRAG, &SNTreeCtrl::OnBeginDragSnippet, this);
}

bool SNTreeCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    if (!wxTreeCtrl::Create(parent, id, pos, size, style, wxDefaultValidator, "treeCtrl"))
        return false;
    // Rows end with an ellipsis: the tree never scrolls sideways; the rows are the tree's only tooltips.
    ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
    // The window takes ownership of the target after SetDropTarget; the pointer is kept to tell it
    // which item is being dragged.
    dropTarget = new QuillmereSNTreeDropTarget(this);
    SetDropTarget(dropTarget);
    CreateImageList();
    InitAppearance();
    return true;
}

SnippetTreeSink& SNTreeCtrl::GetSink() {
    return *adapter;
}

qm::snippets::SnippetTreeView& SNTreeCtrl::GetView() {
    return *adapter;
}

// ---- Items ----

SNTreeCtrl::MyItemData* SNTreeCtrl::GetMyItemData(const wxTreeItemId& item) const {
    // Null for an invalid item or one whose data is not a MyItemData.
    if (!item.IsOk())
        return nullptr;
    return dynamic_cast<MyItemData*>(GetItemData(item));
}

// A depth-first search in pre-order from start, defaulting to the root; id 0 always names the
// root, so the hidden root needs no data of its own.
wxTreeItemId SNTreeCtrl::FindItemById(std::int32_t snippetId, wxTreeItemId start) const {
    if (!start.IsOk())
        start = GetRootItem();
    if (!start.IsOk())
        return {};
    if (snippetId == 0)
        return GetRootItem();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(start, cookie); child.IsOk(); child = GetNextChild(start, cookie)) {
        const MyItemData* data = GetMyItemData(child);
        if (data && data->id == snippetId)
            return child;
        const wxTreeItemId found = FindItemById(snippetId, child);
        if (found.IsOk() && found != GetRootItem())
            return found;
    }
    return {};
}

// The first non-folder item in pre-order, entering collapsed folders too: for root > empty folder,
// folder > Text, it returns Text.
wxTreeItemId SNTreeCtrl::FindFirstSnippet(wxTreeItemId start) const {
    if (!start.IsOk())
        start = GetRootItem();
    if (!start.IsOk())
        return {};
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(start, cookie); child.IsOk(); child = GetNextChild(start, cookie)) {
        const MyItemData* data = GetMyItemData(child);
        if (data && data->type != SNT_FOLDER)
            return child;
        const wxTreeItemId found = FindFirstSnippet(child);
        if (found.IsOk())
            return found;
    }
    return {};
}

wxTreeItemId SNTreeCtrl::GetLastChildOf(const wxTreeItemId& item) const {
    return item.IsOk() ? GetLastChild(item) : wxTreeItemId();
}

wxTreeItemId SNTreeCtrl::GetItemForShortcutX(int n) {
    const qm::LiveOptions& live = qm::GetLiveOptions();
    // The rule maps shortcut n to an item counted from the first numbered one; an empty id means
    // none.
    const wxTreeItemId item = Id(qm::snippets::ItemForShortcut(*adapter, live.UseShortcutsSN, Of(firstNumbered), n));
    if (live.UseShortcutsSN && !item.IsOk())
        wxLogDebug("GetItemForShortcutX: item is not OK");
    return item;
}

// The hidden root is left as is; each top-level item is collapsed with all its descendants.
void SNTreeCtrl::CollapseAllItems() {
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(root, cookie); child.IsOk(); child = GetNextChild(root, cookie))
        CollapseAllChildren(child);
}

void SNTreeCtrl::ExpandAllItems() {
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return;
    // Freezing around the loop avoids one redraw per expanded folder.
    Freeze();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(root, cookie); child.IsOk(); child = GetNextChild(root, cookie))
        if (ItemHasChildren(child))
            ExpandAllChildren(child);
    Thaw();
}

// ---- Numbers ----

void SNTreeCtrl::ChangeNumberIcon() {
    // With shortcuts off the images keep showing item types.
    const qm::LiveOptions& live = qm::GetLiveOptions();
    if (!live.UseShortcutsSN)
        return;
    const qm::snippets::NumberingPlan plan = qm::snippets::PlanNumbering(
        *adapter, true, Of(GetSelection()), Of(firstNumbered), static_cast<int>(live.ShortcutList.length()));
    if (!plan.renumber)
        return;
    ResetNumberIcon();
    firstNumbered = Id(plan.first);
    // Images follow the plan's order: three planned items get kFirstNumberImage, then +1, then +2.
    int image = qm::snippets::kFirstNumberImage;
    for (SnippetTreeItem item : plan.items) {
        SetItemImage(Id(item), image++);
        numbered.push_back(Id(item));
    }
}

void SNTreeCtrl::ResetNumberIcon() {
    // Taken out first so the list is empty while images are restored; clear then leaves the
    // moved-from vector surely empty.
    const std::vector<wxTreeItemId> items = std::move(numbered);
    numbered.clear();
    firstNumbered = wxTreeItemId();
    // Each item goes back to the image whose index is its type value; items that lost their data
    // are skipped.
    for (const wxTreeItemId& item : items)
        if (const MyItemData* data = GetMyItemData(item))
            SetItemImage(item, data->type);
}

// Dropping a numbered item resets every number image; new numbers come with the next selection or
// expand event.
void SNTreeCtrl::RemoveShortcutItem(const wxTreeItemId& item) {
    const auto it = std::find(numbered.begin(), numbered.end(), item);
    if (it == numbered.end()) {
        // Numbering that started at this item without numbering any (an empty shortcut list) ends with it.
        if (item == firstNumbered)
            firstNumbered = wxTreeItemId();
        return;
    }
    numbered.erase(it);
    ResetNumberIcon();
}

void SNTreeCtrl::CreateImageList() {
    // The indices are the same values GetItemDrawInfo gives for folder, rich text, text, other and
    // clip, plus one image per shortcut character.
    BuildImageList({6, 2, 1, 0, 7}, static_cast<int>(qm::GetLiveOptions().ShortcutList.length()));
}

ItemDrawInfo SNTreeCtrl::GetItemDrawInfo(const wxTreeItemId& item) {
    const MyItemData* data = GetMyItemData(item);
    if (!data)
        return {};
    ItemDrawInfo info;
    switch (data->type) {
    case SNT_FOLDER:
        info.type = 6;
        break;
    case SNT_RTF:
        info.type = 2;
        break;
    case SNT_TEXT:
        info.type = 1;
        break;
    case SNT_CLIP:
        info.type = 7;
        break;
    default:
        info.type = 0;
        break;
    }
    const qm::LiveOptions& live = qm::GetLiveOptions();
    info.showNumber = live.UseShortcutsSN;
    if (info.showNumber)
        info.numberText = qm::snippets::NumberTextForImage(GetItemImage(item), live.ShortcutList);
    return info;
}

void SNTreeCtrl::DeleteAllItems() {
    // Forgets the numbered items first, as their ids die with the items.
    ClearFocusedItem();
    numbered.clear();
    firstNumbered = wxTreeItemId();
    wxTreeCtrl::DeleteAllItems();
}

void SNTreeCtrl::OnNumberingEvent(wxTreeEvent& event) {
    ChangeNumberIcon();
    // Skip lets the frame's own handlers still see the event.
    event.Skip();
}

// ---- Moving ----

wxTreeItemId SNTreeCtrl::MoveOrCopySnippet(const wxTreeItemId& item, const wxTreeItemId& newParent,
                                           const wxTreeItemId& insertAfter, bool move) {
    // Nothing happens without an open, writable provider, or when either item has no snippet data.
    SNDataProvider* provider = providerSource ? providerSource() : nullptr;
    const MyItemData* itemData = GetMyItemData(item);
    const MyItemData* parentData = GetMyItemData(newParent);
    if (!provider || !provider->IsOpen() || provider->readOnly || !itemData || !parentData)
        return {};
    Freeze();
    // Number images are reset before items are deleted or inserted, so the list never keeps a
    // deleted item.
    ResetNumberIcon();
    const std::int32_t parentId = parentData->id;
    const std::int32_t itemId = itemData->id;
    const wxTreeItemId oldParent = GetItemParent(item);

    wxTreeItemId inserted;
    if (move) {
        // For item 42 moved into folder 7 this runs "UPDATE common SET pid = 7 WHERE id = 42";
        // anything but one changed row leaves the tree untouched.
        const int changed = provider->ExecuteUpdateHelper(
            wxString::Format("UPDATE common SET pid = %i WHERE id = %i", parentId, itemId), "Can't SetParentID");
        if (changed != 1) {
            Thaw();
            return {};
        }
        // The helper does not mark the change: without this the new parent would not be saved when the
        // renumbering below fails.
        provider->NeedSaveDatabase();
        // The old node goes and a fresh one is built at the new place; the old parent's order is
        // rewritten only when it differs from the new one.
        Delete(item);
        inserted = Id(provider->InsertItemInTree(*adapter, Of(newParent), Of(insertAfter), itemId));
        provider->UpdateFolderPosFromTree(*adapter, Of(newParent));
        if (oldParent.IsOk() && oldParent != newParent)
            provider->UpdateFolderPosFromTree(*adapter, Of(oldParent));
    } else {
        // The copy gets a new id in the new parent; 0 means the copy failed and the tree stays as
        // it was.
        const std::int32_t copyId = provider->CopySnippet(itemId, parentId);
        if (copyId == 0) {
            Thaw();
            return {};
        }
        inserted = Id(provider->InsertItemInTree(*adapter, Of(newParent), Of(insertAfter), copyId));
        provider->UpdateFolderPosFromTree(*adapter, Of(newParent));
    }
    // Every path that changed the tree renumbers and thaws; the failure paths thaw before
    // returning an empty id.
    ResetNumberIcon();
    ChangeNumberIcon();
    Thaw();
    return inserted;
}

// ---- Dragging ----

void SNTreeCtrl::OnBeginDragSnippet(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    const MyItemData* data = GetMyItemData(item);
    SNDataProvider* provider = providerSource ? providerSource() : nullptr;
    if (!data || !provider || !provider->IsOpen() || item == GetRootItem())
        return;

    // The token identifies this drag; the drop side compares it with runningDrag.
    const qm::snippets::DragToken token{static_cast<std::uint32_t>(getpid()), NextDragSerial()};
    wxDataObjectComposite composite;
    bool offered = false;
    // A filtered tree never takes its own items back: they go only to other programs then.
    if (!(isFiltering && isFiltering())) {
        // Added as the preferred format, so a drop on this tree reads the token first.
        auto* own = new wxCustomDataObject(wxDataFormat(qm::snippets::kSnippetDragFormat));
        const std::vector<std::uint8_t> bytes = qm::snippets::EncodeDragToken(token);
        own->SetData(bytes.size(), bytes.data());
        composite.Add(own, true);
        offered = true;
    }
    bool copyOnly = false;
    if (data->type != SNT_FOLDER) {
        if (std::shared_ptr<SNDataBase> snippet = provider->GetSnippetData(data->id)) {
            if (std::shared_ptr<MCContentDataBase> content = snippet->GetMCContentDataBase()) {
                // The snippet's own content goes along for other programs; bitmaps are also
                // offered as PNG through the encoder passed in.
                for (auto& target : qm::snippets::MakeSnippetDragTargets(*content, &EncodeDibAsPng)) {
                    composite.Add(NewDragTargetData(target.target, std::move(target.bytes)));
                    offered = true;
                }
                // Content holding a file list can only be copied, never moved.
                copyOnly = qm::snippets::HasFileList(*content);
            }
        }
    }
    // A filtered folder drag has nothing to offer, so no drag starts.
    if (!offered)
        return;

    SnippetsTabHost& host = GetSnippetsTabHost();
    host.HidePreviewTip();
    host.CountCopyPaste(false);
    ++dragCount;
    // These stay set only while DoDragDrop runs, which blocks until the drop ends; clearing them
    // afterwards makes a later drop with this token fail.
    dropTarget->draggedItem = item;
    runningDrag = token;
    wxDropSource source(composite, this);
    source.DoDragDrop(copyOnly ? wxDrag_CopyOnly : wxDrag_AllowMove);
    runningDrag.reset();
    dropTarget->draggedItem = wxTreeItemId();
}

// ---- Dropping ----

QuillmereSNTreeDropTarget::QuillmereSNTreeDropTarget(SNTreeCtrl* tree) : tree(tree) {
    // The target accepts only the private format; the composite belongs to the target, and
    // privateData is kept to read the dropped bytes.
    auto* composite = new wxDataObjectComposite;
    privateData = new wxCustomDataObject(wxDataFormat(qm::snippets::kSnippetDragFormat));
    composite->Add(privateData, true);
    SetDataObject(composite);
}

void QuillmereSNTreeDropTarget::UpdateDropPosition(const wxPoint& point, bool draggingOver) {
    int flags = 0;
    // The hit item and flags become a DropHit, from which the rule picks the parent, the item to
    // insert after and a folder to open.
    const wxTreeItemId hit = tree->HitTest(point, flags);
    qm::snippets::DropHit dropHit;
    dropHit.item = Of(hit);
    dropHit.onButton = (flags & wxTREE_HITTEST_ONITEMBUTTON) != 0;
    dropHit.nowhere = (flags & wxTREE_HITTEST_NOWHERE) != 0;
    const qm::snippets::DropPosition position = qm::snippets::GetDropPosition(
        tree->GetView(), dropHit, draggingOver, qm::snippets::IsKeyHeld(qm::VK_SHIFT), Of(draggedItem));
    if (position.expand.IsOk())
        tree->Expand(Id(position.expand));
    insertAfter = Id(position.insertAfter);
    parentItem = Id(position.parent);
}

bool QuillmereSNTreeDropTarget::IsDropAllowed(const wxTreeItemId& dragged) {
    // A read-only tab changes nothing, and a filtered tree shows too little to place anything.
    if (tree->isWritable && !tree->isWritable())
        return false;
    if (tree->isFiltering && tree->isFiltering())
        return false;
    return qm::snippets::IsDropAllowed(tree->GetView(), {Of(insertAfter), Of(parentItem), {}}, Of(dragged));
}

void QuillmereSNTreeDropTarget::RemoveHighlight() {
    if (highlighted.IsOk())
        tree->SetItemDropHighlight(highlighted, false);
    highlighted = wxTreeItemId();
}

// The old highlight goes first, so only the current target row is marked.
wxDragResult QuillmereSNTreeDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult def) {
    RemoveHighlight();
    UpdateDropPosition(wxPoint(x, y), true);
    if (!IsDropAllowed(draggedItem))
        return wxDragNone;
    // The highlight marks the row the item goes after, or the parent when it becomes the first
    // child.
    highlighted = insertAfter.IsOk() ? insertAfter : parentItem;
    tree->SetItemDropHighlight(highlighted, true);
    return def;
}

void QuillmereSNTreeDropTarget::OnLeave() {
    RemoveHighlight();
}

wxDragResult QuillmereSNTreeDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult) {
    // Ctrl makes the drop a copy, anything else a move; the suggested result is not used.
    const wxDragResult result = qm::snippets::IsKeyHeld(qm::VK_CONTROL) ? wxDragCopy : wxDragMove;
    RemoveHighlight();
    // GetData fills the composite with whichever format was dropped.
    if (!GetData()) {
        wxLogDebug("Failed to get drag and drop data");
        return wxDragNone;
    }
    // The position is recomputed for the drop point, now with draggingOver false.
    UpdateDropPosition(wxPoint(x, y), false);
    auto* composite = static_cast<wxDataObjectComposite*>(GetDataObject());
    // Only the private token format is taken; content from other programs is refused.
    if (composite->GetReceivedFormat() != privateData->GetFormat())
        return wxDragNone;
    // Only the token of this tree's running drag names an item here: a drag of another tab or another
    // instance is refused.
    const std::optional<qm::snippets::DragToken> token =
        qm::snippets::DecodeDragToken(privateData->GetData(), privateData->GetSize());
    const std::optional<qm::snippets::DragToken> running = tree->GetRunningDrag();
    if (!token || !running || *token != *running || !draggedItem.IsOk())
        return wxDragNone;
    if (!IsDropAllowed(draggedItem))
        return wxDragNone;
    // The item is selected at its new place, and the move or copy result goes back to the drag
    // source.
    const wxTreeItemId moved = tree->MoveOrCopySnippet(draggedItem, parentItem, insertAfter, result == wxDragMove);
    if (!moved.IsOk())
        return wxDragNone;
    tree->SelectItem(moved);
    return result;
}
