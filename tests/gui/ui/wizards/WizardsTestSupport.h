// Running the wizards' modal dialogs from a test: the dialog is shown for real and the test acts while it is up.
#pragma once

#include "gui/ui/kit/KitTestSupport.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace qm::test::wiz {

// Shows `dialog` modally and runs `whileShown` once it is on screen; a dialog still open 20 s later ends with -1,
// so a test fails instead of hanging.
inline int RunModal(wxDialog& dialog, const std::function<void()>& whileShown) {
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (dialog.IsModal())
            dialog.EndModal(-1);
    });
    watchdog.StartOnce(ScaledWaitMs(20000));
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

// A stand-in for xdg-open first in PATH that writes down each address it is given, one per line.
class RecordingXdgOpen {
public:
    RecordingXdgOpen() {
        const std::filesystem::path bin = MakeTempDir("bin");
        m_record = bin / "opened.txt";
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << m_record.string() << "'\n";
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        m_path = std::getenv("PATH");
        setenv("PATH", (bin.string() + ":" + m_path).c_str(), 1);
    }
    ~RecordingXdgOpen() { setenv("PATH", m_path.c_str(), 1); }
    RecordingXdgOpen(const RecordingXdgOpen&) = delete;
    RecordingXdgOpen& operator=(const RecordingXdgOpen&) = delete;

    std::vector<std::string> Opened() const {
        std::ifstream in(m_record);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::filesystem::path m_record;
    std::string m_path;
};

} // namespace qm::test::wiz
