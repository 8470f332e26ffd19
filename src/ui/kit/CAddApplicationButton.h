// The push button of the options pages that keep lists of applications: a click opens a menu of the programs
// running now and "Specify path to file"; the choice reaches the page as EVT_APPLICATION_CHOSEN with the program's
// full path. The same file answers which program a window belongs to.
#pragma once

#include "platform/api/PlatformTypes.h"
#include "platform/api/Processes.h"

#include <wx/button.h>
#include <wx/event.h>

#include <map>
#include <memory>
#include <vector>

class wxMenu;

// Sent to the button (and on to its parents) once the user has picked a program: id = the button's id, string = the
// program's full path.
wxDECLARE_EVENT(EVT_APPLICATION_CHOSEN, wxCommandEvent);
#define EVT_APP_CHOSEN(id, fn) wx__DECLARE_EVT1(EVT_APPLICATION_CHOSEN, id, wxCommandEventHandler(fn))

enum { ID_SPECIFY_PATH_TO_FILE = 10001 };

class CAddApplicationButton : public wxButton {
public:
    CAddApplicationButton() = default;
    CAddApplicationButton(wxWindow* parent, wxWindowID id, const wxString& label,
                          const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);
    ~CAddApplicationButton() override;

    // The menu built at the last click (null before the first).
    wxMenu* GetMenu() const { return pMenu.get(); }

private:
    void OnButton(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);

    std::unique_ptr<wxMenu> pMenu;

    wxDECLARE_DYNAMIC_CLASS(CAddApplicationButton);
    wxDECLARE_EVENT_TABLE();
};

// Executable file name -> full path of the programs running now, ordered by name (letter case counts).
std::map<wxString, wxString> GetAllRunningApplication();
// The same from a list of programs: a later program of the same name replaces the path of an earlier one, but never
// by an empty path (a process whose path cannot be read does not hide a readable one).
std::map<wxString, wxString> MakeRunningApplicationMap(const std::vector<qm::platform::RunningApplication>& apps);

// The program (without ".exe") of `window` and, when `windowTitle` is given, the title of its top-level window (at
// most 256 characters); both empty for no window or one that is gone.
void GetWindowAppInfo(qm::platform::WindowId window, wxString& appName, wxString* windowTitle);
