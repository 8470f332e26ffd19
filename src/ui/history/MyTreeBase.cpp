/*
 * Derives from the generic wxTreeCtrl and paints every row itself, using the generic tree's
 * positions, line height and current-item fields. A paint walks the visible rows with
 * ForEachVisibleRow; for each row LayoutFor feeds the row's facts to LayoutRow, and PaintRow draws
 * the background, focus pill, tree lines, number box, star, icon, chevron and text in that order.
 * Hover and star state (hoverRowRect, hoverStarRect, pressedItem, starPressed) is shared by the
 * mouse handlers and the painter, and a star press and release on the same star opens the item's
 * context menu. The derived tree supplies the images and per-item draw info. Page keys and
 * scrolling while frozen follow their own rules, and helpers build drag data and PNG bytes.
 */
#include "ui/history/MyTreeBase.h"

#include "core/LiveOptions.h"
#include "core/clip/MCContentData.h"
#include "platform/api/Platform.h"
#include "ui/kit/FluentIcons.h"
#include "ui/kit/ThemeChoice.h"
#include "ui/kit/ThemePalette.h"
#include "utility/ClipBitmap.h"

#include <wx/dataobj.h>
#include <wx/dcbuffer.h>
#include <wx/mstream.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace qm::tree;

wxIMPLEMENT_DYNAMIC_CLASS(MyTreeBase, wxTreeCtrl);

namespace {

// One desktop target with its bytes, for the drag's composite data object.
class TargetDataObject : public wxDataObjectSimple {
public:
    // The data format is registered under the target's name; the object owns its bytes and offers
    // them for reading only.
    TargetDataObject(const std::string& target, std::vector<std::uint8_t> bytes)
        : wxDataObjectSimple(wxDataFormat(wxString::FromUTF8(target))), bytes(std::move(bytes)) {}
    size_t GetDataSize() const override { return bytes.size(); }
    bool GetDataHere(void* buf) const override {
        // An empty buffer copies nothing, since data() may then be null, yet it still reports
        // success with size 0.
        if (!bytes.empty())
            memcpy(buf, bytes.data(), bytes.size());
        return true;
    }
    // It refuses all incoming data, so this object can only be a source, never a drop receiver.
    bool SetData(size_t, const void*) override { return false; }

private:
    std::vector<std::uint8_t> bytes;
};

} // namespace

// Returns a new heap object that the caller must take ownership of.
wxDataObjectSimple* MyTreeBase::NewDragTargetData(const std::string& target, std::vector<std::uint8_t> bytes) {
    return new TargetDataObject(target, std::move(bytes));
}

// Wraps the raw DIB bytes as a one-format clip so the clip image reader decodes them, then encodes
// that image as PNG in memory. It gives nullopt when the bytes do not decode to a valid image or
// the PNG encoding fails.
std::optional<std::vector<std::uint8_t>> MyTreeBase::EncodeDibAsPng(const std::vector<std::uint8_t>& dib) {
    auto clip = std::make_shared<MCContentDataBase>();
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(8); // CF_DIB
    format->data.AppendData(dib.data(), dib.size());
    clip->AddFormat(format);
    const wxImage image = qm::GetImageFromClip(clip);
    if (!image.IsOk())
        return std::nullopt;
    // The PNG handler is registered on first need; later calls find it and add nothing.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryOutputStream out;
    if (!image.SaveFile(out, wxBITMAP_TYPE_PNG))
        return std::nullopt;
    // The stream's size is taken first so the vector holds exactly the encoded bytes.
    std::vector<std::uint8_t> png(out.GetSize());
    out.CopyTo(png.data(), png.size());
    return png;
}

MyTreeBase::MyTreeBase() {
    BindHandlers();
}

MyTreeBase::~MyTreeBase() = default;

void MyTreeBase::BindHandlers() {
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &MyTreeBase::OnCaptureLost, this);
    // After a DPI change the images and the row height are rebuilt at the new scale, and the hover
    // rectangles are dropped because they hold pixel positions from the old scale.
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
        CreateImageList();
        SetRowHeightFactor(rowHeightFactor);
        hoverRowRect = hoverStarRect = wxRect();
        Refresh();
        event.Skip();
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        CreateImageList();
        Refresh();
        event.Skip();
    });

    Bind(wxEVT_PAINT, &MyTreeBase::OnRowsPaint, this);
    Bind(wxEVT_MOTION, &MyTreeBase::OnMouseMove, this);
    Bind(wxEVT_LEAVE_WINDOW, &MyTreeBase::OnMouseLeave, this);
    Bind(wxEVT_LEFT_DOWN, &MyTreeBase::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &MyTreeBase::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &MyTreeBase::OnLeftUp, this);
    Bind(wxEVT_KEY_DOWN, &MyTreeBase::OnTreeKeyDown, this);
    Bind(wxEVT_CHAR, &MyTreeBase::OnTreeChar, this);
    Bind(wxEVT_TREE_DELETE_ITEM, &MyTreeBase::OnDeleteItem, this);

    // The rows carry state the toolkit's own refreshes do not cover (focus pill, hover, focus outline), so these
    // repaint the whole tree once the toolkit has handled them.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Refresh();
        event.Skip();
    });
    for (auto type : {wxEVT_SET_FOCUS, wxEVT_KILL_FOCUS})
        Bind(type, [this](wxFocusEvent& event) {
            Refresh();
            event.Skip();
        });
    // Clicks are moved to the vertical middle of their row before the toolkit sees them, so a
    // click anywhere in the row's band hits that row; a wheel event keeps its position.
    for (auto type : {wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MOUSEWHEEL})
        Bind(type, [this](wxMouseEvent& event) {
            if (event.GetEventType() != wxEVT_MOUSEWHEEL)
                CentreOnRow(event);
            Refresh();
            event.Skip();
        });
    for (auto type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
          wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, [this](wxScrollWinEvent& event) {
            Refresh();
            event.Skip();
        });
    for (auto type : {wxEVT_TREE_SEL_CHANGED, wxEVT_TREE_ITEM_EXPANDED, wxEVT_TREE_ITEM_COLLAPSED})
        Bind(type, [this](wxTreeEvent& event) {
            Refresh();
            event.Skip();
        });
}

// ---- The derived tree's part ----

void MyTreeBase::ChangeNumberIcon() {
    // The derived tree must override these three; the base only reports a failed assertion in
    // debug builds.
    wxFAIL_MSG("MyTreeBase !!!");
}
void MyTreeBase::ResetNumberIcon() {
    wxFAIL_MSG("MyTreeBase !!!");
}
void MyTreeBase::CreateImageList() {
    wxFAIL_MSG("MyTreeBase !!!");
}
// By default an item gets empty draw info, and the shortcut and context-menu hooks below do
// nothing.
ItemDrawInfo MyTreeBase::GetItemDrawInfo(const wxTreeItemId&) {
    return {};
}
void MyTreeBase::RemoveShortcutItem(const wxTreeItemId&) {}
void MyTreeBase::ShowItemContextMenu(const wxTreeItemId&) {}

// ---- Appearance ----

void MyTreeBase::InitAppearance() {
    // GTK buffers every window already; the paint handler draws all of the client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Before the native window exists this only stores the factor; ApplyRowHeight then returns
    // early.
    SetRowHeightFactor(rowHeightFactor);
}

void MyTreeBase::SetRowHeightFactor(int factor) {
    // The factor is stored even without a window so the next ApplyRowHeight, from a DPI, font or
    // image change, uses it.
    rowHeightFactor = factor;
    ApplyRowHeight();
}

void MyTreeBase::ApplyRowHeight() {
    // Without a native handle the character height cannot be measured, so the line height stays as
    // it is.
    if (!GetHandle())
        return;
    const int base = RowBaseHeight(GetCharHeight(), FromDIP(16), FromDIP(4));
    // Overwrites the generic tree's own line height, so all rows take the height derived from the
    // font and the factor.
    m_lineHeight = RowHeightForFactor(base, rowHeightFactor);
    // Item positions follow at the next layout.
    m_dirty = true;
    Refresh();
}

void MyTreeBase::OnImagesChanged() {
    // The generic tree measures its line height again from the images; the factor wins.
    wxTreeCtrl::OnImagesChanged();
    // Must run after the base call, which has just set its own line height.
    ApplyRowHeight();
}

bool MyTreeBase::SetFont(const wxFont& font) {
    // The base call measures a line height from the new font; the factor-based height replaces it
    // right after.
    const bool changed = wxTreeCtrl::SetFont(font);
    ApplyRowHeight();
    return changed;
}

// Image indices follow the order of types, then numberCount extra slots each hold a copy of the
// first icon. For example types {a, b, c} with numberCount 2 give five images, where indices 3 and
// 4 repeat a's icon. With no types there are no extra slots either.
void MyTreeBase::BuildImageList(const std::vector<int>& types, int numberCount) {
    wxVector<wxBitmapBundle> images;
    for (int type : types)
        images.push_back(GetClipTypeIcon(type));
    if (!images.empty()) {
        const wxBitmapBundle first = images.front(); // a copy: pushing may move the vector
        for (int i = 0; i < numberCount; ++i)
            images.push_back(first);
    }
    // A bundle that could not be drawn still has to reserve the icon space.
    for (auto& image : images)
        if (!image.IsOk())
            image = wxBitmapBundle::FromBitmap(wxBitmap(16, 16));
    // SetImages triggers OnImagesChanged, which applies the row height again.
    SetImages(images);
}

// Refreshes the full client width of the row, because the painter draws the background, pill and
// outline across the whole width and not only over the item's text. Nothing happens for an invalid
// item or one without a bounding rectangle.
void MyTreeBase::RefreshItemRow(const wxTreeItemId& item) {
    wxRect rect;
    if (!item.IsOk() || !GetBoundingRect(item, rect))
        return;
    RefreshRect(wxRect(0, rect.y, GetClientSize().x, rect.height));
}

void MyTreeBase::SetItemTextColour(const wxTreeItemId& item, const wxColour& colour) {
    // The painter reads item colours itself, so the row must be repainted after a change.
    wxTreeCtrl::SetItemTextColour(item, colour);
    RefreshItemRow(item);
}

void MyTreeBase::SetItemBackgroundColour(const wxTreeItemId& item, const wxColour& colour) {
    wxTreeCtrl::SetItemBackgroundColour(item, colour);
    RefreshItemRow(item);
}

// Drop highlights are kept in this class's own set, keyed by the item's ID, and PaintRow reads
// them; OnDeleteItem removes entries so a later item with the same ID does not inherit the
// highlight.
void MyTreeBase::SetItemDropHighlight(const wxTreeItemId& item, bool highlight) {
    if (!item.IsOk())
        return;
    if (highlight)
        dropHighlighted.insert(item.GetID());
    else
        dropHighlighted.erase(item.GetID());
    RefreshItemRow(item);
}

bool MyTreeBase::IsItemDropHighlighted(const wxTreeItemId& item) const {
    return item.IsOk() && dropHighlighted.count(item.GetID()) != 0;
}

wxTreeItemId MyTreeBase::GetFocusedItem() const {
    // The keyboard-current item comes first, then the current item; when both are null the id is
    // invalid.
    return wxTreeItemId(m_key_current ? static_cast<void*>(m_key_current) : static_cast<void*>(m_current));
}

void MyTreeBase::SetFocusedItem(const wxTreeItemId& item) {
    wxTreeCtrl::SetFocusedItem(item);
    // GetFocusedItem prefers m_key_current, so it is set to the new current item or it would keep
    // reporting the old one.
    m_key_current = m_current;
    Refresh();
}

void MyTreeBase::ClearFocusedItem() {
    wxTreeCtrl::ClearFocusedItem();
    // Both fields are cleared so GetFocusedItem reports no item and no pill is drawn.
    m_current = nullptr;
    m_key_current = nullptr;
    Refresh();
}

bool MyTreeBase::IsHighContrast() const {
    // High contrast is judged from the toolkit's theme name; it is false when there is no platform
    // or no toolkit.
    auto* platform = qm::platform::PeekPlatform();
    auto* toolkit = platform ? platform->GetUiToolkit() : nullptr;
    return toolkit && IsHighContrastThemeName(toolkit->GetThemeName());
}

// ---- Rows ----

wxTreeItemId MyTreeBase::GetChildAt(const wxTreeItemId& parent, size_t k) const {
    // The generic tree's cookie is the index of the next child.
    wxTreeItemIdValue cookie = reinterpret_cast<wxTreeItemIdValue>(static_cast<std::uintptr_t>(k));
    // An index at or past the child count yields an invalid id.
    return GetNextChild(parent, cookie);
}

// Calls visit for each row that overlaps the client area vertically, top to bottom in display
// order, with the item's bounding rectangle; the walk stops as soon as visit returns false or a
// row lies at or below the bottom edge.
void MyTreeBase::ForEachVisibleRow(const std::function<bool(const wxTreeItemId&, const wxRect&)>& visit) const {
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return;
    const int clientHeight = GetClientSize().y;
    wxRect rect;
    if (!HasFlag(wxTR_HIDE_ROOT)) {
        if (!GetBoundingRect(root, rect))
            return;
        // A shown root starting below the view means no row can be visible.
        if (rect.y >= clientHeight)
            return;
        // A root above the top edge is not visited, but its children are still walked.
        if (rect.GetBottom() >= 0 && !visit(root, rect))
            return;
        // A collapsed shown root has no visible rows under it.
        if (!IsExpanded(root))
            return;
    }
    // Children lie top to bottom, so the first one that can reach into the view is found by halving.
    std::function<bool(const wxTreeItemId&)> walk = [&](const wxTreeItemId& parent) -> bool {
        const size_t count = GetChildrenCount(parent, false);
        size_t lo = 0, hi = count;
        // The search yields lo, the count of leading children whose top is at or above the top
        // edge; a child without a rectangle counts as below it.
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            wxRect r;
            if (GetBoundingRect(GetChildAt(parent, mid), r) && r.y <= 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        // Starting one before lo matters when that child is expanded. For example, with children
        // at tops -60 and 10, where the first one's descendants fill -40 to 9, lo is 1 and the
        // walk begins at child 0, skips the row itself and then descends into its visible
        // descendants.
        for (size_t i = lo > 0 ? lo - 1 : 0; i < count; ++i) {
            const wxTreeItemId child = GetChildAt(parent, i);
            wxRect r;
            if (!GetBoundingRect(child, r))
                continue;
            // Every later row lies lower still, so returning false ends the walk at every level.
            if (r.y >= clientHeight)
                return false;
            if (r.GetBottom() >= 0 && !visit(child, r))
                return false;
            // A false result from the nested walk passes up so the outer loops stop too.
            if (IsExpanded(child) && GetChildrenCount(child, false) > 0 && !walk(child))
                return false;
        }
        return true;
    };
    walk(root);
}

// Gives the next row in display order: the first child of an expanded item, else the next sibling
// of the item or of its nearest ancestor that has one; an invalid id past the last row.
wxTreeItemId MyTreeBase::GetNextRow(const wxTreeItemId& item) const {
    if (!item.IsOk())
        return {};
    if (IsExpanded(item) && GetChildrenCount(item, false) > 0)
        return GetChildAt(item, 0);
    for (wxTreeItemId current = item; current.IsOk(); current = GetItemParent(current)) {
        const wxTreeItemId next = GetNextSibling(current);
        if (next.IsOk())
            return next;
    }
    return {};
}

// Gives the previous row in display order: the deepest last visible descendant of the previous
// sibling, else the parent. It returns an invalid id instead of a hidden root, which has no row.
wxTreeItemId MyTreeBase::GetPrevRow(const wxTreeItemId& item) const {
    if (!item.IsOk())
        return {};
    wxTreeItemId prev = GetPrevSibling(item);
    if (prev.IsOk()) {
        while (IsExpanded(prev) && GetChildrenCount(prev, false) > 0)
            prev = GetLastChild(prev);
        return prev;
    }
    const wxTreeItemId parent = GetItemParent(item);
    if (parent.IsOk() && parent == GetRootItem() && HasFlag(wxTR_HIDE_ROOT))
        return {};
    return parent;
}

// Only the vertical band counts, so any x inside the client area hits the row. The returned
// rectangle is the item's own bounding rectangle, not the full-width row.
wxTreeItemId MyTreeBase::RowAt(const wxPoint& point, wxRect* rect) const {
    wxTreeItemId hit;
    if (!wxRect(GetClientSize()).Contains(point))
        return hit;
    ForEachVisibleRow([&](const wxTreeItemId& item, const wxRect& r) {
        if (point.y < r.y || point.y >= r.y + r.height)
            return true;
        hit = item;
        if (rect)
            *rect = r;
        return false;
    });
    return hit;
}

wxTreeItemId MyTreeBase::DoTreeHitTest(const wxPoint& point, int& flags) const {
    wxRect rect;
    const wxTreeItemId item = RowAt(point, &rect);
    if (!item.IsOk())
        return wxTreeCtrl::DoTreeHitTest(point, flags);
    // The generic hit test runs at the row's vertical centre only to get flags; if it finds
    // another item there, the flags say the point is right of the item, while the row found by
    // band is still returned.
    const wxTreeItemId native = wxTreeCtrl::DoTreeHitTest(wxPoint(point.x, rect.y + rect.height / 2), flags);
    if (native != item)
        flags = wxTREE_HITTEST_ONITEMRIGHT;
    return item;
}

// The event's y is moved to the middle of the row under the pointer, so the toolkit's handler, run
// after Skip, lands on that row; outside any row the event is left as it is.
void MyTreeBase::CentreOnRow(wxMouseEvent& event) const {
    wxRect rect;
    if (RowAt(event.GetPosition(), &rect).IsOk())
        event.SetY(rect.y + rect.height / 2);
}

int MyTreeBase::GetCountPerPage() const {
    // Counts only whole rows; for example a 300-pixel client with 24-pixel lines gives 12. It is 0
    // before a line height is set.
    return m_lineHeight > 0 ? std::max(0, GetClientSize().y / m_lineHeight) : 0;
}

RowMetrics MyTreeBase::Metrics() const {
    return RowMetrics::FromDip([this](int v) { return FromDIP(v); });
}

// Width is the larger of 16 DIP and the widest bold shortcut character, and numberExtents holds
// each character's extent in the order of the shortcut list. The cache is rebuilt when the bold
// font, the shortcut characters or the DPI change. While numberBoxChecked is set, during a paint,
// even those checks are skipped.
int MyTreeBase::GetNumberBoxWidth() {
    if (numberBoxChecked)
        return numberBoxWidth;
    const wxFont& bold = BoldFontFor(GetFont());
    const wxSize dpi = GetDPI();
    const wxString& chars = qm::GetLiveOptions().ShortcutList;
    // A zero width means nothing has been measured yet.
    if (numberBoxWidth > 0 && numberFont.IsOk() && numberFont == bold && numberChars == chars &&
        numberDpi == std::make_pair(dpi.x, dpi.y))
        return numberBoxWidth;
    numberFont = bold;
    numberChars = chars;
    numberDpi = {dpi.x, dpi.y};
    wxClientDC dc(this);
    dc.SetFont(bold);
    int widest = 0;
    numberExtents.clear();
    for (wxUniChar c : chars) {
        numberExtents.push_back(dc.GetTextExtent(wxString(c)));
        widest = std::max(widest, numberExtents.back().x);
    }
    numberBoxWidth = std::max(FromDIP(16), widest);
    return numberBoxWidth;
}

wxSize MyTreeBase::NumberTextExtent(wxDC& dc, const wxString& text) {
    // Refreshes the extent cache first. A single shortcut character uses its cached extent; other
    // text is measured with the dc's current font, which PaintRow sets to the bold font
    // beforehand.
    GetNumberBoxWidth();
    const size_t at = text.length() == 1 ? numberChars.find(text[0]) : wxString::npos;
    return at < numberExtents.size() ? numberExtents[at] : dc.GetTextExtent(text);
}

// Returns a reference to a member that is replaced when a different font is passed in, so callers
// use it at once rather than keep it.
const wxFont& MyTreeBase::BoldFontFor(const wxFont& font) {
    if (!itemFont.IsOk() || itemFont != font || !boldItemFont.IsOk()) {
        itemFont = font;
        boldItemFont = font.Bold();
    }
    return boldItemFont;
}

namespace {
// The generic tree puts an item's image this far right of the item's start, its text 4 pixels after the image,
// and the item's expand button centred this far left of the item.
constexpr int kGenericImageGap = 4;
constexpr int kGenericSpacing = 18;
} // namespace

int MyTreeBase::GlyphCentreX(const wxTreeItemId& item) const {
    wxRect text;
    GetBoundingRect(item, text, true);
    // For example, with text at x 100 at 100% scale, the centre is 100 - 16 - 4 - 18 = 62.
    return text.x - FromDIP(16) - kGenericImageGap - kGenericSpacing;
}

wxRect MyTreeBase::GlyphRect(const wxTreeItemId& item, const wxRect& row) const {
    const RowMetrics m = Metrics();
    // The glyph is at most icon-sized and no wider than the indent, taken as at least 1. It is
    // shifted right by half the spare indent plus 3/16 of its size, capped at gap8. For example,
    // with indent 20, icon 16 and gap8 8, the size is 16 and the shift is min(8, 2 + 3) = 5.
    const int button = std::max(1, static_cast<int>(GetIndent()));
    const int size = std::min(m.icon, button);
    const int shift = std::min(m.gap8, (button - size) / 2 + size * 3 / 16);
    return wxRect(GlyphCentreX(item) - size / 2 + shift, row.y + (row.height - size) / 2, size, size);
}

// Gathers the row's facts into RowLayoutInput, and LayoutRow decides where the number box, star,
// icon and text go. glyph is written only when the tree has buttons and the item has children, so
// callers pass an empty rectangle and read emptiness as no glyph.
RowLayout MyTreeBase::LayoutFor(const wxTreeItemId& item, const ItemDrawInfo& info, const wxRect& row, wxRect* glyph) {
    const RowMetrics m = Metrics();
    wxRect textRect;
    GetBoundingRect(item, textRect, true);
    RowLayoutInput in;
    in.clientWidth = GetClientSize().x;
    in.hasButtons = HasFlag(wxTR_HAS_BUTTONS);
    in.indent = static_cast<int>(GetIndent());
    // A native list puts the text 3 pixels after the image and a hidden root takes no indent; the generic tree
    // keeps room for buttons and lines even without them. Without buttons the row is laid out as the native list
    // would have it; with buttons that room holds the glyphs.
    in.textRectX = textRect.x;
    if (!in.hasButtons)
        in.textRectX -= kGenericSpacing + kGenericImageGap - 3 + (HasFlag(wxTR_HIDE_ROOT) ? in.indent : 0);
    int ppuX = 0, ppuY = 0;
    GetScrollPixelsPerUnit(&ppuX, &ppuY);
    // The view start is in scroll units, so it is turned into pixels here.
    in.scrollX = GetViewStart().x * ppuX;
    in.isFolder = info.type == kTypeFolder;
    in.hasChildren = ItemHasChildren(item);
    if (in.hasButtons) {
        const wxTreeItemId parent = GetItemParent(item);
        if (parent.IsOk() && parent != GetRootItem())
            in.parentGlyphRight = GlyphRect(parent, row).GetRight() + 1;
        if (glyph && in.hasChildren)
            *glyph = GlyphRect(item, row);
    }
    in.showNumber = info.showNumber;
    in.numberBoxWidth = info.showNumber ? GetNumberBoxWidth() : 0;
    // A star is possible only when stars are shown in the list and the item is starred or has a
    // star slot.
    in.starAllowed = qm::GetLiveOptions().ShowStarsInList && (info.starred || info.starSlot);
    return LayoutRow(in, m);
}

// Hover tracking, clicks and painting all take the star square from the same layout, so the hit
// area matches what is drawn. It is empty when the layout has no star.
wxRect MyTreeBase::StarRectFor(const wxTreeItemId& item, const ItemDrawInfo& info, const wxRect& row) {
    const RowLayout layout = LayoutFor(item, info, row, nullptr);
    if (!layout.star)
        return {};
    const int icon = Metrics().icon;
    return wxRect(layout.starX, row.y + (row.height - icon) / 2, icon, icon);
}

wxRect MyTreeBase::GetStarRect(const wxTreeItemId& item) {
    wxRect rect;
    if (!item.IsOk() || !GetBoundingRect(item, rect))
        return {};
    // Builds the full-width row from the item's position; an item without a bounding rectangle
    // gives an empty rectangle.
    return StarRectFor(item, GetItemDrawInfo(item), wxRect(0, rect.y, GetClientSize().x, rect.height));
}

RowLayout MyTreeBase::GetRowLayout(const wxTreeItemId& item) {
    wxRect rect;
    if (!item.IsOk() || !GetBoundingRect(item, rect))
        return {};
    return LayoutFor(item, GetItemDrawInfo(item), wxRect(0, rect.y, GetClientSize().x, rect.height), nullptr);
}

void MyTreeBase::OnRowsPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    // Each paint's count and update rectangles are recorded before anything is drawn.
    ++paintCount;
    lastPaintRects.clear();
    for (wxRegionIterator it(GetUpdateRegion()); it; ++it)
        lastPaintRects.push_back(it.GetRect());
    if (m_dirty && !IsFrozen())
        CalculatePositions();

    // One pointer query (a round trip to the X server) for both questions; the search for the window under the
    // pointer asks the server about every window on its way, so only when the pointer is over the list at all.
    const wxPoint pointer = wxGetMousePosition();
    const wxPoint mouse = ScreenToClient(pointer);
    const bool overList = wxRect(GetClientSize()).Contains(mouse) && wxFindWindowAtPoint(pointer) == this;
    // The rows below are drawn with the new hover: a refresh of them would only paint everything a second time.
    const wxRegion painting = GetUpdateRegion();
    // Must run before any row is drawn, because PaintRow reads the hover rectangles this may
    // change.
    UpdateHoverState(mouse, overList, &painting);

    const bool highContrast = IsHighContrast();
    // In high contrast the system window colour replaces the control's own background.
    const wxColour background = highContrast ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW) : GetBackgroundColour();
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    const wxRect box = GetUpdateRegion().GetBox();
    // The number box asks the display for its DPI: once per paint, not twice per row.
    GetNumberBoxWidth();
    // The flag stays set only for this paint, so every GetNumberBoxWidth call in LayoutFor and
    // PaintRow returns the width just measured.
    numberBoxChecked = true;
    // The visitor always returns true, so every visible row is walked, but only rows crossing the
    // update box are drawn.
    ForEachVisibleRow([&](const wxTreeItemId& item, const wxRect& rect) {
        const wxRect row(0, rect.y, GetClientSize().x, rect.height);
        if (row.Intersects(box))
            PaintRow(dc, nullptr, item, row);
        return true;
    });
    numberBoxChecked = false;
}

// Later layers draw over earlier ones, and everything is clipped to the row. A row without a text
// rectangle draws nothing.
void MyTreeBase::PaintRow(wxDC& dc, wxGraphicsContext*, const wxTreeItemId& item, const wxRect& row) {
    wxRect textRect;
    if (!GetBoundingRect(item, textRect, true))
        return;
    wxDCClipper rowClip(dc, row);
    const ThemePalette& palette = GetThemePalette();
    const auto& options = qm::GetLiveOptions();
    const RowMetrics m = Metrics();

    const ItemDrawInfo info = GetItemDrawInfo(item);
    const bool highContrast = IsHighContrast();
    RowColourInput in;
    in.background = GetBackgroundColour();
    in.foreground = GetForegroundColour();
    in.itemBackground = GetItemBackgroundColour(item);
    in.itemText = GetItemTextColour(item);
    in.selected = IsSelected(item);
    in.dropHighlighted = IsItemDropHighlighted(item);
    in.treeHasFocus = HasFocus();
    // The hover rectangle spans the full width, so matching the top is enough to tell the row.
    in.hovered = !hoverRowRect.IsEmpty() && hoverRowRect.y == row.y;
    in.pastedAccent = info.pasted && PastedStyleIsAccent(options.PastedItemsHighlightStyle);
    in.highContrast = highContrast;
    in.systemWindow = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    in.systemWindowText = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    in.systemHighlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    in.systemHighlightText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    const RowColours colours = ChooseRowColours(in, palette, &ThemePalette::DeriveHoverColour);
    const wxColour& lineColour = highContrast ? in.systemWindowText : palette.accentColour;

    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colours.background));
    dc.DrawRectangle(row);

    const int radius = highContrast ? 0 : m.radius;
    // The row shape is inset by one unit at top and bottom and stays at least 1 pixel high.
    const wxRect shape(row.x, row.y + m.one, row.width, std::max(1, row.height - 2 * m.one));
    dc.SetBrush(wxBrush(colours.row));
    // A drop target gets an outline in the accent colour, or the system text colour in high
    // contrast.
    dc.SetPen(in.dropHighlighted ? wxPen(lineColour, m.one) : *wxTRANSPARENT_PEN);
    dc.DrawRoundedRectangle(shape, radius);

    // The focus pill sits at the row's left; when the tree lacks focus the row also gets a border
    // so the focused row stays visible.
    if (item == GetFocusedItem()) {
        const int pillHeight = std::max(1, shape.height - m.pillInset);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(lineColour));
        dc.DrawRoundedRectangle(shape.x + m.gap2, shape.y + (shape.height - pillHeight) / 2, m.pillWidth, pillHeight,
                                m.one);
        if (!in.treeHasFocus) {
            dc.SetPen(wxPen(palette.borderColour, 1));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRoundedRectangle(shape, radius);
        }
    }

    wxFont font = GetItemFont(item);
    if (!font.IsOk())
        font = GetFont();
    // Bold applies to bold items and to pasted items when the pasted style is bold.
    if (IsBold(item) || (info.pasted && PastedStyleIsBold(options.PastedItemsHighlightStyle)))
        font = BoldFontFor(font);
    dc.SetFont(font);
    dc.SetTextForeground(colours.text);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    wxRect glyph;
    const RowLayout layout = LayoutFor(item, info, row, &glyph);
    const int midY = row.y + row.height / 2;

    if (HasFlag(wxTR_HAS_BUTTONS) && !HasFlag(wxTR_NO_LINES)) {
        // Tree lines through the glyph centres of the ancestors and of the item's parent.
        dc.SetPen(wxPen(highContrast ? in.systemWindowText : palette.underlineColour, m.one));
        const wxTreeItemId root = GetRootItem();
        const auto glyphCentreX = [&](const wxTreeItemId& it) {
            const wxRect r = GlyphRect(it, row);
            return r.x + r.width / 2;
        };
        wxTreeItemId parent = GetItemParent(item);
        if (parent.IsOk() && parent != root) {
            const int px = glyphCentreX(parent);
            const bool hasNext = GetNextSibling(item).IsOk();
            // The parent's line runs the full row height when more siblings follow, and stops at
            // the middle for the last child, forming a corner.
            dc.DrawLine(px, row.y, px, hasNext ? row.GetBottom() + 1 : midY);
            // The branch ends one unit before the glyph, or before the icon when the item has no
            // glyph.
            const int endX = glyph.IsEmpty() ? layout.iconX - m.one : glyph.x - m.one;
            dc.DrawLine(px, midY, endX, midY);
            // Each ancestor below the root that has a following sibling keeps a vertical line
            // running through this row at its own parent's glyph column.
            for (wxTreeItemId a = parent; a.IsOk() && GetItemParent(a).IsOk() && GetItemParent(a) != root;
                 a = GetItemParent(a)) {
                if (GetNextSibling(a).IsOk()) {
                    const int ax = glyphCentreX(GetItemParent(a));
                    dc.DrawLine(ax, row.y, ax, row.GetBottom() + 1);
                }
            }
        }
        // An expanded item starts a line from under its glyph to the row bottom, joining its
        // children's lines.
        if (!glyph.IsEmpty() && IsExpanded(item)) {
            const int gx = glyph.x + glyph.width / 2;
            dc.DrawLine(gx, glyph.GetBottom() + 1 + m.one, gx, row.GetBottom() + 1);
        }
    }

    if (layout.numberBox && !info.numberText.empty()) {
        dc.SetFont(BoldFontFor(GetFont()));
        dc.SetTextForeground(highContrast ? in.systemWindowText : palette.accentColour);
        const wxSize extent = NumberTextExtent(dc, info.numberText);
        // The number is centred in the box; the row's font and colour are restored afterwards for
        // the later layers.
        dc.DrawText(info.numberText, layout.numberBoxX + (GetNumberBoxWidth() - extent.x) / 2,
                    row.y + (row.height - extent.y) / 2);
        dc.SetFont(font);
        dc.SetTextForeground(colours.text);
    }

    if (layout.star) {
        const wxRect star(layout.starX, row.y + (row.height - m.icon) / 2, m.icon, m.icon);
        int id = -1;
        wxColour colour;
        // A filled star marks a starred item; an outline star appears only when the item has a
        // slot and the pointer is over this exact star, and otherwise nothing is drawn.
        if (info.starred) {
            id = FLUENT_STAR_16_FILLED;
            colour = highContrast ? colours.text : palette.starColour;
        } else if (info.starSlot && star == hoverStarRect) {
            id = FLUENT_STAR_16_REGULAR;
            colour = highContrast ? colours.text : palette.secondaryTextColour;
        }
        if (id >= 0) {
            const wxBitmapBundle bundle = FluentIcons::Get(id, colour, wxSize(16, 16));
            if (bundle.IsOk())
                dc.DrawBitmap(bundle.GetBitmapFor(this), star.x, star.y, true);
        }
    }

    if (layout.icon) {
        const wxBitmapBundle bundle = GetClipTypeIcon(info.type);
        if (bundle.IsOk()) {
            // The icon is clipped from the later of its start and clipLeft up to rightEdge.
            const int left = std::max(layout.iconX, layout.clipLeft);
            wxDCClipper iconClip(dc, wxRect(left, row.y, std::max(0, layout.rightEdge - left), row.height));
            dc.DrawBitmap(bundle.GetBitmapFor(this), layout.iconX, row.y + (row.height - m.icon) / 2, true);
        }
    }

    if (!glyph.IsEmpty()) {
        // The chevron follows the expanded state and is drawn at the glyph's size in the row's
        // text colour.
        const int id = IsExpanded(item) ? FLUENT_CHEVRON_DOWN_16_REGULAR : FLUENT_CHEVRON_RIGHT_16_REGULAR;
        const wxBitmapBundle bundle = FluentIcons::Get(id, colours.text, glyph.GetSize());
        if (bundle.IsOk())
            dc.DrawBitmap(bundle.GetBitmapFor(this), glyph.x, glyph.y, true);
    }

    if (layout.text) {
        const int left = std::max(layout.textX, layout.clipLeft);
        wxDCClipper textClip(dc, wxRect(left, row.y, std::max(0, layout.rightEdge - left), row.height));
        // The text is cut to the width between textX and rightEdge, measured with the dc's current
        // font.
        const wxString text = CutTextToWidth(GetItemText(item), layout.rightEdge - layout.textX,
                                             [&dc](const wxString& s) { return dc.GetTextExtent(s).x; });
        const int height = dc.GetCharHeight();
        dc.DrawText(text, layout.textX, row.y + (row.height - height) / 2);
    }
}

// ---- Hover, star clicks ----

void MyTreeBase::UpdateHoverState(const wxPoint& point, bool pointInside, const wxRegion* painting) {
    wxRect newRow, newStar;
    const wxSize client = GetClientSize();
    // Hover is searched only when the point is inside the client area; otherwise both rectangles
    // become empty.
    if (pointInside && wxRect(client).Contains(point)) {
        ForEachVisibleRow([&](const wxTreeItemId& item, const wxRect& rect) {
            if (point.y < rect.y || point.y >= rect.y + rect.height)
                return true;
            // The hover row spans the full width but is one pixel shorter than the row.
            newRow = wxRect(0, rect.y, client.x, rect.height - 1);
            const ItemDrawInfo info = GetItemDrawInfo(item);
            if (info.starSlot) {
                const wxRect star = StarRectFor(item, info, wxRect(0, rect.y, client.x, rect.height));
                if (star.Contains(point))
                    newStar = star;
            }
            return false;
        });
    }
    // Nothing is refreshed when neither the hovered row nor the star changed.
    if (newRow == hoverRowRect && newStar == hoverStarRect)
        return;
    const wxRect oldRow = hoverRowRect, oldStar = hoverStarRect;
    hoverRowRect = newRow;
    hoverStarRect = newStar;
    // A new row refreshes the old and new rows, which contain their stars; otherwise only the two
    // star squares are refreshed.
    if (oldRow != newRow)
        RefreshRect2(oldRow, newRow, painting);
    else
        RefreshRect2(oldStar, newStar, painting);
}

// Each rectangle is refreshed unless it is empty or lies wholly in the region already being
// painted, and the background is not erased.
void MyTreeBase::RefreshRect2(const wxRect& a, const wxRect& b, const wxRegion* painting) {
    for (const wxRect& r : {a, b})
        if (r.width > 0 && r.height > 0 && !(painting && painting->Contains(r) == wxInRegion))
            RefreshRect(r, false);
}

void MyTreeBase::OnMouseMove(wxMouseEvent& event) {
    UpdateHoverState(event.GetPosition(), true);
    // The hand cursor shows only over a star.
    SetCursor(hoverStarRect.IsEmpty() ? wxNullCursor : wxCursor(wxCURSOR_HAND));
    // While a star is pressed the motion is not passed on, so the generic tree does not select or
    // drag.
    if (!starPressed)
        event.Skip();
}

void MyTreeBase::OnMouseLeave(wxMouseEvent& event) {
    RefreshRect2(hoverRowRect, hoverStarRect);
    hoverRowRect = hoverStarRect = wxRect();
    event.Skip();
}

// A press on a star keeps the selection and is not passed on; mouse capture lets the release be
// seen even outside the tree.
void MyTreeBase::OnLeftDown(wxMouseEvent& event) {
    const wxPoint point = event.GetPosition();
    const wxTreeItemId hit = RowAt(point, nullptr);
    if (hit.IsOk()) {
        const ItemDrawInfo info = GetItemDrawInfo(hit);
        if (info.starSlot && GetStarRect(hit).Contains(point)) {
            // The selection stays as it is; the release decides.
            pressedItem = hit;
            starPressed = true;
            if (!HasCapture())
                CaptureMouse();
            return;
        }
    }
    CentreOnRow(event);
    Refresh();
    event.Skip();
}

// Without a star press the release goes to the toolkit, centred on its row. With one, the press
// state is cleared and capture released before the menu opens, and the menu opens only when the
// release lands on the same item's star.
void MyTreeBase::OnLeftUp(wxMouseEvent& event) {
    if (!starPressed) {
        CentreOnRow(event);
        Refresh();
        event.Skip();
        return;
    }
    const wxTreeItemId item = pressedItem;
    const bool sameStar = item.IsOk() && GetStarRect(item).Contains(event.GetPosition());
    pressedItem = wxTreeItemId();
    starPressed = false;
    if (HasCapture())
        ReleaseMouse();
    if (sameStar)
        ShowItemContextMenu(item);
}

void MyTreeBase::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // Losing capture cancels the star press, so the next release is treated as an ordinary one.
    pressedItem = wxTreeItemId();
    starPressed = false;
}

// Every reference to the deleted item is dropped, from the star press, the drop-highlight set and
// the pending scroll, before the derived tree removes its shortcut.
void MyTreeBase::OnDeleteItem(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    if (item == pressedItem) {
        pressedItem = wxTreeItemId();
        starPressed = false;
    }
    if (item.IsOk())
        dropHighlighted.erase(item.GetID());
    if (item == visibleAfterThaw)
        visibleAfterThaw = wxTreeItemId();
    RemoveShortcutItem(item);
    Refresh();
    event.Skip();
}

// ---- Keys ----

void MyTreeBase::OnTreeKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const bool pageKey =
        key == WXK_PAGEUP || key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEUP || key == WXK_NUMPAD_PAGEDOWN;
    // Only unmodified page keys are handled here; everything else goes to the generic tree after a
    // repaint.
    if (!pageKey || event.GetModifiers() != wxMOD_NONE) {
        Refresh();
        event.Skip();
        return;
    }
    const bool down = key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN;
    wxTreeItemId focus = GetFocusedItem();
    if (focus.IsOk())
        EnsureVisible(focus);
    if (m_dirty && !IsFrozen())
        CalculatePositions();
    // Rows shown completely, and where the focus stands among them.
    std::vector<wxTreeItemId> full;
    int focusRow = -1;
    const int clientHeight = GetClientSize().y;
    ForEachVisibleRow([&](const wxTreeItemId& item, const wxRect& rect) {
        if (item == focus)
            focusRow = static_cast<int>(full.size()) - (rect.y < 0 ? 1 : 0);
        if (rect.y >= 0 && rect.GetBottom() < clientHeight)
            full.push_back(item);
        return true;
    });
    if (full.empty())
        return;
    // With no focus, paging starts from the first full row going down or the last full row going
    // up.
    if (!focus.IsOk()) {
        focus = down ? full.front() : full.back();
        focusRow = down ? 0 : static_cast<int>(full.size()) - 1;
    }
    // PageMoveSteps gives a signed row count from the focus; the walks below stop early at the
    // first or last row.
    int steps = PageMoveSteps(focusRow, 0, static_cast<int>(full.size()) - 1, down);
    wxTreeItemId target = focus;
    for (; steps > 0; --steps) {
        const wxTreeItemId next = GetNextRow(target);
        if (!next.IsOk())
            break;
        target = next;
    }
    for (; steps < 0; ++steps) {
        const wxTreeItemId prev = GetPrevRow(target);
        if (!prev.IsOk())
            break;
        target = prev;
    }
    if (!target.IsOk())
        return;
    // The page move replaces the whole selection with the single target row.
    UnselectAll();
    SelectItem(target);
    SetFocusedItem(target);
    EnsureVisible(target);
    Refresh();
}

void MyTreeBase::OnTreeChar(wxKeyEvent& event) {
    // The generic tree's own key handling runs next; the rows repaint afterwards.
    Refresh();
    event.Skip();
    // It moves the focus (Up, Down, Home, End, typed letters) without scrolling to it: the list follows afterwards.
    const wxTreeItemId before = GetFocusedItem();
    // Runs after the generic tree has handled the key, and scrolls only when the focus actually
    // moved.
    CallAfter([this, before] {
        const wxTreeItemId focus = GetFocusedItem();
        if (focus.IsOk() && focus != before)
            EnsureVisible(focus);
    });
}

void MyTreeBase::EnsureVisible(const wxTreeItemId& item) {
    // While frozen the positions may be stale, so the item is kept and DoThaw scrolls to it; a
    // later call replaces an earlier one.
    if (IsFrozen()) {
        visibleAfterThaw = item;
        return;
    }
    wxTreeCtrl::EnsureVisible(item);
}

void MyTreeBase::DoThaw() {
    // The base thaw comes first so the scroll works on an unfrozen tree; the pending item is
    // cleared before use.
    wxTreeCtrl::DoThaw();
    const wxTreeItemId item = visibleAfterThaw;
    visibleAfterThaw = wxTreeItemId();
    if (item.IsOk())
        wxTreeCtrl::EnsureVisible(item);
}
