#include "ui/kit/PopupMenuAnchor.h"

#include "platform/api/Platform.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/time.h>
#include <wx/utils.h>
#include <wx/weakref.h>

namespace {

wxWeakRef<wxFrame> anchor;
constexpr int kPlacementWaitMs = 1500;

// Hands the menu's update-UI queries to the window that owns the commands.
class UpdateUiForwarder : public wxEvtHandler {
public:
    explicit UpdateUiForwarder(wxEvtHandler* target) : target(target) {
        Bind(wxEVT_UPDATE_UI, &UpdateUiForwarder::OnUpdateUi, this);
    }

private:
    void OnUpdateUi(wxUpdateUIEvent& event) {
        if (!target || !target->ProcessEvent(event))
            event.Skip();
    }

    wxEvtHandler* target;
};

class AnchorFrame : public wxFrame {
public:
    AnchorFrame()
        : wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxSize(1, 1),
                  wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW | wxSTAY_ON_TOP | wxBORDER_NONE, "popupAnchor") {
        SetMinSize(wxSize(1, 1));
    }

    // A helper window: the program ends with its last real window.
    bool ShouldPreventAppExit() const override { return false; }
};

qm::platform::Windows* PlatformWindows() {
    qm::platform::Platform* platform = qm::platform::PeekPlatform();
    return platform ? platform->GetWindows() : nullptr;
}

} // namespace

wxFrame* GetPopupMenuAnchor() {
    return anchor.get();
}

int PopupMenuAtScreenPoint(wxMenu& menu, const wxPoint& screenPoint, wxEvtHandler* target) {
    if (!anchor)
        anchor = new AnchorFrame;
    wxFrame* frame = anchor.get();

    qm::platform::Windows* windows = PlatformWindows();
    const qm::platform::WindowId previous = windows ? windows->GetForegroundWindow() : 0;

    UpdateUiForwarder forwarder(target);
    frame->PushEventHandler(&forwarder);
    frame->SetSize(screenPoint.x, screenPoint.y, 1, 1);
    frame->Show();
    // Moved once shown: the window manager placed it where it liked. The menu opens at the point even when the
    // move has not arrived in time, relative to where the frame is then.
    frame->Move(screenPoint);
    frame->Raise();
    // Where the frame stands is asked of the server (the toolkit's cached place already says the point): a menu
    // placed relative to a frame the window manager still holds at its first framing lands off the point by as much
    // once the frame gets there.
    const wxLongLong end = wxGetLocalTimeMillis() + kPlacementWaitMs;
    for (;;) {
        wxTheApp->Yield(true);
        if (frame->ClientToScreen(wxPoint(0, 0)) == screenPoint || wxGetLocalTimeMillis() >= end)
            break;
        wxMilliSleep(5);
    }
    const int id = frame->GetPopupMenuSelectionFromUser(menu, frame->ScreenToClient(screenPoint));
    frame->Hide();
    frame->PopEventHandler();

    if (target && id != wxID_NONE) {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(&menu);
        target->ProcessEvent(command);
    }
    if (windows && previous != 0 && windows->GetForegroundWindow() != previous)
        windows->ActivateWindow(previous);
    return id;
}
