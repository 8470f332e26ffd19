/*
 * Each prompt first asks the matching member of one process-wide handler set and returns its
 * answer unchanged. When that member is empty, it shows the toolkit dialog instead and turns
 * anything but OK into an empty optional. SetPromptHandlers swaps the whole set and returns the
 * previous one, so callers can restore it.
 */
#include "ui/kit/Prompts.h"

#include "ui/kit/ChoiceDialogs.h"

#include <wx/choicdlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/textdlg.h>

namespace {

PromptHandlers& Handlers() {
    // Created on first use and shared by every prompt in the process.
    static PromptHandlers handlers;
    return handlers;
}

} // namespace

PromptHandlers SetPromptHandlers(PromptHandlers handlers) {
    // The old set is moved out and returned, so a caller restores it with SetPromptHandlers(old).
    PromptHandlers old = std::move(Handlers());
    Handlers() = std::move(handlers);
    return old;
}

wxString DesktopWildcard(const wxString& wildcard) {
    wxString out = wildcard;
    // Only that exact text changes; for example, "All Files (*.*)|*.*" becomes "All Files (*)|*".
    // Other patterns stay as they are.
    out.Replace("(*.*)|*.*", "(*)|*");
    return out;
}

std::optional<wxString> ChooseFile(const FileChooserRequest& request) {
    if (Handlers().chooseFile)
        return Handlers().chooseFile(request);
    wxFileDialog dialog(request.parent, request.title, request.folder, request.file, DesktopWildcard(request.wildcard),
                        request.style, wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetPath();
}

std::optional<wxString> ChooseFolder(wxWindow* parent, const wxString& title, const wxString& folder) {
    if (Handlers().chooseFolder)
        return Handlers().chooseFolder(title, folder);
    wxDirDialog dialog(parent, title, folder, wxDD_DEFAULT_STYLE, wxDefaultPosition, wxDefaultSize, "wxDirCtrl");
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetPath();
}

std::optional<wxString> AskText(wxWindow* parent, const wxString& message, const wxString& caption,
                                const wxString& value) {
    if (Handlers().askText)
        return Handlers().askText(message, value);
    wxTextEntryDialog dialog(parent, message, caption, value, wxOK | wxCANCEL | wxCENTRE);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetValue();
}

std::optional<std::vector<int>> ChooseMany(wxWindow* parent, const wxString& message, const wxString& caption,
                                           const wxArrayString& choices) {
    if (Handlers().chooseMany)
        return Handlers().chooseMany(message, choices);
    MultiChoiceDialog dialog(parent, message, caption, choices);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    const wxArrayInt chosen = dialog.GetSelections();
    // The selections become zero-based indexes into choices.
    return std::vector<int>(chosen.begin(), chosen.end());
}
