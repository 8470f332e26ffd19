// The owner-drawn tree shared by the history list and the snippets tree. The toolkit's tree (the generic one on
// GTK) keeps items, selection, scrolling and keys; this class paints every row itself (rounded row, accent pill
// on the focused row, coloured type icon, the text cut with an ellipsis, a clickable star, the shortcut
// character), tracks the hover, handles the star click and the row height, and asks the derived tree what to
// show for each item.
#pragma once

#include "ui/history/TreeRowRules.h"

#include <wx/treectrl.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class wxDC;
class wxDataObjectSimple;
class wxGraphicsContext;

// What the derived tree reports for one item.
struct ItemDrawInfo {
    int type = 0;          // drawing type (qm::tree::DrawType); other values draw as "other"
    bool starred = false;  // the item carries a star
    bool starSlot = false; // the item can be starred: an empty star shows on hover and a click is reported
    bool pasted = false;   // pasted since the list was filled
    bool showNumber = false;
    wxString numberText; // the item's shortcut character, "" when none
};

class MyTreeBase : public wxTreeCtrl {
public:
    MyTreeBase();
    ~MyTreeBase() override;

    // Row under the mouse and its star square; empty when none.
    wxRect hoverRowRect;
    wxRect hoverStarRect;
    // Item whose star got a left-button press; invalid when idle.
    wxTreeItemId pressedItem;
    bool starPressed = false;
    // Caches of the painter.
    wxFont itemFont;
    wxFont boldItemFont;
    wxFont numberFont;
    wxString numberChars;
    std::pair<int, int> numberDpi{0, 0};
    int numberBoxWidth = 0;
    std::vector<wxSize> numberExtents; // of each of numberChars in the bold font
    bool numberBoxChecked = false;     // within a paint: the caches above hold without asking the display again
    int rowHeightFactor = 16;

    virtual void ChangeNumberIcon();
    virtual void ResetNumberIcon();
    virtual void CreateImageList();
    virtual ItemDrawInfo GetItemDrawInfo(const wxTreeItemId& item);
    // Called for every item being deleted.
    virtual void RemoveShortcutItem(const wxTreeItemId& item);
    // Called when the star of an item is clicked.
    virtual void ShowItemContextMenu(const wxTreeItemId& item);

    // Native double buffering is GTK's own; applies the stored row height factor.
    void InitAppearance();
    // Row height = base × factor / 10 (tenths), never below base = max(16 DIP, character height + 4 DIP).
    void SetRowHeightFactor(int factor);
    // The height rows have now (the tree's line height).
    int GetRowHeight() const { return m_lineHeight; }
    // Installs 16 × 16 images, one per drawing type, then `numberCount` copies of the first: they only reserve
    // the icon space and carry each item's state in their index.
    void BuildImageList(const std::vector<int>& types, int numberCount);
    // Repaints the item's whole row.
    void RefreshItemRow(const wxTreeItemId& item);

    void SetItemTextColour(const wxTreeItemId& item, const wxColour& colour) override;
    void SetItemBackgroundColour(const wxTreeItemId& item, const wxColour& colour) override;
    // Drop highlight is kept here (the generic tree would overwrite the item's colours with it).
    void SetItemDropHighlight(const wxTreeItemId& item, bool highlight = true) override;
    bool IsItemDropHighlighted(const wxTreeItemId& item) const;
    bool SetFont(const wxFont& font) override;
    // The item the keyboard last moved to (the generic tree keeps the anchor of a Shift range there otherwise).
    wxTreeItemId GetFocusedItem() const override;
    void SetFocusedItem(const wxTreeItemId& item) override;
    void ClearFocusedItem() override;
    // While the tree is frozen the rows have no positions to scroll to: then it scrolls once thawed.
    void EnsureVisible(const wxTreeItemId& item) override;

    // Rows in display order that intersect the client area, with their rectangles (client coordinates).
    void ForEachVisibleRow(const std::function<bool(const wxTreeItemId&, const wxRect&)>& visit) const;
    // The row after or before `item` in display order (expanded children included), invalid at the ends.
    wxTreeItemId GetNextRow(const wxTreeItemId& item) const;
    wxTreeItemId GetPrevRow(const wxTreeItemId& item) const;
    // The k-th child of `parent` without walking the ones before it.
    wxTreeItemId GetChildAt(const wxTreeItemId& parent, size_t k) const;
    // The star square of an item as the painter places it; empty when the item shows none.
    wxRect GetStarRect(const wxTreeItemId& item);
    // Where the painter puts the parts of an item's row (for tests and diagnostics).
    qm::tree::RowLayout GetRowLayout(const wxTreeItemId& item);
    // Rows fully inside the client area.
    int GetCountPerPage() const;
    // The paint handler records the update region's bounding rectangles here (for tests and diagnostics).
    std::vector<wxRect> lastPaintRects;
    int paintCount = 0;

protected:
    // Paints one row; the derived trees only describe items.
    void PaintRow(wxDC& dc, wxGraphicsContext* gc, const wxTreeItemId& item, const wxRect& row);
    // The tree shows a high-contrast theme: desktop colours, square rows, icons in the text colour.
    virtual bool IsHighContrast() const;
    void OnImagesChanged() override;
    // Every pixel of a row hits it (the generic tree misses a row's top line).
    wxTreeItemId DoTreeHitTest(const wxPoint& point, int& flags) const override;

    bool ApplyingRowHeight() const { return applyingRowHeight; }
    void DoThaw() override;

    // What both trees offer a drag: one desktop target with its bytes, for the drag's composite data object.
    static wxDataObjectSimple* NewDragTargetData(const std::string& target, std::vector<std::uint8_t> bytes);
    // A DIB as PNG bytes for the image targets of a drag; none when it does not decode.
    static std::optional<std::vector<std::uint8_t>> EncodeDibAsPng(const std::vector<std::uint8_t>& dib);

private:
    bool applyingRowHeight = false;
    std::unordered_set<void*> dropHighlighted;
    wxTreeItemId visibleAfterThaw; // the row to scroll to once thawed

    void BindHandlers();
    void ApplyRowHeight();
    // `painting`: the region a paint under way draws; what lies inside it is not asked for again.
    void UpdateHoverState(const wxPoint& clientPoint, bool pointInside, const wxRegion* painting = nullptr);
    // The row under a client point and its rectangle; invalid when none.
    wxTreeItemId RowAt(const wxPoint& point, wxRect* rect) const;
    // Moves a button event to the middle of its row, where the generic tree's own hit test finds the row too.
    void CentreOnRow(wxMouseEvent& event) const;
    void RefreshRect2(const wxRect& a, const wxRect& b, const wxRegion* painting = nullptr);
    int GetNumberBoxWidth();
    // The size of a shortcut character in the bold font, measured once with the box.
    wxSize NumberTextExtent(wxDC& dc, const wxString& text);
    qm::tree::RowLayout LayoutFor(const wxTreeItemId& item, const ItemDrawInfo& info, const wxRect& row, wxRect* glyph);
    int GlyphCentreX(const wxTreeItemId& item) const;
    // The expand glyph of an item in a tree with buttons, in the given row.
    wxRect GlyphRect(const wxTreeItemId& item, const wxRect& row) const;
    wxRect StarRectFor(const wxTreeItemId& item, const ItemDrawInfo& info, const wxRect& row);
    const wxFont& BoldFontFor(const wxFont& font);
    qm::tree::RowMetrics Metrics() const;

    void OnRowsPaint(wxPaintEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseLeave(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnTreeKeyDown(wxKeyEvent& event);
    void OnTreeChar(wxKeyEvent& event);
    void OnDeleteItem(wxTreeEvent& event);

    wxDECLARE_DYNAMIC_CLASS(MyTreeBase);
};
