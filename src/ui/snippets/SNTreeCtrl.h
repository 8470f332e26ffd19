// The tree of a snippets tab: folders and snippets of one snippets database under a hidden root, drawn by the
// owner-drawn tree base, with shortcut numbers on the items of the folder the user is in, and drag and drop: a
// dragged snippet carries its content for other programs and a private token that lets the tree move or copy it
// within itself.
#pragma once

#include "core/snippets/SnippetDragData.h"
#include "core/snippets/SnippetDropRules.h"
#include "core/snippets/SnippetSinks.h"
#include "ui/history/MyTreeBase.h"

#include <wx/dataobj.h>
#include <wx/dnd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SNDataProvider;
class QuillmereSNTreeDropTarget;

class SNTreeCtrl : public MyTreeBase {
public:
    class MyItemData : public wxTreeItemData {
    public:
        MyItemData(std::int32_t id, std::int32_t type) : id(id), type(type) {}
        std::int32_t id = 0;
        std::int32_t type = 0;
    };

    SNTreeCtrl();
    SNTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize,
               long style = wxTR_HAS_BUTTONS | wxTR_NO_LINES | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT |
                            wxTR_FULL_ROW_HIGHLIGHT | wxWANTS_CHARS);
    ~SNTreeCtrl() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize,
                long style = wxTR_HAS_BUTTONS | wxTR_NO_LINES | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT |
                             wxTR_FULL_ROW_HIGHLIGHT | wxWANTS_CHARS);

    // What the tree reads of its tab: the tab's provider, whether a search filters the tree, and whether the tab
    // may change its database (a read-only tab takes no drop).
    std::function<SNDataProvider*()> providerSource;
    std::function<bool()> isFiltering;
    std::function<bool()> isWritable;

    // The first numbered item and the numbered items in sibling order.
    wxTreeItemId firstNumbered;
    std::vector<wxTreeItemId> numbered;

    // The provider's view of the tree: fills and inserts items, reads children and their data.
    SnippetTreeSink& GetSink();
    // The rules' view of the tree.
    qm::snippets::SnippetTreeView& GetView();

    MyItemData* GetMyItemData(const wxTreeItemId& item) const;
    // Depth first below `start` (the root when invalid): the item of the snippet id (0 is the root itself), and the
    // first item that is no folder.
    wxTreeItemId FindItemById(std::int32_t snippetId, wxTreeItemId start = wxTreeItemId()) const;
    wxTreeItemId FindFirstSnippet(wxTreeItemId start = wxTreeItemId()) const;
    // The item numbered with the n-th (0-based) shortcut character; none when shortcuts are off or there is none.
    wxTreeItemId GetItemForShortcutX(int n);
    // The last child of an item, none when it has none.
    wxTreeItemId GetLastChildOf(const wxTreeItemId& item) const;

    // The root's items and all below them (the hidden root itself cannot be collapsed).
    void CollapseAllItems();
    void ExpandAllItems();

    // Moves (or copies) the snippet with everything below it under `newParent`, after `insertAfter` (none: at the
    // end), in the database and in the tree; the positions of the folders concerned become 1..n in tree order.
    // The item in its new place, or none when the database refused.
    wxTreeItemId MoveOrCopySnippet(const wxTreeItemId& item, const wxTreeItemId& newParent,
                                   const wxTreeItemId& insertAfter, bool move);

    void ChangeNumberIcon() override;
    void ResetNumberIcon() override;
    void CreateImageList() override;
    ItemDrawInfo GetItemDrawInfo(const wxTreeItemId& item) override;
    void RemoveShortcutItem(const wxTreeItemId& item) override;
    void DeleteAllItems() override;

    // The drag of the item under the pointer (begin-drag handler). Runs the desktop's drag loop.
    void OnBeginDragSnippet(wxTreeEvent& event);

    // The token of the drag this tree runs now; none while it runs none.
    std::optional<qm::snippets::DragToken> GetRunningDrag() const { return runningDrag; }
    QuillmereSNTreeDropTarget* GetSnippetDropTarget() const { return dropTarget; }
    // How many drags this tree started (tests).
    int dragCount = 0;

private:
    class Adapter;
    std::unique_ptr<Adapter> adapter;
    QuillmereSNTreeDropTarget* dropTarget = nullptr; // owned by the window
    std::optional<qm::snippets::DragToken> runningDrag;

    void Init();
    void OnNumberingEvent(wxTreeEvent& event);

    wxDECLARE_DYNAMIC_CLASS(SNTreeCtrl);
};

// The drop target of the snippets tree: takes only the private target, and only the token of the tree's own
// running drag.
class QuillmereSNTreeDropTarget : public wxDropTarget {
public:
    explicit QuillmereSNTreeDropTarget(SNTreeCtrl* tree);

    SNTreeCtrl* tree;
    wxTreeItemId insertAfter;
    wxTreeItemId parentItem;
    wxTreeItemId draggedItem; // set while this tree drags

    // The position for a point in tree coordinates.
    void UpdateDropPosition(const wxPoint& point, bool draggingOver);
    bool IsDropAllowed(const wxTreeItemId& dragged);

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

private:
    wxCustomDataObject* privateData = nullptr; // owned by the composite
    wxTreeItemId highlighted;

    void RemoveHighlight();
};
