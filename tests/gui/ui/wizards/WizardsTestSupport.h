// Running the wizards' modal dialogs from a test: the dialog is shown for real and the test acts while it is up.
#pragma once

#include "gui/ui/kit/KitTestSupport.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>

namespace qm::test::wiz {

// Shows `dialog` modally and runs `whileShown` once it is on screen; a dialog still open 20 s later ends with -1,
// so a test fails instead of hanging.
inline int RunModal(wxDialog& dialog, const std::function<void()>& whileShown) {
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (dialog.IsModal())
            dialog.EndModal(-1);
    });
    watchdog.StartOnce(20000);
    dialog.CallAfter([&] {
        EXPECT_TRUE(kit::PumpUntil([&] { return dialog.IsShownOnScreen(); }));
        kit::Pump(150);
        whileShown();
    });
    return dialog.ShowModal();
}

// A click on the control with `id` inside `parent`, as the toolkit delivers it.
inline void Press(wxWindow* parent, int id, wxEventType type = wxEVT_BUTTON, int value = 0) {
    wxWindow* control = parent->FindWindow(id);
    ASSERT_NE(control, nullptr) << id;
    wxCommandEvent event(type, id);
    event.SetEventObject(control);
    event.SetInt(value);
    control->GetEventHandler()->ProcessEvent(event);
}

} // namespace qm::test::wiz
