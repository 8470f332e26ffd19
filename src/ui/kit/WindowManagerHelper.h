// Remembers a top-level window's position, size and maximized state across runs, under "/Layout/" + its name.
// Pushed on the window's handler stack, it follows the window's moves and resizes.
#pragma once

#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdint>

class wxTopLevelWindow;

class WindowManagerHelper : public wxEvtHandler {
public:
    WindowManagerHelper(wxTopLevelWindow* window, const wxString& name);
    ~WindowManagerHelper() override;

    // `size` comes in as the window's default size; both come back as stored, kept on the virtual screen.
    void RestoreLayout(wxPoint& position, wxSize& size);
    // The same against a given virtual screen size.
    void RestoreLayout(wxPoint& position, wxSize& size, const wxSize& virtualScreen);
    // Writes the last normal geometry and the maximized state, and flushes the configuration.
    void SaveLayout();

    // Moves the window to `position` again once the window manager has placed it after its next show (openbox
    // ignores the position a frame is created with). Asked again before that placement, the newer position holds.
    void RestorePositionAfterShow(const wxPoint& position);
    // True until the window has been shown and placed.
    bool IsPlacementPending() const;

    std::int32_t GetX() const { return x; }
    std::int32_t GetY() const { return y; }
    std::int32_t GetWidth() const { return width; }
    std::int32_t GetHeight() const { return height; }
    bool IsMaximized() const { return maximized; }

private:
    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnShow(wxShowEvent& event);
    void OnMaximize(wxMaximizeEvent& event);
    void OnPlacementTimer(wxTimerEvent& event);
    bool IsNormal() const;
    void TakeGeometry(bool withSize);
    void NoteMaximized();

    wxTopLevelWindow* window;
    wxString name;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 100;
    std::int32_t height = 100;
    bool maximized = false;

    // GTK may report the maximized state only after the maximized geometry has arrived: where the burst of moves and
    // resizes that was the maximize started from is kept, to go back to.
    struct Geometry {
        std::int32_t x, y, width, height;
        bool operator==(const Geometry&) const = default;
    };
    static constexpr std::chrono::milliseconds kBurst{300};
    Geometry settled{0, 0, 100, 100};
    std::chrono::steady_clock::time_point lastChange{};

    static constexpr std::chrono::milliseconds kPlacementWait{1000};
    bool moveAfterShow = false;    // RestorePositionAfterShow asked for it; the window was not shown yet
    bool placementPending = false; // shown, waiting for the window manager's placement
    wxPoint restoredPosition;
    wxTimer placementTimer;

    wxDECLARE_EVENT_TABLE();
};

// The stored geometry kept on a virtual screen of `screen` pixels (nothing changes when either side is 0): at most
// the screen's size, at least 100 pixels of the window's width on screen horizontally, the top edge on screen.
void ClampWindowLayout(wxPoint& position, wxSize& size, const wxSize& screen);
