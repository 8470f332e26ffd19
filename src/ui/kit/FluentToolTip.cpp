/*
 * Implements the program's own tooltips. The registration functions record windows, toolbars and
 * notebooks in the process-wide manager. The manager, installed as a global event filter, looks
 * again at what lies under the pointer on motion, crossing and release events and on a 40 ms
 * timer, and hands each target to the hover state, which decides when the delay has run out. On a
 * due tick it creates or reuses a popup parented to the hovered window's top-level window and has
 * it lay out and paint the text. Input, deactivation and hiding hide the popup, and destruction
 * drops a window from every registry.
 */
#include "ui/kit/FluentToolTip.h"

#include "platform/api/Platform.h"
#include "ui/kit/PopupHelpers.h"
#include "ui/kit/ThemePalette.h"
#include "ui/kit/ToolTipLayout.h"

#include <wx/aui/auibook.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <memory>

namespace {

// The tip appears at the first tick after the hover state reports it due, so it can lag the delay
// by up to this many milliseconds.
constexpr int kPollMs = 40;
// Lets ShutdownIfCreated skip Get, which would otherwise construct a manager and install its
// filter only to shut it down.
bool g_managerCreated = false;

qm::platform::UiToolkit* Toolkit() {
    return qm::platform::GetPlatform().GetUiToolkit();
}

bool IsAncestorOrSelf(const wxWindow* ancestor, const wxWindow* window) {
    for (; window; window = window->GetParent()) {
        if (window == ancestor)
            return true;
    }
    return false;
}

// The window under a screen point within `window`: later children lie above earlier ones; a disabled child takes no
// mouse input, so the point counts for the window it sits in.
wxWindow* ChildAt(wxWindow* window, const wxPoint& point) {
    // Children are walked from last to first, so the topmost sibling containing the point wins.
    // Top-level children are skipped here because WindowAt handles them.
    const wxWindowList& children = window->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        wxWindow* child = *it;
        if (child->IsTopLevel() || !child->IsShown() || !child->GetScreenRect().Contains(point))
            continue;
        // A disabled child returns its parent, so a tip registered on the parent or one of its
        // ancestors still applies.
        if (!child->IsThisEnabled())
            return window;
        return ChildAt(child, point);
    }
    return window;
}

// Our window under a screen point, tooltips excluded (they let the pointer through).
wxWindow* WindowAt(const wxPoint& point) {
    // A disabled top-level window returns itself without descending into its children.
    for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it) {
        wxWindow* top = *it;
        if (wxDynamicCast(top, FluentToolTip) || !top->IsShown() || !top->GetScreenRect().Contains(point))
            continue;
        return top->IsThisEnabled() ? ChildAt(top, point) : top;
    }
    return nullptr;
}

// The toolbar tool under a screen point, by the toolkit's own item rectangles (wxGTK cannot hit-test tools).
wxToolBarToolBase* ToolAt(wxToolBar* toolBar, const wxPoint& point) {
    auto* toolkit = Toolkit();
    if (!toolkit)
        return nullptr;
    // The rectangles come in tool order, so index i maps to GetToolByPos(i). A rectangle beyond
    // the tool count yields no tool.
    const auto rects = toolkit->GetToolbarItemRects(toolBar->GetHandle());
    for (size_t i = 0; i < rects.size(); ++i) {
        const wxRect r(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
        if (r.Contains(point))
            return i < toolBar->GetToolsCount() ? const_cast<wxToolBarToolBase*>(toolBar->GetToolByPos(i)) : nullptr;
    }
    return nullptr;
}

// Tips are offered only inside the active top-level window.
bool IsForeground(wxWindow* window) {
    auto* top = wxDynamicCast(wxGetTopLevelParent(window), wxTopLevelWindow);
    return top && top->IsActive();
}

} // namespace

// ----------------------------------------------------------------------------------------------------------------
// Registration

void SetFluentToolTip(wxWindow* window, const wxString& text) {
    if (!window)
        return;
    ToolTipManager& manager = ToolTipManager::Get();
    // Drops any native tip so that it cannot show alongside the fluent one. Forget hides the popup
    // if this window is the current target.
    window->UnsetToolTip();
    manager.Forget(window);
    if (text.empty())
        manager.tips.erase(window);
    else
        manager.tips[window] = text;
}

void EnableFluentToolTipsForToolBar(wxToolBar* toolBar) {
    if (!toolBar)
        return;
    ToolTipManager& manager = ToolTipManager::Get();
    toolBar->UnsetToolTip();
    // Tools added from now on get no toolkit tip; those already there lose theirs.
    toolBar->SetWindowStyleFlag(toolBar->GetWindowStyleFlag() | wxTB_NO_TOOLTIPS);
    // Switches off the native tips of the tools already present, which the style flag alone covers
    // only for tools added later.
    if (auto* toolkit = Toolkit())
        toolkit->DisableNativeToolTips(toolBar->GetHandle());
    manager.toolBars.insert(toolBar);
    manager.Forget(toolBar);
}

void NameToolBarToolsForScreenReaders(wxToolBar* toolBar) {
    auto* toolkit = Toolkit();
    if (!toolBar || !toolkit)
        return;
    // There is one entry per tool position. It is empty for tools with a label and for tools that
    // are not buttons (separators and controls).
    std::vector<std::string> names;
    for (size_t i = 0; i < toolBar->GetToolsCount(); ++i) {
        const wxToolBarToolBase* tool = toolBar->GetToolByPos(static_cast<int>(i));
        const bool pictureOnly = tool && tool->IsButton() && tool->GetLabel().empty();
        names.push_back(pictureOnly ? tool->GetShortHelp().utf8_string() : std::string());
    }
    toolkit->SetToolbarItemAccessibleNames(toolBar->GetHandle(), names);
}

void EnableFluentToolTipsForNotebook(wxAuiNotebook* notebook) {
    if (!notebook)
        return;
    ToolTipManager& manager = ToolTipManager::Get();
    manager.notebooks.insert(notebook);
    manager.Forget(notebook);
}

wxString GetNotebookTabToolTip(wxAuiNotebook* notebook, const wxPoint& point, int& item) {
    item = -1;
    if (!notebook)
        return {};
    long flags = 0;
    item = notebook->HitTest(point, &flags);
    // A hit on the notebook that is not on a tab label gives an empty text.
    if (item == wxNOT_FOUND || !(flags & wxBK_HITTEST_ONITEM)) {
        item = item == wxNOT_FOUND ? -1 : item;
        return {};
    }
    wxWindow* page = notebook->GetPage(static_cast<size_t>(item));
    wxAuiTabCtrl* ctrl = nullptr;
    int index = -1;
    // FindTab finds the tab control holding the page and the page's index within it. A notebook
    // can have several tab controls, so the notebook index alone does not locate the tab.
    if (!page || !notebook->FindTab(page, &ctrl, &index) || !ctrl || index < 0 ||
        static_cast<size_t>(index) >= ctrl->GetPageCount())
        return {};
    const wxAuiNotebookPage& tab = ctrl->GetPage(static_cast<size_t>(index));
    const wxString caption = notebook->GetPageText(static_cast<size_t>(item));
    wxRect area = tab.rect;
    // The caption's room is the tab rectangle less 15 DIPs on each side and 6 DIPs above and
    // below. At scale 1, a 120-pixel tab leaves 90 pixels.
    area.Deflate(notebook->FromDIP(15), notebook->FromDIP(6));
    // With no room left, the caption always counts as shortened.
    if (area.width <= 0)
        return caption;
    // The tab art's fonts: the notebook's font, bold on the active page.
    wxFont font = notebook->GetFont();
    if (ctrl->GetActivePage() == index)
        font = font.Bold();
    wxClientDC dc(ctrl);
    dc.SetFont(font);
    const wxString shown = wxControl::Ellipsize(caption, dc, wxELLIPSIZE_END, area.width);
    // Ellipsize changes the text only when it does not fit, so an unchanged text means no tip is
    // needed.
    return shown != caption ? caption : wxString();
}

// ----------------------------------------------------------------------------------------------------------------
// The popup

FluentToolTip::FluentToolTip(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_NONE | wxFRAME_SHAPED) {
    // Paint style is required by wxAutoBufferedPaintDC in OnPaint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &FluentToolTip::OnPaint, this);
    MakePopupTransparentToMouse(this);
    SetTitleBarColours(this);
}

bool FluentToolTip::Show(bool show) {
    // Showing or hiding an already shown or hidden popup does nothing and returns false.
    if (show == IsShown())
        return false;
    if (!show)
        return wxPopupWindow::Show(false);
    // Prepares the popup so showing it does not activate it, and the hovered window keeps the
    // focus.
    PrepareShowWithoutActivating(this);
    wxPopupWindow::Show(true);
    RaisePopup(this);
    return true;
}

void FluentToolTip::ShowFor(wxWindow* window, const wxString& text) {
    const wxPoint pointer = wxGetMousePosition();
    const wxRect work = GetWorkAreaNearest(pointer);
    if (work.IsEmpty())
        return;

    wxFont font = window && window->GetFont().IsOk() ? window->GetFont() : wxFont();
    if (!font.IsOk())
        font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // The font is one point larger with a floor of 10: a 9-point font becomes 10 and an 11-point
    // font becomes 12.
    font.SetPointSize(std::max(font.GetPointSize() + 1, 10));
    SetFont(font);
    // The line height is shared by the layout and OnPaint, so measured and painted lines stay in
    // step.
    lineHeight = GetCharHeight() + FromDIP(2);

    ToolTipMetrics metrics;
    metrics.margin = FromDIP(4);
    metrics.hPadding = FromDIP(10);
    metrics.vPadding = FromDIP(8);
    metrics.maxWidth = FromDIP(420);
    metrics.belowPointer = FromDIP(20);
    metrics.abovePointer = FromDIP(8);
    metrics.lineHeight = lineHeight;
    // The measuring DC must carry the same font that OnPaint draws with, or the line breaks would
    // not match.
    wxClientDC dc(this);
    dc.SetFont(font);
    ToolTipLayout layout =
        LayoutToolTip(text, pointer, work, metrics, [&dc](const wxString& s) { return dc.GetTextExtent(s).x; });
    lines = std::move(layout.lines);

    SetClientSize(layout.rect.GetSize());
    Move(layout.rect.GetPosition());
    // The radius matches the one OnPaint uses for the border.
    SetRoundedShape(this, layout.rect.GetSize(), FromDIP(4));
    Refresh();
    Show(true);
}

void FluentToolTip::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const ThemePalette& palette = GetThemePalette();
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(palette.surfaceBackground));
    dc.Clear();
    const double radius = FromDIP(4);
    // A graphics context gives an antialiased border. The 0.5 offset centres the 1-pixel pen on
    // the pixel grid. The plain DC serves as a fallback.
    if (std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc)); gc) {
        gc->SetBrush(wxBrush(palette.surfaceBackground));
        gc->SetPen(wxPen(palette.borderColour, 1));
        gc->DrawRoundedRectangle(0.5, 0.5, size.x - 1, size.y - 1, radius);
    } else {
        dc.SetBrush(wxBrush(palette.surfaceBackground));
        dc.SetPen(wxPen(palette.borderColour, 1));
        dc.DrawRoundedRectangle(0, 0, size.x, size.y, radius);
    }
    dc.SetFont(GetFont());
    dc.SetTextForeground(palette.textColour);
    // These offsets must match the vPadding and hPadding given to LayoutToolTip in ShowFor.
    int y = FromDIP(8);
    for (const wxString& line : lines) {
        dc.DrawText(line, FromDIP(10), y);
        y += lineHeight;
    }
}

// ----------------------------------------------------------------------------------------------------------------
// The manager

ToolTipManager& ToolTipManager::Get() {
    // A function-local static is created on first use and destroyed at static destruction, where
    // the destructor calls Shutdown.
    static ToolTipManager instance;
    return instance;
}

void ToolTipManager::ShutdownIfCreated() {
    if (g_managerCreated)
        Get().Shutdown();
}

ToolTipManager::ToolTipManager() : timer(this) {
    g_managerCreated = true;
    Bind(wxEVT_TIMER, &ToolTipManager::OnTimer, this);
    Attach();
}

ToolTipManager::~ToolTipManager() {
    Shutdown();
}

void ToolTipManager::Attach() {
    // Guards against installing the filter twice.
    if (attached)
        return;
    wxEvtHandler::AddFilter(this);
    attached = true;
}

void ToolTipManager::Shutdown() {
    // The timer and filter are stopped first, so no tick or event arrives while the popup is torn
    // down. With attached false, UpdateHover does nothing afterwards.
    timer.Stop();
    if (attached) {
        wxEvtHandler::RemoveFilter(this);
        attached = false;
    }
    if (popup) {
        popup->Destroy();
        popup = nullptr;
    }
    hovered = nullptr;
    hover.Clear();
    tips.clear();
    toolBars.clear();
    notebooks.clear();
}

void ToolTipManager::SetClock(std::function<Clock::time_point()> newClock) {
    clock = std::move(newClock);
}

ToolTipManager::Clock::time_point ToolTipManager::Now() const {
    // An empty clock function falls back to the steady clock.
    return clock ? clock() : Clock::now();
}

void ToolTipManager::HidePopup() {
    if (popup && popup->IsShown())
        popup->Show(false);
}

void ToolTipManager::HideAndSuppress() {
    HidePopup();
    hover.Suppress();
}

// Acts only when the window is the current target. Other windows' tips are not touched.
void ToolTipManager::Forget(wxWindow* window) {
    if (window && hovered.get() == window)
        HideAndSuppress();
}

// Sees every event before its handlers and always returns Event_Skip, so normal processing
// continues.
int ToolTipManager::FilterEvent(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    // Registries are keyed by raw pointer, so every destroyed window is erased. A later window at
    // the same address must not inherit its tip.
    if (type == wxEVT_DESTROY) {
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (window && window == hovered.get()) {
            HidePopup();
            hovered = nullptr;
            hover.Clear();
            timer.Stop();
        }
        if (window) {
            tips.erase(window);
            toolBars.erase(window);
            notebooks.erase(window);
        }
    } else if (type == wxEVT_KEY_DOWN || type == wxEVT_CHAR || type == wxEVT_CHAR_HOOK || type == wxEVT_MOUSEWHEEL ||
               type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
               type == wxEVT_COMBOBOX_DROPDOWN || type == wxEVT_MENU_OPEN) {
        // Any key, press, wheel, dropdown or menu hides the tip and tells the hover state to
        // suppress it.
        HideAndSuppress();
    } else if ((type == wxEVT_ACTIVATE && !static_cast<wxActivateEvent&>(event).GetActive()) ||
               (type == wxEVT_SHOW && !static_cast<wxShowEvent&>(event).IsShown())) {
        // Deactivation or hiding of the hovered window or any of its ancestors hides the tip.
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (window && hovered && IsAncestorOrSelf(window, hovered.get()))
            HideAndSuppress();
    } else if (type == wxEVT_MOTION || type == wxEVT_ENTER_WINDOW || type == wxEVT_LEAVE_WINDOW ||
               type == wxEVT_TOOL_ENTER || type == wxEVT_LEFT_UP || type == wxEVT_MIDDLE_UP || type == wxEVT_RIGHT_UP) {
        // A release counts as a move: wxGTK drops the crossing events that follow a press, so the pointer may
        // rest on a new target after a drag with no other event to tell.
        UpdateHover();
    }
    return Event_Skip;
}

wxWindow* ToolTipManager::FindRegisteredAncestor(wxWindow* window) const {
    // Returns the nearest registered window on the chain, so a tip registered on a parent covers
    // its children. The walk stops at the top-level window.
    for (; window; window = window->GetParent()) {
        if (tips.count(window) || toolBars.count(window) || notebooks.count(window))
            return window;
        if (window->IsTopLevel())
            break;
    }
    return nullptr;
}

ToolTipTarget ToolTipManager::FindTarget() {
    const wxMouseState mouse = wxGetMouseState();
    // No target is reported while any mouse button is held.
    if (mouse.LeftIsDown() || mouse.MiddleIsDown() || mouse.RightIsDown())
        return {};
    const wxPoint point = mouse.GetPosition();
    wxWindow* window = FindRegisteredAncestor(WindowAt(point));
    if (!window || !window->IsShownOnScreen() || window->IsBeingDeleted() || !IsForeground(window))
        return {};
    if (toolBars.count(window)) {
        auto* toolBar = static_cast<wxToolBar*>(window);
        const wxToolBarToolBase* tool = ToolAt(toolBar, point);
        // Separators, controls and tools without short help give no target.
        if (!tool || !tool->IsButton() || tool->GetShortHelp().empty())
            return {};
        return {window, tool->GetId(), tool->GetShortHelp()};
    }
    if (notebooks.count(window)) {
        int item = -1;
        const wxString text =
            GetNotebookTabToolTip(static_cast<wxAuiNotebook*>(window), window->ScreenToClient(point), item);
        if (text.empty())
            return {};
        return {window, item, text};
    }
    // The window must be in tips here: FindRegisteredAncestor found it in one of the three sets,
    // and the other two returned above.
    return {window, ToolTipTarget::kNoItem, tips[window]};
}

void ToolTipManager::UpdateHover() {
    if (!attached)
        return;
    ToolTipTarget target = FindTarget();
    // Continues only when the hover state reports a changed target. It then hides any shown tip
    // and restarts the poll for the new one.
    if (!hover.Update(target, Now()))
        return;
    HidePopup();
    hovered = static_cast<wxWindow*>(const_cast<void*>(target.window));
    // The timer runs only while there is a target, so an idle pointer costs no ticks.
    if (hover.HasTarget())
        timer.Start(kPollMs);
    else
        timer.Stop();
}

void ToolTipManager::OnTimer(wxTimerEvent&) {
    // Updating first lets a tick catch a pointer that moved without sending any event.
    UpdateHover();
    // Waits until the delay is due. An already shown popup is left as it is.
    if (!hovered || !hover.IsDue(Now()) || (popup && popup->IsShown()))
        return;
    wxWindow* top = wxGetTopLevelParent(hovered.get());
    // A popup parented to another top-level window is destroyed and rebuilt under the hovered
    // window's top-level window.
    if (popup && popup->GetParent() != top) {
        popup->Destroy();
        popup = nullptr;
    }
    if (!popup)
        popup = new FluentToolTip(top);
    popup->ShowFor(hovered.get(), hover.GetTarget().text);
}
