#include "ui/kit/WindowManagerHelper.h"

#include "utility/Utilities.h"

#include <wx/config.h>
#include <wx/toplevel.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(WindowManagerHelper, wxEvtHandler) EVT_SIZE(WindowManagerHelper::OnSize)
    EVT_MOVE(WindowManagerHelper::OnMove) EVT_SHOW(WindowManagerHelper::OnShow)
        EVT_MAXIMIZE(WindowManagerHelper::OnMaximize) EVT_TIMER(wxID_ANY, WindowManagerHelper::OnPlacementTimer)
            wxEND_EVENT_TABLE()

                namespace {
    // Enters "/Layout/<name>" and goes back to the earlier path when done.
    class LayoutPath {
    public:
        LayoutPath(wxConfigBase* config, const wxString& name) : m_config(config) {
            if (m_config) {
                m_old = m_config->GetPath();
                m_config->SetPath("/Layout/" + name);
            }
        }
        ~LayoutPath() {
            if (m_config)
                m_config->SetPath(m_old);
        }
        LayoutPath(const LayoutPath&) = delete;
        LayoutPath& operator=(const LayoutPath&) = delete;

    private:
        wxConfigBase* m_config;
        wxString m_old;
    };
} // namespace

void ClampWindowLayout(wxPoint& position, wxSize& size, const wxSize& screen) {
    if (screen.x == 0 || screen.y == 0)
        return;
    size.x = std::min(size.x, screen.x);
    size.y = std::min(size.y, screen.y);
    position.x = std::min(std::max(position.x, 200 - size.x), screen.x - 100);
    position.y = std::min(std::max(position.y, 0), screen.y - 100);
}

WindowManagerHelper::WindowManagerHelper(wxTopLevelWindow* window, const wxString& name) : window(window), name(name) {}

WindowManagerHelper::~WindowManagerHelper() {
    placementTimer.Stop();
}

void WindowManagerHelper::RestoreLayout(wxPoint& position, wxSize& size) {
    RestoreLayout(position, size, GetVirtualScreenSize());
}

void WindowManagerHelper::RestoreLayout(wxPoint& position, wxSize& size, const wxSize& virtualScreen) {
    wxConfigBase* config = wxConfigBase::Get(false);
    long px = -1;
    long py = -1;
    long pw = size.x;
    long ph = size.y;
    bool max = false;
    {
        LayoutPath path(config, name);
        if (config) {
            px = config->ReadLong("PosX", -1);
            py = config->ReadLong("PosY", -1);
            pw = config->ReadLong("SizeW", size.x);
            ph = config->ReadLong("SizeH", size.y);
            max = config->ReadBool("IsMaximized", false);
        }
    }
    wxPoint pos(static_cast<int>(px), static_cast<int>(py));
    wxSize sz(static_cast<int>(pw), static_cast<int>(ph));
    ClampWindowLayout(pos, sz, virtualScreen);

    x = pos.x;
    y = pos.y;
    width = sz.x;
    height = sz.y;
    maximized = max;
    settled = {x, y, width, height};
    position = pos;
    size = sz;
}

void WindowManagerHelper::SaveLayout() {
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    {
        LayoutPath path(config, name);
        config->Write("PosX", static_cast<long>(x));
        config->Write("PosY", static_cast<long>(y));
        config->Write("SizeW", static_cast<long>(width));
        config->Write("SizeH", static_cast<long>(height));
        config->Write("IsMaximized", maximized);
    }
    config->Flush();
}

bool WindowManagerHelper::IsNormal() const {
    return window && !window->IsMaximized() && !window->IsIconized();
}

void WindowManagerHelper::TakeGeometry(bool withSize) {
    const auto now = std::chrono::steady_clock::now();
    const Geometry current{x, y, width, height};
    const wxPoint pos = window->GetPosition();
    x = pos.x;
    y = pos.y;
    if (withSize) {
        const wxSize size = window->GetSize();
        width = size.x;
        height = size.y;
    }
    if (current == Geometry{x, y, width, height})
        return;
    // A change after a quiet moment starts a new burst of moves and resizes: remember where it started from.
    if (now - lastChange > kBurst)
        settled = current;
    lastChange = now;
}

void WindowManagerHelper::NoteMaximized() {
    maximized = true;
    // When the burst just taken ended in exactly the maximized geometry, it was the maximize itself, reported before
    // the maximized state: the geometry is the one it started from.
    const wxRect now(window->GetPosition(), window->GetSize());
    if (std::chrono::steady_clock::now() - lastChange <= kBurst && now == wxRect(x, y, width, height)) {
        x = settled.x;
        y = settled.y;
        width = settled.width;
        height = settled.height;
    }
    lastChange = {};
}

void WindowManagerHelper::OnSize(wxSizeEvent& event) {
    if (window) {
        maximized = window->IsMaximized();
        if (maximized)
            NoteMaximized();
        else if (!window->IsIconized())
            TakeGeometry(true);
    }
    event.Skip();
}

void WindowManagerHelper::OnMove(wxMoveEvent& event) {
    if (IsNormal())
        TakeGeometry(false);
    if (placementPending && window) {
        // The window manager has placed the new window: where it likes, for some.
        placementPending = false;
        placementTimer.Stop();
        if (window->GetPosition() != restoredPosition)
            window->Move(restoredPosition);
    }
    event.Skip();
}

void WindowManagerHelper::RestorePositionAfterShow(const wxPoint& position) {
    restoredPosition = position;
    // Shown already and still waiting for the window manager's placement: that placement is answered with this
    // position instead of the earlier one.
    if (!placementPending)
        moveAfterShow = true;
}

bool WindowManagerHelper::IsPlacementPending() const {
    return moveAfterShow || placementPending;
}

void WindowManagerHelper::OnShow(wxShowEvent& event) {
    if (event.IsShown() && moveAfterShow) {
        // A window manager that keeps the asked position sends no move of its own: stop waiting after a while, so a
        // later move by the user is not undone.
        moveAfterShow = false;
        placementPending = true;
        placementTimer.SetOwner(this);
        placementTimer.StartOnce(static_cast<int>(kPlacementWait.count()));
    }
    event.Skip();
}

void WindowManagerHelper::OnPlacementTimer(wxTimerEvent&) {
    placementPending = false;
}

void WindowManagerHelper::OnMaximize(wxMaximizeEvent& event) {
    if (window && window->IsMaximized())
        NoteMaximized();
    event.Skip();
}
