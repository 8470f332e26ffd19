#include "ui/kit/DesktopOpen.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace qm::kit {

void OpenWithDesktop(const wxString& target) {
    if (target.empty())
        return;
    // xdg-open before the toolkit's lookup, which asks GIO first: one handler, the one the desktop configures, for
    // addresses and folders alike.
    wxString path;
    wxString handler;
    if (wxGetEnv("PATH", &path) && wxFindFileInPath(&handler, path, "xdg-open")) {
        const wxScopedCharBuffer program = handler.utf8_str();
        const wxScopedCharBuffer argument = target.utf8_str();
        const char* argv[] = {program.data(), argument.data(), nullptr};
        wxLogNull quiet;
        if (wxExecute(argv, wxEXEC_ASYNC) > 0)
            return;
    }
    wxLaunchDefaultBrowser(target, wxBROWSER_NEW_WINDOW);
}

} // namespace qm::kit
