// The history list: a tree with a hidden root whose children are the clips, newest at the top or at the bottom.
// Each item carries its clip's id, type, star and source URL, so commands act on selected clips without asking the
// database; the item's image index encodes its type, its star and its shortcut number.
#pragma once

#include "core/history/ClipSinks.h"
#include "ui/history/MyTreeBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MCContentDataBase;
class MyDataProvider;

class CHTreeCtrl : public MyTreeBase, public ClipTreeSink {
public:
    class MyItemData : public wxTreeItemData {
    public:
        MyItemData(std::int32_t id, std::int32_t starred, const wxString& url, std::int32_t type)
            : id(id), starred(starred), url(url), type(type) {}
        std::int32_t id = 0;
        std::int32_t starred = 0;
        bool pasted = false;
        wxString url;
        std::int32_t type = 0;
    };

    // Collects the rows a fill hands over and adds them in display order when it ends, so a newest-at-bottom
    // list never inserts at the front of the toolkit's child array (which moves every item each time).
    class FillBatch {
    public:
        explicit FillBatch(CHTreeCtrl& tree);
        ~FillBatch();
        FillBatch(const FillBatch&) = delete;
        FillBatch& operator=(const FillBatch&) = delete;

    private:
        CHTreeCtrl& tree;
    };

    CHTreeCtrl();
    CHTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize,
               long style = wxTR_NO_LINES | wxTR_MULTIPLE | wxTR_HIDE_ROOT | wxTR_FULL_ROW_HIGHLIGHT | wxWANTS_CHARS);

    // true = newest clip first. The tab sets it from "/Options/NewestClipsAtTheTop".
    bool newestAtTop = true;

    // Where the database of the list lives (the tab's provider), for dragging clips out.
    MyDataProvider* provider = nullptr;
    // Joins the selected clips' texts for a drag of several items; the paste commands bring the real merger.
    // Given the list and the separator, it returns the joined text of the selected text clips, top to bottom.
    std::function<wxString(CHTreeCtrl&, const wxString&)> mergeSelectedTexts;
    // Called when a drag starts (the tab hides the preview and counts a paste).
    std::function<void()> onDragStart;
    // The star menu of the owning tab.
    std::function<void(const wxTreeItemId&)> showStarMenu;

    // ClipTreeSink.
    void AddRootClipItem(const wxString& text, int clipId) override;
    void AppendClipItem(const wxString& title, int clipId, int type, int starred, const wxString& url) override;

    wxTreeItemId GetNewestItem() const;
    wxTreeItemId GetOldestItem() const;
    bool SelectNewestItem();
    void SelectItemOnly(const wxTreeItemId& item, bool unselectOthers);
    wxTreeItemId FindItemByClipId(std::int32_t clipId) const;
    std::int32_t GetMyItemId(const wxTreeItemId& item) const;
    std::int32_t GetMyItemType(const wxTreeItemId& item) const;
    void SetMyItemType(const wxTreeItemId& item, std::int32_t type);
    void SetStarredFlag(const wxTreeItemId& item, bool starred);
    MyItemData* GetMyItemData(const wxTreeItemId& item) const;
    // Exchanges everything the user sees and the item data of two items.
    void SwapTreeItems(const wxTreeItemId& a, const wxTreeItemId& b);
    // The k-th item from the newest end while shortcuts are on; none when they are off or the list is shorter.
    wxTreeItemId GetItemForShortcutX(int k) const;
    // Marks the item (the focused one when none is given) as pasted, when the highlight style is not 0.
    void HighlightPastedItem(const wxTreeItemId& item = wxTreeItemId());
    // Clips of the selected items in list order, top to bottom.
    std::vector<wxTreeItemId> GetSelectedItemsInOrder() const;

    void ChangeNumberIcon() override;
    void ResetNumberIcon() override;
    void CreateImageList() override;
    ItemDrawInfo GetItemDrawInfo(const wxTreeItemId& item) override;
    void ShowItemContextMenu(const wxTreeItemId& item) override;
    void DeleteAllItems() override;

    // The drag of the selected clips to another program (begin-drag handler).
    void OnBeginDrag(wxTreeEvent& event);

private:
    struct PendingRow {
        wxString title;
        MyItemData* data;
    };
    int batchDepth = 0;
    std::vector<PendingRow> pending;

    void Init();
    void InsertAtOldestEnd(const wxString& title, MyItemData* data);
    void FlushPending();
    wxTreeItemId NewestFrom(int k) const;
    void OnListKeyDown(wxKeyEvent& event);

    wxDECLARE_DYNAMIC_CLASS(CHTreeCtrl);
};
