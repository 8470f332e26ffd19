/*
 * Builds a fresh popup menu on each click: "Specify path to file", then one entry per running
 * program with a non-empty name and path. A menu choice, or the file dialog, yields a path that is
 * posted back as EVT_APPLICATION_CHOSEN. The button keeps the menu between clicks, since OnMenu
 * looks up the chosen item in it. MakeRunningApplicationMap turns the platform's process list into
 * the name-to-path map. GetWindowAppInfo passes window lookups on with 256-character limits.
 */
#include "ui/kit/CAddApplicationButton.h"

#include "core/LiveOptions.h"
#include "core/clip/ClipboardCapture.h"
#include "platform/api/Platform.h"
#include "ui/kit/FluentIcons.h"
#include "utility/Utilities.h"

#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/menu.h>

wxDEFINE_EVENT(EVT_APPLICATION_CHOSEN, wxCommandEvent);

namespace {
constexpr std::size_t kMaxWindowTitleChars = 256;
}

wxIMPLEMENT_DYNAMIC_CLASS(CAddApplicationButton, wxButton);

wxBEGIN_EVENT_TABLE(CAddApplicationButton, wxButton) EVT_BUTTON(wxID_ANY, CAddApplicationButton::OnButton)
    EVT_MENU(wxID_ANY, CAddApplicationButton::OnMenu) wxEND_EVENT_TABLE()

        CAddApplicationButton::CAddApplicationButton(wxWindow* parent, wxWindowID id, const wxString& label,
                                                     const wxPoint& pos, const wxSize& size, long style)
    : wxButton(parent, id, label, pos, size, style) {}

CAddApplicationButton::~CAddApplicationButton() = default;

void CAddApplicationButton::OnButton(wxCommandEvent&) {
    // Assigning a new menu destroys the one built at the previous click.
    pMenu = std::make_unique<wxMenu>();
    CreateMenuItemWithIcon(pMenu.get(), ID_SPECIFY_PATH_TO_FILE, _("&Specify path to file"), "folder",
                           static_cast<int>(qm::GetLiveOptions().ToolbarSettings2), false);
    pMenu->AppendSeparator();
    // Entries come in the map's order, sorted by executable name.
    for (const auto& [name, path] : GetAllRunningApplication())
        if (!name.empty() && !path.empty())
            AppendMenuItem(pMenu.get(), wxID_ANY, wxString::Format("%s - %s", name, path), path);
    // The menu opens just under the button's bottom edge.
    PopupMenu(pMenu.get(), 0, GetSize().y);
}

void CAddApplicationButton::OnMenu(wxCommandEvent& event) {
    // A menu event with no menu built is unexpected; it asserts and is ignored.
    if (!pMenu) {
        wxFAIL_MSG("pMenu");
        return;
    }
    wxString path;
    if (event.GetId() == ID_SPECIFY_PATH_TO_FILE) {
        // Linux programs have no common extension: the filter shows every file.
        wxFileDialog dialog(this, wxFileSelectorPromptStr, wxString(), wxString(), _("All files (*)|*"),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return;
        path = dialog.GetPath();
    } else if (const wxMenuItem* item = pMenu->FindItem(event.GetId())) {
        // Any other id is looked up in this click's menu, and the path is read from the item's
        // help text.
        path = item->GetHelp();
    }
    // A cancelled dialog or an unknown id posts nothing.
    if (path.empty())
        return;
    // Posted, so it arrives after the menu has closed.
    wxCommandEvent chosen(EVT_APPLICATION_CHOSEN, GetId());
    chosen.SetEventObject(this);
    chosen.SetString(path);
    wxPostEvent(GetEventHandler(), chosen);
}

std::map<wxString, wxString> MakeRunningApplicationMap(const std::vector<qm::platform::RunningApplication>& apps) {
    std::map<wxString, wxString> map;
    for (const auto& app : apps) {
        // operator[] makes an empty entry for a new name. Paths "/a" then "" keep "/a"; "" then
        // "/b" give "/b".
        wxString& path = map[wxString::FromUTF8(app.exeName)];
        if (!app.exePath.empty() || path.empty())
            path = wxString::FromUTF8(app.exePath);
    }
    return map;
}

std::map<wxString, wxString> GetAllRunningApplication() {
    qm::platform::Processes* processes = qm::platform::GetPlatform().GetProcesses();
    if (!processes)
        return {};
    return MakeRunningApplicationMap(processes->ListRunningApplications());
}

void GetWindowAppInfo(qm::platform::WindowId window, wxString& appName, wxString* windowTitle) {
    qm::platform::GetPlatform();
    // The same 256-character limit is passed for both of the last two arguments.
    GetWindowSourceInfo(window, appName, windowTitle, kMaxWindowTitleChars, kMaxWindowTitleChars);
}
